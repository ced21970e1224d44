// BlockResourcesWindow: moves the match currencies between the local player and a storage
// block: one slider per currency, "DO IT!" queues the block's "Get" (20) or "Put" (21) action
// with the amounts as its parameters. The transfer itself happens when the action executes in
// its lockstep turn; the window keeps the amounts within what the player holds and what the
// block can take, and refuses a "Put" that cannot succeed with an alert.
//
// The parameters are the amounts of the stored currencies in the order the storage block reads
// them (the registered match currencies in registration order), padded with zeros to five.
// A slider is made once per currency name and reused across openings. Game thread only.
#pragma once

#include "game/hud/GameObjectReferenceWindow.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

class Slider;
class SolidButton;
class Sprite;
class StorageBlock;
class TextField;

class BlockResourcesWindow : public GameObjectReferenceWindow {
public:
    static constexpr std::int32_t getActionType = 20;
    static constexpr std::int32_t putActionType = 21;
    static constexpr std::size_t parameterCount = 5;
    static constexpr std::uint32_t statusColour = 0xCCCCCC;
    static constexpr std::uint32_t overfullColour = 0xCC4033;
    static constexpr const char* notEnoughResources = "You don't have enough resources for this transfer.";
    static constexpr const char* notEnoughRoom = "There's not enough room in the block for this transfer.";

    BlockResourcesWindow();
    ~BlockResourcesWindow() override;

    void setBlock(Block* newBlock) override;
    void setBlockAction(Block* newBlock, GameAction* newAction) override;
    virtual void onDoItButton(Event* event);
    // Checks and queues the action; closes the window when it was queued.
    virtual void applyTransfer();
    // Per frame while shown: the pending storage total of a "Put".
    virtual void updateStatus(Event* event);
    void onShow() override;
    void onHide() override;

    // The amounts applyTransfer would send, in parameter order.
    std::array<float, parameterCount> transferParameters() const;
    Slider* getSlider(const std::string& currency) const;
    TextField* getHeading() const { return heading; }
    TextField* getStatusText() const { return statusText; }
    Sprite* getPlayerIcons() const { return playerIcons; }
    Sprite* getBlockIcons() const { return blockIcons; }
    SolidButton* getDoItButton() const { return doItButton; }
    std::size_t sliderCount() const { return sliders.size(); }

    std::int32_t playerNumber = 0;
    std::int32_t storedTotal = 0;

private:
    StorageBlock* storage() const;
    Slider* makeSlider();

    // Children of the window, kept for its life.
    std::map<std::string, Slider*, std::less<>> sliders;
    TextField* heading = nullptr;
    TextField* statusText = nullptr;
    Sprite* playerIcons = nullptr;
    Sprite* blockIcons = nullptr;
    SolidButton* doItButton = nullptr;
    bool listening_ = false;
};
