// IWebTransport: one HTTP exchange as the networking worker hands it to the transport, and
// the transport's interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

// What to send: a POST of the form fields (encoded by the transport) to the address, or a
// GET when there are none.
struct WebTransfer {
    std::string url;
    std::map<std::string, std::string> fields;
    float timeoutSeconds = 30.0f;
    // Bodies longer than this fail the transfer.
    std::size_t maxBodyBytes = 0;
    // Not empty: the body goes to this path (through a temporary file beside it, renamed when
    // the transfer succeeded) instead of into `WebTransferResult::body`.
    std::string bodyFilePath;
};

enum class WebTransferStatus : int32_t {
    Completed = 0,
    TimedOut,
    ConnectionFailed,
    HttpError,
    TooLarge,
    Cancelled,
    FileError,
    Refused,
};

struct WebTransferResult {
    WebTransferStatus status = WebTransferStatus::ConnectionFailed;
    int32_t httpStatus = 0;
    std::string body;
    // A short reason for the log (never the fields or the body).
    std::string error;
};

// Runs on the networking worker thread. `cancelled` is set when the program quits: a transfer
// in flight must then end soon with WebTransferStatus::Cancelled.
class IWebTransport {
public:
    virtual ~IWebTransport() = default;
    virtual WebTransferResult perform(const WebTransfer& transfer, const std::atomic<bool>& cancelled) = 0;
};
