/*
 * Runs the download of a base from end to end, with the curl transport talking to a local HTTP
 * server. Each case gives the server's reply and the expected outcome: a whole base of the right
 * version is loaded, and anything else brings one alert and one disconnect. In both outcomes the
 * game must reach the playing phase, which is also what the wait loop looks for.
 */
#include "ScenarioTestSupport.h"
#include "engine/online/CurlWebTransport.h"
#include "engine/online/INetworking.h"
#include "tests/engine/online/LoopbackHttpServer.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A network in a networked match that records why it was left.
class MatchNetwork : public PlayersNetwork {
public:
    void disconnect(int32_t reason) override { reasons.push_back(reason); }
    std::vector<int32_t> reasons;
};

// Makes a base of 521 bytes with the version in the first one, then keeps only the leading part.
// With keep at 300 the version is still right, but every other byte set here is cut off, so the
// refusal must come from the length.
std::string base(uint8_t version, std::size_t keep)
{
    std::string bytes(521, '\0');
    bytes[0] = static_cast<char>(version);
    bytes[433] = 16;
    bytes[437] = 8;
    bytes[441] = 16;
    bytes[446] = 7;
    return bytes.substr(0, keep);
}

struct DownloadCase {
    const char* what;
    int status;
    std::string body;
    bool webService;
    bool loads;
    // Null for a case that loads, where it is not read.
    const char* alert;
};

class BaseDownloadTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        matchNetwork = &installGameNetwork<MatchNetwork>();
        // Set before any load, so that a failed download has a match to leave.
        matchNetwork->matchActive = true;
        installGameStateHooks();
        INetworking::instance().resetForTests();
        // Comes after the reset, which would otherwise be free to drop the transport again.
        INetworking::instance().setTransport(std::make_unique<CurlWebTransport>());
        savedGameHooks().showAlert = [this](const std::string& text) { alerts.push_back(text); };
        Log::setLogToFile(false);
    }
    void TearDown() override
    {
        INetworking::instance().resetForTests();
        ScenarioTest::TearDown();
    }
    // Runs the game thread's networking until the download ended (bounded).
    void deliver()
    {
        const auto start = std::chrono::steady_clock::now();
        while (gameState().gamePhase != GAME_PHASE_PLAYING && std::chrono::steady_clock::now() - start < 20s) {
            // Sleeps at most 100 ms for a finished transfer, then update handles the results on
            // this thread. If the 20 seconds run out, the loop simply ends and the phase check in
            // the test reports it.
            INetworking::instance().waitForFinished(100ms);
            INetworking::instance().update();
        }
    }

    MatchNetwork* matchNetwork = nullptr;
    std::vector<std::string> alerts;
};

TEST_F(BaseDownloadTest, ADownloadedBaseIsPlayedOnlyWhenItIsWholeAndOfThisVersion)
{
    const std::vector<DownloadCase> cases {
        { "a valid base", 200, base(1, 521), true, true, nullptr },
        { "a newer base", 200, base(2, 521), true, false, NEWER_BASE_MESSAGE },
        { "an empty body", 200, "", true, false, BASE_DOWNLOAD_FAILED_MESSAGE },
        { "a cut file", 200, base(1, 300), true, false, BASE_DOWNLOAD_FAILED_MESSAGE },
        { "a server error", 500, base(1, 521), true, false, BASE_DOWNLOAD_FAILED_MESSAGE },
        { "no web service", 200, base(1, 521), false, false, BASE_DOWNLOAD_FAILED_MESSAGE },
    };
    for (const DownloadCase& c : cases) {
        // A new server for each case, so the requests seen belong to this case alone. The handler
        // refers to the case, and the server is stopped before the loop moves on.
        LoopbackHttpServer server([&c](const HttpRequestSeen&) { return HttpReply { c.status, c.body, false }; });
        INetworking::instance().setWebServiceAddress(c.webService ? server.address() : "");
        newGame(GAME_TYPE_COOP);
        // The fixture serves all six cases, so what the previous one recorded has to go.
        alerts.clear();
        matchNetwork->reasons.clear();
        GameStateModule& module = gameState();
        // Set after newGame has started the game and before loadGame, which needs the key to fetch
        // the base.
        module.baseKey = "abc";
        module.baseName = "Fortress";
        loadGame("");
        deliver();
        EXPECT_EQ(module.gamePhase, GAME_PHASE_PLAYING) << c.what;
        // The key survives a successful load and is cleared by a failed one.
        EXPECT_TRUE(module.baseKey.empty() == !c.loads) << c.what;
        if (c.loads) {
            EXPECT_TRUE(alerts.empty()) << c.what;
            EXPECT_TRUE(matchNetwork->reasons.empty()) << c.what;
            EXPECT_EQ(module.savedGameId, TEMP_SAVED_GAME_ID) << c.what;
            EXPECT_EQ(module.currentInfo.name, "Fortress") << c.what;
            EXPECT_EQ(module.terrainMapType, 7) << c.what;
            // Exactly one request, and the element read below must exist.
            ASSERT_EQ(server.seen().size(), 1u);
            EXPECT_EQ(server.seen()[0].path, "/krellmark/client/download");
            EXPECT_NE(server.seen()[0].body.find("key=abc"), std::string::npos) << server.seen()[0].body;
        } else {
            EXPECT_EQ(alerts, std::vector<std::string> { c.alert }) << c.what;
            EXPECT_EQ(matchNetwork->reasons, std::vector<int32_t> { BASE_DOWNLOAD_DISCONNECT_REASON }) << c.what;
            EXPECT_NE(module.savedGameId, TEMP_SAVED_GAME_ID) << c.what;
        }
        server.stop();
    }
}

} // namespace
