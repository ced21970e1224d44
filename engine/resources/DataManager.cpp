/*
 * Keeps a sorted map of string keys and values, named "section::key", and saves it whole as one
 * Base64 blob. Setters change the map under the store lock and, outside a batch, call save, which
 * encodes the map and either writes it at once or queues it for a writer thread. Loading runs the
 * other way: readSaveBlob fetches the blob, decodeBlob checks it and loadBlob replaces the map.
 * Several methods wait for the writer while holding the store lock, so code reached from the
 * writer's loop must not take that lock. Saves do nothing until onApplicationCreated has loaded
 * the stored data.
 */
#include "engine/resources/DataManager.h"

#include "engine/core/BlobCodec.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/core/ObjectPersistence.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Threads.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/DataManagerFileIO.h"
#include "engine/resources/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace {

using StoreMap = std::map<std::string, std::string, std::less<>>;

// The state behind the static DataManager methods. When locks are nested, storeLock comes first
// and queueLock or dispatcherLock second.
struct StoreState {
    StoreMap map;
    std::string currentSection;
    std::string savedSection;
    // Must be re-entrant: save holds it while it calls setString and encodeBlob, and both take it
    // again on the same thread.
    Mutex storeLock;
    // While this is above zero, setString and remove change the map without saving. A direct call
    // to save does not look at it, nor do removeSection and clear.
    std::int32_t batchDepth = 0;
    bool saving = false;
    bool restored = false;
    // Read by the writer thread, which never takes the store lock.
    std::atomic<std::int32_t> storageMode = 0;
    // Both directions go by the present setting: decodeBlob does not detect the format, so a blob
    // has to be read under the setting it was written with.
    std::atomic<bool> compressBlob = true;
    std::atomic<bool> verbose = false;
    // The exists, isPaused, isQuitting and serializeApplicationData hooks are called by save with
    // storeLock held, so they must not wait for another thread that needs the store. The
    // deserializeApplicationData hook is called after the lock is released.
    DataManagerApplicationHooks hooks;
    DataManagerCloudHooks cloud;
    // Guarded by its own lock: the writer thread reads it and never takes the store lock.
    std::mutex dispatcherLock;
    std::unique_ptr<EventDispatcher> dispatcher;
    DataManagerFileIO builtInIO;
    std::unique_ptr<IDataManagerIO> installedIO;

    // Writer queue.
    std::mutex queueLock;
    std::condition_variable writerDone;
    std::deque<std::string> queue;
    // True from the start of a writer thread until it finds the queue empty. It is guarded by
    // queueLock and is the condition that waitForWriter waits on; the thread may still be joinable
    // after it turns false.
    bool writerRunning = false;
    std::thread writer;

    // Destroying a std::thread that is still joinable ends the program, so the writer is joined
    // first. The join also lets blobs still in the queue reach storage while the members the
    // writer uses exist.
    ~StoreState()
    {
        if (writer.joinable()) {
            writer.join();
        }
    }

    IDataManagerIO& io() { return installedIO ? *installedIO : static_cast<IDataManagerIO&>(builtInIO); }
};

// A function-local static is built on first use, so initialisers that run before main can reach
// the store whatever their order.
StoreState& store()
{
    static StoreState instance;
    return instance;
}

// Builds the map key. The separator is taken out of the key itself, so a key cannot pose as one of
// another section: "a::b" in section "p" becomes "p::ab", and with an empty section it becomes
// plain "ab".
std::string fullKey(std::string_view key, std::string_view section)
{
    std::string cleaned = replaceAll("::", "", key);
    if (section.empty()) {
        return cleaned;
    }
    std::string full(section);
    full += "::";
    full += cleaned;
    return full;
}

// A name that already is a full path of the documents folder is read as that path.
int effectiveLocation(std::string_view name, int location)
{
    const std::string& documents = documentsPath();
    return documents.empty() || name.starts_with(documents) ? LocationPath : location;
}

// Puts the section of one call in effect, under the store lock, and restores it after.
class SectionInEffect {
public:
    SectionInEffect(StoreState& state, std::string_view section)
        : state(state)
        , lock(state.storeLock)
    {
        // With an empty argument the current section stays in effect and savedSection is left
        // alone. There is one savedSection for the whole store, so these scopes must not be nested
        // with section arguments; setString therefore closes its scope before it calls save.
        if (!section.empty()) {
            state.savedSection = state.currentSection;
            state.currentSection = std::string(section);
        }
    }
    ~SectionInEffect()
    {
        if (!state.savedSection.empty()) {
            state.currentSection = state.savedSection;
            state.savedSection.clear();
        }
    }
    SectionInEffect(const SectionInEffect&) = delete;
    SectionInEffect& operator=(const SectionInEffect&) = delete;

    const std::string& section() const { return state.currentSection; }

private:
    StoreState& state;
    std::lock_guard<Mutex> lock;
};

