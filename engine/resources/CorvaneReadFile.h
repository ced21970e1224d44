// CorvaneReadFile: a ReadStream over a whole file loaded by name and location.
#pragma once

#include "engine/core/ReadStream.h"
#include "engine/resources/FileBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Loads the whole file into one buffer of its size + 1 bytes: the file's bytes followed by
// one NUL, so a text file reads as a NUL-terminated string (`text()`); `size()` counts the
// file's bytes only. A file shorter than its reported length is a failed load.
//
// Typical use is a local: construct with a name, test `isLoaded()`, read through the
// ReadStream operations. `takeBuffer` hands the bytes over to a caller that keeps them.
class CorvaneReadFile : public ReadStream {
public:
    CorvaneReadFile() = default;
    // Loads the name at the location unless the name is empty.
    CorvaneReadFile(std::string_view name, int location);
    ~CorvaneReadFile() override;

    // True when the whole file is now in the buffer.
    virtual bool load(std::string_view name, int location);
    // Frees the buffer, then `reset`.
    virtual void close();
    // Name emptied, no data, not loaded.
    virtual void reset();

    // Hands the file's bytes (without the appended NUL) to the caller and resets the stream.
    FileBuffer takeBuffer();

    bool isLoaded() const { return !notLoaded; }
    const std::string& name() const { return fileName; }
    // The file's bytes as text (valid while loaded).
    std::string_view text() const
    {
        return { reinterpret_cast<const char*>(data()), static_cast<std::size_t>(size()) };
    }
    // The buffer's length: file size + 1 while loaded, else 0.
    std::int32_t allocatedLength() const { return static_cast<std::int32_t>(buffer.size()); }

private:
    std::vector<std::uint8_t> buffer;
    std::string fileName;
    bool notLoaded = true;
};
