// DataManager: the key-value save store in which the whole system keeps its persistent
// state, with its files "data.pm" / "~data.pm", its writer thread and its storage modes.
//
// All values are text, kept in one map ordered byte-wise by full key. A full key is the
// section + "::" + the key with every "::" removed from it (the cleaned key alone in the
// empty section). Operations that take a section use the current section for an empty one;
// a non-empty one is in effect for that call only (and, as the store always did, stays
// current afterwards when no section was current before).
//
// Saving: after each change outside a batch, and at the end of the outermost batch, the
// whole map is serialised into one blob: for every entry in key order the full key, NUL, the
// value, NUL. The stored form is the Base64 text of the blob, or of its zlib stream while
// `compressBlob` is set (the product clears it at start-up). In mode 5 the store writes
// "~data.pm" first, then "data.pm", then erases "~data.pm", so a complete copy exists at
// every moment; modes 0 to 4 hand the blob to the current IDataManagerIO.
//
// Never losing saved data:
// - A "data.pm" that is empty, truncated or does not decode is passed over for "~data.pm",
//   and so is one that is a cut copy of a complete "~data.pm" (a blob without compression
//   cut at a pair boundary still decodes);
//   before the next save writes "~data.pm", a "~data.pm" that holds the only complete copy
//   is renamed to "data.pm", so the write never truncates the last good copy.
// - A blob that does not decode (malformed Base64, an incomplete zlib stream while
//   compressing, pairs not terminated, or pairs the store could never have written: an
//   empty key, or a key given twice) is refused: the map stays as it was and the blob is
//   written nowhere. So a main file that merely happens to decode (a run of 'A's is Base64
//   of zero bytes) never wins over a complete "~data.pm".
// - At start-up the restore takes the first blob that decodes across the places the storage
//   modes name; a damaged file in one place does not hide a good blob in another.
// - A "data.pm" that does not decode while "~data.pm" does not either is copied to
//   "data.pm.damaged" before any save can replace it.
// - A save requested while another thread saves waits for it and then runs; only the save
//   that the store's own serialisation of the application data would start is skipped (its
//   change is in the blob being built).
// - Saves wait until the store has been restored at start-up (`onApplicationCreated`) and
//   stop at shut-down, so an empty map is never written over the files.
// - Migrating between storage modes writes the data into the new mode before the old
//   mode's storage is cleared, and never clears storage that the new mode shares (nor the
//   files of mode 5).
// - A save is not lost to a race with the writer thread: a blob queued while the writer
//   leaves its loop starts a new writer.
// - A blob loaded with `writeFirst` waits for the saves still queued for the writer thread,
//   so their older data never lands on top of it.
// - A NUL byte inside a key or value, which would shift every later pair of the blob, cuts
//   the key or value there.
//
// Threads: any thread may call the value operations; the store lock (recursive) serialises
// them and is held while a save builds and (when synchronous) writes its blob. The writer
// thread of asynchronous saves holds only the queue lock. Lock order: store, then queue.
#pragma once

#include "engine/resources/FileBuffer.h"
#include "engine/resources/IDataManagerIO.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EventDispatcher;

// What the store asks of the application object (the platform layer installs these).
struct DataManagerApplicationHooks {
    // Whether the application object exists (saves also wait for the store's restore).
    std::function<bool()> exists {};
    // Paused applications write asynchronous saves synchronously.
    std::function<bool()> isPaused {};
    // Once quitting, saves are skipped.
    std::function<bool()> isQuitting {};
    // The serialised application data stored before every save, and its restore.
    std::function<std::string()> serializeApplicationData {};
    std::function<void(const std::string&)> deserializeApplicationData {};
};

// What the store tells the cloud plug-in about files of the documents folder (the plug-in
// installs these; unset members do nothing). They also run on the writer thread while
// another thread may hold the store lock and wait for that thread: they must not call the
// store's value operations.
struct DataManagerCloudHooks {
    // The file takes part in cloud synchronisation from now on.
    std::function<void(const std::string&)> addSyncedFile {};
    // The file no longer takes part in it.
    std::function<void(const std::string&)> removeSyncedFile {};
    // Deletes the file's copy in the cloud container.
    std::function<void(const std::string&)> eraseFileFromCloud {};
};

class DataManager {
public:
    static constexpr const char* deviceSection = "Corvane.Device";
    static constexpr const char* purchasesSection = "Corvane.Device.Purchases";
    static constexpr const char* messagesSection = "Corvane.Device.Messages";
    static constexpr const char* playerSection = "Corvane.Player";
    static constexpr const char* allPlayerNamesSection = "Corvane.Player.allNames";
    static constexpr const char* emptyPlayerSection = "Corvane.EmptyPlayer";
    static constexpr const char* remoteConfigSection = "Corvane.RemoteConfig";
    static constexpr const char* applicationDataKey = "CorvaneApplication.data";
    static constexpr const char* mainFileName = "data.pm";
    static constexpr const char* safetyFileName = "~data.pm";
    // The mode in which the store writes its files itself.
    static constexpr std::int32_t selfStorageMode = 5;

