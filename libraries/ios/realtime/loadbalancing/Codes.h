// Codes: the load-balancing protocol's operation, parameter and event codes, the room and player property keys, and
// the client's states, join types, region selection modes, server types and default ports.
#pragma once

#include "libraries/ios/realtime/common/Types.h"

namespace Nexus::LoadBalancing {

using Common::nByte;

namespace OperationCode {
inline constexpr nByte WEB_RPC = 219;
inline constexpr nByte GET_REGIONS = 220;
inline constexpr nByte LOBBY_STATS = 221;
inline constexpr nByte FIND_FRIENDS = 222;
inline constexpr nByte JOIN_RANDOM_ROOM = 225;
inline constexpr nByte JOIN_ROOM = 226;
inline constexpr nByte CREATE_ROOM = 227;
inline constexpr nByte LEAVE_LOBBY = 228;
inline constexpr nByte JOIN_LOBBY = 229;
inline constexpr nByte AUTHENTICATE = 230;
inline constexpr nByte AUTHENTICATE_ONCE = 231;
inline constexpr nByte CHANGE_GROUPS = 248;
inline constexpr nByte SET_PROPERTIES = 252;
inline constexpr nByte RAISE_EVENT = 253;
inline constexpr nByte LEAVE = 254;
} // namespace OperationCode

namespace ParameterCode {
inline constexpr nByte FRIEND_IDS = 1;
inline constexpr nByte FRIENDS_ROOMS = 2;
inline constexpr nByte ENCRYPTION_DATA = 192;
inline constexpr nByte ENCRYPTION_MODE = 193;
inline constexpr nByte AUTH_OPTIONS = 194;
inline constexpr nByte CONNECTION_PROTOCOL = 195;
inline constexpr nByte CLUSTER = 196;
inline constexpr nByte NICKNAME = 202;
inline constexpr nByte MASTER_CLIENT = 203;
inline constexpr nByte PLUGINS = 204;
inline constexpr nByte CACHE_SLICE_INDEX = 205;
inline constexpr nByte WEB_RPC_RESULT = 207;
inline constexpr nByte WEB_RPC_PARAMETERS = 208;
inline constexpr nByte URI_PATH = 209;
inline constexpr nByte REGION = 210;
inline constexpr nByte LOBBY_STATS = 211;
inline constexpr nByte LOBBY_TYPE = 212;
inline constexpr nByte LOBBY_NAME = 213;
inline constexpr nByte AUTH_DATA = 214;
inline constexpr nByte JOIN_MODE = 215;
inline constexpr nByte AUTH_PARAMETERS = 216;
inline constexpr nByte AUTH_TYPE = 217;
inline constexpr nByte APP_VERSION = 220;
inline constexpr nByte SECRET = 221;
inline constexpr nByte ROOM_LIST = 222;
inline constexpr nByte MATCHMAKING_MODE = 223;
inline constexpr nByte APP_ID = 224;
inline constexpr nByte USER_ID = 225;
inline constexpr nByte APP_STATS_COUNT = 227;
inline constexpr nByte ROOM_COUNT = 228;
inline constexpr nByte PEER_COUNT = 229;
inline constexpr nByte ADDRESS = 230;
inline constexpr nByte EXPECTED_PROPERTIES = 231;
inline constexpr nByte ROOM_FLAG_232 = 232;
inline constexpr nByte IS_INACTIVE = 233;
inline constexpr nByte WEB_FLAGS = 234;
inline constexpr nByte PLAYER_TTL = 235;
inline constexpr nByte EMPTY_ROOM_TTL = 236;
inline constexpr nByte SUPPRESS_ROOM_EVENTS = 237;
inline constexpr nByte EXPECTED_USERS = 238;
inline constexpr nByte GROUPS_TO_ADD = 238;
inline constexpr nByte PUBLISH_USER_ID = 239;
inline constexpr nByte GROUPS_TO_REMOVE = 239;
inline constexpr nByte INTEREST_GROUP = 240;
inline constexpr nByte ROOM_FLAG_241 = 241;
inline constexpr nByte EVENT_CODE = 244;
inline constexpr nByte DATA = 245;
inline constexpr nByte RECEIVER_GROUP = 246;
inline constexpr nByte EVENT_CACHING = 247;
inline constexpr nByte ROOM_PROPERTIES = 248;
inline constexpr nByte PLAYER_PROPERTIES = 249;
inline constexpr nByte BROADCAST = 250;
inline constexpr nByte PROPERTIES = 251;
inline constexpr nByte PLAYER_LIST = 252;
inline constexpr nByte TARGET_PLAYER = 253;
inline constexpr nByte PLAYER_NUMBER = 254;
inline constexpr nByte ROOM_NAME = 255;
// The parameters whose values are never written into a log line.
inline constexpr nByte SECRET_PARAMETERS[] = { ENCRYPTION_DATA, AUTH_DATA, AUTH_PARAMETERS, SECRET, APP_ID };
} // namespace ParameterCode

namespace EventCode {
inline constexpr nByte JOIN = 255;
inline constexpr nByte LEAVE = 254;
inline constexpr nByte PROPERTIES_CHANGED = 253;
inline constexpr nByte CACHE_SLICE_CHANGED = 250;
inline constexpr nByte ROOM_LIST = 230;
inline constexpr nByte ROOM_LIST_UPDATE = 229;
inline constexpr nByte APP_STATS = 226;
inline constexpr nByte LOBBY_STATS = 224;
inline constexpr nByte SECRET = 223;
inline constexpr nByte PUNCH = 220;
// Events of codes up to this one are the application's own and logged at the debug level.
inline constexpr nByte LAST_DEBUG_LOGGED = 200;
} // namespace EventCode

namespace Properties::Room {
inline constexpr nByte MAX_PLAYERS = 255;
inline constexpr nByte IS_VISIBLE = 254;
inline constexpr nByte IS_OPEN = 253;
inline constexpr nByte PLAYER_COUNT = 252;
inline constexpr nByte REMOVED = 251;
inline constexpr nByte PROPS_LISTED_IN_LOBBY = 250;
inline constexpr nByte MASTER_CLIENT_ID = 248;
inline constexpr nByte EXPECTED_USERS = 247;
inline constexpr nByte DIRECT = 244;
} // namespace Properties::Room

namespace Properties::Player {
inline constexpr nByte PLAYER_NAME = 255;
inline constexpr nByte IS_INACTIVE = 254;
inline constexpr nByte USER_ID = 253;
} // namespace Properties::Player

namespace DirectMode {
inline constexpr nByte NONE = 0;
inline constexpr nByte ALL_TO_ALL = 1;
inline constexpr nByte MASTER_TO_ALL = 2;
} // namespace DirectMode

namespace EventCache {
// Commands on the server's cache slices; the first one carries no slice index.
inline constexpr nByte SLICE_INC_INDEX = 10;
inline constexpr nByte SLICE_SET_INDEX = 11;
inline constexpr nByte SLICE_PURGE_INDEX = 12;
inline constexpr nByte SLICE_PURGE_UP_TO_INDEX = 13;
} // namespace EventCache

namespace JoinMode {
inline constexpr nByte CREATE_IF_NOT_EXISTS = 1;
inline constexpr nByte REJOIN_ONLY = 3;
} // namespace JoinMode

namespace AuthenticationType {
inline constexpr nByte NONE = 255;
} // namespace AuthenticationType

namespace EncryptionMode {
inline constexpr nByte PAYLOAD = 0;
inline constexpr nByte DATAGRAM = 10;
// Encryption data: the mode under key 0, the payload secret under key 1.
inline constexpr nByte KEY_MODE = 0;
inline constexpr nByte KEY_SECRET = 1;
// A payload secret shorter than this cannot key the cipher.
inline constexpr int MIN_SECRET_SIZE = 32;
} // namespace EncryptionMode

namespace ClientState {
inline constexpr int CREATED = 0;
inline constexpr int DISCONNECTED = 1;
inline constexpr int CONNECTING_TO_NAME_SERVER = 2;
inline constexpr int CONNECTED_TO_NAME_SERVER = 3;
inline constexpr int LEAVING_NAME_SERVER = 4;
inline constexpr int CONNECTING_TO_MASTER = 5;
inline constexpr int CONNECTED_TO_MASTER = 6;
inline constexpr int WAITING_FOR_AUTH_STEP = 7;
inline constexpr int AUTHENTICATED_ON_MASTER = 8;
inline constexpr int IN_LOBBY = 9;
inline constexpr int LEAVING_MASTER = 10;
inline constexpr int CONNECTING_TO_GAME_SERVER = 11;
inline constexpr int CONNECTED_TO_GAME_SERVER = 12;
inline constexpr int ENTERING_ROOM = 14;
inline constexpr int JOINED = 15;
inline constexpr int LEAVING_ROOM = 16;
inline constexpr int LEAVING_GAME_SERVER = 18;
inline constexpr int RETURNING_TO_MASTER = 19;
inline constexpr int CONNECTED_TO_MASTER_FROM_GAME = 20;
inline constexpr int AUTHENTICATED_ON_MASTER_FROM_GAME = 21;
inline constexpr int DISCONNECTING = 22;

// States 11 to 18: on a game server; 12 to 14: a failure there returns to the master server.
constexpr bool isOnGameServer(int state)
{
    return state >= CONNECTING_TO_GAME_SERVER && state <= LEAVING_GAME_SERVER;
}
constexpr bool isFailureOnGameServer(int state)
{
    return state >= CONNECTED_TO_GAME_SERVER && state <= ENTERING_ROOM;
}
} // namespace ClientState

namespace JoinType {
inline constexpr nByte JOIN_RANDOM_ROOM = 252;
inline constexpr nByte JOIN_ROOM = 253;
inline constexpr nByte JOIN_OR_CREATE_ROOM = 254;
inline constexpr nByte CREATE_ROOM = 255;
} // namespace JoinType

namespace LobbyJoinMarker {
inline constexpr nByte BY_APPLICATION = 250;
inline constexpr nByte AUTOMATIC = 251;
} // namespace LobbyJoinMarker

namespace RegionSelectionMode {
inline constexpr nByte DEFAULT = 0;
inline constexpr nByte SELECT = 1;
inline constexpr nByte BEST = 2;
} // namespace RegionSelectionMode

namespace ServerType {
inline constexpr nByte NAME_SERVER = 0;
inline constexpr nByte MASTER_SERVER = 1;
} // namespace ServerType

// Default ports: master server, game server, name server.
struct PortTable {
    unsigned short master;
    unsigned short game;
    unsigned short nameServer;
};
inline constexpr PortTable TCP_PORTS { 4530, 4531, 4533 };
inline constexpr PortTable UDP_PORTS { 5055, 5056, 5058 };
inline constexpr PortTable UDP_ALTERNATIVE_PORTS { 27001, 27002, 27000 };

// The region ping's count in the connection flow.
inline constexpr int DEFAULT_PINGS_PER_REGION = 5;

} // namespace Nexus::LoadBalancing
