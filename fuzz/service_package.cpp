// Fuzz target: the loopback service's readers of client packages: the command reader, one
// session's sequencing and fragment assembly, and the message handler behind them.
#include "tools/realtime_service/MessageHandler.h"
#include "tools/realtime_service/ServiceOptions.h"
#include "tools/realtime_service/UdpSession.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace LoopbackRealtime;
    static ServiceOptions options;
    static MessageHandler handler(options);
    if (size < Udp::HEADER)
        return 0;
    std::vector<UdpCommand> commands;
    if (!readUdpCommands(data + Udp::HEADER, size - Udp::HEADER, data[3], commands))
        return 0;
    UdpSession session(1, 0, sockaddr_in {});
    session.channelCount = 2;
    session.channels.assign(3, UdpChannel());
    session.session.initDone = (data[2] & 1) != 0;
    for (const UdpCommand& command : commands) {
        std::vector<Bytes> messages;
        if (!session.receive(command, messages))
            break;
        for (const Bytes& message : messages)
            handler.handle(session.session, message.data(), message.size());
        // The raw payload as a message too, so that the handler sees arbitrary bytes.
        handler.handle(session.session, command.payload.data(), command.payload.size());
    }
    return 0;
}
