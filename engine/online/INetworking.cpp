#include "engine/online/INetworking.h"

#include "engine/core/Log.h"
#include "engine/core/ServiceInstance.h"
#include "engine/online/WebForm.h"
#include "engine/resources/FileSystem.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace {

constexpr float maxTimeoutSeconds = 600.0f;
// Amounts a redeem reply may grant per currency.
constexpr double maxRedeemAmount = std::numeric_limits<int32_t>::max();
// Server times later than this (the year 5138) are taken as malformed.
constexpr double maxServerTime = 1.0e11;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool isAbsolute(std::string_view url)
{
    return startsWith(url, "http://") || startsWith(url, "https://");
}

// A name of the data folder without any path in it.
bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool isNumberText(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if ((c < '0' || c > '9') && c != '.' && c != '-')
            return false;
    return true;
}

// A leaf read as a number: a JSON number, or a text of digits.
bool readNumber(const Data& node, double& value)
{
    if (!node.children.empty() || !node.items.empty())
        return false;
    if (!node.noValue && !isNumberText(node.text))
        return false;
    if (!std::isfinite(node.number))
        return false;
    value = node.number;
    return true;
}

const char* describe(WebTransferStatus status)
{
    switch (status) {
    case WebTransferStatus::Completed:
        return "completed";
    case WebTransferStatus::TimedOut:
        return "timed out";
    case WebTransferStatus::ConnectionFailed:
        return "connection failed";
    case WebTransferStatus::HttpError:
        return "HTTP error";
    case WebTransferStatus::TooLarge:
        return "reply too large";
    case WebTransferStatus::Cancelled:
        return "cancelled";
    case WebTransferStatus::FileError:
        return "file error";
    case WebTransferStatus::Refused:
        return "not sent";
    }
    return "failed";
}

} // namespace

INetworking::INetworking()
{
    className = "INetworking";
}

INetworking::~INetworking()
{
    shutdown();
}

INetworking& INetworking::instance()
{
    return ServiceInstance<INetworking>::get();
}

void INetworking::setInstance(INetworking* networking)
{
    ServiceInstance<INetworking>::set(networking);
}

NetworkingRequest* INetworking::createRequest(std::string_view url)
{
    int32_t id = nextRequestId_++;
    if (nextRequestId_ <= 0)
        nextRequestId_ = 1;
    auto request = std::make_unique<NetworkingRequest>(id, std::string(url));
    NetworkingRequest* pointer = request.get();
    requests_[id] = std::move(request);
    return pointer;
}

std::string INetworking::resolveAddress(std::string_view url) const
{
    if (webServiceAddress_.empty())
        return {};
    std::string_view base = webServiceAddress_;
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    if (isAbsolute(url)) {
        // Only addresses of the web service itself.
        if (!startsWith(url, base) || (url.size() > base.size() && url[base.size()] != '/'))
            return {};
        return std::string(url);
    }
    while (!url.empty() && url.front() == '/')
        url.remove_prefix(1);
    return std::string(base) + "/" + std::string(url);
}

void INetworking::failLater(NetworkingRequest* request, std::string_view reason)
{
    appendLog("INetworking::sendRequest - Request %d was not sent: %.*s", request->id(),
        static_cast<int>(reason.size()), reason.data());
    request->state_ = NetworkingRequest::State::Sent;
    Finished finished;
    finished.requestId = request->id();
    finished.result.status = WebTransferStatus::Refused;
    finished.result.error = std::string(reason);
    {
        std::lock_guard<std::mutex> guard(lock_);
        finished_.push_back(std::move(finished));
    }
    finishedSignal_.notify_all();
}