// Saves also wait for the restore at start-up: before it the map does not hold the saved
// data yet, and writing it would replace the files.
bool applicationExists(const StoreState& state)
{
    // A hook that is not installed counts as an existing application, whereas the paused and
    // quitting checks below take a missing hook as "no".
    return state.restored && (!state.hooks.exists || state.hooks.exists());
}

bool applicationPaused(const StoreState& state)
{
    return state.hooks.isPaused && state.hooks.isPaused();
}

bool applicationQuitting(const StoreState& state)
{
    return state.hooks.isQuitting && state.hooks.isQuitting();
}

// Tells the cloud plug-in whether a file written or read takes part in synchronisation.
void tellCloud(std::string_view name, bool cloud)
{
    // The hooks are copied before the call. The save blob's two files are written with `cloud`
    // false, so a successful write of them calls removeSyncedFile, and that happens on the writer
    // thread when the save was queued.
    const DataManagerCloudHooks hooks = store().cloud;
    const std::string file(name);
    if (cloud && hooks.addSyncedFile) {
        hooks.addSyncedFile(file);
    } else if (!cloud && hooks.removeSyncedFile) {
        hooks.removeSyncedFile(file);
    }
}

// A file of the documents folder; `durable` files (the save blob's) are written so that
// they survive a power cut.
bool writeDocumentFile(
    std::string_view name, const void* data, std::size_t length, bool cloud, bool reportFailure, bool durable)
{
    // Checked before anything is touched: when there is no room, an existing file of that name
    // keeps its contents.
    if (!DataManager::storageIO().hasFreeSpace(static_cast<float>(length))) {
        return false;
    }
    const std::string path = documentsPath() + std::string(name);
    std::error_code ignored;
    // An error here needs no handling of its own, since the write that follows fails if the folder
    // is missing.
    std::filesystem::create_directories(documentsPath(), ignored);
    const bool written
        = durable ? writeFileDurably(path, data, length) : writeFileBytes(path, data, length, reportFailure);
    const bool verbose = store().verbose;
    if (written) {
        tellCloud(name, cloud);
        if (verbose) {
            appendLog("DataManager::writeFile - Successfully wrote the file %s", std::string(name).c_str());
        }
    } else {
        // What a failed write left under the name is removed, so that a later read does not take a
        // partial file for a whole one.
        removeFile(path);
        if (verbose) {
            appendLog("DataManager::writeFile - Failed to write the file %s", std::string(name).c_str());
        }
    }
    return written;
}

// Storage modes that keep the blob in the two files.
bool usesFiles(std::int32_t mode)
{
    return mode == 0 || mode == 3 || mode == 4 || mode == DataManager::selfStorageMode;
}

// Writes the queued blobs in the order they were saved, one at a time, then ends the thread. The
// write itself runs outside queueLock, so queueBlob can add to the queue meanwhile. Nothing here
// takes the store lock, because a thread holding that lock may be waiting for this loop to finish.
void writerLoop()
{
    StoreState& state = store();
    for (;;) {
        std::string blob;
        {
            std::lock_guard lock(state.queueLock);
            if (state.queue.empty()) {
                // Cleared in the same hold as the emptiness test, so a blob queued after it
                // starts a new writer instead of waiting for this one.
                state.writerRunning = false;
                break;
            }
            blob = std::move(state.queue.front());
            state.queue.pop_front();
        }
        DataManager::writeBlob(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size());
        sleepMilliseconds(0.1f);
    }
    state.writerDone.notify_all();
    EventDispatcher* dispatcher = nullptr;
    {
        std::lock_guard lock(state.dispatcherLock);
        dispatcher = state.dispatcher.get();
    }
    // Shut-down joins this thread before it destroys the dispatcher.
    if (dispatcher != nullptr) {
        dispatcher->dispatch(0);
    }
}

// Hands a finished blob to the writer, starting a thread if none is running. The blob is a copy of
// the store's state at the time of the save, so later changes to the map do not reach it.
void queueBlob(StoreState& state, std::string blob)
{
    std::lock_guard lock(state.queueLock);
    state.queue.push_back(std::move(blob));
    if (!state.writerRunning) {
        // Assigning to a std::thread that is still joinable ends the program, so a finished writer
        // has to be joined before the new one takes its place.
        if (state.writer.joinable()) {
            state.writer.join(); // the previous writer has left its loop
        }
        state.writerRunning = true;
        state.writer = std::thread(writerLoop);
    }
}

