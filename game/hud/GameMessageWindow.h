// GameMessageWindow: the quick-chat panel of a networked match, sliding in at the right edge
// with a column of preset messages, a free message ("Input message...") and a map ping
// ("Ping location..."). After the match has ended it offers another set of messages.
// Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class Fill;
class List;

class GameMessageWindow : public Window {
public:
    // The special rows of the quick-chat table.
    static constexpr std::int32_t pingIndex = -2;
    static constexpr std::int32_t inputIndex = -1;
    static constexpr std::int32_t firstIndex = -2;
    static constexpr std::int32_t lastIndex = 41;
    // The first row after "Input message..." once the match has ended.
    static constexpr std::int32_t afterMatchIndex = 30;
    static constexpr std::int32_t customMessageLength = 64;
    // The ping targets any place: action 3, mode 0, any team.
    static constexpr std::int32_t pingActionType = 3;
    static constexpr std::int32_t pingTargetMode = 0;
    static constexpr std::int32_t pingTargetTeam = -1;
    static constexpr float panelWidth = 120.0f;

    GameMessageWindow();
    ~GameMessageWindow() override;

    // The preset text of a table index; "" outside -2..41, for the empty rows 21-29 and for an
    // index that is not a finite number within the int range.
    static std::string getQuickChatMessage(double index);

    virtual void rebuildMessageList();
    virtual void onItemPressed(Event* event);
    virtual void onItemReleased(Event* event);
    virtual void onItemClicked(Event* event);
    virtual void onTextInputClosed(Event* event);
    virtual void onMessageEntered(Event* event);

    void onShow() override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;

    List* getMessageList() const { return messageList.get(); }
    Fill* getHighlightFrame() const { return highlightFrame.get(); }

    std::int32_t listPhase = -1;

private:
    void clickedIndex(std::int32_t index);

    std::unique_ptr<Fill> highlightFrameOwner_;
    WeakPointer<Fill> highlightFrame;
    WeakPointer<List> messageList;
};
