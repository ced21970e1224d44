/*
 * Performs one blocking HTTP request with libcurl and reports the outcome as a status, an error
 * text and a body. The body is collected in memory or, when a file path is given, in a temporary
 * file that is renamed once the transfer has succeeded. The callbacks share a Sink living on the
 * stack of perform; it carries the size limit and the cancel flag in, and the reason for an abort
 * out. statusOf and finishFile then turn the libcurl code and those flags into the final result.
 */
#include "engine/online/CurlWebTransport.h"

#include "engine/online/WebForm.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

constexpr long httpOkFirst = 200;
constexpr long httpOkLast = 299;
constexpr long millisecondsPerSecond = 1000;
constexpr const char* temporarySuffix = ".download";

// State of one transfer. The transfer and the cancel flag are borrowed and must outlive the call;
// an open file is closed by finishFile.
struct Sink {
    const WebTransfer* transfer = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
    std::string body;
    std::FILE* file = nullptr;
    std::size_t received = 0;
    bool tooLarge = false;
    bool fileFailed = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    std::size_t bytes = size * count;
    // Tested before anything is stored, so the limit holds even when the server announces no
    // length. With a limit of 1000 and 900 received, a chunk of 200 is refused, while one of
    // exactly 100 is accepted.
    if (sink->received + bytes > sink->transfer->maxBodyBytes) {
        sink->tooLarge = true;
        // A return value other than the chunk size makes libcurl abort with a general write error;
        // the flag keeps the real cause.
        return 0;
    }
    sink->received += bytes;
    if (sink->file != nullptr) {
        if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
            sink->fileFailed = true;
            return 0;
        }
    } else {
        sink->body.append(data, bytes);
    }
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<Sink*>(user);
    // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which statusOf reports
    // as Cancelled.
    return sink->cancelled->load() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

WebTransferStatus statusOf(CURLcode code, const Sink& sink)
{
    // The flags come before the code, because a refused chunk and a failed disk write both reach
    // here as the same libcurl write error.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return WebTransferStatus::TooLarge;
    if (sink.fileFailed)
        return WebTransferStatus::FileError;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return WebTransferStatus::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
        return WebTransferStatus::Cancelled;
    default:
        // Other codes end up here too, including the CURLE_FAILED_INIT that perform keeps when
        // configure fails.
        return WebTransferStatus::ConnectionFailed;
    }
}

bool configure(CURL* easy, const WebTransfer& transfer, Sink& sink, const std::string& form)
{
    // Covers the whole transfer, connecting included: 2.5 seconds becomes 2500. libcurl takes 0 as
    // no limit.
    long timeoutMs = static_cast<long>(transfer.timeoutSeconds * static_cast<float>(millisecondsPerSecond));
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A redirect is not followed; its 3xx status reaches perform and becomes an HttpError.
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // Keeps libcurl from using signals for timeouts, which do not suit a program with several
    // threads.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK;
    // Lets libcurl refuse early when the announced length is too large; writeBody counts what
    // really arrives.
    ok = ok
        && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBodyBytes))
            == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &sink) == CURLE_OK;
    // libcurl calls the progress function only when this is off, so cancelling depends on it.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    // Setting post fields turns the request into a POST; without fields it remains a GET. The size
    // must be set before the copy, because libcurl uses it to know how many bytes to copy.
    if (!transfer.fields.empty()) {
        ok = ok
            && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size())) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str()) == CURLE_OK;
    }
    return ok;
}

WebTransferResult finishFile(
    WebTransferResult result, Sink& sink, const WebTransfer& transfer, const std::string& temporary)
{
    // Closing flushes buffered data and can fail, for instance on a full disk, so its result
    // counts as part of the write.
    bool closed = std::fclose(sink.file) == 0;
    sink.file = nullptr;
    if (result.status == WebTransferStatus::Completed && !closed) {
        result.status = WebTransferStatus::FileError;
        result.error = "the response file could not be written";
    }
    // Only a complete file takes the final name, so a failed transfer leaves whatever was at that
    // path alone.
    if (result.status == WebTransferStatus::Completed
        && std::rename(temporary.c_str(), transfer.bodyFilePath.c_str()) != 0) {
        result.status = WebTransferStatus::FileError;
        result.error = "the response file could not be renamed";
    }
    if (result.status != WebTransferStatus::Completed)
        std::remove(temporary.c_str());
    return result;
}

} // namespace

CurlWebTransport::CurlWebTransport()
{
    static std::once_flag once;
    // Global initialisation must come before the first handle and is guarded so that transports
    // built on several threads run it once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

WebTransferResult CurlWebTransport::perform(const WebTransfer& transfer, const std::atomic<bool>& cancelled)
{
    WebTransferResult result;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (easy == nullptr) {
        result.error = "no transfer handle";
        return result;
    }
    Sink sink;
    sink.transfer = &transfer;
    sink.cancelled = &cancelled;
    std::string temporary;
    if (!transfer.bodyFilePath.empty()) {
        temporary = transfer.bodyFilePath + temporarySuffix;
        sink.file = std::fopen(temporary.c_str(), "wb");
        if (sink.file == nullptr) {
            result.status = WebTransferStatus::FileError;
            result.error = "the response file could not be created";
            return result;
        }
    }
    std::string form = webform::encodeForm(transfer.fields);
    CURLcode code = CURLE_FAILED_INIT;
    if (configure(easy.get(), transfer, sink, form))
        code = curl_easy_perform(easy.get());
    // Stays 0 when no response arrived.
    long httpStatus = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &httpStatus);
    result.httpStatus = static_cast<int32_t>(httpStatus);
    // libcurl counts an error page as a successful transfer, so the status is checked here. The
    // body of such a reply is not passed on.
    if (code == CURLE_OK && (httpStatus < httpOkFirst || httpStatus > httpOkLast)) {
        result.status = WebTransferStatus::HttpError;
        result.error = "HTTP status " + std::to_string(httpStatus);
    } else if (code == CURLE_OK) {
        result.status = WebTransferStatus::Completed;
        result.body = std::move(sink.body);
    } else {
        result.status = statusOf(code, sink);
        result.error = curl_easy_strerror(code);
    }
    // Runs on failure as well, to close the file and remove the temporary one.
    if (sink.file != nullptr)
        return finishFile(std::move(result), sink, transfer, temporary);
    return result;
}
