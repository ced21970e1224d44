// HostKeyValueStore: a persistent map of text keys to byte values in one file of the data
// folder: the host's stand-in for the user defaults and for the keychain.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// File format: the 8 bytes "KMKV0001", then per entry a 32-bit little-endian key length, the
// key, a 32-bit little-endian value length, the value; entries in key order. A file that is
// truncated or inconsistent, or a directory in its place, reads as empty (logged). Every
// change rewrites the file so that it survives a power cut (`writeFileDurably`: a temporary
// file flushed and renamed over it); `ownerOnly` files are readable and writable by their
// owner only (the keychain). Any thread: one lock guards the map and the file.
class HostKeyValueStore {
public:
    HostKeyValueStore(std::string path, bool ownerOnly);

    std::optional<std::string> get(std::string_view key);
    // False when the file could not be written (the value is kept in memory all the same).
    bool set(std::string_view key, std::string_view value);
    bool remove(std::string_view key);

    const std::string& path() const { return path_; }

    // The file form of a map, and its bounded parser (nothing on malformed input).
    static std::string encode(const std::map<std::string, std::string, std::less<>>& entries);
    static std::optional<std::map<std::string, std::string, std::less<>>> decode(std::string_view bytes);

private:
    void load();
    bool save();

    std::string path_;
    bool ownerOnly_ = false;
    bool loaded_ = false;
    std::map<std::string, std::string, std::less<>> entries_;
    std::mutex lock_;
};