// Whether the bytes are pairs the store itself could have written: every key and value
// NUL-terminated, and every key non-empty and different from the others (the store writes
// its map, which holds no empty key and no key twice). Bytes that merely happen to decode,
// such as a run of zeros, fail this.
bool isStoredPairList(std::span<const std::uint8_t> bytes)
{
    // Views into `bytes`, so checking for duplicates copies no text.
    std::vector<std::string_view> keys;
    const char* const begin = reinterpret_cast<const char*>(bytes.data());
    std::size_t position = 0;
    // Each pass takes one pair. For the bytes "a", 0, "1", 0 the key ends at 1 and the value at 3,
    // so position becomes 4 and the loop ends. An empty value is accepted, an unterminated one is
    // not, and an empty input passes as the list of an empty store.
    while (position < bytes.size()) {
        const auto keyEnd = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(position), bytes.end(), 0);
        if (keyEnd == bytes.end()) {
            return false;
        }
        const auto keyLength = static_cast<std::size_t>(keyEnd - bytes.begin()) - position;
        if (keyLength == 0) {
            return false;
        }
        keys.emplace_back(begin + position, keyLength);
        const auto valueEnd = std::find(keyEnd + 1, bytes.end(), 0);
        if (valueEnd == bytes.end()) {
            return false;
        }
        position = static_cast<std::size_t>(valueEnd - bytes.begin()) + 1;
    }
    // Sorting puts equal keys side by side, where adjacent_find sees them.
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

} // namespace

// Whether `main` is a shorter beginning of `copy`, and `copy` is whole. Decoding alone does not
// reveal this for an uncompressed blob: the pairs "ab"="cd" and "ef"="gh" make 12 bytes and 16
// Base64 characters, and the first 8 characters decode to the valid list "ab"="cd".
bool DataManager::isCutCopyOf(const FileBuffer& main, const FileBuffer& copy)
{
    return main.bytes.size() < copy.bytes.size() && std::equal(main.bytes.begin(), main.bytes.end(), copy.bytes.begin())
        && DataManager::decodeBlob(copy.text()).has_value();
}

// Reads "data.pm", passing over to "~data.pm" when it is empty or does not decode.
FileBuffer DataManager::readBlobFiles()
{
    FileBuffer main = DataManager::readFileBytes(DataManager::mainFileName, LocationDocuments);
    FileBuffer safety = DataManager::readFileBytes(DataManager::safetyFileName, LocationDocuments);
    if (main.hasData() && DataManager::decodeBlob(main.text())) {
        if (DataManager::isCutCopyOf(main, safety)) {
            appendLog("DataManager::readSaveBlob - %s was cut while being written, reading %s",
                DataManager::mainFileName, DataManager::safetyFileName);
            return safety;
        }
        return main;
    }
    if (main.hasData()) {
        if (safety.hasData() && DataManager::decodeBlob(safety.text())) {
            appendLog("DataManager::readSaveBlob - %s does not decode, reading %s", DataManager::mainFileName,
                DataManager::safetyFileName);
            return safety;
        }
        // Neither decodes: loading will refuse the main file, and the next save replaces both
        // copies, so the damaged bytes are kept aside for recovery.
        const std::string damagedName = std::string(DataManager::mainFileName) + ".damaged";
        // The copy is written only when it differs from the one already there, so loading the same
        // damaged file again does not rewrite it.
        if (DataManager::readFileBytes(damagedName, LocationDocuments).bytes != main.bytes) {
            DataManager::writeFile(damagedName, main.data(), main.bytes.size(), false, false);
        }
        appendLog("DataManager::readSaveBlob - %s does not decode; kept as %s", DataManager::mainFileName,
            damagedName.c_str());
        return main;
    }
    // The main file is missing or empty, as writeBlobFiles leaves it when its second write fails.
    // The other file is returned without a check, and loadBlob refuses it if it does not decode.
    return safety;
}

namespace {

// Whether "data.pm" is known to hold a complete blob (unknown until first checked).
enum class MainFileState { Unknown, Complete, Incomplete };

// The lock keeps two blob writes from mixing their steps on the two files. `main` remembers the
// outcome of the check, so both files are read back and decoded only while "data.pm" is not known
// to be complete, not on every save.
struct FileWriteState {
    std::mutex lock;
    MainFileState main = MainFileState::Unknown;
};

FileWriteState& fileWrites()
{
    static FileWriteState instance;
    return instance;
}

bool holdsDecodableBlob(const FileBuffer& file)
{
    return file.hasData() && DataManager::decodeBlob(file.text()).has_value();
}

} // namespace