bool INetworking::sendRequest(NetworkingRequest* request)
{
    if (request == nullptr)
        return false;
    auto found = requests_.find(request->id());
    if (found == requests_.end() || found->second.get() != request
        || request->state() != NetworkingRequest::State::Created) {
        appendLog("INetworking::sendRequest - Not a new request of this interface");
        return false;
    }
    std::string address = resolveAddress(request->url());
    if (address.empty()) {
        failLater(request, webServiceAddress_.empty() ? "no web service is set" : "not an address of the web service");
        return false;
    }
    bool toFile = request->kind == NetworkingRequest::kindResponseToFile;
    if (toFile && !isPlainFileName(request->responseFileName)) {
        failLater(request, "the response file is not a plain name");
        return false;
    }
    WebTransfer transfer;
    transfer.url = std::move(address);
    transfer.fields = request->fields;
    float timeout = request->timeoutSeconds;
    transfer.timeoutSeconds = std::isfinite(timeout) && timeout > 0.0f
        ? (timeout < maxTimeoutSeconds ? timeout : maxTimeoutSeconds)
        : NetworkingRequest::defaultTimeoutSeconds;
    transfer.maxBodyBytes = toFile ? maxFileBytes : maxReplyBytes;
    if (toFile)
        transfer.bodyFilePath = documentsPath() + request->responseFileName;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (transport_ == nullptr || stopping_) {
            finished_.push_back({ request->id(), { WebTransferStatus::Refused, 0, {}, "no transport" } });
            request->state_ = NetworkingRequest::State::Sent;
            appendLog("INetworking::sendRequest - Request %d was not sent: no transport", request->id());
            return false;
        }
        if (!worker_.joinable() && !startWorker()) {
            finished_.push_back({ request->id(), { WebTransferStatus::Refused, 0, {}, "no worker thread" } });
            request->state_ = NetworkingRequest::State::Sent;
            appendLog("INetworking::sendRequest - Request %d was not sent: no worker thread", request->id());
            return false;
        }
        queue_.emplace_back(request->id(), std::move(transfer));
    }
    request->state_ = NetworkingRequest::State::Sent;
    wake_.notify_one();
    return true;
}

NetworkingRequest* INetworking::postForm(std::string_view url, const std::map<std::string, std::string>& fields)
{
    NetworkingRequest* request = createRequest(url);
    request->fields = fields;
    sendRequest(request);
    return request;
}

NetworkingRequest* INetworking::findRequest(int32_t requestId)
{
    auto found = requests_.find(requestId);
    return found != requests_.end() ? found->second.get() : nullptr;
}

std::size_t INetworking::pendingRequestCount()
{
    return requests_.size();
}

