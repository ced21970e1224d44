// RealtimeMatchEvents: the custom events that players of a match exchange over the realtime
// service, their payload layouts and the bounded readers of received payloads.
//
//   1 game data   byte array: one whole game-network packet, header included (channel 0)
//   2 latency     int: the sender's round-trip time in milliseconds (unreliable, channel 1)
//   3 removal     int: the service number of the player to remove (reliable, channel 0)
//   4 name        32 bytes: the sender's name, zero-terminated (unreliable, channel 1)
#pragma once

#include "libraries/ios/realtime/common/Object.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RealtimeMatchEvents {

inline constexpr std::uint8_t GAME_DATA = 1;
inline constexpr std::uint8_t LATENCY = 2;
inline constexpr std::uint8_t REMOVE_PLAYER = 3;
inline constexpr std::uint8_t PLAYER_NAME = 4;

inline constexpr std::uint8_t DATA_CHANNEL = 0;
inline constexpr std::uint8_t REPORT_CHANNEL = 1;

// The name payload: at most NAME_CHARACTERS characters in at most NAME_CHARACTERS bytes, then
// zeros up to NAME_BYTES.
inline constexpr int NAME_BYTES = 32;
inline constexpr int NAME_CHARACTERS = NAME_BYTES - 1;
// A byte array's element count is read as a signed 16-bit number: one event carries at most
// this many bytes.
inline constexpr int MAX_EVENT_BYTES = 32767;

using NamePayload = std::array<std::uint8_t, NAME_BYTES>;

// The name payload of a display name (cut to NAME_CHARACTERS characters, then to
// NAME_CHARACTERS bytes, even inside a character).
NamePayload namePayload(std::string_view displayName);

// The bytes of a one-dimensional byte array whose count, read as signed 16 bits, is not
// negative; nothing for any other content.
std::optional<std::vector<std::uint8_t>> byteArray(const Nexus::Common::Object& content);
// The value of a single int; nothing for any other content.
std::optional<std::int32_t> intValue(const Nexus::Common::Object& content);
// The name in a received name payload: the text before the first zero of its first NAME_BYTES
// bytes; nothing for a payload that is not a byte array of at least NAME_BYTES bytes.
std::optional<std::string> nameFromPayload(const Nexus::Common::Object& content);

} // namespace RealtimeMatchEvents