// The store's file order: "~data.pm", then "data.pm", then "~data.pm" erased. Writing
// "~data.pm" first is safe only while "data.pm" is complete; when "~data.pm" holds the only
// complete copy (an earlier write of "data.pm" failed or was cut), it becomes "data.pm"
// before anything is written over it.
bool DataManager::writeBlobFiles(const std::uint8_t* data, std::size_t length)
{
    FileWriteState& files = fileWrites();
    std::lock_guard lock(files.lock);
    if (files.main != MainFileState::Complete) {
        const FileBuffer mainFile = DataManager::readFileBytes(DataManager::mainFileName, LocationDocuments);
        const FileBuffer safetyFile = DataManager::readFileBytes(DataManager::safetyFileName, LocationDocuments);
        const bool mainDecodes = holdsDecodableBlob(mainFile);
        const bool mainComplete = mainDecodes && !DataManager::isCutCopyOf(mainFile, safetyFile);
        bool mainNowDecodes = mainDecodes;
        // The rename replaces whatever "data.pm" held and frees the name "~data.pm" for the new
        // blob. For example, if the last save wrote "~data.pm" but failed on "data.pm", that last
        // good blob becomes "data.pm" here, and the write below no longer goes over it.
        if (!mainComplete && holdsDecodableBlob(safetyFile)) {
            const std::string safety = documentsPath() + DataManager::safetyFileName;
            const std::string main = documentsPath() + DataManager::mainFileName;
            std::error_code renameError;
            std::filesystem::rename(safety, main, renameError);
            // After a rename "data.pm" holds the decodable copy just read from "~data.pm".
            mainNowDecodes = mainNowDecodes || !renameError;
        }
        files.main = mainNowDecodes ? MainFileState::Complete : MainFileState::Incomplete;
    }
    // If the first write fails, "data.pm" has not been touched by it, so the remains of "~data.pm"
    // are erased and the earlier save stays the one that is read.
    if (!writeDocumentFile(DataManager::safetyFileName, data, length, false, false, true)) {
        DataManager::eraseFile(DataManager::safetyFileName, false);
        return false;
    }
    if (writeDocumentFile(DataManager::mainFileName, data, length, false, false, true)) {
        files.main = MainFileState::Complete;
        DataManager::eraseFile(DataManager::safetyFileName, false);
        return true;
    }
    // "data.pm" is erased so that readBlobFiles passes over to "~data.pm", and the Incomplete
    // state makes the next call look at both files again before it writes.
    files.main = MainFileState::Incomplete;
    DataManager::eraseFile(DataManager::mainFileName, false);
    return true; // "~data.pm" holds the blob
}

namespace {

// Objects save and restore themselves under keys of the current section.
const bool objectStoreAccessInstalled = [] {
    setObjectStoreAccess({
        .getString = [](const std::string& key) { return DataManager::getString(key); },
        .setString = [](const std::string& key, const std::string& value) { DataManager::setString(key, value); },
    });
    return true;
}();

void onApplicationCreatedEvent(Event*)
{
    DataManager::onApplicationCreated();
}

void onApplicationDestroyedEvent(Event*)
{
    DataManager::onApplicationDestroyed();
}

void onServiceDefaultsEvent(Event*) { }

void registerSaveStoreListeners()
{
    GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&onServiceDefaultsEvent));
    GlobalEvents::addEventListener(GlobalEvent::applicationCreated, Functor(&onApplicationCreatedEvent));
    GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&onApplicationDestroyedEvent));
}

void removeSaveStoreListeners()
{
    GlobalEvents::removeEventListener(GlobalEvent::applicationCreated, Functor(&onApplicationCreatedEvent));
    GlobalEvents::removeEventListener(GlobalEvent::applicationTeardown, Functor(&onApplicationDestroyedEvent));
}

} // namespace

// GlobalEvent::applicationCreated restores the store once the application object exists;
// GlobalEvent::applicationTeardown stops it.
INITIALIZER(
    DataManager, { registerSaveStoreListeners(); }, { removeSaveStoreListeners(); })

// --- Values ----------------------------------------------------------------------------------

std::string DataManager::getString(std::string_view key, std::string_view section)
{
    std::string value;
    getStringInto(key, value, section);
    return value;
}

// A missing key and a stored empty value both give an empty string; hasKey tells them apart.
// Whatever `output` held before is replaced in either case.
void DataManager::getStringInto(std::string_view key, std::string& output, std::string_view section)
{
    StoreState& state = store();
    SectionInEffect scope(state, section);
    const auto found = state.map.find(fullKey(key, scope.section()));
    if (found == state.map.end()) {
        output.clear();
    } else {
        output = found->second;
    }
}

// An empty or missing value, "0" and "false" in any letter case are false. Any other text is true,
// so "no" and "00" are true as well.
bool DataManager::getBool(std::string_view key, std::string_view section)
{
    const std::string value = getString(key, section);
    return !(value.empty() || value == "0" || utf8ToLower(value) == "false");
}

// The result is the value read, not whether the key was found; getIntInto and getDoubleInto work
// the same way.
bool DataManager::getBoolInto(std::string_view key, bool& output, std::string_view section)
{
    output = getBool(key, section);
    return output;
}

std::int32_t DataManager::getInt(std::string_view key, std::string_view section)
{
    const std::string value = getString(key, section);
    return value.empty() ? 0 : parseInt(value);
}

std::int32_t DataManager::getIntInto(std::string_view key, std::int32_t& output, std::string_view section)
{
    output = getInt(key, section);
    return output;
}

double DataManager::getDouble(std::string_view key, std::string_view section)
{
    const std::string value = getString(key, section);
    return value.empty() ? 0.0 : parseDouble(value);
}

double DataManager::getDoubleInto(std::string_view key, double& output, std::string_view section)
{
    output = getDouble(key, section);
    return output;
}

bool DataManager::hasKey(std::string_view key, std::string_view section)
{
    StoreState& state = store();
    SectionInEffect scope(state, section);
    return state.map.find(fullKey(key, scope.section())) != state.map.end();
}

