// CorvaneWriteFile: a writer of raw bytes and fixed little-endian primitives into a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// A file holds exactly the sequence of primitives written, with no header and no counts.
// Primitives write nothing while no file is open. (PNG and BMP writing is in the image codec.)
class CorvaneWriteFile {
public:
    CorvaneWriteFile() = default;
    // Opens root + name for location 0 or 1, the name itself for location 2; nothing for an
    // empty name or another location, nor for a location 0 name outside the resource folder.
    CorvaneWriteFile(std::string_view name, int location);
    CorvaneWriteFile(const CorvaneWriteFile&) = delete;
    CorvaneWriteFile& operator=(const CorvaneWriteFile&) = delete;
    virtual ~CorvaneWriteFile();

    // Closes, then opens the path for writing ("wb"); true on success.
    virtual bool open(const std::string& path);
    // True when nothing was open or the close (with its flush) succeeded.
    virtual bool close();

    // Writes the block; 1 when it was written whole, else 0.
    int writeBytes(const void* data, std::size_t count);
    // The text's bytes followed by one NUL byte.
    int writeString(std::string_view text);
    int writeByte(std::uint8_t value);
    int writeFloat(float value);
    int writeInt32(std::int32_t value);

    bool isOpen() const { return file != nullptr; }
    // True whenever no file is open, and after a write that did not complete.
    bool failed() const { return writeFailed; }
    const std::string& path() const { return openedPath; }

private:
    std::string requestedPath;
    std::string openedPath;
    bool writeFailed = true;
    std::FILE* file = nullptr;
};
