// INetworking: the networking interface: web requests sent by a worker thread, their events
// on the game thread, the redeem and server-time requests, and opening addresses in the
// browser.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/online/IWebTransport.h"
#include "engine/online/NetworkingRequest.h"
#include "engine/resources/Data.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Requests. `createRequest` registers a request under a new id; `sendRequest` hands it to the
// worker thread, which runs it through the installed transport (libcurl with TLS, certificate
// and host name always verified). Its end is dispatched on the game thread in `update` (global
// event 15), never on the worker: event 4323 (REQUEST_DONE) or 4324 (REQUEST_FAILED: time-out,
// refused connection, HTTP error, a reply over the size limit, no web service), first on the
// request, then on this dispatcher, with the request as the event's data. Kind 8 writes the
// reply body to the response file, a plain name in the data folder (anything with a path
// separator or "." / ".." fails the request), through a temporary file and a rename.
//
// The web service. Relative addresses ("downloads/sync_error/sync_error.php") are joined to
// the web-service address (scheme, host and optional port, for example
// "https://example.org"), a setting that is empty by default: then every request fails at
// once with 4324 and a log line, and nothing leaves the machine. Absolute addresses must begin
// with the web-service address too, so nothing is sent elsewhere.
//
// Replies are outside input: bodies are capped (`maxReplyBytes`, `maxFileBytes`) and read
// through the data tree's bounded JSON reader.
//
// Redeem. `redeemCode` asks the local redeem hook first (the application's table); when it
// answers false a request with "redeem" = "1" and "redeemKey" = the code goes to
// `redeemPath`. A reply {"redeem": {"data": {"<currency>": <amount>, ...}}, "message": "..."}
// becomes `replyData` and event 4325 (REDEEM_SUCCEEDED, data: the reply tree); any other
// reply, or a failed request, gives 4326 (REDEEM_FAILED) and grants nothing.
//
// Server time. `requestServerTime` asks `serverTimePath` (field "serverTime" = "1"); the reply
// is JSON {"serverTime": <seconds since 1970>}. `setServerTime` stores it and the local wall
// clock minus it; the server time is -1 until a reply came.
//
// Quitting (`shutdown`) cancels every pending request (their events are not sent) and joins
// the worker; a transfer in flight is cancelled through the transport, so this ends in
// bounded time.
class INetworking : public EventDispatcher {
public:
    static constexpr int32_t REQUEST_DONE = 4323;
    static constexpr int32_t REQUEST_FAILED = 4324;
    static constexpr int32_t REDEEM_SUCCEEDED = 4325;
    static constexpr int32_t REDEEM_FAILED = 4326;
    static constexpr std::size_t maxReplyBytes = 1u << 20;
    static constexpr std::size_t maxFileBytes = 32u << 20;
    static constexpr const char* redeemPath = "krellmark/client/redeem";
    static constexpr const char* serverTimePath = "krellmark/client/time";
    static constexpr int64_t noServerTime = -1;

    using LocalRedeemHook = std::function<bool(const std::string& code)>;
    using AddressOpener = std::function<void(const std::string& address)>;

    INetworking();
    ~INetworking() override;

    static INetworking& instance();
    // Installs an interface (not owned); null puts the default back.
    static void setInstance(INetworking* networking);

    // --- Requests ----------------------------------------------------------------------------
    // A new request under a new id; owned by this interface until its event was dispatched.
    NetworkingRequest* createRequest(std::string_view url);
    // Hands it to the worker; false (and event 4324 at the next update) when it cannot go.
    bool sendRequest(NetworkingRequest* request);
    // A request with the form fields, sent at once; null when it could not be created.
    NetworkingRequest* postForm(std::string_view url, const std::map<std::string, std::string>& fields);
    NetworkingRequest* findRequest(int32_t requestId);
    std::size_t pendingRequestCount();

    // --- Redeem and server time ---------------------------------------------------------------
    void redeemCode(std::string_view code);
    Data& replyData() { return replyData_; }
    void requestServerTime();
    void setServerTime(int64_t seconds);
    int64_t serverTime() const { return serverTime_; }
    // Local wall-clock seconds minus the server time (0 until a reply).
    int64_t serverTimeOffset() const { return serverTimeOffset_; }

    // --- Browser --------------------------------------------------------------------------
    // Percent-escapes the address (reserved characters stay) and hands it to the opener.
    void openURL(std::string_view address);
    // Asks the store-page opener to show the store page of the app id.
    void openStorePage(std::string_view appId);
    // The address as `openURL` hands it on.
    static std::string escapeAddress(std::string_view address);
    // Whether a redeem reply has the granting shape: "redeem" -> "data" with at least one
    // currency, each a number in 0..2^31-1.
    static bool isValidRedeemReply(const Data& reply);
    // The server time of a reply; false when it holds none that is plausible.
    static bool readServerTime(const Data& reply, int64_t& seconds);

    // --- Life cycle and settings ---------------------------------------------------------------
    // Dispatches the events of the requests the worker finished (game thread, GlobalEvent::updatePhaseOne).
    void update();
    // Cancels every pending request and joins the worker.
    void shutdown();
    // Waits until the worker has finished a request whose event `update` has not sent yet;
    // false when none finished within the time. For tests and tools that drive `update`.
    bool waitForFinished(std::chrono::milliseconds limit);
    void setWebServiceAddress(std::string_view address);
    const std::string& webServiceAddress() const { return webServiceAddress_; }
    // The transport (null: none; every request then fails). Call while no request is in flight.
    void setTransport(std::unique_ptr<IWebTransport> transport);
    void setLocalRedeemHook(LocalRedeemHook hook) { localRedeemHook_ = std::move(hook); }
    void setAddressOpener(AddressOpener opener) { addressOpener_ = std::move(opener); }
    void setStorePageOpener(AddressOpener opener) { storePageOpener_ = std::move(opener); }

    // Shuts down, then forgets requests, replies, server time, settings and hooks. For tests.
    void resetForTests();

private:
    struct Finished {
        int32_t requestId = 0;
        WebTransferResult result;
    };
    enum class Purpose : int32_t { Plain = 0, Redeem, ServerTime };

    std::string resolveAddress(std::string_view url) const;
    void failLater(NetworkingRequest* request, std::string_view reason);
    // Under `lock_`; false when the system refused a thread.
    bool startWorker();
    void workerLoop();
    void finish(NetworkingRequest& request, const WebTransferResult& result);
    void onRedeemFinished(const NetworkingRequest& request);
    void onServerTimeFinished(const NetworkingRequest& request);

    std::map<int32_t, std::unique_ptr<NetworkingRequest>> requests_;
    std::map<int32_t, Purpose> purposes_;
    int32_t nextRequestId_ = 1;
    Data replyData_;
    int64_t serverTime_ = noServerTime;
    int64_t serverTimeOffset_ = 0;
    std::string webServiceAddress_;
    LocalRedeemHook localRedeemHook_;
    AddressOpener addressOpener_;
    AddressOpener storePageOpener_;

    // Shared with the worker, under `lock_`.
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finishedSignal_;
    std::deque<std::pair<int32_t, WebTransfer>> queue_;
    std::vector<Finished> finished_;
    std::shared_ptr<IWebTransport> transport_;
    std::atomic<bool> cancelled_ { false };
    bool stopping_ = false;
    std::thread worker_;
};
