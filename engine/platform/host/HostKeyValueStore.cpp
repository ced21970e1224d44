/*
 * Keeps a map of strings in memory and mirrors it to one file. The first get, set or remove reads
 * the file through load; later calls work on the map alone. Each set, and each remove that finds
 * its key, encodes the whole map again and writes it out before returning. The public calls hold
 * lock_ throughout, while load and save take no lock themselves and rely on their caller holding
 * it.
 */
#include "engine/platform/host/HostKeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/resources/FileSystem.h"

#include <sys/stat.h>

namespace {

constexpr std::string_view magic = "KMKV0001";
// Larger files are not ours: refused before reading.
constexpr std::uintmax_t maximumFileSize = 64u * 1024u * 1024u;

// Lowest byte first, whatever the machine's byte order: 300 (0x12C) becomes 2C 01 00 00.
void putLength(std::string& out, std::size_t length)
{
    const auto value = static_cast<std::uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

bool takeLength(std::string_view& in, std::uint32_t& length)
{
    if (in.size() < 4)
        return false;
    length = 0;
    // The step through unsigned char stops a byte of 0x80 or more from being sign-extended over
    // the higher bits where char is signed.
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[static_cast<std::size_t>(i)])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

bool takeText(std::string_view& in, std::string& out)
{
    std::uint32_t length = 0;
    // substr would quietly shorten an overlong length, so this comparison is what makes a
    // truncated file fail.
    if (!takeLength(in, length) || length > in.size())
        return false;
    out.assign(in.substr(0, length));
    in.remove_prefix(length);
    return true;
}

} // namespace

HostKeyValueStore::HostKeyValueStore(std::string path, bool ownerOnly)
    : path_(std::move(path))
    , ownerOnly_(ownerOnly)
{
}

// The magic, then each key and value behind its own 4-byte length: "ab" = "c" takes 8 + 4 + 2 + 4
// + 1 = 19 bytes.
std::string HostKeyValueStore::encode(const std::map<std::string, std::string, std::less<>>& entries)
{
    std::string out(magic);
    for (const auto& [key, value] : entries) {
        putLength(out, key.size());
        out += key;
        putLength(out, value.size());
        out += value;
    }
    return out;
}

std::optional<std::map<std::string, std::string, std::less<>>> HostKeyValueStore::decode(std::string_view bytes)
{
    // substr clamps, so input shorter than the magic is refused too; the magic alone decodes to an
    // empty map.
    if (bytes.substr(0, magic.size()) != magic)
        return std::nullopt;
    bytes.remove_prefix(magic.size());
    std::map<std::string, std::string, std::less<>> entries;
    while (!bytes.empty()) {
        std::string key;
        std::string value;
        if (!takeText(bytes, key) || !takeText(bytes, value))
            return std::nullopt;
        entries[std::move(key)] = std::move(value);
    }
    return entries;
}

void HostKeyValueStore::load()
{
    if (loaded_)
        return;
    // Set before the read is tried, so a failed read is not repeated and the store carries on
    // empty.
    loaded_ = true;
    struct stat info { };
    if (::stat(path_.c_str(), &info) != 0)
        return;
    // Anything but a regular file (a directory in its place) is a failed read: the store
    // starts empty and its next write fails, leaving the path as it is.
    if (!S_ISREG(info.st_mode)) {
        appendLog("HostKeyValueStore::load - %s is not a file, read as empty", path_.c_str());
        return;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maximumFileSize) {
        appendLog("HostKeyValueStore::load - %s is too large, ignored", path_.c_str());
        return;
    }
    const FileBuffer file = readFileToBuffer(path_, LocationPath);
    if (!file.hasData() && info.st_size > 0) {
        appendLog("HostKeyValueStore::load - %s could not be read, read as empty", path_.c_str());
        return;
    }
    auto decoded = decode(file.text());
    if (!decoded) {
        appendLog("HostKeyValueStore::load - %s is malformed, read as empty", path_.c_str());
        return;
    }
    entries_ = std::move(*decoded);
}

bool HostKeyValueStore::save()
{
    const std::string bytes = encode(entries_);
    return writeFileDurably(path_, bytes.data(), bytes.size(), ownerOnly_);
}

std::optional<std::string> HostKeyValueStore::get(std::string_view key)
{
    std::lock_guard<std::mutex> hold(lock_);
    load();
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    return found->second;
}

bool HostKeyValueStore::set(std::string_view key, std::string_view value)
{
    std::lock_guard<std::mutex> hold(lock_);
    load();
    // The map changes before the write, so false means the file was not updated, though get
    // already returns the new value.
    entries_[std::string(key)] = std::string(value);
    return save();
}

bool HostKeyValueStore::remove(std::string_view key)
{
    std::lock_guard<std::mutex> hold(lock_);
    load();
    const auto found = entries_.find(key);
    // An absent key counts as success and causes no write.
    if (found == entries_.end())
        return true;
    entries_.erase(found);
    return save();
}
