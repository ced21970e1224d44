/*
 * Keeps the root folders, asset catalogue and data-asset loader in one shared object, and uses
 * them to turn a name and a location into a file handle. Bundle names are looked up in the
 * catalogue first and otherwise read from the resource folder; document names are appended to the
 * documents folder. Plain reads, writes and copies go through the Corvane file classes, while the
 * durable write calls POSIX directly to control flushing and renaming. The shared object has no
 * lock, so the roots should be set before other threads use them.
 */
#include "engine/resources/FileSystem.h"

#include "engine/core/Log.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/CorvaneReadFileHandle.h"
#include "engine/resources/CorvaneWriteFile.h"
#include "engine/resources/ResourceName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string defaultDocumentsPath()
{
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and the path
    // under HOME is used instead.
    if (dataHome != nullptr && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    return base + "krellmark/";
}

struct FileRoots {
    std::string resourceFolder = "/";
    std::string documentsFolder = defaultDocumentsPath();
    AssetCatalogueTable catalogueTable;
    DataAssetLoader dataAssetLoader;
};

FileRoots& roots()
{
    // Built on first use, so the environment variables are read then, and later changes to them
    // have no effect until a reset.
    static FileRoots instance;
    return instance;
}

bool writeAllBytes(int descriptor, const std::uint8_t* data, std::size_t count)
{
    // write may accept fewer bytes than asked: if 60 of 100 are taken, the next pass sends the
    // remaining 40.
    while (count > 0) {
        const ssize_t done = ::write(descriptor, data, count);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        // Zero progress counts as failure too, or the loop could spin forever.
        if (done <= 0) {
            return false;
        }
        data += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// Flushes the folder that holds `path`, so that a rename inside it is on the disk.
bool syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "save.bin" gives ".", "/save.bin" gives "/", and "/data/save.bin" gives "/data".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace

void setResourceFolderRoot(std::string_view path)
{
    // Stored exactly as given. File names are appended without a separator, so the path must
    // already end in a slash.
    roots().resourceFolder = std::string(path);
}

const std::string& resourcePath()
{
    return roots().resourceFolder;
}

const std::string& documentsPath()
{
    return roots().documentsFolder;
}

void setDocumentsPath(std::string_view path)
{
    std::string folder(path);
    // Ensures the slash that the other functions rely on when appending names; an empty path
    // becomes "/".
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    roots().documentsFolder = std::move(folder);
}

AssetCatalogueTable& assetCatalogueTable()
{
    return roots().catalogueTable;
}

void setDataAssetLoader(DataAssetLoader loader)
{
    roots().dataAssetLoader = std::move(loader);
}

bool hasDataAssetLoader()
{
    return static_cast<bool>(roots().dataAssetLoader);
}

bool loadDataAssetBytes(const std::string& name, std::vector<std::uint8_t>& bytes)
{
    const DataAssetLoader& loader = roots().dataAssetLoader;
    // Without a loader this returns false and leaves bytes alone.
    return loader && loader(name, bytes);
}

std::unique_ptr<ICorvaneReadFileHandle> newDataAssetHandle()
{
    if (!hasDataAssetLoader()) {
        return nullptr;
    }
    return std::make_unique<CorvaneReadFileHandle_IosDataAsset>();
}

std::unique_ptr<ICorvaneReadFileHandle> openReadFileHandle(std::string_view name, int location)
{
    // Stays null for an unknown location. For a known one the handle is non-null even when opening
    // failed, so callers must check both.
    std::unique_ptr<ICorvaneReadFileHandle> handle;
    switch (location) {
    case LocationPath:
        handle = std::make_unique<CorvaneReadFileHandle_File>();
        handle->open(name);
        break;
    case LocationDocuments:
        handle = std::make_unique<CorvaneReadFileHandle_File>();
        handle->open(documentsPath() + std::string(name));
        break;
    case LocationBundle: {
        // A refused name (outside the resource folder) gets a handle that stays closed.
        const std::string resource = ResourceName::canonical(name);
        const AssetCatalogueTable& table = assetCatalogueTable();
        const auto entry = resource.empty() ? table.end() : table.find(resource);
        // The catalogue route needs an entry, a non-empty asset name in it and a loader. An entry
        // of "Art" and "ship" opens "Art.xcassets/ship"; failing any condition, the name is tried
        // as a plain file.
        if (entry != table.end() && !entry->second.second.empty() && hasDataAssetLoader()) {
            handle = newDataAssetHandle();
            handle->open(entry->second.first + ".xcassets/" + entry->second.second);
        } else {
            handle = std::make_unique<CorvaneReadFileHandle_File>();
            if (!resource.empty()) {
                handle->open(resourcePath() + resource);
            }
        }
        break;
    }
    default:
        break;
    }
    return handle;
}

bool fileExistsAtPath(const std::string& path)
{
    // Tests existence only, so a folder also counts and the file may still be unreadable.
    return ::access(path.c_str(), F_OK) == 0;
}

bool documentFileExists(std::string_view name)
{
    return fileExistsAtPath(documentsPath() + std::string(name));
}

bool fileExistsInLocation(std::string_view name, int location)
{
    switch (location) {
    case LocationBundle:
        return bundleFileExists(name);
    case LocationDocuments:
        return documentFileExists(name);
    case LocationPath:
        return fileExistsAtPath(std::string(name));
    default:
        return false;
    }
}

FileBuffer readFileToBuffer(std::string_view name, int location)
{
    CorvaneReadFile file(name, location);
    // A failed load gives an empty buffer, which hasData cannot tell from an empty file.
    if (!file.isLoaded()) {
        return {};
    }
    return file.takeBuffer();
}

bool writeFileBytes(const std::string& path, const void* data, std::size_t count, bool reportFailure)
{
    CorvaneWriteFile file;
    if (!file.open(path)) {
        if (reportFailure) {
            logMessage("error when writing file, but failing silently: %s", path.c_str());
        }
        return false;
    }
    const bool written = count == 0 || file.writeBytes(data, count) == 1;
    const bool closed = file.close();
    // A short write is a failure even when the close succeeds, so no caller takes a
    // truncated file for a complete one.
    return written && closed;
}

bool writeFileDurably(const std::string& path, const void* data, std::size_t count, bool ownerOnly)
{
    // Null data is accepted with a zero count, which writes an empty file.
    if (path.empty() || (data == nullptr && count > 0)) {
        return false;
    }
    mode_t permissions = ownerOnly ? S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    struct stat existing { };
    if (::stat(path.c_str(), &existing) == 0) {
        // A rename needs write permission on the folder only, so without this check a read-only
        // file would be silently replaced.
        if (!S_ISREG(existing.st_mode) || ::access(path.c_str(), W_OK) != 0) {
            appendLog("FileSystem::writeFileDurably - %s is not a file that may be written", path.c_str());
            return false;
        }
        if (!ownerOnly) {
            // The new file takes over the old one's mode, since the rename would otherwise lose
            // it. Owner-only files are set to 0600 whatever they had before.
            permissions = existing.st_mode & 07777;
        }
    }
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        appendLog(
            "FileSystem::writeFileDurably - cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string temporary(name.data());
    // The data is flushed before the rename; otherwise a crash could leave the final name on a
    // file with missing contents. fchmod sets the exact mode, unaffected by the umask.
    bool written = ::fchmod(descriptor, permissions) == 0
        && writeAllBytes(descriptor, static_cast<const std::uint8_t*>(data), count) && ::fsync(descriptor) == 0;
    // Saved at once because close may overwrite errno before the message is built.
    const int failure = errno;
    // close stands first so that it runs even after a failed write, and its own failure also
    // counts.
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        appendLog("FileSystem::writeFileDurably - could not write %s: %s", path.c_str(),
            std::strerror(written ? errno : failure));
        ::unlink(temporary.c_str());
        return false;
    }
    // By now the new file is already in place, so a failed folder flush is logged but still
    // reported as success.
    if (!syncFolderOf(path)) {
        appendLog("FileSystem::writeFileDurably - wrote %s, but its folder could not be flushed", path.c_str());
    }
    return true;
}

bool canCreateFilesIn(const std::string& folder)
{
    if (folder.empty()) {
        return false;
    }
    // Creating a real file gives the answer, and the unique name means no existing file is
    // touched.
    std::string pattern = folder + (folder.back() == '/' ? "" : "/") + ".write-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    ::unlink(name.data());
    return true;
}

bool removeFile(const std::string& path)
{
    // On POSIX this also removes an empty folder. A missing path gives false.
    return std::remove(path.c_str()) == 0;
}

bool copyFile(const std::string& sourcePath, const std::string& destinationPath)
{
    CorvaneReadFile source(sourcePath, LocationPath);
    // Returning before the destination is opened leaves an existing destination untouched when the
    // source cannot be read.
    if (!source.isLoaded()) {
        return false;
    }
    CorvaneWriteFile destination;
    if (!destination.open(destinationPath)) {
        return false;
    }
    const bool written
        = source.size() == 0 || destination.writeBytes(source.data(), static_cast<std::size_t>(source.size())) == 1;
    const bool closed = destination.close();
    return written && closed;
}

void resetFileSystemForTests()
{
    // Drops the catalogue and loader and reads the environment again. References returned earlier
    // stay bound to the same object and see the new values.
    roots() = FileRoots {};
}