bool INetworking::startWorker()
{
    try {
        worker_ = std::thread([this] { workerLoop(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void INetworking::workerLoop()
{
    for (;;) {
        std::pair<int32_t, WebTransfer> job;
        std::shared_ptr<IWebTransport> transport;
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
            transport = transport_;
        }
        WebTransferResult result;
        if (transport != nullptr)
            result = transport->perform(job.second, cancelled_);
        else
            result = { WebTransferStatus::Refused, 0, {}, "no transport" };
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (stopping_)
                return;
            finished_.push_back({ job.first, std::move(result) });
        }
        finishedSignal_.notify_all();
    }
}

bool INetworking::waitForFinished(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(lock_);
    return finishedSignal_.wait_for(guard, limit, [this] { return !finished_.empty(); });
}

void INetworking::update()
{
    std::vector<Finished> finished;
    {
        std::lock_guard<std::mutex> guard(lock_);
        finished.swap(finished_);
    }
    for (Finished& entry : finished) {
        auto found = requests_.find(entry.requestId);
        if (found == requests_.end())
            continue;
        // The request stays registered while its handlers run.
        std::unique_ptr<NetworkingRequest> request = std::move(found->second);
        finish(*request, entry.result);
        requests_.erase(entry.requestId);
        purposes_.erase(entry.requestId);
    }
}

void INetworking::finish(NetworkingRequest& request, const WebTransferResult& result)
{
    bool done = result.status == WebTransferStatus::Completed;
    request.state_ = done ? NetworkingRequest::State::Done : NetworkingRequest::State::Failed;
    request.httpStatus = result.httpStatus;
    if (done && request.kind == NetworkingRequest::kindResponseToFile) {
        request.writtenFileName = request.responseFileName;
    } else if (done) {
        request.body = result.body;
        request.reply = Data::fromJson(request.body);
    } else {
        request.error = result.error.empty() ? describe(result.status) : result.error;
        appendLog("INetworking::update - Request %d failed: %s (HTTP %d)", request.id(), request.error.c_str(),
            request.httpStatus);
    }
    int32_t type = done ? REQUEST_DONE : REQUEST_FAILED;
    Event onRequest(type, &request);
    request.dispatchEvent(&onRequest);
    Event onInterface(type, &request);
    dispatchEvent(&onInterface);

    auto purpose = purposes_.find(request.id());
    if (purpose == purposes_.end())
        return;
    if (purpose->second == Purpose::Redeem)
        onRedeemFinished(request);
    else if (purpose->second == Purpose::ServerTime)
        onServerTimeFinished(request);
}

void INetworking::redeemCode(std::string_view code)
{
    std::string text(code);
    if (localRedeemHook_ && localRedeemHook_(text))
        return;
    NetworkingRequest* request = createRequest(redeemPath);
    request->fields["redeem"] = "1";
    request->fields["redeemKey"] = text;
    purposes_[request->id()] = Purpose::Redeem;
    sendRequest(request);
}

bool INetworking::isValidRedeemReply(const Data& reply)
{
    const Data* redeem = reply.findChild("redeem");
    const Data* grants = redeem != nullptr ? redeem->findChild("data") : nullptr;
    if (grants == nullptr || grants->children.empty())
        return false;
    for (const auto& [currency, amount] : grants->children) {
        double value = 0.0;
        if (currency.empty() || !readNumber(amount, value) || value < 0.0 || value > maxRedeemAmount)
            return false;
    }
    return true;
}

void INetworking::onRedeemFinished(const NetworkingRequest& request)
{
    if (request.state() != NetworkingRequest::State::Done || !isValidRedeemReply(request.reply)) {
        Data failed;
        if (const std::string* message = request.reply.findChildText("message"))
            failed.child("message").setText(*message);
        replyData_ = std::move(failed);
        appendLog("INetworking::onRedeemFinished - The redeem request gave no valid reply");
        dispatch(REDEEM_FAILED, &replyData_);
        return;
    }
    replyData_ = request.reply;
    dispatch(REDEEM_SUCCEEDED, &replyData_);
}

void INetworking::requestServerTime()
{
    NetworkingRequest* request = createRequest(serverTimePath);
    request->fields["serverTime"] = "1";
    purposes_[request->id()] = Purpose::ServerTime;
    sendRequest(request);
}

bool INetworking::readServerTime(const Data& reply, int64_t& seconds)
{
    const Data* time = reply.findChild("serverTime");
    double value = 0.0;
    // A time below one second would truncate to 0, which reads as "no server time".
    if (time == nullptr || !readNumber(*time, value) || !(value >= 1.0) || value > maxServerTime)
        return false;
    seconds = static_cast<int64_t>(value);
    return true;
}

void INetworking::onServerTimeFinished(const NetworkingRequest& request)
{
    if (request.state() != NetworkingRequest::State::Done)
        return;
    int64_t seconds = 0;
    if (!readServerTime(request.reply, seconds)) {
        appendLog("INetworking::onServerTimeFinished - The reply holds no server time; nothing changed");
        return;
    }
    setServerTime(seconds);
}

void INetworking::setServerTime(int64_t seconds)
{
    serverTime_ = seconds;
    serverTimeOffset_ = static_cast<int64_t>(std::time(nullptr)) - seconds;
}

void INetworking::openURL(std::string_view address)
{
    std::string escaped = escapeAddress(address);
    if (addressOpener_)
        addressOpener_(escaped);
    else
        appendLog("INetworking::openURL - No browser to open %s", escaped.c_str());
}

void INetworking::openStorePage(std::string_view appId)
{
    std::string id(appId);
    if (storePageOpener_)
        storePageOpener_(id);
    else
        appendLog("INetworking::openStorePage - No store to show the page of %s", id.c_str());
}

std::string INetworking::escapeAddress(std::string_view address)
{
    return webform::escapeAddress(address);
}

void INetworking::shutdown()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        cancelled_ = true;
        queue_.clear();
        finished_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    requests_.clear();
    purposes_.clear();
    std::lock_guard<std::mutex> guard(lock_);
    finished_.clear();
    stopping_ = false;
    cancelled_ = false;
}

void INetworking::setWebServiceAddress(std::string_view address)
{
    webServiceAddress_ = std::string(address);
}

void INetworking::setTransport(std::unique_ptr<IWebTransport> transport)
{
    std::lock_guard<std::mutex> guard(lock_);
    transport_ = std::move(transport);
}

void INetworking::resetForTests()
{
    shutdown();
    setTransport(nullptr);
    replyData_ = Data();
    serverTime_ = noServerTime;
    serverTimeOffset_ = 0;
    webServiceAddress_.clear();
    localRedeemHook_ = nullptr;
    addressOpener_ = nullptr;
    storePageOpener_ = nullptr;
    removeAllEventListeners();
}
