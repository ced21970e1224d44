/*
 * Reads a named file in one go into a buffer and points the ReadStream base at it. The handle
 * lives only inside load, so nothing stays open afterwards. Failed loads, close and takeBuffer end
 * in reset, which detaches the stream from bytes the buffer no longer holds.
 */
#include "engine/resources/CorvaneReadFile.h"

#include "engine/resources/CorvaneReadFileHandle.h"
#include "engine/resources/FileSystem.h"

CorvaneReadFile::CorvaneReadFile(std::string_view name, int location)
{
    if (!name.empty()) {
        load(name, location);
    }
}

CorvaneReadFile::~CorvaneReadFile()
{
    close();
}

bool CorvaneReadFile::load(std::string_view name, int location)
{
    close();
    fileName = std::string(name);
    std::unique_ptr<ICorvaneReadFileHandle> handle = openReadFileHandle(name, location);
    if (handle == nullptr || !handle->isOpen()) {
        reset();
        return false;
    }
    const std::int32_t length = handle->size();
    // A 10-byte file gets 11 bytes here, while setData is told 10.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length) + 1);
    const std::int32_t got = length == 0 ? 0 : handle->read(bytes.data(), length);
    if (got != length) {
        // The file shrank under us: a short read is a failed load.
        reset();
        return false;
    }
    bytes[static_cast<std::size_t>(length)] = 0;
    buffer = std::move(bytes);
    setData(buffer.data(), length);
    notLoaded = false;
    return true;
}

void CorvaneReadFile::close()
{
    buffer.clear();
    buffer.shrink_to_fit();
    reset();
}

void CorvaneReadFile::reset()
{
    fileName.clear();
    buffer.clear();
    resetStream();
    notLoaded = true;
}

FileBuffer CorvaneReadFile::takeBuffer()
{
    FileBuffer result;
    if (!notLoaded && !buffer.empty()) {
        buffer.pop_back(); // the appended NUL
        result.bytes = std::move(buffer);
    }
    // The moved bytes now belong to the result, so the stream must stop pointing at them.
    reset();
    return result;
}
