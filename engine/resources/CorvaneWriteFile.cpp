/*
 * Writes primitives through one stdio file that the object owns from open to close. The typed
 * writers reduce to writeBytes, which records a failed write in writeFailed. That flag stays set
 * through later successful writes until the next open, so a caller can write a whole sequence and
 * test once, before close.
 */
#include "engine/resources/CorvaneWriteFile.h"

#include "engine/resources/FileSystem.h"
#include "engine/resources/ResourceName.h"

#include <bit>

CorvaneWriteFile::CorvaneWriteFile(std::string_view name, int location)
{
    if (name.empty()) {
        return;
    }
    switch (location) {
    case LocationBundle:
        // An empty canonical name means the name was refused, and then no file is opened.
        if (const std::string resource = ResourceName::canonical(name); !resource.empty()) {
            open(resourcePath() + resource);
        }
        break;
    case LocationDocuments:
        open(documentsPath() + std::string(name));
        break;
    case LocationPath:
        open(std::string(name));
        break;
    default:
        break;
    }
}

CorvaneWriteFile::~CorvaneWriteFile()
{
    close();
}

bool CorvaneWriteFile::open(const std::string& path)
{
    close();
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    requestedPath = path;
    openedPath = path;
    writeFailed = false;
    return true;
}

bool CorvaneWriteFile::close()
{
    bool result = true;
    if (file != nullptr) {
        result = std::fclose(file) == 0;
        file = nullptr;
    }
    requestedPath.clear();
    openedPath.clear();
    writeFailed = true;
    return result;
}

int CorvaneWriteFile::writeBytes(const void* data, std::size_t count)
{
    if (file == nullptr || (data == nullptr && count > 0)) {
        return 0;
    }
    // Handled apart because fwrite returns 0 for an empty block, which would read as a failure.
    if (count == 0) {
        return 1;
    }
    if (std::fwrite(data, count, 1, file) != 1) {
        writeFailed = true;
        return 0;
    }
    return 1;
}

int CorvaneWriteFile::writeString(std::string_view text)
{
    if (file == nullptr) {
        return 0;
    }
    const int wroteText = writeBytes(text.data(), text.size());
    const std::uint8_t terminator = 0;
    // The NUL is attempted even when the text failed, and the result is 1 only if both writes gave
    // 1.
    return writeBytes(&terminator, 1) & wroteText;
}

int CorvaneWriteFile::writeByte(std::uint8_t value)
{
    return writeBytes(&value, 1);
}

int CorvaneWriteFile::writeInt32(std::int32_t value)
{
    // Shifting the unsigned bits fixes the byte order on any host: 0x01020304 is stored as 04 03
    // 02 01.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = { static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24) };
    return writeBytes(bytes, 4);
}

int CorvaneWriteFile::writeFloat(float value)
{
    // Stores the bit pattern, not a rounded integer: 1.0f is 0x3F800000 and is written as 00 00 80
    // 3F.
    return writeInt32(std::bit_cast<std::int32_t>(value));
}
