/*
 * Turns an action log into bytes and back, and loads one from disk. Writing appends little-endian
 * fields to a vector: the header, then one self-contained block per turn. Reading runs the other
 * way through one Reader, whose position is shared by the header decoder and the turn decoder, so
 * the header must be decoded first; it also yields the version that fixes the layout of the turns.
 * The first failure ends decoding with a reason in the error string, and no partial log is
 * returned.
 */
#include "game/multiplayer/ActionLog.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::array<uint8_t, ActionLog::MAGIC_BYTES> MAGIC { 'K', 'M', 'A', 'L' };

// Shifting the value instead of copying its memory gives the same bytes on any machine: 0x01020304
// is appended as 04 03 02 01.
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// The cast keeps the bit pattern, so -1 is written as FF FF FF FF and Reader::i32 turns it back
// into -1.
void putI32(std::vector<uint8_t>& out, int32_t value)
{
    putU32(out, static_cast<uint32_t>(value));
}

// There is no terminator: "abc" becomes 03 00 00 00 and then three bytes, so a text may itself
// contain zero bytes.
void putText(std::vector<uint8_t>& out, const std::string& text)
{
    putU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// A bounded cursor over the bytes: every read checks what remains first.
class Reader {
public:
    // Holds a view and no copy, so the bytes must outlive the reader and every span that take
    // returns.
    explicit Reader(std::span<const uint8_t> input)
        : bytes(input)
    {
    }

    // The position must never pass the end, or this unsigned subtraction would wrap to a huge
    // count and defeat the checks built on it.
    std::size_t remaining() const { return bytes.size() - at; }
    bool atEnd() const { return at == bytes.size(); }

    bool u32(uint32_t& out)
    {
        if (remaining() < 4) {
            return false;
        }
        out = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            out |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        }
        at += 4;
        return true;
    }
    bool i32(int32_t& out)
    {
        uint32_t value = 0;
        if (!u32(value)) {
            return false;
        }
        out = static_cast<int32_t>(value);
        return true;
    }
    bool u8(uint8_t& out)
    {
        if (remaining() < 1) {
            return false;
        }
        out = bytes[at++];
        return true;
    }
    // A failure after the length word leaves the position behind that word. The callers give up on
    // the whole log then, so nothing reads on from there.
    bool text(std::string& out)
    {
        uint32_t size = 0;
        if (!u32(size) || size > remaining()) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(bytes.data() + at), size);
        at += size;
        return true;
    }
    // Does no check of its own, unlike the other reads: the caller must have made sure that size
    // bytes remain, since subspan past the end is undefined.
    std::span<const uint8_t> take(std::size_t size)
    {
        const auto part = bytes.subspan(at, size);
        at += size;
        return part;
    }

private:
    std::span<const uint8_t> bytes;
    std::size_t at = 0;
};

// Tested on the full 32-bit value, so that 256 or -1 is refused here and can't later be narrowed
// to a valid player byte.
bool isPlayerNumber(int32_t number)
{
    return number >= 0 && number <= ActionLog::MAX_PLAYER_NUMBER;
}

// Each key and value is at least its length word.
constexpr std::size_t MIN_PARAMETER_BYTES = 8;
// A turn is at least its number and its count.
constexpr std::size_t TURN_HEADER_BYTES = 8;

bool decodeHeader(Reader& in, ActionLogHeader& header, uint32_t& version, std::string& error)
{
    // The length is tested before take is called; a shorter input gives an empty span, which fails
    // the size test below with the same reason as a wrong mark.
    const auto magic = in.remaining() >= MAGIC.size() ? in.take(MAGIC.size()) : std::span<const uint8_t>();
    if (magic.size() != MAGIC.size() || !std::equal(magic.begin(), magic.end(), MAGIC.begin())) {
        error = "not an action log (no KMAL mark)";
        return false;
    }
    if (!in.u32(version)) {
        error = "truncated header";
        return false;
    }
    if (version != ActionLog::VERSION && version != ActionLog::UNFLAGGED_VERSION) {
        error = "unknown version " + std::to_string(version);
        return false;
    }
    if (!in.text(header.applicationVersion) || !in.i32(header.frameRate) || !in.i32(header.seed)
        || !in.i32(header.localPlayer)) {
        error = "truncated header";
        return false;
    }
    if (!isPlayerNumber(header.localPlayer)) {
        error = "local player number " + std::to_string(header.localPlayer) + " out of range";
        return false;
    }
    uint32_t remoteCount = 0;
    // Dividing what remains avoids a product that could overflow. With 12 bytes left, 3 numbers
    // pass and 4 are refused; after this check the reads in the loop can't run short, so their
    // results are not tested.
    if (!in.u32(remoteCount) || remoteCount > in.remaining() / 4) {
        error = "remote player count beyond the file";
        return false;
    }
    for (uint32_t i = 0; i < remoteCount; ++i) {
        int32_t number = 0;
        in.i32(number);
        if (!isPlayerNumber(number)) {
            error = "remote player number " + std::to_string(number) + " out of range";
            return false;
        }
        header.remotePlayers.push_back(number);
    }
    uint32_t parameterCount = 0;
    // This bounds the loop only by the smallest possible entry, two empty texts. Longer texts can
    // still run out, so each read below is tested as well.
    if (!in.u32(parameterCount) || parameterCount > in.remaining() / MIN_PARAMETER_BYTES) {
        error = "start parameter count beyond the file";
        return false;
    }
    for (uint32_t i = 0; i < parameterCount; ++i) {
        std::string key;
        std::string value;
        if (!in.text(key) || !in.text(value)) {
            error = "truncated start parameter";
            return false;
        }
        // emplace leaves an existing key alone and reports it, so a repeated key fails the log
        // instead of silently losing one of its values.
        if (!header.startParameters.emplace(std::move(key), std::move(value)).second) {
            error = "start parameter named twice";
            return false;
        }
    }
    return true;
}

