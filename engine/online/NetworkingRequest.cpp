/*
 * Builds a request in state Created, moving the address into it.
 */
#include "engine/online/NetworkingRequest.h"

#include <utility>

NetworkingRequest::NetworkingRequest(int32_t requestId, std::string address)
    : id_(requestId)
    , url_(std::move(address))
{
    className = "NetworkingRequest";
}
