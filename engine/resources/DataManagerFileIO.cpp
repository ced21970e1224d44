/*
 * Gates blob reads and writes on the storage mode and leaves the file work to DataManager, so no
 * blob state is held here. Separately it keeps a packed string map in one file, which the keychain
 * methods load, change and rewrite whole under one mutex.
 */
#include "engine/resources/DataManagerFileIO.h"

#include "engine/core/BlobCodec.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"

#include <sys/statvfs.h>

#include <filesystem>

namespace {

bool modeUsesFiles(std::int32_t mode)
{
    return mode == 0 || mode == 3 || mode == 4;
}

StringMap readKeychain()
{
    const FileBuffer file = readFileToBuffer(DataManagerFileIO::keychainFileName, LocationDocuments);
    return file.hasData() ? unpackStringMap(file.text()) : StringMap {};
}

void writeKeychain(const StringMap& items)
{
    const std::string text = packStringMap(items);
    // The folder may not exist before the first save. The error is dropped because the write below
    // fails by itself when the folder is still missing.
    std::error_code ignored;
    std::filesystem::create_directories(documentsPath(), ignored);
    // Replaces the old file whole, readable by its owner only.
    writeFileDurably(documentsPath() + DataManagerFileIO::keychainFileName, text.data(), text.size(), true);
}

} // namespace

bool DataManagerFileIO::hasSavedData()
{
    const std::int32_t mode = DataManager::storageMode();
    if (mode == 1 || mode == 2) {
        return false;
    }
    return documentFileExists(DataManager::mainFileName) || documentFileExists(DataManager::safetyFileName);
}

void DataManagerFileIO::writeBlob(const FileBuffer& blob)
{
    if (!modeUsesFiles(DataManager::storageMode()) || !blob.hasData()) {
        return;
    }
    DataManager::writeBlobFiles(blob.data(), blob.bytes.size());
}

FileBuffer DataManagerFileIO::readBlob()
{
    if (!modeUsesFiles(DataManager::storageMode())) {
        return {};
    }
    return DataManager::readBlobFiles();
}

bool DataManagerFileIO::hasFreeSpace(float bytes)
{
    struct statvfs status { };
    std::string folder = documentsPath();
    std::error_code ignored;
    // statvfs fails on a path that does not exist, so this climbs to the nearest existing parent,
    // which is on the file system the folder would be created on.
    while (!folder.empty() && !std::filesystem::exists(folder, ignored)) {
        folder = std::filesystem::path(folder).parent_path().string();
        if (folder == "/") {
            break;
        }
    }
    if (::statvfs(folder.empty() ? "/" : folder.c_str(), &status) != 0) {
        return true; // cannot be asked
    }
    const double available = static_cast<double>(status.f_bavail) * static_cast<double>(status.f_frsize);
    return available >= static_cast<double>(bytes);
}

void DataManagerFileIO::setKeychainString(const std::string& key, const std::string& value)
{
    // The lock spans the read and the rewrite; otherwise two threads setting different keys could
    // each write back a map without the other's change.
    std::lock_guard lock(keychainLock);
    StringMap items = readKeychain();
    items[key] = value;
    writeKeychain(items);
}

void DataManagerFileIO::getKeychainString(const std::string& key, std::string& value)
{
    std::lock_guard lock(keychainLock);
    const StringMap items = readKeychain();
    const auto found = items.find(key);
    // A missing key gives an empty string, the same result as a stored empty value.
    value = found == items.end() ? std::string() : found->second;
}

void DataManagerFileIO::deleteKeychainItem(const std::string& key)
{
    std::lock_guard lock(keychainLock);
    StringMap items = readKeychain();
    // An absent key leaves the file untouched.
    if (items.erase(key) > 0) {
        writeKeychain(items);
    }
}
