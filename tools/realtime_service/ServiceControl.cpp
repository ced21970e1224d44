#include "tools/realtime_service/ServiceControl.h"

namespace LoopbackRealtime {

void ServiceControl::post(Request request)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.push_back(std::move(request));
}

void ServiceControl::disconnect(int connection, std::uint8_t reason)
{
    Request request;
    request.kind = Kind::DISCONNECT;
    request.target = connection;
    request.reason = reason;
    post(std::move(request));
}

void ServiceControl::closeEndpoint(int endpoint)
{
    Request request;
    request.kind = Kind::CLOSE_ENDPOINT;
    request.target = endpoint;
    post(std::move(request));
}

void ServiceControl::inject(int connection, Bytes message, std::uint8_t channel, bool reliable)
{
    Request request;
    request.kind = Kind::INJECT;
    request.target = connection;
    request.bytes = std::move(message);
    request.channel = channel;
    request.reliable = reliable;
    post(std::move(request));
}

void ServiceControl::injectRaw(int connection, Bytes bytes)
{
    Request request;
    request.kind = Kind::INJECT_RAW;
    request.target = connection;
    request.bytes = std::move(bytes);
    post(std::move(request));
}

std::vector<ServiceControl::Request> ServiceControl::take()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<Request> taken;
    taken.swap(mRequests);
    return taken;
}

} // namespace LoopbackRealtime