// Stores one value and, outside a batch, writes the whole store before returning. Code that sets
// many values should put them between beginBatch and endBatch, which leads to one save instead of
// one for each value.
void DataManager::setString(std::string_view key, std::string_view value, std::string_view section)
{
    // The blob ends keys and values with NUL bytes: one inside them would shift every later
    // pair, so they are cut there.
    if (const std::size_t nul = key.find('\0'); nul != std::string_view::npos) {
        KM_LOG_ERROR("A key holds a NUL byte and is cut there");
        key = key.substr(0, nul);
    }
    if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
        KM_LOG_ERROR("The value of %s holds a NUL byte and is cut there", std::string(key).c_str());
        value = value.substr(0, nul);
    }
    // This also catches a key that began with a NUL byte and was cut to nothing above.
    if (key.empty()) {
        return;
    }
    StoreState& state = store();
    bool saveNow = false;
    {
        SectionInEffect scope(state, section);
        // Writes are dropped while this section is in effect, whether it came from the argument or
        // from setSection.
        if (scope.section() == emptyPlayerSection) {
            return;
        }
        std::string full = fullKey(key, scope.section());
        if (full.empty()) {
            return; // a key of "::" alone: an empty key would make the blob unreadable
        }
        state.map.insert_or_assign(std::move(full), std::string(value));
        saveNow = state.batchDepth == 0;
    }
    // Saved after the scope has ended, because save may call setString for the application data,
    // and that opens a scope of its own on the same savedSection.
    if (saveNow) {
        save(false);
    }
}

void DataManager::setBool(std::string_view key, bool flag, std::string_view section)
{
    setString(key, flag ? "1" : "0", section);
}

void DataManager::setInt(std::string_view key, std::int32_t value, std::string_view section)
{
    setString(key, intToString(value), section);
}

void DataManager::setFloat(std::string_view key, double value, std::string_view section)
{
    setString(key, doubleToString(value), section);
}

// Works in the current section, as there is no section argument. With `prefixMatch` an empty key
// matches the whole section, and with no current section either it matches the whole store.
void DataManager::remove(std::string_view key, bool prefixMatch)
{
    StoreState& state = store();
    bool saveNow = false;
    {
        std::lock_guard lock(state.storeLock);
        const std::string full = fullKey(key, state.currentSection);
        if (!prefixMatch) {
            state.map.erase(full);
        } else {
            // The map is sorted, so names sharing a prefix lie together. Removing "lv" in section
            // "p" starts at the first name not before "p::lv", erases "p::lv1" and "p::lvMax", and
            // stops at "p::m".
            auto it = state.map.lower_bound(full);
            while (it != state.map.end() && it->first.starts_with(full)) {
                it = state.map.erase(it);
            }
        }
        saveNow = state.batchDepth == 0;
    }
    if (saveNow) {
        save(false);
    }
}

// An empty section stands for the names without "::". Otherwise the match is by prefix, so
// removing "a" also removes the names of a section called "a::b". The save that follows happens
// even inside a batch.
void DataManager::removeSection(std::string_view section)
{
    StoreState& state = store();
    {
        std::lock_guard lock(state.storeLock);
        const std::string prefix = std::string(section) + "::";
        for (auto it = state.map.begin(); it != state.map.end();) {
            const bool inSection
                = section.empty() ? it->first.find("::") == std::string::npos : it->first.starts_with(prefix);
            it = inSection ? state.map.erase(it) : std::next(it);
        }
    }
    save(false);
}

void DataManager::clear()
{
    StoreState& state = store();
    {
        std::lock_guard lock(state.storeLock);
        state.map.clear();
    }
    save(false);
}

// Returns the names without their section, in map order. The filter is a prefix of that shortened
// name: with "p::lv1" and "p::x" held, section "p" and filter "lv" give "lv1".
std::vector<std::string> DataManager::getKeys(std::string_view section, std::string_view filter)
{
    StoreState& state = store();
    std::vector<std::string> keys;
    {
        std::lock_guard lock(state.storeLock);
        const std::string prefix = std::string(section) + "::";
        for (const auto& [full, value] : state.map) {
            if (full.starts_with(prefix)) {
                keys.push_back(full.substr(prefix.size()));
            } else if (section.empty() && full.find("::") == std::string::npos) {
                keys.push_back(full);
            }
        }
    }
    if (!filter.empty()) {
        std::erase_if(keys, [filter](const std::string& name) { return !name.starts_with(filter); });
    }
    return keys;
}

std::vector<std::string> DataManager::getKeysInCurrentSection(std::string_view filter)
{
    return getKeys(getSection(), filter);
}

void DataManager::setSection(std::string_view name)
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    state.currentSection = std::string(name);
    // With savedSection empty, the end of a SectionInEffect has nothing to put back over the
    // section chosen here.
    state.savedSection.clear();
}

std::string DataManager::getSection()
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    return state.currentSection;
}

// --- Batches and saving ------------------------------------------------------------------------

void DataManager::beginBatch()
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    ++state.batchDepth;
}