    // --- Values --------------------------------------------------------------------------
    static std::string getString(std::string_view key, std::string_view section = {});
    static void getStringInto(std::string_view key, std::string& output, std::string_view section = {});
    // False for an empty value, "0" and "false" in any case; true otherwise.
    static bool getBool(std::string_view key, std::string_view section = {});
    static bool getBoolInto(std::string_view key, bool& output, std::string_view section = {});
    // The leading decimal integer; 0 when there is none.
    static std::int32_t getInt(std::string_view key, std::string_view section = {});
    static std::int32_t getIntInto(std::string_view key, std::int32_t& output, std::string_view section = {});
    static double getDouble(std::string_view key, std::string_view section = {});
    static double getDoubleInto(std::string_view key, double& output, std::string_view section = {});
    static bool hasKey(std::string_view key, std::string_view section = {});
    // Ignored for an empty key and while "Corvane.EmptyPlayer" is in effect; saves unless a
    // batch is open.
    static void setString(std::string_view key, std::string_view value, std::string_view section = {});
    static void setBool(std::string_view key, bool flag, std::string_view section = {});
    static void setInt(std::string_view key, std::int32_t value, std::string_view section = {});
    static void setFloat(std::string_view key, double value, std::string_view section = {});
    // Erases the full key of the current section, or with `prefixMatch` every full key that
    // starts with it; saves unless a batch is open.
    static void remove(std::string_view key, bool prefixMatch = false);
    // Erases the section's entries (for "", the entries without "::"), then saves even
    // inside a batch.
    static void removeSection(std::string_view section);
    // Erases everything, then saves even inside a batch.
    static void clear();
    // The keys of a section in key order, keeping those that start with a non-empty filter.
    static std::vector<std::string> getKeys(std::string_view section, std::string_view filter = {});
    static std::vector<std::string> getKeysInCurrentSection(std::string_view filter = {});
    static void setSection(std::string_view name);
    static std::string getSection();

    // --- Batches and saving --------------------------------------------------------------
    static void beginBatch();
    // Closes one level; at depth 0 saves.
    static void endBatch(bool async = false);
    // Closes one level without saving.
    static void leaveBatch();
    static std::int32_t batchDepth();
    // Serialises and writes the store (see the file comment).
    static void save(bool async = false);
    // Does nothing; some subsystems call it after they saved.
    static void requestSync(std::string_view text, bool flag, std::string_view other);
    // Waits for the writer thread, then asks the storage.
    static bool hasSavedData();
    // The encoded blob of the current storage mode.
    static FileBuffer readSaveBlob();
    // Replaces the map by the pairs of an encoded blob; with `writeFirst` the blob is first
    // written in the current mode. A blob that does not decode changes nothing and is not
    // written: the result is false.
    static bool loadBlob(const std::uint8_t* data, std::size_t length, bool writeFirst);
    // Writes one encoded blob in the current storage mode; true when it was stored.
    static bool writeBlob(const std::uint8_t* data, std::size_t length);
    // The store's serialised blob as stored (Base64, compressed while `compressBlob`).
    static std::string encodeBlob();
    // The pairs of an encoded blob, or nothing when it does not decode (see the file comment).
    static std::optional<std::vector<std::uint8_t>> decodeBlob(std::string_view encoded);
    // Whether `main` is a cut copy of a complete, decodable `copy`: a store was interrupted
    // while writing the main file. A blob without compression cut at a pair boundary still
    // decodes, so decoding alone cannot tell it from a complete one.
    static bool isCutCopyOf(const FileBuffer& main, const FileBuffer& copy);
    // The blob in the two files: "data.pm", else "~data.pm" (see the file comment).
    static FileBuffer readBlobFiles();
    // Writes the blob into the two files in their safe order; true when one of them holds it.
    static bool writeBlobFiles(const std::uint8_t* data, std::size_t length);

    static std::int32_t storageMode();
    // Switches the mode, migrating the data kept in the old one when the new one has none.
    static void setStorageMode(std::int32_t mode);
    static bool compressBlob();
    static void setCompressBlob(bool on);

    // --- Files in the documents folder ---------------------------------------------------
    static bool writeFile(std::string_view name, const void* data, std::size_t length, bool cloud, bool reportFailure);
    static bool writeFileString(std::string_view name, std::string_view text, bool cloud, bool reportFailure);
    // The whole file (bytes as they are), empty when it does not exist.
    static std::string readFile(std::string_view name, bool cloud, int location = 1);
    // The whole file, or a buffer without data when it does not exist.
    static FileBuffer readFileBytes(std::string_view name, int location = 1);
    // True when the file existed and was deleted.
    static bool eraseFile(std::string_view name, bool cloud);
    static bool fileExists(std::string_view name, int location = 1);

    // --- Secure store ----------------------------------------------------------------------
    static void setKeychainInt(const std::string& key, std::int32_t value);
    static std::int32_t getKeychainInt(const std::string& key);
    static std::string getKeychainString(const std::string& key);

    // --- Storage and life cycle --------------------------------------------------------------
    // Makes an implementation current (null: the built-in one).
    static void setStorageIO(std::unique_ptr<IDataManagerIO> implementation);
    static void resetStorageIO();
    static IDataManagerIO& storageIO();
    static void setApplicationHooks(DataManagerApplicationHooks hooks);
    static void setCloudHooks(DataManagerCloudHooks hooks);
    // GlobalEvent::applicationCreated: migrates the storage modes (3, the old mode, then 5), which loads the
    // saved blob, and restores the application data. Saves are allowed from here on.
    static void onApplicationCreated();
    // GlobalEvent::applicationTeardown: waits for the writer, stops saving, clears the map and destroys the
    // store's event dispatcher.
    static void onApplicationDestroyed();
    // Waits until the writer thread has written every queued blob.
    static void waitForWriter();
    // The store's event dispatcher (type 0: the writer thread finished its queue).
    static EventDispatcher* eventDispatcher();
    static void setVerbose(bool on);

    // Puts the store back to its start state (map, sections, batch, mode 0, compression on,
    // built-in storage, no hooks, not restored). For tests.
    static void resetForTests();
};
