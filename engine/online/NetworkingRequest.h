// NetworkingRequest: one web request of the networking interface, from its creation to the
// event that reports how it ended.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/resources/Data.h"

#include <cstdint>
#include <map>
#include <string>

// The caller fills address, fields, time-out, kind and response file, then sends it with
// `INetworking::sendRequest`. The result fields are written by the networking interface on
// the game thread, right before it dispatches event 4323 (done) or 4324 (failed) on the
// request and then on the interface, each with the request as the event's data. The request
// lives until those dispatches are over; keep no pointer to it after its event.
class NetworkingRequest : public EventDispatcher {
public:
    // The reply body is written to the response file (a plain name in the data folder).
    static constexpr int32_t kindResponseToFile = 8;
    static constexpr float defaultTimeoutSeconds = 30.0f;

    enum class State : int32_t { Created = 0, Sent, Done, Failed };

    NetworkingRequest(int32_t requestId, std::string address);

    int32_t id() const { return id_; }
    const std::string& url() const { return url_; }
    State state() const { return state_; }

    std::map<std::string, std::string> fields;
    float timeoutSeconds = defaultTimeoutSeconds;
    int32_t kind = 0;
    std::string responseFileName;

    // --- Result (game thread, set before the event) -----------------------------------------
    int32_t httpStatus = 0;
    // The reply body of a request that is not written to a file.
    std::string body;
    // The reply read as JSON (empty unless the body was JSON).
    Data reply;
    // Done: the written file's name in the data folder; failed: the reason.
    std::string writtenFileName;
    std::string error;

private:
    friend class INetworking;
    int32_t id_ = 0;
    std::string url_;
    State state_ = State::Created;
};
