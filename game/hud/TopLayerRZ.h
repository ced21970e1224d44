// TopLayerRZ: the game's top layer, installed by the application when it starts: the wall of
// blocks that covers screen changes, the game's own alerts and confirmations, floating
// messages in the small style, and alerts that show a cost under their message.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/TopLayer.h"
#include "game/StartupAtlases.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Fill;
class GameCurrencyAmount;
class Light;
class Sprite;
class TextField;
class TutorialWindowRZ;

class TopLayerRZ : public TopLayer {
public:
    static constexpr float defaultWallBlockSize = 64.0f;
    static constexpr const char* titleImage = StartupAtlases::titleInGameFile;
    static constexpr const char* wallTexturePrefix = "menu_block";
    static constexpr const char* loadingText = "Loading...";
    static constexpr const char* waitingText = "Waiting for players...";
    static constexpr const char* costLayoutName = "costLayout";
    // How often a postponed opening tries again while a match is being set up.
    static constexpr float openingRetrySeconds = 0.25f;

    TopLayerRZ();
    ~TopLayerRZ() override;

    // Swallows every touch while busy.
    bool handleTouch(InputEvent* record) override;
    // The closing wall; false (nothing runs) for changes away from or into the start-up and
    // restart screens.
    bool transitionOut() override;
    // The opening wall; postponed while a match is being set up.
    bool transitionIn() override;
    void transitionComplete() override;
    void showWindow(HostedWindow* window, int windowLevel, bool animated) override;
    // The game's alert or confirmation; none when an alert of that name exists.
    HostedWindow* createAlert(const std::string& alertName, const std::string& text, std::int32_t kind) override;
    UIWidget* createMessageBox(const std::string& text) override;

    // The alert's event 5500: its cost layout goes.
    virtual void onCostAlertClosed(Event* event);
    // An alert with the amount under its message; none when no alert was made (empty text).
    virtual HostedWindow* showCostAlert(const std::string& text, const GameCurrencyAmount& amount, int windowLevel);
    // A confirmation with the amount under its message (no amount in the free-build mode);
    // none when no confirmation was made.
    virtual HostedWindow* showCostConfirm(
        const std::string& text, const GameCurrencyAmount& amount, const Functor& listener, int windowLevel);
    // The target of the postponed opening.
    virtual void startTransition();

    // The blocks of the current wall, in creation order.
    std::vector<WeakPointer<DisplayObject>> wallBlocks;
    bool showTitle = true;
    bool busy = false;
    // Whether screen changes run the wall (the opening waits while the game prepares; the
    // battle screen's set-up moves it on).
    bool wallBetweenScreens = true;
    float wallBlockSize = defaultWallBlockSize;
    std::int32_t wallRows = 0;
    std::int32_t wallColumns = 0;
    WeakPointer<Fill> backdrop;
    WeakPointer<Sprite> titlePicture;
    WeakPointer<TextField> statusText;
    // The help window, one of the layer's windows (made with the layer).
    WeakPointer<TutorialWindowRZ> tutorialWindow;

private:
    void addCostLayout(HostedWindow* alert, const GameCurrencyAmount& amount);
    void cancelPostponedOpening();
    bool isTransitionlessScreen(bool opening) const;
    void raiseToTop(DisplayObject* child);

    std::unique_ptr<Light> wallLight_;
};
