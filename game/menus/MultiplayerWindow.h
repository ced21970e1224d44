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
// match before the session begins. The status line says what the network is doing and the
// players' names show as plain text. When the handshake finishes (299 online, 300 local) the
// window checks the match: a connection quality above 0 and two players let the network's start
// go on (the battle comes on 289), anything else disconnects with reason 52 and says why.
// "Cancel" disconnects with 52 and closes the window.
//
// "Host" and "Join" play a local session instead, as the script's net lines do; each first
// leaves the window's matchmaking, so that no match forms beside the session. The host serves
// the session and lets in the players who ask to join while the match has room for them (the
// others are turned away). "Start" begins the session once it holds the match's two players and
// passes the same check (the battle comes on 289); tapped before the second player is in, the
// start waits for that player. "Join" looks for a served session and joins the first one found,
// at once or as soon as one is found.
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
    static constexpr const char* hostingText = "Waiting for a player to join...";
    static constexpr const char* readyText = "A player has joined: tap Start to begin.";
    static constexpr const char* waitingToStartText = "The match starts as soon as a player joins.";
    static constexpr const char* joinedText = "Joined: waiting for the host to start.";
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
    // Leaves the matchmaking, then serves a local session (unless it serves one already).
    virtual void host();
    // Leaves the matchmaking, then looks for a served session (unless it looks already) and
    // joins the first one known.
    virtual void join();
    // The host's start: with the match's players in its session and the check passed the session
    // begins; with too few players it begins once they are in; otherwise nothing begins and the
    // status says why. False when nothing began now.
    virtual bool begin();
    virtual void cancel();
    // Whether the finished handshake may lead to the match: a pass lets the start go on (the
    // session begins), a failure disconnects with 52.
    virtual bool checkMatch();

    const std::string& getStatus() const { return status; }
    std::string getPlayerNames() const;
    // The players of the match being made, the local one included.
    std::int32_t getPlayerCount() const;
    // Whether this window serves a local session that holds the match's players and has not
    // begun.
    bool canStart() const;
    LabelButton* getButton(std::int32_t id) const;
    TextField* getStatusField() const { return statusField.get(); }
    TextField* getPlayersField() const { return playersField.get(); }

private:
    void setStatus(const std::string& text);
    void refreshPlayers();
    // Why the match may not start with that connection quality and player count; null when it
    // may.
    static const char* refusal(std::int32_t quality, std::int32_t players);
    // What a host waiting for its start is told.
    const char* hostingStatus() const;
    // Ends the window's matchmaking, a request the network has not acted on yet included.
    void stopMatchmaking();
    // The host's answer to the peers asking to join: in while the match has room, else away.
    void answerJoiningPeers();
    // A joining player's request to the first served session known, once per client session.
    void joinFirstServer();
    // Puts the text inside the frame's margin with its top edge at `top`.
    void placeBelow(TextField& field, float top);
    void onNetworkEvent(Event* event);
    void onButton(Event* event);

    WeakPointer<TextField> statusField;
    WeakPointer<TextField> playersField;
    WeakPointer<LabelButton> buttons[4];
    std::string status;
    // The server this window's client session has asked to join; empty before.
    std::string askedServer;
    // "Start" was tapped before the match's players were in.
    bool startWanted = false;
    bool listening = false;
};
