#include "engine/online/INetworking.h"

#include "engine/core/Log.h"
#include "engine/online/CurlWebTransport.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/online/LoopbackHttpServer.h"
#include "tests/engine/online/SelfSignedTlsServer.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Records the events of the networking interface and the thread they came on.
class Recorder : public Object {
public:
    void onEvent(Event* event)
    {
        types.push_back(event->type);
        threads.push_back(std::this_thread::get_id());
        if (event->type == INetworking::REQUEST_DONE || event->type == INetworking::REQUEST_FAILED)
            requests.push_back(static_cast<NetworkingRequest*>(event->data)->id());
    }
    std::vector<int32_t> types;
    std::vector<int32_t> requests;
    std::vector<std::thread::id> threads;
};

class INetworkingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        Log::setLogToFile(false);
        setDocumentsPath(folder.path());
        networking.setTransport(std::make_unique<CurlWebTransport>());
        networking.setWebServiceAddress(server.address());
        for (int32_t type : { INetworking::REQUEST_DONE, INetworking::REQUEST_FAILED, INetworking::REDEEM_SUCCEEDED,
                 INetworking::REDEEM_FAILED })
            networking.addEventListener(type, Functor(&recorder, &Recorder::onEvent));
    }
    void TearDown() override
    {
        networking.resetForTests();
        server.stop();
        resetFileSystemForTests();
        Log::resetForTests();
    }

    // Runs the game thread's update until `count` events arrived (bounded).
    void deliver(std::size_t count = 1)
    {
        auto start = std::chrono::steady_clock::now();
        while (recorder.types.size() < count && std::chrono::steady_clock::now() - start < 20s) {
            networking.waitForFinished(100ms);
            networking.update();
        }
    }

    std::string fileText(const std::string& name)
    {
        std::ifstream in(folder.path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static HttpReply route(const HttpRequestSeen& request)
    {
        if (request.path == "/ok")
            return { 200, "{\"answer\": 42}" };
        if (request.path == "/fail")
            return { 500, "broken" };
        if (request.path == "/big")
            return { 200, std::string(INetworking::maxReplyBytes + 1, 'x') };
        if (request.path == "/hang")
            return { 200, "", true };
        if (request.path == "/krellmark/client/download")
            return { 200, std::string("saved\0base", 10) };
        if (request.path == "/krellmark/client/redeem") {
            if (request.body.find("redeemKey=GOOD") != std::string::npos)
                return { 200, "{\"redeem\": {\"data\": {\"rare_minerals\": 500}}, \"message\": \"Enjoy\"}" };
            if (request.body.find("redeemKey=NEGATIVE") != std::string::npos)
                return { 200, "{\"redeem\": {\"data\": {\"rare_minerals\": -500}}}" };
            return { 200, "{\"redeem\": \"nothing\"" };
        }
        if (request.path == "/krellmark/client/time")
            return { 200, "{\"serverTime\": 1700000000}" };
        return { 404, "" };
    }

    TempFolder folder;
    LoopbackHttpServer server { &INetworkingTest::route };
    INetworking networking;
    Recorder recorder;
};

TEST_F(INetworkingTest, FormFieldsArriveEncodedInTheBodyAndNeverInTheAddress)
{
    NetworkingRequest* request = networking.postForm("ok", { { "log", "a&b=c d\n%" }, { "game", "Krellmark War" } });
    ASSERT_NE(request, nullptr);
    deliver();
    ASSERT_EQ(recorder.types, std::vector<int32_t> { INetworking::REQUEST_DONE });
    std::vector<HttpRequestSeen> seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/ok");
    EXPECT_EQ(seen[0].body, "game=Krellmark%20War&log=a%26b%3Dc%20d%0A%25");
}

TEST_F(INetworkingTest, CompletionsArriveOnTheGameThreadOnlyInTheUpdate)
{
    NetworkingRequest* request = networking.createRequest("ok");
    int32_t id = request->id();
    ASSERT_TRUE(networking.sendRequest(request));
    ASSERT_TRUE(networking.waitForFinished(20s));
    EXPECT_TRUE(recorder.types.empty()) << "nothing is dispatched before the update";
    networking.update();
    ASSERT_EQ(recorder.types.size(), 1u);
    EXPECT_EQ(recorder.threads[0], std::this_thread::get_id());
    EXPECT_EQ(recorder.requests[0], id);
    EXPECT_EQ(networking.findRequest(id), nullptr) << "the request is gone after its event";
}

TEST_F(INetworkingTest, TheRequestHearsItsOwnEventWithItsReply)
{
    NetworkingRequest* request = networking.createRequest("ok");
    Recorder own;
    request->addEventListener(INetworking::REQUEST_DONE, Functor(&own, &Recorder::onEvent));
    int answer = 0;
    struct Reader : Object {
        int* answer = nullptr;
        void onDone(Event* event)
        {
            *answer = static_cast<NetworkingRequest*>(event->data)->reply.child("answer").intValue;
        }
    } reader;
    reader.answer = &answer;
    request->addEventListener(INetworking::REQUEST_DONE, Functor(&reader, &Reader::onDone));
    networking.sendRequest(request);
    deliver();
    EXPECT_EQ(own.types, std::vector<int32_t> { INetworking::REQUEST_DONE });
    EXPECT_EQ(answer, 42);
}

TEST_F(INetworkingTest, AResponseFileRequestWritesTheWholeBodyToTheDataFolder)
{
    NetworkingRequest* request = networking.createRequest(server.address() + "/krellmark/client/download");
    request->fields["key"] = "base-key";
    request->timeoutSeconds = 60.0f;
    request->kind = NetworkingRequest::kindResponseToFile;
    request->responseFileName = "gameTemp.dat";
    std::string written;
    struct Reader : Object {
        std::string* written = nullptr;
        void onDone(Event* event) { *written = static_cast<NetworkingRequest*>(event->data)->writtenFileName; }
    } reader;
    reader.written = &written;
    request->addEventListener(INetworking::REQUEST_DONE, Functor(&reader, &Reader::onDone));
    networking.sendRequest(request);
    deliver();
    ASSERT_EQ(recorder.types, std::vector<int32_t> { INetworking::REQUEST_DONE });
    EXPECT_EQ(written, "gameTemp.dat");
    EXPECT_EQ(fileText("gameTemp.dat"), std::string("saved\0base", 10));
    EXPECT_FALSE(std::filesystem::exists(folder.path("gameTemp.dat.download")));
    EXPECT_EQ(server.seen().at(0).body, "key=base-key");
}

TEST_F(INetworkingTest, FailuresGiveTheFailureEventAndNoFile)
{
    struct Case {
        const char* what;
        std::string url;
        float timeout;
        int32_t kind;
    };
    std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort());
    const Case cases[] = {
        { "HTTP 500", "fail", 10.0f, NetworkingRequest::kindResponseToFile },
        { "HTTP 500 in memory", "fail", 10.0f, 0 },
        { "over-long body", "big", 10.0f, 0 },
        { "time-out", "hang", 0.3f, NetworkingRequest::kindResponseToFile },
        { "refused", refused + "/ok", 10.0f, NetworkingRequest::kindResponseToFile },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.url.rfind("http", 0) == 0)
            networking.setWebServiceAddress(refused);
        else
            networking.setWebServiceAddress(server.address());
        recorder.types.clear();
        NetworkingRequest* request = networking.createRequest(c.url);
        request->timeoutSeconds = c.timeout;
        request->kind = c.kind;
        request->responseFileName = "reply.dat";
        networking.sendRequest(request);
        deliver();
        EXPECT_EQ(recorder.types, std::vector<int32_t> { INetworking::REQUEST_FAILED });
        EXPECT_FALSE(std::filesystem::exists(folder.path("reply.dat")));
        EXPECT_FALSE(std::filesystem::exists(folder.path("reply.dat.download")));
    }
}

