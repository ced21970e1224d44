// The multiplayer window's local session: "Host" and "Join" leave the window's matchmaking
// before their session, the host lets in the peers asking to join while the match has room,
// "Start" begins only a session that holds the match's two players (waiting for the second when
// tapped early), and "Join" joins the first server found, at once or once one is found.
#include "game/menus/MultiplayerWindow.h"

#include "engine/online/IGameNetwork.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* leave = "leave 52";

class MultiplayerWindowTest : public MenuFixture {
protected:
    MultiplayerWindow& openWindow()
    {
        window = menu.multiplayerWindow;
        window->open(false, MainMenu::windowLevel);
        network->sessionCalls.clear();
        network->disconnects.clear();
        return *window;
    }
    // A peer of the session reports its state; the network's posted events reach the window.
    void peer(const std::string& id, const std::string& name, int32_t state)
    {
        network->onPeerStateChanged(id, name, state);
        network->processEvents();
    }
    std::string session(const char* mode) const
    {
        return std::string(mode) + " " + network->getLocalPlayerName() + " " + MultiplayerWindow::localSessionId;
    }

    MainMenu menu { MainMenu::defaultPage };
    MultiplayerWindow* window = nullptr;
};

// Each leaves the matchmaking the window started on opening (a request the transport has not
// taken over yet included) before its session; a second tap keeps the session it made.
TEST_F(MultiplayerWindowTest, HostAndJoinLeaveTheMatchmakingBeforeTheirSessionAndKeepIt)
{
    struct Case {
        const char* what;
        void (MultiplayerWindow::*tap)();
        const char* mode;
        const char* status;
    };
    const Case cases[] = {
        { "host", &MultiplayerWindow::host, "server", MultiplayerWindow::hostingText },
        { "join", &MultiplayerWindow::join, "client", MultiplayerWindow::noServerText },
    };
    for (const Case& c : cases) {
        network->localSession = false;
        MultiplayerWindow& shown = openWindow();
        ASSERT_TRUE(network->matchmakingRequested) << c.what;
        (shown.*c.tap)();
        EXPECT_EQ(network->sessionCalls, (std::vector<std::string> { leave, session(c.mode) })) << c.what;
        EXPECT_FALSE(network->matchmakingRequested) << c.what;
        EXPECT_EQ(network->getSessionMode(),
            c.mode == std::string("server") ? IGameNetwork::SESSION_SERVER : IGameNetwork::SESSION_CLIENT)
            << c.what;
        EXPECT_EQ(shown.getStatus(), c.status) << c.what;
        (shown.*c.tap)();
        EXPECT_EQ(network->sessionCalls.size(), 2u) << c.what << ": the second tap keeps the session";
        shown.close(false);
    }
}

TEST_F(MultiplayerWindowTest, TheHostLetsInThePeersAskingToJoinWhileTheMatchHasRoom)
{
    openWindow().host();
    network->sessionCalls.clear();
    peer("P1", "Bo", IGameNetwork::PEER_CONNECTING);
    EXPECT_EQ(network->sessionCalls, (std::vector<std::string> { "accept P1" }));
    EXPECT_EQ(window->getPlayerCount(), 1) << "not in before the platform connects it";
    peer("P1", "Bo", IGameNetwork::PEER_CONNECTED);
    EXPECT_EQ(window->getPlayerCount(), 2);
    EXPECT_EQ(window->getPlayerNames(), "Bo");
    EXPECT_TRUE(window->canStart());
    EXPECT_EQ(window->getStatus(), MultiplayerWindow::readyText);
    network->sessionCalls.clear();
    peer("P0", "Cy", IGameNetwork::PEER_CONNECTING);
    EXPECT_EQ(network->sessionCalls, (std::vector<std::string> { "deny P0" })) << "the match is full";
    EXPECT_EQ(window->getPlayerCount(), 2);
    EXPECT_TRUE(network->sessionBeginnings.empty()) << "nothing begins before Start";
}

