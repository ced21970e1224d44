// Fuzz target: the load-balancing client's response and event handling on bytes as a server might send them. The
// first byte picks the client state the message meets, the second whether it is a response or an event; the rest is
// the message body read by the common reader. Nothing may crash, leak or read past what every array holds.
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/loadbalancing/MessageBytes.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace Nexus::LoadBalancing;
using Nexus::Common::JString;
using Nexus::Realtime::OperationParameters;
using Nexus::Realtime::OperationResponse;

class QuietListener : public Listener {
public:
    void onDebugOutput(int, const JString&) override { }
};

OperationResponse success(Nexus::Common::nByte code)
{
    return OperationResponse(code, 0, JString(), OperationParameters());
}

// Steps a client that has no connection into one of several states.
void enterState(Client& client, std::uint8_t selector)
{
    switch (selector % 6) {
    case 1:
        client.onOperationResponse(success(OperationCode::JOIN_LOBBY));
        break;
    case 2:
        client.onOperationResponse(success(OperationCode::LEAVE));
        break;
    case 3: {
        client.onOperationResponse(success(OperationCode::LEAVE));
        OperationParameters parameters;
        parameters.put(ParameterCode::PLAYER_NUMBER, 1);
        const int numbers[] = { 1, 2, 3 };
        parameters.put(ParameterCode::PLAYER_LIST, Nexus::Common::ValueObject<int>(numbers, 3));
        client.onOperationResponse(OperationResponse(OperationCode::JOIN_ROOM, 0, JString(), parameters));
        break;
    }
    case 4:
        client.onStatusChanged(Nexus::Realtime::StatusCode::ENCRYPTION_FAILED);
        break;
    case 5:
        client.onOperationResponse(success(OperationCode::LEAVE_LOBBY));
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    QuietListener listener;
    Client client(listener, JString(L"fuzz-app"), JString(L"1"));
    client.setDebugOutputLevel(Nexus::Common::DebugLevel::DEBUG);
    enterState(client, data[0]);
    const int bodySize = static_cast<int>(size - 2);
    if (data[1] & 1) {
        if (const auto event = LoadBalancingTest::readEvent(data + 2, bodySize))
            client.onEvent(*event);
    } else if (const auto response = LoadBalancingTest::readResponse(data + 2, bodySize))
        client.onOperationResponse(*response);
    client.getCurrentRoom().toString(true, true, true);
    return 0;
}
