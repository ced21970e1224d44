#include "engine/platform/ios/IOSPluginDataManager.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/OSPlugin.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/Text.h"

#include <unistd.h>

#include <filesystem>

namespace {

// The save store's blob is well below this; a larger file is not ours.
constexpr std::uintmax_t maximumBlobFileSize = 256u * 1024u * 1024u;

bool pathExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// The whole file; nothing for a missing, empty or oversized file or a directory.
FileBuffer readWhole(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > maximumBlobFileSize)
        return {};
    return readFileToBuffer(path, LocationPath);
}

// Replaces the file whole, so that it survives a power cut.
bool writeWhole(const std::string& path, const FileBuffer& blob)
{
    return writeFileDurably(path, blob.data(), blob.bytes.size());
}

// Deletes a file; a failure (a directory in its place) is logged and otherwise ignored.
void removeQuietly(const std::string& path)
{
    if (pathExists(path) && !removeFile(path))
        appendLog("IOSPluginDataManager::writeBlob - could not remove %s", path.c_str());
}

// Whether a buffer holds a blob the save store can load.
bool decodes(const FileBuffer& blob)
{
    return blob.hasData() && DataManager::decodeBlob(blob.text()).has_value();
}

double volumeFreeBytes(const std::string& folder)
{
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(folder, ec);
    if (ec)
        return -1.0;
    return static_cast<double>(space.available);
}

void installDataManager(Event* event)
{
    (void)event;
    DataManager::setStorageIO(std::make_unique<IOSPluginDataManager>());
}

void removeDataManager(Event* event)
{
    (void)event;
    DataManager::resetStorageIO();
}

void registerDataManager()
{
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&installDataManager));
    GlobalEvents::addEventListener(GlobalEvent::pluginsTeardown, Functor(&removeDataManager));
}

// The storage error as the player sees it: "Error! mb" in English. Game thread.
void showNoFreeSpaceMessage()
{
    const std::string text = Text::localizedText(StringId::ERROR_GENERIC) + " "
        + Text::localizedText(StringId::LABEL_MEGABYTES_ABBREVIATION);
    CorvaneApplication::showStickyMessage(text, -1, 2.0f);
}

} // namespace

INITIALIZER(IOSPluginDataManager, { registerDataManager(); }, {});

IOSPluginDataManager::IOSPluginDataManager()
    : IOSPluginDataManager(documentsPath())
{
}

IOSPluginDataManager::IOSPluginDataManager(std::string documentsFolder)
    : folder_(documentsFolder.empty() || documentsFolder.back() == '/' ? documentsFolder : documentsFolder + "/")
    , userDefaults_(folder_ + "user_defaults.kv", false)
    , keychain_(folder_ + "keychain.kv", true)
{
    freeBytes = &volumeFreeBytes;
}

bool IOSPluginDataManager::userDefaultsHoldData()
{
    const auto value = userDefaults_.get(userDefaultsKey);
    return value.has_value() && !value->empty();
}

FileBuffer IOSPluginDataManager::userDefaultsBlob()
{
    FileBuffer buffer;
    if (const auto value = userDefaults_.get(userDefaultsKey); value.has_value())
        buffer.bytes.assign(value->begin(), value->end());
    return buffer;
}

bool IOSPluginDataManager::hasSavedData()
{
    const std::int32_t mode = DataManager::storageMode();
    if ((mode == 2 || mode == 4) && userDefaultsHoldData())
        return true;
    if (pathExists(mainFilePath()) || pathExists(copyFilePath()))
        return true;
    return mode == 3 && userDefaultsHoldData();
}