// Only the host's session begins, with the match's two players and a connection of some quality;
// the peers here are those the platform connects.
TEST_F(MultiplayerWindowTest, StartBeginsOnlyAHostedSessionOfTheMatchsTwoPlayers)
{
    struct Case {
        const char* what;
        bool hosting;
        std::vector<std::string> peers;
        int32_t quality;
        bool begins;
        const char* status;
    };
    const Case cases[] = {
        { "matchmaking", false, {}, 100, false, MultiplayerWindow::searchingText },
        { "two players", true, { "P1" }, 100, true, MultiplayerWindow::startingText },
        { "three players", true, { "P1", "P2" }, 100, false, MultiplayerWindow::wrongCountText },
        { "no quality", true, { "P1" }, 0, false, MultiplayerWindow::poorConnectionText },
    };
    for (const Case& c : cases) {
        network->localSession = false;
        network->sessionBeginnings.clear();
        network->quality = c.quality;
        MultiplayerWindow& shown = openWindow();
        if (c.hosting)
            shown.host();
        for (const std::string& id : c.peers)
            peer(id, id, IGameNetwork::PEER_CONNECTED);
        EXPECT_EQ(shown.begin(), c.begins) << c.what;
        EXPECT_EQ(network->sessionBeginnings, c.begins ? std::vector<bool> { false } : std::vector<bool> {}) << c.what;
        EXPECT_EQ(shown.getStatus(), c.status) << c.what;
        EXPECT_EQ(network->disconnects.size(), c.hosting ? 1u : 0u) << c.what << ": only the matchmaking left";
        shown.close(false);
        for (const std::string& id : c.peers)
            peer(id, id, IGameNetwork::PEER_DISCONNECTED);
    }
}

TEST_F(MultiplayerWindowTest, AStartTappedBeforeTheSecondPlayerIsInBeginsWhenThatPlayerJoins)
{
    MultiplayerWindow& shown = openWindow();
    shown.host();
    EXPECT_FALSE(shown.begin());
    EXPECT_EQ(shown.getStatus(), MultiplayerWindow::waitingToStartText);
    peer("P1", "Bo", IGameNetwork::PEER_CONNECTING);
    EXPECT_TRUE(network->sessionBeginnings.empty()) << "asking is not joining";
    EXPECT_EQ(shown.getStatus(), MultiplayerWindow::waitingToStartText);
    peer("P1", "Bo", IGameNetwork::PEER_CONNECTED);
    EXPECT_EQ(network->sessionBeginnings, (std::vector<bool> { false }));
    EXPECT_EQ(shown.getStatus(), MultiplayerWindow::startingText);
    EXPECT_EQ(network->disconnects, (std::vector<int32_t> { IGameNetwork::REASON_PLAYER_REQUEST }));
}

// With no server known "Join" says so and waits in its client session; the first server found
// is asked once, and the joined session says the host starts.
TEST_F(MultiplayerWindowTest, AJoinWithNoServerWaitsAndJoinsTheFirstServerFound)
{
    MultiplayerWindow& shown = openWindow();
    shown.join();
    EXPECT_EQ(network->sessionCalls, (std::vector<std::string> { leave, session("client") }));
    EXPECT_EQ(shown.getStatus(), MultiplayerWindow::noServerText);
    network->sessionCalls.clear();
    peer("S1", "Ann", IGameNetwork::PEER_AVAILABLE);
    EXPECT_EQ(network->sessionCalls, (std::vector<std::string> { "connect S1" }));
    EXPECT_EQ(shown.getStatus(), MultiplayerWindow::connectingText);
    peer("S0", "Cy", IGameNetwork::PEER_AVAILABLE);
    shown.join();
    EXPECT_EQ(network->sessionCalls, (std::vector<std::string> { "connect S1" })) << "one server asked, once";
    peer("S1", "Ann", IGameNetwork::PEER_CONNECTED);
    EXPECT_EQ(shown.getStatus(), MultiplayerWindow::joinedText);
    EXPECT_FALSE(shown.begin()) << "the host starts";
    EXPECT_TRUE(network->sessionBeginnings.empty());
}

// A server known when "Join" is tapped is asked at once.
TEST_F(MultiplayerWindowTest, AJoinAsksAServerAlreadyFoundAtOnce)
{
    MultiplayerWindow& shown = openWindow();
    shown.join();
    network->onPeerStateChanged("S1", "Ann", IGameNetwork::PEER_AVAILABLE);
    network->sessionCalls.clear();
    shown.join();
    EXPECT_EQ(network->sessionCalls, (std::vector<std::string> { "connect S1" }));
}

} // namespace
