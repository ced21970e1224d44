// PeerData: the settings of one RealtimePeer, shared by whichever transport is current.
#pragma once

#include "libraries/ios/realtime/common/EGTime.h"
#include "libraries/ios/realtime/common/Types.h"
#include "libraries/ios/realtime/peer/KeyExchange.h"

#include <array>
#include <optional>

namespace Nexus::Common {
class Logger;
}

namespace Nexus::Realtime {
class RealtimeListener;
}

namespace Nexus::Realtime::Internal {

// The init message: 0xF3, type 0, protocol 1.6, SDK id, client version 4.1 (bit 7: IPv6), 12, two
// zero bytes, then the application id (at most 32 narrow bytes, the rest zero).
inline constexpr int INIT_MESSAGE_SIZE = 41;
inline constexpr int INIT_APP_ID_OFFSET = 9;
inline constexpr int INIT_APP_ID_SIZE = 32;
inline constexpr int INIT_SDK_ID_OFFSET = 4;
inline constexpr int INIT_VERSION_OFFSET = 5;
inline constexpr Common::nByte INIT_VERSION = 0x41;
inline constexpr Common::nByte INIT_VERSION_IPV6 = 0x80;
inline constexpr Common::nByte SDK_ID = 3;
inline constexpr Common::nByte SDK_ID_SELECTED = 5;

// The SDK id that the first peer of the process fixed (3, or 5 with the selector set).
Common::nByte sdkId(Common::nByte selector);
// Forgets it (tests).
void resetSdkId();

struct PeerData {
    PeerData(RealtimeListener& listener, Common::Logger& logger, Common::nByte selector);
    ~PeerData() { clearKey(); }
    PeerData(const PeerData&) = delete;
    PeerData& operator=(const PeerData&) = delete;

    // Wipes the key and marks encryption unavailable.
    void clearKey();

    RealtimeListener* listener;
    Common::Logger* logger;
    Common::nByte channelCount = 20;
    int disconnectTimeout = 10000;
    int sentCountAllowance = 5;
    int pingInterval = 2000;
    std::optional<PayloadKey> encryptionKey;
    bool keyDerivedByPeer = false;
    bool isEncryptionAvailable = false;
    unsigned short warnOutgoingReliable = 100;
    unsigned short warnOutgoingUnreliable = 100;
    unsigned short warnOutgoingAcks = 100;
    unsigned short warnIncomingReliable = 100;
    unsigned short warnIncomingUnreliable = 100;
    unsigned short warnSentReliable = 100;
    bool crcEnabled = false;
    int trafficStatsElapsedMs = 0;
    int trafficStatsStartMs = 0;
    int limitOfUnreliableCommands = 0;
    std::array<Common::nByte, INIT_MESSAGE_SIZE> initMessage {};
    Common::nByte resendDoublingOffset = 0;
    Common::nByte sdkSelector = 0;
    // The millisecond clock every time-out and measurement reads (tests step their own).
    int (*clock)() = &Common::getTimeMs;
};

} // namespace Nexus::Realtime::Internal