// Saves when the outermost batch ends. A call without a matching beginBatch leaves the depth at
// zero and still saves.
void DataManager::endBatch(bool async)
{
    StoreState& state = store();
    bool saveNow = false;
    {
        std::lock_guard lock(state.storeLock);
        if (state.batchDepth > 0) {
            --state.batchDepth;
        }
        saveNow = state.batchDepth == 0;
    }
    if (saveNow) {
        save(async);
    }
}

// Leaves a batch without saving: the changes stay in the map and go out with the next save.
void DataManager::leaveBatch()
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    if (state.batchDepth > 0) {
        --state.batchDepth;
    }
}

std::int32_t DataManager::batchDepth()
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    return state.batchDepth;
}

// Writes each pair as key, NUL, value, NUL, in map order, which is where the 2 extra bytes per
// pair come from. Uncompressed, a store holding just "a"="1" gives the bytes 61 00 31 00 and the
// text "YQAxAA==".
std::string DataManager::encodeBlob()
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    std::size_t total = 0;
    for (const auto& [key, value] : state.map) {
        total += key.size() + value.size() + 2;
    }
    std::vector<std::uint8_t> blob;
    blob.reserve(total);
    for (const auto& [key, value] : state.map) {
        blob.insert(blob.end(), key.begin(), key.end());
        blob.push_back(0);
        blob.insert(blob.end(), value.begin(), value.end());
        blob.push_back(0);
    }
    if (state.compressBlob) {
        return base64Encode(zlibCompress(blob));
    }
    return base64Encode(blob);
}

