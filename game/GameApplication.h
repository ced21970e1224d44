// GameApplication: the engine's game layer between CorvaneApplication and the game's own
// Application: the events of the match network, the online service and the store as hooks,
// the default resource loading, menu and match music, the boot screens and the messages for
// lost connections and restored purchases.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/platform/CorvaneApplication.h"

#include <array>
#include <cstdint>

class Event;
class EventDispatcher;

// Each hook is a virtual method; the listeners are method bindings of this object on the
// three dispatchers (the match network's channel, the online service, the store), added at
// construction and removed at destruction, so the subclass's overrides run and nothing is
// heard after the object is gone. Game thread.
class GameApplication : public CorvaneApplication {
public:
    static constexpr float musicFadeSeconds = 1.0f;
    static constexpr float musicReferenceDistance = 100000.0f;
    static constexpr float musicVolume = 1.0f;
    static constexpr float inviteAcceptDelaySeconds = 0.6f;

    static constexpr const char* connectionTimedOutText
        = "The connection timed out. If the problem persists, try restarting this app.";
    static constexpr const char* opponentLeftText = "The player you were matched up with disconnected.";
    static constexpr const char* purchasesRestoredText = "Purchases restored!";
    static constexpr const char* restoreErrorPrefix = "Error: ";
    static constexpr const char* restoreFailedText = "Purchases failed to restore! Make sure you are on the correct "
                                                     "iTunes account and have an internet connection.";

    GameApplication();
    ~GameApplication() override;

    // --- hooks --------------------------------------------------------------------------------
    // Installs a loaded default profile, starts the menu track and marks the resources loaded.
    virtual void loadResources();
    // Once the resources are loaded: the menu track off the battle screen, the match track on it.
    virtual void updateMusic();
    virtual void onMatchStarting(Event* event);
    virtual void onMatchStarted(Event* event);
    virtual void onNetworkData(Event* event);
    // On the battle screen, unless a screen change is busy: the alert of reason 46 or 45.
    virtual void onNetworkDisconnected(Event* event);
    // Accepts the invitation 0.6 s later.
    virtual void onInviteReceived(Event* event);
    virtual void onInvitePlayerGroup(Event* event);
    virtual void onPlayerDisconnected(Event* event);
    virtual void onRedeemFailed(Event* event);
    virtual void onRedeemSucceeded(Event* event);
    virtual void onProductPurchased(Event* event);
    virtual void onPurchasesRestored(Event* event);
    virtual void onPurchasesRestoreFailed(Event* event);

    // --- overrides ----------------------------------------------------------------------------
    // -98: the default options screen; -100: the default main menu once the resources are
    // loaded, else a fresh top layer with the opening loading window as its main window.
    // Then the engine's part of the change.
    void showPendingScreen() override;
    // On the battle screen, unless the game is paused: opens the pause window when one exists.
    void onWillResignActive() override;
    // The engine's chain of screens, except from the options screen while its options window is
    // open: the chain would leave it (and clear its layer) in the frame it shows. Closed, the
    // chain goes on.
    void chainScreens() override;
    void onProfileLoaded() override { }

    // Set by the resource loading; decides which first screen is built.
    bool resourcesLoaded = false;

protected:
    // An alert at the default level on the top layer; nothing (logged) without a top layer.
    static void showDefaultAlert(const std::string& text);

private:
    struct Binding {
        int32_t type;
        void (GameApplication::*hook)(Event*);
    };
    static const std::array<Binding, 7> networkBindings;
    static const std::array<Binding, 2> onlineBindings;
    static const std::array<Binding, 3> storeBindings;

    void acceptWaitingInvite();
    void listen(EventDispatcher* dispatcher, const Binding* bindings, std::size_t count);
    void stopListening(EventDispatcher* dispatcher, const Binding* bindings, std::size_t count);

    WeakPointer<EventDispatcher> networkEvents_;
    WeakPointer<EventDispatcher> onlineEvents_;
    WeakPointer<EventDispatcher> storeEvents_;
};
