#include "tools/realtime_service/ServiceValues.h"

#include <algorithm>

namespace LoopbackRealtime {

namespace {

// A reader positioned after the type byte of `value`, when that byte is `type`.
std::optional<Reader> body(const Bytes& value, std::uint8_t type)
{
    if (value.empty() || value[0] != type)
        return std::nullopt;
    return Reader(value.data() + 1, value.size() - 1);
}

bool readText(Reader& reader, std::string& text)
{
    int length = 0;
    if (!reader.int16(length) || length < 0 || reader.remaining() < static_cast<std::size_t>(length))
        return false;
    const auto* start = reader.at(reader.position());
    text.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(length));
    return reader.skip(static_cast<std::size_t>(length));
}

// The element count and type of a one-dimensional array value.
std::optional<std::pair<int, std::uint8_t>> arrayHeader(Reader& reader)
{
    int count = 0;
    std::uint8_t element = 0;
    if (!reader.int16(count) || count < 0 || !reader.byte(element))
        return std::nullopt;
    return std::make_pair(count, element);
}

} // namespace

std::optional<std::uint8_t> asByte(const Bytes& value)
{
    auto reader = body(value, 'b');
    std::uint8_t result = 0;
    return reader && reader->byte(result) ? std::optional<std::uint8_t>(result) : std::nullopt;
}

std::optional<bool> asBool(const Bytes& value)
{
    auto reader = body(value, 'o');
    std::uint8_t result = 0;
    return reader && reader->byte(result) ? std::optional<bool>(result != 0) : std::nullopt;
}

std::optional<int> asInt(const Bytes& value)
{
    auto reader = body(value, 'i');
    int result = 0;
    return reader && reader->int32(result) ? std::optional<int>(result) : std::nullopt;
}

std::optional<std::string> asString(const Bytes& value)
{
    auto reader = body(value, 's');
    std::string text;
    return reader && readText(*reader, text) ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<Table> asTable(const Bytes& value)
{
    auto reader = body(value, 'h');
    int count = 0;
    if (!reader || !reader->int16(count) || count < 0)
        return std::nullopt;
    Table table;
    for (int i = 0; i < count; ++i) {
        Bytes parts[2];
        for (Bytes& part : parts) {
            const std::size_t start = reader->position();
            std::uint8_t type = 0;
            if (!reader->byte(type) || !reader->skipValue(type))
                return std::nullopt;
            part.assign(reader->at(start), reader->at(reader->position()));
        }
        auto same
            = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == parts[0]; });
        if (same == table.end())
            table.emplace_back(parts[0], parts[1]);
        else
            same->second = parts[1];
    }
    return table;
}

std::optional<std::vector<int>> asIntArray(const Bytes& value)
{
    auto reader = body(value, 'y');
    if (!reader)
        return std::nullopt;
    const auto header = arrayHeader(*reader);
    if (!header || header->second != 'i')
        return std::nullopt;
    std::vector<int> numbers;
    for (int i = 0; i < header->first; ++i) {
        int number = 0;
        if (!reader->int32(number))
            return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

std::optional<std::vector<std::uint8_t>> asByteArray(const Bytes& value)
{
    if (auto bytes = byteArrayOf(value))
        return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    return std::nullopt;
}

std::optional<std::vector<std::string>> asStringArray(const Bytes& value)
{
    auto reader = body(value, 'y');
    if (!reader)
        return std::nullopt;
    const auto header = arrayHeader(*reader);
    if (!header || header->second != 's')
        return std::nullopt;
    std::vector<std::string> texts;
    for (int i = 0; i < header->first; ++i) {
        std::string text;
        if (!readText(*reader, text))
            return std::nullopt;
        texts.push_back(std::move(text));
    }
    return texts;
}

Bytes byteValue(std::uint8_t value)
{
    return Bytes { 'b', value };
}

Bytes boolValue(bool value)
{
    return Bytes { 'o', static_cast<std::uint8_t>(value ? 1 : 0) };
}

Bytes tableValue(const Table& table)
{
    Bytes out { 'h' };
    putInt16(out, static_cast<int>(table.size()));
    for (const auto& [key, value] : table) {
        out.insert(out.end(), key.begin(), key.end());
        out.insert(out.end(), value.begin(), value.end());
    }
    return out;
}

Bytes stringArrayValue(const std::vector<std::string>& texts)
{
    Bytes out { 'y' };
    putInt16(out, static_cast<int>(texts.size()));
    out.push_back('s');
    for (const std::string& text : texts) {
        putInt16(out, static_cast<int>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

Bytes intArrayValue(const std::vector<int>& numbers)
{
    Bytes out { 'y' };
    putInt16(out, static_cast<int>(numbers.size()));
    out.push_back('i');
    for (int number : numbers)
        putInt32(out, number);
    return out;
}

const Bytes* findEntry(const Table& table, const Bytes& key)
{
    for (const auto& entry : table)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

void putEntry(Table& table, const Bytes& key, const Bytes& value)
{
    const bool remove = value.size() == 1 && value[0] == '*';
    auto found = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == key; });
    if (found == table.end()) {
        if (!remove)
            table.emplace_back(key, value);
    } else if (remove)
        table.erase(found);
    else
        found->second = value;
}

} // namespace LoopbackRealtime