// Undoes encodeBlob and returns the raw pair bytes, or nothing when a stage fails: the text is not
// Base64, the compressed stream does not reach its end, or the bytes are not a pair list. It runs
// on the writer thread too, through writeBlobFiles, so it must not take the store lock.
std::optional<std::vector<std::uint8_t>> DataManager::decodeBlob(std::string_view encoded)
{
    if (!isBase64Text(encoded)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = base64Decode(encoded);
    if (compressBlob()) {
        bool complete = false;
        bytes = zlibDecompress(bytes, &complete);
        if (!complete) {
            return std::nullopt;
        }
    }
    if (!isStoredPairList(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// Writes the whole map. The request is dropped while a save is already running on this thread,
// before the start-up load, and while the application is quitting. A paused application gets a
// direct write even when `async` is set, so the data is handed to storage before this returns.
void DataManager::save(bool async)
{
    StoreState& state = store();
    // Taking the lock first makes a save from another thread wait for a running one instead
    // of being dropped; only this thread's own nested request sees the flag.
    std::lock_guard lock(state.storeLock);
    if (state.saving || !applicationExists(state) || applicationQuitting(state)) {
        return;
    }
    state.saving = true;
    const bool paused = applicationPaused(state);
    if (state.hooks.serializeApplicationData) {
        // Outside a batch this setString asks for a save itself; the flag set above makes that
        // nested request return at once.
        setString(applicationDataKey, state.hooks.serializeApplicationData(), deviceSection);
    }
    std::string encoded = encodeBlob();
    if (async && !paused) {
        queueBlob(state, std::move(encoded));
    } else {
        // Blobs still in the queue are older than this one. Waiting for them first keeps them from
        // being written over it.
        waitForWriter();
        writeBlob(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size());
    }
    state.saving = false;
}

void DataManager::requestSync(std::string_view, bool, std::string_view) { }

bool DataManager::hasSavedData()
{
    waitForWriter();
    return storageIO().hasSavedData();
}

FileBuffer DataManager::readSaveBlob()
{
    waitForWriter();
    if (storageMode() != selfStorageMode) {
        return storageIO().readBlob();
    }
    return readBlobFiles();
}

// Sends a blob to the storage of the current mode, from the saving thread or from the writer.
// Outside selfStorageMode the result is true once the blob has been handed over and says nothing
// about its outcome. Null data becomes an empty blob there, which setStorageMode uses to clear the
// old storage.
bool DataManager::writeBlob(const std::uint8_t* data, std::size_t length)
{
    if (storageMode() == selfStorageMode) {
        if (data == nullptr && length > 0) {
            return false;
        }
        return writeBlobFiles(data, length);
    }
    FileBuffer blob;
    if (data != nullptr && length > 0) {
        blob.bytes.assign(data, data + length);
    }
    storageIO().writeBlob(blob);
    return true;
}

// Replaces the map with the pairs of a blob; nothing is merged. Decoding comes before any change,
// so empty or damaged data leaves the map as it was and returns false. With `writeFirst` the blob
// is also written to the storage of the current mode.
bool DataManager::loadBlob(const std::uint8_t* data, std::size_t length, bool writeFirst)
{
    if (data == nullptr || length == 0) {
        return false;
    }
    const std::string_view encoded(reinterpret_cast<const char*>(data), length);
    const std::optional<std::vector<std::uint8_t>> pairs = decodeBlob(encoded);
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    if (!pairs) {
        appendLog("DataManager::loadBlob - The saved data does not decode; the store keeps its %zu entries",
            state.map.size());
        return false;
    }
    if (writeFirst) {
        // A save still queued for the writer thread holds older data: it must not land on
        // top of this blob.
        waitForWriter();
        writeBlob(data, length);
    }
    state.map.clear();
    const std::vector<std::uint8_t>& bytes = *pairs;
    std::size_t position = 0;
    // Reads up to the next NUL and steps over it. For "a", 0, "1", 0 the first call returns "a"
    // and leaves position at 2, the second returns "1" and leaves it at 4. decodeBlob has already
    // checked that keys and values come in pairs.
    const auto readString = [&]() {
        const std::size_t start = position;
        while (position < bytes.size() && bytes[position] != 0) {
            ++position;
        }
        std::string text(reinterpret_cast<const char*>(bytes.data() + start), position - start);
        if (position < bytes.size()) {
            ++position;
        }
        return text;
    };
    while (position < bytes.size()) {
        std::string key = readString();
        std::string value = readString();
        state.map.insert_or_assign(std::move(key), std::move(value));
    }
    return true;
}

std::int32_t DataManager::storageMode()
{
    return store().storageMode;
}

// Changes where the blob is kept and reloads the map. Data found in the new place wins and the old
// storage is left as it is; otherwise the old data is carried over. The mode ends up as `mode`
// even if neither place had anything to load.
void DataManager::setStorageMode(std::int32_t mode)
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    if (mode == state.storageMode) {
        return;
    }
    const std::int32_t oldMode = state.storageMode;
    // readSaveBlob and writeBlob go by this field, so it is switched back and forth below to
    // choose which storage they reach.
    state.storageMode = mode;
    FileBuffer blob = readSaveBlob();
    // Only a blob that loads ends the search: a damaged one in the new mode's place must not
    // hide the data the old mode still holds.
    if (blob.hasData() && loadBlob(blob.data(), blob.bytes.size(), false)) {
        return;
    }
    state.storageMode = oldMode;
    blob = readSaveBlob();
    const bool loaded = loadBlob(blob.data(), blob.bytes.size(), true);
    if (loaded) {
        // The data moves into the new mode before the old storage is cleared, and storage
        // that both modes share is never cleared.
        state.storageMode = mode;
        writeBlob(blob.data(), blob.bytes.size());
        // Going from mode 0 to mode 4, both use the files, so clearing the old storage would erase
        // the data just moved. Leaving selfStorageMode clears nothing in any case.
        if (oldMode != selfStorageMode && !(usesFiles(oldMode) && usesFiles(mode))) {
            state.storageMode = oldMode;
            storageIO().writeBlob(FileBuffer {});
        }
    }
    state.storageMode = mode;
}

bool DataManager::compressBlob()
{
    return store().compressBlob;
}

void DataManager::setCompressBlob(bool on)
{
    store().compressBlob = on;
}

// --- Files -------------------------------------------------------------------------------------

bool DataManager::writeFile(std::string_view name, const void* data, std::size_t length, bool cloud, bool reportFailure)
{
    return writeDocumentFile(name, data, length, cloud, reportFailure, false);
}

bool DataManager::writeFileString(std::string_view name, std::string_view text, bool cloud, bool reportFailure)
{
    return writeFile(name, text.data(), text.size(), cloud, reportFailure);
}

// A missing file, one that fails to load and an empty one all give an empty string; fileExists
// tells the first case apart. The cloud hooks hear of the file only after it has loaded.
std::string DataManager::readFile(std::string_view name, bool cloud, int location)
{
    const bool verbose = store().verbose;
    if (!fileExists(name, location)) {
        if (verbose) {
            appendLog("DataManager::readFile - The file %s does not exist", std::string(name).c_str());
        }
        return {};
    }
    CorvaneReadFile file(name, effectiveLocation(name, location));
    if (!file.isLoaded()) {
        return {};
    }
    if (verbose) {
        appendLog("DataManager::readFile - Successfully read the file %s", std::string(name).c_str());
    }
    tellCloud(name, cloud);
    return std::string(file.text());
}

FileBuffer DataManager::readFileBytes(std::string_view name, int location)
{
    if (!fileExists(name, location)) {
        return {};
    }
    return readFileToBuffer(name, effectiveLocation(name, location));
}

// Here `name` is relative to the documents folder, and a full path is not recognised as it is in
// readFile. The cloud copy is asked to go first, even when there is no local file, and the result
// tells about the local file alone.
bool DataManager::eraseFile(std::string_view name, bool cloud)
{
    if (cloud) {
        const DataManagerCloudHooks hooks = store().cloud;
        if (hooks.eraseFileFromCloud) {
            hooks.eraseFileFromCloud(std::string(name));
        }
    }
    const std::string path = documentsPath() + std::string(name);
    const bool verbose = store().verbose;
    if (fileExistsAtPath(path)) {
        if (verbose) {
            appendLog("DataManager::eraseFile - Erasing %s", std::string(name).c_str());
        }
        return removeFile(path);
    }
    if (verbose) {
        appendLog("DataManager::eraseFile - The file %s does not exist", std::string(name).c_str());
    }
    return false;
}

bool DataManager::fileExists(std::string_view name, int location)
{
    const std::string& documents = documentsPath();
    if (documents.empty() || name.starts_with(documents)) {
        return fileExistsAtPath(std::string(name));
    }
    return fileExistsInLocation(name, location);
}

// --- Secure store --------------------------------------------------------------------------------

void DataManager::setKeychainInt(const std::string& key, std::int32_t value)
{
    storageIO().setKeychainString(key, intToString(value));
}

std::int32_t DataManager::getKeychainInt(const std::string& key)
{
    return parseInt(getKeychainString(key));
}

std::string DataManager::getKeychainString(const std::string& key)
{
    std::string value;
    storageIO().getKeychainString(key, value);
    return value;
}

// --- Storage and life cycle ------------------------------------------------------------------------

void DataManager::setStorageIO(std::unique_ptr<IDataManagerIO> implementation)
{
    StoreState& state = store();
    // Waiting under the store lock: no save can start a writer that would use the old
    // implementation after it is deleted.
    std::lock_guard lock(state.storeLock);
    waitForWriter();
    state.installedIO = std::move(implementation);
}

void DataManager::resetStorageIO()
{
    setStorageIO(nullptr);
}

IDataManagerIO& DataManager::storageIO()
{
    return store().io();
}

void DataManager::setApplicationHooks(DataManagerApplicationHooks hooks)
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    state.hooks = std::move(hooks);
}

void DataManager::setCloudHooks(DataManagerCloudHooks hooks)
{
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    state.cloud = std::move(hooks);
}

// Loads the store, ends in selfStorageMode and then allows saves. A successful load replaces the
// map, so values set before this event are lost.
void DataManager::onApplicationCreated()
{
    StoreState& state = store();
    std::function<void(const std::string&)> restore;
    {
        std::lock_guard lock(state.storeLock);
        const std::int32_t oldMode = state.storageMode;
        // setStorageMode returns at once when the mode does not change, so the mode is moved away
        // first to make the next call load. If the mode was already 3, that call does nothing and
        // the change to selfStorageMode does the loading.
        state.storageMode = 3;
        setStorageMode(oldMode);
        setStorageMode(selfStorageMode);
        // Set after the loads, because from here on save may replace what is in storage.
        state.restored = true;
        restore = state.hooks.deserializeApplicationData;
    }
    // Called without the store lock, so the hook may take its time or use the store from other
    // threads.
    if (restore) {
        restore(getString(applicationDataKey, deviceSection));
    }
}

// Stops saves, lets queued blobs reach storage, then empties the map. Changes that have not been
// saved by now are dropped, so an open batch has to be ended beforehand.
void DataManager::onApplicationDestroyed()
{
    StoreState& state = store();
    // Under the store lock no save can start a writer between the wait and the destruction
    // of the dispatcher that the writer announces its end on.
    std::lock_guard lock(state.storeLock);
    state.restored = false;
    waitForWriter();
    state.map.clear();
    std::lock_guard dispatcherLock(state.dispatcherLock);
    state.dispatcher.reset();
}

// Returns once the queue has been written and the thread is gone. A thread cannot join itself,
// hence the id check, which matters to a listener called at the end of writerLoop. Storage code
// must not call this from inside a queued write, because writerRunning stays true until the loop
// ends.
void DataManager::waitForWriter()
{
    StoreState& state = store();
    std::unique_lock lock(state.queueLock);
    state.writerDone.wait(lock, [&state] { return !state.writerRunning; });
    if (state.writer.joinable() && state.writer.get_id() != std::this_thread::get_id()) {
        state.writer.join();
    }
}

// Creates the dispatcher on first use. The store owns it, and the pointer is valid until
// onApplicationDestroyed or resetForTests destroys it.
EventDispatcher* DataManager::eventDispatcher()
{
    StoreState& state = store();
    std::lock_guard lock(state.dispatcherLock);
    if (!state.dispatcher) {
        state.dispatcher = std::make_unique<EventDispatcher>();
    }
    return state.dispatcher.get();
}

void DataManager::setVerbose(bool on)
{
    store().verbose = on;
}

// Puts the state in memory back to its starting values. The mode is assigned directly, so no data
// is loaded or moved, and files on disk stay as they are.
void DataManager::resetForTests()
{
    waitForWriter();
    StoreState& state = store();
    std::lock_guard lock(state.storeLock);
    state.map.clear();
    state.currentSection.clear();
    state.savedSection.clear();
    state.batchDepth = 0;
    state.saving = false;
    state.restored = false;
    state.storageMode = 0;
    state.compressBlob = true;
    state.verbose = false;
    state.hooks = {};
    state.cloud = {};
    state.installedIO.reset();
    {
        std::lock_guard dispatcherLock(state.dispatcherLock);
        state.dispatcher.reset();
    }
    {
        FileWriteState& files = fileWrites();
        std::lock_guard filesLock(files.lock);
        // The files may be changed between tests, so the next blob write has to look at them
        // again.
        files.main = MainFileState::Unknown;
    }
}