// Reads one turn and appends it only when it is complete and valid. The turns read so far are
// passed in because the order check needs the last of them.
bool decodeTurn(Reader& in, uint32_t version, std::vector<ActionLogTurn>& turns, std::string& error)
{
    ActionLogTurn turn;
    uint32_t count = 0;
    uint8_t flags = 0;
    const bool flagged = version != ActionLog::UNFLAGGED_VERSION;
    // The fixed part is 9 bytes with the flags byte and 8 without it. Checking it in one go lets
    // the three reads below ignore their results.
    if (in.remaining() < TURN_HEADER_BYTES + (flagged ? 1 : 0)) {
        error = "truncated turn";
        return false;
    }
    in.i32(turn.turn);
    if (flagged) {
        in.u8(flags);
    }
    in.u32(count);
    // Any bit besides the pause bit fails the log: flags 3 leaves 2 after the mask and is refused,
    // while 0 and 1 pass.
    if ((flags & ~ActionLog::PAUSED_FLAG) != 0) {
        error = "unknown flags of turn " + std::to_string(turn.turn);
        return false;
    }
    turn.paused = (flags & ActionLog::PAUSED_FLAG) != 0;
    // Gaps are allowed, repeats and steps back are not: after turn 7, turn 9 is accepted but 7 or
    // 5 is refused. The replay's binary search by turn number relies on this order.
    if (turn.turn < 0 || (!turns.empty() && turn.turn <= turns.back().turn)) {
        error = "turn " + std::to_string(turn.turn) + " out of order";
        return false;
    }
    // Must come before the reserve, so that a false count can't ask for a huge allocation. With
    // 104 bytes left, at most 2 records of 52 bytes pass.
    if (count > in.remaining() / ActionRecord::byteSize) {
        error = "record count of turn " + std::to_string(turn.turn) + " beyond the file";
        return false;
    }
    turn.records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The size was checked above, so every record reads.
        turn.records.push_back(*ActionRecord::fromBytes(in.take(ActionRecord::byteSize)));
    }
    turns.push_back(std::move(turn));
    return true;
}

} // namespace

// Writes the current version whatever the log was read from, so its turns must be written with the
// flags byte, as encodeTurn does.
std::vector<uint8_t> ActionLog::encodeHeader(const ActionLogHeader& header)
{
    std::vector<uint8_t> out(MAGIC.begin(), MAGIC.end());
    putU32(out, VERSION);
    putText(out, header.applicationVersion);
    putI32(out, header.frameRate);
    putI32(out, header.seed);
    putI32(out, header.localPlayer);
    putU32(out, static_cast<uint32_t>(header.remotePlayers.size()));
    for (const int32_t number : header.remotePlayers) {
        putI32(out, number);
    }
    putU32(out, static_cast<uint32_t>(header.startParameters.size()));
    for (const auto& [key, value] : header.startParameters) {
        putText(out, key);
        putText(out, value);
    }
    return out;
}

// The result depends on no other turn, so blocks appended after an encoded header form a valid log
// as long as their turn numbers rise.
std::vector<uint8_t> ActionLog::encodeTurn(int32_t turn, bool paused, std::span<const ActionRecord> records)
{
    std::vector<uint8_t> out;
    // The added 1 is the flags byte; two records need 8 + 1 + 104 = 113 bytes.
    out.reserve(TURN_HEADER_BYTES + 1 + records.size() * ActionRecord::byteSize);
    putI32(out, turn);
    out.push_back(paused ? PAUSED_FLAG : 0);
    putU32(out, static_cast<uint32_t>(records.size()));
    for (const ActionRecord& record : records) {
        const auto bytes = record.toBytes();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::vector<uint8_t> ActionLog::encode() const
{
    std::vector<uint8_t> out = encodeHeader(header);
    for (const ActionLogTurn& turn : turns) {
        const auto bytes = encodeTurn(turn.turn, turn.paused, turn.records);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::optional<ActionLog> ActionLog::decode(std::span<const uint8_t> bytes, std::string& error)
{
    Reader in(bytes);
    ActionLog log;
    uint32_t version = 0;
    if (!decodeHeader(in, log.header, version, error)) {
        return std::nullopt;
    }
    // No turn count is stored, so the input must end exactly at the end of a turn; leftover bytes
    // are taken as a further turn and fail. A header without turns is a valid log.
    while (!in.atEnd()) {
        if (!decodeTurn(in, version, log.turns, error)) {
            return std::nullopt;
        }
    }
    return log;
}

std::optional<ActionLog> ActionLog::readFile(const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readBoundedFile(path, MAX_FILE_BYTES, bytes, error)) {
        appendLog("ActionLog::readFile - %s: %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    auto log = decode(bytes, error);
    if (!log) {
        appendLog("ActionLog::readFile - %s: %s", path.c_str(), error.c_str());
    }
    return log;
}

bool readBoundedFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes, std::string& error)
{
    // The overloads taking an error code report a failing file system through it instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "not a readable file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "not a readable file";
        return false;
    }
    if (size > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken gives a short read, which fails here, and the
    // buffer is emptied so no partial content gets out. An empty file succeeds with no bytes.
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "could not be read";
        bytes.clear();
        return false;
    }
    return true;
}
