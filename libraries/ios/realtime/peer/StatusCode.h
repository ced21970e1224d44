// StatusCode: the status codes the realtime peer hands to RealtimeListener::onStatusChanged.
#pragma once

namespace Nexus::Realtime::StatusCode {

inline constexpr int CONNECT_FAILED = 1023;
inline constexpr int CONNECTED = 1024;
inline constexpr int DISCONNECTED = 1025;
inline constexpr int CONNECTION_LOST = 1026;
// TPeer raises this when its outgoing queue reaches exactly the configured size, so it comes once
// per climb and not for each further frame.
inline constexpr int OUTGOING_RELIABLE_QUEUE_WARNING = 1027;
inline constexpr int OUTGOING_UNRELIABLE_QUEUE_WARNING = 1029;
// TPeer also raises this when a server time fetch is asked for while it is disconnected or
// disconnecting.
inline constexpr int SEND_FAILED = 1030;
inline constexpr int OUTGOING_ACKS_QUEUE_WARNING = 1031;
inline constexpr int INCOMING_RELIABLE_QUEUE_WARNING = 1033;
inline constexpr int INCOMING_UNRELIABLE_QUEUE_WARNING = 1035;
inline constexpr int SENT_RELIABLE_QUEUE_WARNING = 1037;
inline constexpr int RECEIVE_FAILED = 1039;
// TPeer is already in the ABORTING state when it raises this, and onDisconnected follows.
inline constexpr int TIMEOUT_DISCONNECTED = 1040;
inline constexpr int SERVER_DISCONNECTED = 1041;
inline constexpr int SERVER_DISCONNECTED_CODE_3 = 1042;
inline constexpr int SERVER_DISCONNECTED_CODE_1 = 1043;
inline constexpr int ENCRYPTION_ESTABLISHED = 1048;
inline constexpr int ENCRYPTION_FAILED = 1049;

} // namespace Nexus::Realtime::StatusCode
