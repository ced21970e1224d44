// ServiceValues: the loopback service's typed reading and writing of the BinaryV16 values its load-balancing roles
// use (numbers, flags, strings, tables, arrays), over the bytes of one value with its type byte first.
#pragma once

#include "tools/realtime_service/ServiceCodec.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace LoopbackRealtime {

// A table's entries as received: each key and value as its own typed bytes.
using Table = std::vector<std::pair<Bytes, Bytes>>;

std::optional<std::uint8_t> asByte(const Bytes& value);
std::optional<bool> asBool(const Bytes& value);
std::optional<int> asInt(const Bytes& value);
std::optional<std::string> asString(const Bytes& value);
std::optional<Table> asTable(const Bytes& value);
std::optional<std::vector<int>> asIntArray(const Bytes& value);
std::optional<std::vector<std::uint8_t>> asByteArray(const Bytes& value);
std::optional<std::vector<std::string>> asStringArray(const Bytes& value);

Bytes byteValue(std::uint8_t value);
Bytes boolValue(bool value);
Bytes tableValue(const Table& table);
Bytes stringArrayValue(const std::vector<std::string>& texts);
Bytes intArrayValue(const std::vector<int>& numbers);

// The entry of a table under a key (compared as typed bytes), or null.
const Bytes* findEntry(const Table& table, const Bytes& key);
// Sets or replaces an entry; a null value ('*') removes it.
void putEntry(Table& table, const Bytes& key, const Bytes& value);

} // namespace LoopbackRealtime