TEST_F(INetworkingTest, WithoutAWebServiceEveryRequestFailsAtOnceAndNothingIsSent)
{
    networking.setWebServiceAddress("");
    networking.postForm("downloads/sync_error/sync_error.php", { { "log", "x" } });
    networking.postForm(server.address() + "/ok", {});
    networking.update();
    EXPECT_EQ(recorder.types, (std::vector<int32_t> { INetworking::REQUEST_FAILED, INetworking::REQUEST_FAILED }));
    EXPECT_TRUE(server.seen().empty());
    EXPECT_NE(Log::text().find("no web service is set"), std::string::npos);
}

TEST_F(INetworkingTest, AddressesOutsideTheWebServiceAndPathsInFileNamesAreRefused)
{
    networking.postForm("http://127.0.0.2:1/ok", {});
    NetworkingRequest* request = networking.createRequest("ok");
    request->kind = NetworkingRequest::kindResponseToFile;
    request->responseFileName = "../escape.dat";
    networking.sendRequest(request);
    networking.update();
    EXPECT_EQ(recorder.types, (std::vector<int32_t> { INetworking::REQUEST_FAILED, INetworking::REQUEST_FAILED }));
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(INetworkingTest, QuittingWithARequestInFlightEndsWithoutItsEvent)
{
    NetworkingRequest* request = networking.createRequest("hang");
    request->timeoutSeconds = 600.0f;
    networking.sendRequest(request);
    auto start = std::chrono::steady_clock::now();
    while (server.seen().empty() && std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::yield();
    ASSERT_FALSE(server.seen().empty()) << "the request never reached the server";
    networking.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    networking.update();
    EXPECT_TRUE(recorder.types.empty());
    EXPECT_EQ(networking.pendingRequestCount(), 0u);
}

TEST_F(INetworkingTest, ALocalRedeemAnswerSendsNothing)
{
    std::string asked;
    networking.setLocalRedeemHook([&asked](const std::string& code) {
        asked = code;
        return true;
    });
    networking.redeemCode("LOCAL");
    networking.update();
    EXPECT_EQ(asked, "LOCAL");
    EXPECT_TRUE(server.seen().empty());
    EXPECT_EQ(networking.pendingRequestCount(), 0u);
}

TEST_F(INetworkingTest, AServerRedeemGivesTheReplyTreeWithItsCurrencies)
{
    networking.setLocalRedeemHook([](const std::string&) { return false; });
    networking.redeemCode("GOOD");
    deliver(2);
    EXPECT_EQ(recorder.types, (std::vector<int32_t> { INetworking::REQUEST_DONE, INetworking::REDEEM_SUCCEEDED }));
    EXPECT_EQ(server.seen().at(0).body, "redeem=1&redeemKey=GOOD");
    EXPECT_EQ(networking.replyData().child("redeem").child("data").child("rare_minerals").intValue, 500);
}

TEST_F(INetworkingTest, AMalformedOrNegativeRedeemReplyFailsAndGrantsNothing)
{
    for (const char* code : { "BROKEN", "NEGATIVE" }) {
        SCOPED_TRACE(code);
        recorder.types.clear();
        networking.redeemCode(code);
        deliver(2);
        EXPECT_EQ(recorder.types, (std::vector<int32_t> { INetworking::REQUEST_DONE, INetworking::REDEEM_FAILED }));
        EXPECT_FALSE(networking.replyData().hasChild("redeem"));
    }
}

TEST_F(INetworkingTest, TheServerTimeIsMinusOneUntilAReplyCame)
{
    EXPECT_EQ(networking.serverTime(), INetworking::noServerTime);
    networking.requestServerTime();
    deliver();
    EXPECT_EQ(networking.serverTime(), 1700000000);
    int64_t expected = static_cast<int64_t>(std::time(nullptr)) - 1700000000;
    EXPECT_LE(std::abs(networking.serverTimeOffset() - expected), 5);
}

TEST_F(INetworkingTest, AnHttpsRequestToASelfSignedServerFailsBeforeAnythingIsExchanged)
{
    SelfSignedTlsServer tls;
    networking.setWebServiceAddress(tls.address());
    NetworkingRequest* request = networking.postForm("ok", { { "key", "secret" } });
    std::string error;
    struct Reader : Object {
        std::string* error = nullptr;
        void onFailed(Event* event) { *error = static_cast<NetworkingRequest*>(event->data)->error; }
    } reader;
    reader.error = &error;
    request->addEventListener(INetworking::REQUEST_FAILED, Functor(&reader, &Reader::onFailed));
    deliver();
    EXPECT_EQ(recorder.types, std::vector<int32_t> { INetworking::REQUEST_FAILED });
    EXPECT_TRUE(tls.served()) << "the request reached the server";
    EXPECT_FALSE(tls.handshakeCompleted());
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
}

TEST(INetworkingEscapeTest, OpenUrlEscapesWhatAnAddressMayNotHoldAndKeepsReservedCharacters)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "https://x.org/intent/tweet?text=a b", "https://x.org/intent/tweet?text=a%20b" },
        { "https://x.org/a?b=1&c=2#f", "https://x.org/a?b=1&c=2#f" },
        { "https://x.org/\"<>{}|\\^`", "https://x.org/%22%3C%3E%7B%7D%7C%5C%5E%60" },
        { "https://x.org/caf\xc3\xa9", "https://x.org/caf%C3%A9" },
        { "https://x.org/50%25 off%", "https://x.org/50%25%20off%25" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(INetworking::escapeAddress(c.in), c.out) << c.in;
}

TEST(INetworkingEscapeTest, TheOpenersReceiveTheEscapedAddressAndTheAppId)
{
    INetworking networking;
    std::string opened;
    std::string page;
    networking.setAddressOpener([&opened](const std::string& address) { opened = address; });
    networking.setStorePageOpener([&page](const std::string& appId) { page = appId; });
    networking.openURL("https://x.org/intent/tweet?text=hi there");
    networking.openStorePage("krellmark");
    EXPECT_EQ(opened, "https://x.org/intent/tweet?text=hi%20there");
    EXPECT_EQ(page, "krellmark");
}

} // namespace

TEST(INetworkingServerTime, OnlyWholePositiveTimesInRangeAreRead)
{
    struct Case {
        const char* reply;
        bool read;
        int64_t seconds;
    };
    const Case cases[] = {
        { "{\"serverTime\": 1700000000}", true, 1700000000 },
        { "{\"serverTime\": 1.5}", true, 1 },
        { "{\"serverTime\": 0.5}", false, 0 },
        { "{\"serverTime\": 0}", false, 0 },
        { "{\"serverTime\": -3}", false, 0 },
        { "{\"serverTime\": \"abc\"}", false, 0 },
        { "{\"other\": 5}", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        int64_t seconds = 0;
        EXPECT_EQ(INetworking::readServerTime(Data::fromJson(c.reply), seconds), c.read);
        EXPECT_EQ(seconds, c.seconds);
    }
}