void IOSPluginDataManager::writeBlob(const FileBuffer& blob)
{
    if (CorvaneApplication::instance() != nullptr && (CorvaneApplication::isPaused() || quitRequested()))
        return;
    const std::int32_t mode = DataManager::storageMode();
    const bool withBytes = blob.hasData();
    if (!withBytes && (mode == 3 || mode == 4))
        return;
    if (mode == 2 || mode == 3 || mode == 4) {
        if (withBytes)
            userDefaults_.set(userDefaultsKey, blob.text());
        else
            userDefaults_.remove(userDefaultsKey);
    }
    if (mode != 0 && mode != 3 && mode != 4)
        return;
    if (!withBytes) {
        removeQuietly(mainFilePath());
        removeQuietly(copyFilePath());
        return;
    }
    // The copy file is written first; when it holds the only complete blob (an earlier
    // store of the main file failed or was cut), it becomes the main file before anything
    // is written over it.
    if (pathExists(copyFilePath())) {
        const FileBuffer main = pathExists(mainFilePath()) ? readWhole(mainFilePath()) : FileBuffer {};
        const FileBuffer copy = readWhole(copyFilePath());
        if ((!decodes(main) || DataManager::isCutCopyOf(main, copy)) && decodes(copy)) {
            std::error_code ignored;
            std::filesystem::rename(copyFilePath(), mainFilePath(), ignored);
        }
    }
    if (!hasFreeSpace(2.0f * static_cast<float>(blob.length())))
        return;
    if (!writeWhole(copyFilePath(), blob) && !writeWhole(copyFilePath(), blob)) {
        appendLog("IOSPluginDataManager::writeBlob - could not write %s", copyFilePath().c_str());
        removeQuietly(copyFilePath());
        return;
    }
    removeQuietly(mainFilePath());
    if (!writeWhole(mainFilePath(), blob)) {
        appendLog("IOSPluginDataManager::writeBlob - could not write %s", mainFilePath().c_str());
        removeQuietly(mainFilePath());
    }
}

FileBuffer IOSPluginDataManager::readBlob()
{
    const std::int32_t mode = DataManager::storageMode();
    if (mode == 0 || mode == 3) {
        // The first of main file, copy file (and in mode 3 the user defaults) that decodes;
        // a main file cut while being written is passed over for the complete copy.
        FileBuffer main = pathExists(mainFilePath()) ? readWhole(mainFilePath()) : FileBuffer {};
        FileBuffer copy = pathExists(copyFilePath()) ? readWhole(copyFilePath()) : FileBuffer {};
        if (decodes(main) && !DataManager::isCutCopyOf(main, copy))
            return main;
        if (decodes(copy)) {
            if (main.hasData())
                appendLog("IOSPluginDataManager::readBlob - %s is damaged, reading %s", mainFilePath().c_str(),
                    copyFilePath().c_str());
            return copy;
        }
        if (mode == 3) {
            FileBuffer defaults = userDefaultsBlob();
            if (decodes(defaults) || (!main.hasData() && !copy.hasData()))
                return defaults;
        }
        if (main.hasData()) {
            // Nothing decodes: the store refuses the blob, and the next store replaces both
            // files, so the damaged bytes are kept aside for recovery.
            const std::string damaged = mainFilePath() + ".damaged";
            if (readWhole(damaged).bytes != main.bytes)
                writeWhole(damaged, main);
            appendLog("IOSPluginDataManager::readBlob - %s does not decode; kept as %s", mainFilePath().c_str(),
                damaged.c_str());
            return main;
        }
        return copy;
    }
    if (mode == 2 || mode == 4)
        return userDefaultsBlob();
    return {};
}

bool IOSPluginDataManager::hasFreeSpace(float bytes)
{
    const double free = freeBytes != nullptr ? freeBytes(folder_) : -1.0;
    if (free < 0.0)
        return true;
    if (static_cast<float>(free) / 1024.0f >= bytes / 1024.0f)
        return true;
    // This runs on the store's writer thread; the string table and the top layer are the
    // game thread's, so the message is composed and shown there.
    addThreadJob(GAME_THREAD_JOBS, Functor(&showNoFreeSpaceMessage));
    appendLog("IOSPluginDataManager::hasFreeSpace - not enough space for %.0f bytes", static_cast<double>(bytes));
    return false;
}

std::string IOSPluginDataManager::makeSecureQuery(const std::string& key) const
{
    // Generic-password items are found by service and account (the key).
    return std::string(keychainService) + "/" + key;
}

void IOSPluginDataManager::setKeychainString(const std::string& key, const std::string& value)
{
    keychain_.set(makeSecureQuery(key), value);
}

void IOSPluginDataManager::getKeychainString(const std::string& key, std::string& value)
{
    value = keychain_.get(makeSecureQuery(key)).value_or(std::string());
}

void IOSPluginDataManager::deleteKeychainItem(const std::string& key)
{
    keychain_.remove(makeSecureQuery(key));
}
