// TConnect: the TCP socket connection of the TCP peer, assembling frames and ping replies from the stream.
#pragma once

#include "libraries/ios/realtime/peer/SocketConnect.h"

namespace Nexus::Realtime::Internal {

class TConnect : public SocketConnect {
public:
    static constexpr int DEFAULT_PORT = 4530;
    static constexpr int HEADER_SIZE = 7;
    static constexpr int PING_REPLY_SIZE = 9;
    static constexpr Common::nByte FRAME_MAGIC = 0xFB;
    static constexpr Common::nByte PING_MAGIC = 0xF0;
    // Largest frame accepted (the largest game message with its headers fits many times).
    static constexpr int MAX_FRAME = 256 * 1024;

    using SocketConnect::SocketConnect;

    // Starts every connection with an empty frame assembly.
    bool startConnection(const Common::JString& address) override;

    // Feeds stream bytes through the frame assembly without a socket (the same code receive
    // uses): each finished unit is appended to `units`. False on a header that cannot be
    // resynchronised (the stream must then be closed).
    bool assemble(const Common::nByte* bytes, int length, std::vector<std::vector<Common::nByte>>& units);

protected:
    int receive(std::vector<Common::nByte>& unit) override;
    int createSocket() override;
    int getDefaultPort() const override { return DEFAULT_PORT; }
    bool isConnectFinished() override;

private:
    enum class Part { HEADER, PING_REPLY, BODY };
    // Bytes the unit in progress still needs.
    int needed() const;
    // Takes `count` received bytes into the unit in progress; true when `unit` was completed.
    // Sets `broken` on a header that cannot be resynchronised.
    bool take(const Common::nByte* bytes, int count, std::vector<Common::nByte>& unit, bool& broken);

    Part mPart = Part::HEADER;
    std::vector<Common::nByte> mBuffer;
    int mExpected = HEADER_SIZE;
};

} // namespace Nexus::Realtime::Internal
