// MultiplayerWindow: the main menu's multiplayer window, where a co-op match is made on the
// installed game network.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <string>

class LabelButton;
class TextField;

// Opening it starts matchmaking for two players in group 0, in which this device decides when
// the session begins: the network runs its handshake first, so that the window can check the
// match before the session begins. The "Host", "Join" and "Start" buttons run a local session as
// the script's net lines do. The status line says what the network is doing and the players'
// names show as plain text. When the handshake finishes (299 online, 300 local) the window checks
// the match: a connection quality above 0 and two players let the network's start go on (the
// battle comes on 289), anything else disconnects with reason 52 and says why. "Cancel"
// disconnects with 52 and closes the window.
class MultiplayerWindow : public Window {
public:
    static constexpr const char* windowName = "MultiplayerWindow";
    static constexpr std::int32_t matchPlayers = 2;
    static constexpr std::int32_t matchGroup = 0;
    static constexpr std::int32_t minimumQuality = 0;
    // Without it the network begins the session as soon as the players are found, with no
    // handshake and so no check.
    static constexpr bool hostDecidesStart = true;
    static constexpr const char* localSessionId = "krellmark";
    static constexpr const char* searchingText = "Searching for players...";
    static constexpr const char* notStartedText = "Matchmaking could not start.";
    static constexpr const char* connectingText = "Connecting to the other players...";
    static constexpr const char* startingText = "Starting the match...";
    static constexpr const char* poorConnectionText = "The connection to the other players is too poor to play.";
    static constexpr const char* wrongCountText = "The match needs exactly two players.";
    static constexpr const char* disconnectedText = "Disconnected.";
    static constexpr const char* noServerText = "No game has been found to join.";
    static constexpr std::int32_t textFontSize = 8;
    static constexpr float buttonWidth = 70.0f;
    static constexpr float buttonHeight = 28.0f;
    static constexpr float buttonGap = 6.0f;
    static constexpr std::int32_t buttonColor = 0x555555;

    enum ButtonId : std::int32_t { hostButton = 0, joinButton = 1, startButton = 2, cancelButton = 3 };

    MultiplayerWindow();
    ~MultiplayerWindow() override;

    void onShow() override;
    void onHide() override;

    // Matchmaking on the installed network; false (status says so) when it could not start.
    virtual bool startMatchmaking();
    virtual void host();
    virtual void join();
    virtual void begin();
    virtual void cancel();
    // Whether the finished handshake may lead to the match: a pass lets the start go on (the
    // session begins), a failure disconnects with 52.
    virtual bool checkMatch();

    const std::string& getStatus() const { return status; }
    std::string getPlayerNames() const;
    LabelButton* getButton(std::int32_t id) const;
    TextField* getStatusField() const { return statusField.get(); }
    TextField* getPlayersField() const { return playersField.get(); }

private:
    void setStatus(const std::string& text);
    void refreshPlayers();
    // Puts the text inside the frame's margin with its top edge at `top`.
    void placeBelow(TextField& field, float top);
    void onNetworkEvent(Event* event);
    void onButton(Event* event);

    WeakPointer<TextField> statusField;
    WeakPointer<TextField> playersField;
    WeakPointer<LabelButton> buttons[4];
    std::string status;
    bool listening = false;
};
