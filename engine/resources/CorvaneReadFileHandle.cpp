/*
 * Implements range-limited reading over two sources: a stdio file and a data asset copied into
 * memory. The base class does the range arithmetic in absolute positions, and the two handles
 * supply their current position and carry out the move or copy. Opening closes first, which zeroes
 * the range, so a failed open leaves size 0. After a successful open the range covers the whole
 * content until setSubRange narrows it.
 */
#include "engine/resources/CorvaneReadFileHandle.h"

#include "engine/core/Log.h"
#include "engine/resources/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

bool ICorvaneReadFileHandle::setSubRange(std::int32_t offset, std::int32_t size)
{
    // The sum is taken in 64 bits: offset 2147483647 with size 1 would overflow a 32-bit sum
    // before it could be compared.
    if (!isOpen() || offset < 0 || size < 0 || std::int64_t { offset } + size > totalLength()) {
        return false;
    }
    rangeOffset = offset;
    rangeSize = size;
    // Must follow the two assignments, because seekTarget measures from the new range. The old
    // position may lie outside it.
    seek(0, 0);
    return true;
}

std::int64_t ICorvaneReadFileHandle::seekTarget(std::int64_t offset, int from, std::int64_t position) const
{
    // With a range of 50 bytes at offset 100, an offset of -10 from the end gives 140. Target 150,
    // the range end itself, is accepted, while 99 and 151 are refused.
    std::int64_t target = 0;
    switch (from) {
    case 0:
        target = rangeOffset + offset;
        break;
    case 1:
        target = position + offset;
        break;
    case 2:
        target = std::int64_t { rangeOffset } + rangeSize + offset;
        break;
    default:
        return -1;
    }
    if (target < rangeOffset || target > std::int64_t { rangeOffset } + rangeSize) {
        return -1;
    }
    return target;
}

std::int64_t ICorvaneReadFileHandle::readableBytes(std::int64_t position, std::int32_t count) const
{
    // For a range of 50 bytes at offset 100, position 140 is 40 bytes in and leaves 10, so a count
    // of 20 is cut to 10.
    const std::int64_t inRange = position - rangeOffset;
    const std::int64_t available = rangeSize - inRange;
    if (count <= 0 || inRange < 0 || available <= 0) {
        return 0;
    }
    return std::min<std::int64_t>(count, available);
}

namespace {

// Opens the path for reading when it is a regular file. The open does not wait: opening a
// FIFO for reading would block until a writer came, and a device may never end. The file is
// measured on the descriptor it was opened with, so a name swapped between a check and the
// open cannot slip another kind of file in.
std::FILE* openRegularFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status { };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        logMessage("CorvaneReadFileHandle_File::open - %s is not a regular file", path.c_str());
        ::close(descriptor);
        return nullptr;
    }
    // O_NONBLOCK was needed only for the open itself, so it is cleared before stdio takes the
    // descriptor over. The other status flags are kept.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    // On success the FILE owns the descriptor and fclose releases both. On failure the descriptor
    // is still ours and has to be closed here.
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) {
        ::close(descriptor);
    }
    return file;
}

} // namespace

CorvaneReadFileHandle_File::~CorvaneReadFileHandle_File()
{
    close();
}

bool CorvaneReadFileHandle_File::open(std::string_view path)
{
    close();
    constexpr std::string_view prefix = "file://";
    if (path.substr(0, prefix.size()) == prefix) {
        path.remove_prefix(prefix.size());
    }
    rangeOffset = 0;
    file = openRegularFile(std::string(path));
    if (file == nullptr) {
        return false;
    }
    // Stays -1 when the seek to the end fails, so the check below covers that case too. The
    // largest length accepted is 2147483646, which leaves room in 32 bits for the extra byte
    // CorvaneReadFile counts in allocatedLength.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    // Files the 32-bit sizes of this layer cannot describe (or that cannot be measured, such
    // as directories) are not opened.
    if (length < 0 || length >= INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        file = nullptr;
        return false;
    }
    fileLength = length;
    rangeSize = static_cast<std::int32_t>(length);
    return true;
}

void CorvaneReadFileHandle_File::close()
{
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    fileLength = 0;
    rangeSize = 0;
    rangeOffset = 0;
}

int CorvaneReadFileHandle_File::seek(std::int64_t offset, int from)
{
    if (file == nullptr) {
        return -1;
    }
    // ftell gives the absolute file position, which is what seekTarget expects; only tell converts
    // to a range-relative one.
    const std::int64_t target = seekTarget(offset, from, std::ftell(file));
    if (target < 0) {
        return -1;
    }
    return std::fseek(file, static_cast<long>(target), SEEK_SET) == 0 ? 0 : -1;
}

std::int32_t CorvaneReadFileHandle_File::read(void* buffer, std::int32_t count)
{
    if (file == nullptr || buffer == nullptr) {
        return 0;
    }
    // Clipping happens before fread, since stdio knows nothing of the range. The result can still
    // be smaller than this if the file has become shorter, and CorvaneReadFile::load relies on
    // that count to notice.
    const std::size_t wanted = static_cast<std::size_t>(readableBytes(std::ftell(file), count));
    if (wanted == 0) {
        return 0;
    }
    return static_cast<std::int32_t>(std::fread(buffer, 1, wanted, file));
}

std::int32_t CorvaneReadFileHandle_File::tell() const
{
    if (file == nullptr) {
        return 0;
    }
    return static_cast<std::int32_t>(std::ftell(file) - rangeOffset);
}

bool CorvaneReadFileHandle_IosDataAsset::open(std::string_view name)
{
    close();
    std::vector<std::uint8_t> assetBytes;
    // The bytes go into a local first, so a failed load leaves the handle closed and empty.
    if (!loadDataAssetBytes(std::string(name), assetBytes) || assetBytes.size() >= INT32_MAX) {
        return false;
    }
    bytes = std::move(assetBytes);
    opened = true;
    rangeSize = static_cast<std::int32_t>(bytes.size());
    return true;
}

void CorvaneReadFileHandle_IosDataAsset::close()
{
    bytes.clear();
    opened = false;
    position = 0;
    rangeSize = 0;
    rangeOffset = 0;
}

int CorvaneReadFileHandle_IosDataAsset::seek(std::int64_t offset, int from)
{
    if (!opened) {
        return -1;
    }
    const std::int64_t target = seekTarget(offset, from, position);
    if (target < 0) {
        return -1;
    }
    // May equal the range end; a read from there finds nothing available and returns 0.
    position = target;
    return 0;
}

std::int32_t CorvaneReadFileHandle_IosDataAsset::read(void* buffer, std::int32_t count)
{
    if (!opened || buffer == nullptr) {
        return 0;
    }
    const std::int64_t copied = readableBytes(position, count);
    if (copied == 0) {
        return 0;
    }
    // readableBytes has already limited the copy to the range, which lies inside the asset, so the
    // source stays within bytes.
    std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(copied));
    position += copied;
    return static_cast<std::int32_t>(copied);
}

std::int32_t CorvaneReadFileHandle_IosDataAsset::tell() const
{
    if (!opened) {
        return 0;
    }
    return static_cast<std::int32_t>(position - rangeOffset);
}
