/*
 * Tests a static store of text values, grouped in sections, that saves itself as one Base64 blob
 * of key and value pairs. The blob goes either to a main file with a short-lived safety copy in
 * the documents folder, or to a replaceable storage object, depending on the storage mode. The
 * fixture resets the static state around each test and points the store at a temporary folder. A
 * test then seeds files or storage, runs the creation step that restores them, changes values and
 * looks at what was written. Persistence is checked by shutting the store down and starting it
 * again on the same files, so that the values must come from disk.
 */
#include "engine/resources/DataManager.h"

#include "TempFolder.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/DataManagerFileIO.h"
#include "engine/resources/FileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

namespace {

// Storage that records what the store hands it.
class RecordingIO : public IDataManagerIO {
public:
    // Kept outside the storage object because the store takes ownership of that object. A test can
    // go on reading the log, or switch free space off and on, without reaching into the store.
    struct Log {
        std::vector<std::string> writes;
        std::string stored;
        bool freeSpace = true;
    };
    // Holds only a reference, so the log has to outlive the storage object.
    explicit RecordingIO(Log& log)
        : log(log)
    {
    }

    // An empty blob counts as no data, so writing empty text is how a place gets cleared.
    bool hasSavedData() override { return !log.stored.empty(); }
    void writeBlob(const FileBuffer& blob) override
    {
        // The list keeps each write in order for counting, while the stored text keeps just the
        // latest one for reading back.
        log.writes.emplace_back(blob.text());
        log.stored = std::string(blob.text());
    }
    FileBuffer readBlob() override
    {
        FileBuffer buffer;
        buffer.bytes.assign(log.stored.begin(), log.stored.end());
        return buffer;
    }
    // Ignores the requested amount, so a test decides by one flag whether a save may go ahead.
    bool hasFreeSpace(float) override { return log.freeSpace; }

private:
    Log& log;
};

// Storage that keeps one blob per storage mode, as the platform's places do.
class PerModeIO : public IDataManagerIO {
public:
    explicit PerModeIO(std::map<std::int32_t, std::string>& places)
        : places(places)
    {
    }

    // The place is looked up by the mode at the time of the call, so one object serves the store
    // while it moves from mode to mode. A mode not seen before gets an empty entry, which reads as
    // no data.
    bool hasSavedData() override { return !places[DataManager::storageMode()].empty(); }
    void writeBlob(const FileBuffer& blob) override { places[DataManager::storageMode()] = std::string(blob.text()); }
    FileBuffer readBlob() override
    {
        const std::string& stored = places[DataManager::storageMode()];
        FileBuffer buffer;
        buffer.bytes.assign(stored.begin(), stored.end());
        return buffer;
    }

private:
    std::map<std::int32_t, std::string>& places;
};

// Builds a blob independently of the store's own encoder: key, NUL, value, NUL, repeated, then
// optionally zlib, then Base64. Callers pass a std::string with an explicit length, since a plain
// literal would end at its first NUL. For example, "S::k\0v\0" is 4 + 1 + 1 + 1 = 7 bytes.
std::string encodePairs(std::string_view pairs, bool compress)
{
    const std::vector<std::uint8_t> bytes(pairs.begin(), pairs.end());
    return compress ? base64Encode(zlibCompress(bytes)) : base64Encode(bytes);
}

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resets come before the path is set, so the temporary folder is the last path given
        // and no state from an earlier test remains in the store.
        resetFileSystemForTests();
        resetBundleIndexForTests();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        // Uncompressed by default, so that file contents can be compared directly with
        // encodePairs(..., false).
        DataManager::setCompressBlob(false);
    }
    void TearDown() override
    {
        // GoogleTest runs this before the fixture's members are destroyed, so the folder and the
        // log that storage objects refer to still exist while the store is reset.
        DataManager::resetForTests();
        resetFileSystemForTests();
    }

    // Starts the store as the application's creation does.
    void start(bool compress = false)
    {
        // Has to precede creation, because creation already reads and decodes the files.
        DataManager::setCompressBlob(compress);
        DataManager::onApplicationCreated();
    }

    // Shuts the store down and starts a fresh one on the same files.
    void restart(bool compress = false)
    {
        // The running store is ended before its state is dropped. Both the path and the
        // compression setting are then given again, so the new store finds the same files and
        // reads them in the same format.
        DataManager::onApplicationDestroyed();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        start(compress);
    }

    // Starts the store with the recording storage current (mode 0).
    void useRecordingStorage()
    {
        DataManager::setStorageIO(std::make_unique<RecordingIO>(recorded));
        DataManager::onApplicationCreated();
        // Creation ends in the store's own file mode, so mode 0 has to be chosen afterwards;
        // otherwise saves would go to the files and not to the log.
        DataManager::setStorageMode(0);
        // Tests that count writes rely on starting from zero. A failure here leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(recorded.writes.empty());
    }

    TempFolder documents;
    RecordingIO::Log recorded;
};

} // namespace

TEST_F(DataManagerTest, FullKeysDropDoubleColonsFromTheKey)
{
    useRecordingStorage();
    // The full key joins section and key with "::", so the separator may not occur in the key
    // itself. "a::b" in section "S" is stored as "S::ab".
    DataManager::setString("a::b", "v", "S");
    EXPECT_EQ(DataManager::getKeys("S"), (std::vector<std::string> { "ab" }));
    EXPECT_EQ(DataManager::getString("ab", "S"), "v");
}

TEST_F(DataManagerTest, NamedSectionStaysCurrentOnlyWhenNoneWasCurrent)
{
    useRecordingStorage();
    // No section is current yet, so merely reading from a named one makes it current. Once "P" has
    // been set, the same read below leaves the current section alone.
    DataManager::getString("x", DataManager::deviceSection);
    EXPECT_EQ(DataManager::getSection(), DataManager::deviceSection);
    DataManager::setSection("P");
    DataManager::getString("x", DataManager::deviceSection);
    EXPECT_EQ(DataManager::getSection(), "P");
}

TEST_F(DataManagerTest, WritesWhileTheEmptyPlayerIsCurrentAreIgnoredAndNotSaved)
{
    useRecordingStorage();
    DataManager::setSection(DataManager::emptyPlayerSection);
    // No section is named, so this goes to the current one, the empty player, where writes are
    // dropped without an error.
    DataManager::setString("k", "v");
    EXPECT_FALSE(DataManager::hasKey("k"));
    EXPECT_TRUE(recorded.writes.empty());
    // An empty key is dropped as well, even with an ordinary section named.
    DataManager::setString("", "v", "S");
    EXPECT_TRUE(recorded.writes.empty());
}

TEST_F(DataManagerTest, KeysOfASectionWithAndWithoutFilter)
{
    useRecordingStorage();
    DataManager::beginBatch();
    DataManager::setString("a", "1", "S");
    DataManager::setString("ab", "1", "S");
    DataManager::setString("a", "1", "T");
    // Clears the current section so that "x" is stored without a section prefix, which the case
    // with an empty section name looks for.
    DataManager::setSection("");
    DataManager::setString("x", "1");
    DataManager::leaveBatch();
    // The filter matches the start of a key, not any part of it: "a" finds "a" and "ab", while "b"
    // does not find "ab". An empty section name lists only keys without a section, not the keys of
    // all sections.
    const struct {
        const char* section;
        const char* filter;
        std::vector<std::string> keys;
    } cases[] = {
        { "S", "", { "a", "ab" } },
        { "", "", { "x" } },
        { "S", "a", { "a", "ab" } },
        { "S", "b", {} },
        { "T", "", { "a" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataManager::getKeys(c.section, c.filter), c.keys) << c.section << "/" << c.filter;
    }
}

TEST_F(DataManagerTest, RemoveWithPrefixMatchErasesEveryKeyStartingWithTheFullKey)
{
    useRecordingStorage();
    DataManager::beginBatch();
    for (const char* key : { "unit5", "unit5.0.id", "unit50", "xunit5" }) {
        DataManager::setString(key, "v", "S");
    }
    // remove() takes no section, so the current one completes the key to "S::unit5".
    DataManager::setSection("S");
    DataManager::remove("unit5", true);
    DataManager::leaveBatch();
    // The match is on plain text and knows nothing of numbers or dots, so "unit50" goes along with
    // "unit5" and "unit5.0.id". "xunit5" stays because it merely contains the text.
    EXPECT_EQ(DataManager::getKeys("S"), (std::vector<std::string> { "xunit5" }));
}

TEST_F(DataManagerTest, RemoveSectionAndClearSaveEvenInsideABatch)
{
    useRecordingStorage();
    DataManager::beginBatch();
    DataManager::setString("a", "1", "S");
    DataManager::setString("b", "1", "T");
    DataManager::setString("plain", "1");
    DataManager::removeSection("S");
    // The batch is still open, yet removing a section writes at once; the values set before it did
    // not.
    EXPECT_EQ(recorded.writes.size(), 1u);
    EXPECT_FALSE(DataManager::hasKey("a", "S"));
    EXPECT_TRUE(DataManager::hasKey("b", "T"));
    DataManager::setSection("");
    DataManager::removeSection("");
    EXPECT_FALSE(DataManager::hasKey("plain"));
    DataManager::clear();
    // One write each for the two removed sections and for clear().
    EXPECT_EQ(recorded.writes.size(), 3u);
    // A store without pairs encodes to empty text, which is also what a storage place without data
    // holds.
    EXPECT_EQ(recorded.stored, "");
    DataManager::leaveBatch();
}

TEST_F(DataManagerTest, TypedGettersReadTheTextValues)
{
    useRecordingStorage();
    DataManager::setSection("S");
    // Only the empty text, "0" and the word for false read as false here, so "no" is true. Numbers
    // are taken from the start of the text: "12abc" gives 12, text without a leading number gives
    // 0, and the integer of "-3.5" is cut towards zero to -3.
    const struct {
        const char* value;
        bool asBool;
        int asInt;
        double asDouble;
    } cases[] = {
        { "FALSE", false, 0, 0.0 },
        { "no", true, 0, 0.0 },
        { "", false, 0, 0.0 },
        { "0", false, 0, 0.0 },
        { "12abc", true, 12, 12.0 },
        { "-3.5", true, -3, -3.5 },
        { "  7", true, 7, 7.0 },
        { "1", true, 1, 1.0 },
    };
    for (const auto& c : cases) {
        DataManager::setString("k", c.value);
        EXPECT_EQ(DataManager::getBool("k"), c.asBool) << c.value;
        EXPECT_EQ(DataManager::getInt("k"), c.asInt) << c.value;
        EXPECT_EQ(DataManager::getDouble("k"), c.asDouble) << c.value;
    }
    DataManager::setBool("b", true);
    EXPECT_EQ(DataManager::getString("b"), "1");
    DataManager::setInt("i", -42);
    EXPECT_EQ(DataManager::getString("i"), "-42");
    DataManager::setFloat("f", 0.1);
    // Compared exactly, so the stored text needs enough digits to give back the same double.
    EXPECT_EQ(DataManager::getDouble("f"), 0.1);
    std::int32_t out = 0;
    // The value is both returned and written to the argument, and the two must agree.
    EXPECT_EQ(DataManager::getIntInto("i", out), -42);
    EXPECT_EQ(out, -42);
}

TEST_F(DataManagerTest, BlobIsNulTerminatedPairsInBase64)
{
    useRecordingStorage();
    DataManager::setString("a", "b");
    ASSERT_EQ(recorded.writes.size(), 1u);
    // Written out in full to pin the stored format, since a change to it would make existing saves
    // unreadable. The bytes are "a", NUL, "b", NUL: the first three make "YQBi" and the last one
    // makes "AA==". The key has no prefix because no section is current.
    EXPECT_EQ(recorded.writes[0], "YQBiAA==");
}

TEST_F(DataManagerTest, BatchesWriteOnceWhenTheOutermostCloses)
{
    useRecordingStorage();
    DataManager::beginBatch();
    DataManager::beginBatch();
    for (int i = 0; i < 10; ++i) {
        DataManager::setInt("k" + std::to_string(i), i, "S");
    }
    // Depth goes from 2 to 1, so the ten values stay unsaved until the next call brings it to 0.
    DataManager::endBatch(false);
    EXPECT_TRUE(recorded.writes.empty());
    DataManager::endBatch(false);
    EXPECT_EQ(recorded.writes.size(), 1u);
    DataManager::endBatch(false); // depth already 0: saves again
    EXPECT_EQ(recorded.writes.size(), 2u);
    // The extra call must not take the depth below 0, or the next batch would be counted wrongly.
    EXPECT_EQ(DataManager::batchDepth(), 0);
}

TEST_F(DataManagerTest, NothingIsSavedBeforeTheStoreIsRestored)
{
    // The application counts as existing here, so what holds the save back is that creation has
    // not restored the store yet. Saving now would replace earlier data with a store that holds
    // just this one key.
    DataManager::setApplicationHooks({ .exists = [] { return true; } });
    DataManager::setString("early", "1", "S");
    EXPECT_FALSE(documents.exists(DataManager::mainFileName));
    EXPECT_FALSE(documents.exists(DataManager::safetyFileName));
}

TEST_F(DataManagerTest, ValuesSurviveARestartOfTheStore)
{
    start();
    DataManager::setString("name", "Ann", DataManager::playerSection);
    DataManager::setInt("level", 7, "Corvane.Player.Ann");
    EXPECT_TRUE(documents.exists(DataManager::mainFileName));
    // The safety copy exists only while a save is under way or after one that failed; a completed
    // save removes it.
    EXPECT_FALSE(documents.exists(DataManager::safetyFileName));
    EXPECT_EQ(DataManager::storageMode(), DataManager::selfStorageMode);

    restart();
    EXPECT_EQ(DataManager::getString("name", DataManager::playerSection), "Ann");
    EXPECT_EQ(DataManager::getInt("level", "Corvane.Player.Ann"), 7);
}

TEST_F(DataManagerTest, CompressedBlobsSurviveARestart)
{
    start(true);
    DataManager::setString("k", std::string(5000, 'x'), "S");
    // The pair is 5006 bytes, which Base64 alone would turn into 6676 characters. A size below
    // 1000 therefore shows that compression took place.
    EXPECT_LT(documents.read(DataManager::mainFileName).size(), 1000u);
    restart(true);
    EXPECT_EQ(DataManager::getString("k", "S"), std::string(5000, 'x'));
}

TEST_F(DataManagerTest, EmptyMainFileFallsBackToTheSafetyCopy)
{
    documents.write(DataManager::mainFileName, "");
    // The main file exists but is empty. That must count as a failed save and not as a valid empty
    // store, or the safety copy would be ignored.
    documents.write(DataManager::safetyFileName, encodePairs(std::string("S::k\0v\0", 7), false));
    start();
    EXPECT_EQ(DataManager::getString("k", "S"), "v");
}

TEST_F(DataManagerTest, TruncatedOrUndecodableMainFileFallsBackToTheSafetyCopy)
{
    // These 10 bytes give 16 Base64 characters. Cutting 3 leaves 13, which is no multiple of 4.
    // Keeping 8 gives the 6 bytes "S::k\0g", whose value has no terminator. Cutting 4 from the
    // compressed text leaves valid Base64, so there only the incomplete zlib stream shows the
    // damage.
    const std::string good = encodePairs(std::string("S::k\0good\0", 10), false);
    const std::string goodCompressed = encodePairs(std::string("S::k\0good\0", 10), true);
    const struct {
        std::string main;
        bool compress;
    } cases[] = {
        { good.substr(0, good.size() - 3), false }, // not a whole Base64 group
        { good.substr(0, 8), false }, // pairs cut short
        { "not*base64!!", false }, // foreign characters
        { goodCompressed.substr(0, goodCompressed.size() - 4), true }, // zlib stream cut short
    };
    for (const auto& c : cases) {
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        // Both files are in place before start(), which is where the choice between them is made.
        documents.write(DataManager::mainFileName, c.main);
        documents.write(DataManager::safetyFileName, c.compress ? goodCompressed : good);
        start(c.compress);
        EXPECT_EQ(DataManager::getString("k", "S"), "good") << c.main;
    }
}

TEST_F(DataManagerTest, OnlyPairsTheStoreCouldHaveWrittenDecode)
{
    // Keys must be non-empty and unique, and each key and value needs its terminator. Two NULs in
    // a row are therefore fine after a key, where they mean an empty value, but a NUL where a key
    // should begin is refused.
    const struct {
        std::string pairs;
        bool decodes;
    } cases[] = {
        { std::string("a\0b\0", 4), true }, { std::string("a\0\0", 3), true }, // an empty value
        { "", true }, // an empty store
        { std::string(6, '\0'), false }, // "AAAAAAAA": three pairs with empty keys
        { std::string("\0v\0", 3), false }, // an empty key
        { std::string("a\0b\0\0c\0", 7), false }, // an empty key after a good pair
        { std::string("k\0a\0k\0b\0", 8), false }, // a key given twice
        { std::string("a\0b", 3), false }, // a value without its terminator
        { std::string("a\0b\0c\0", 6), false }, // a key without a value
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataManager::decodeBlob(encodePairs(c.pairs, false)).has_value(), c.decodes)
            << encodePairs(c.pairs, false);
    }
    EXPECT_FALSE(DataManager::decodeBlob("AAAAAAAA").has_value());
}

TEST_F(DataManagerTest, AMainFileThatMerelyDecodesNeverWinsOverACompleteSafetyCopy)
{
    const std::string complete = encodePairs(std::string("S::k\0kept\0", 10), false);
    // Each of these is well-formed Base64, so the decoder's characters and lengths give no hint;
    // the pairs inside have to be checked. The long run of "A" shows that size does not make a
    // blob believable either.
    const std::string mains[] = {
        "AAAAAAAA",
        std::string(1 << 20, 'A'),
        encodePairs(std::string("\0v\0", 3), false),
        encodePairs(std::string("S::k\0a\0S::k\0b\0", 14), false),
    };
    for (const std::string& main : mains) {
        SCOPED_TRACE(main.substr(0, 24));
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        documents.write(DataManager::mainFileName, main);
        documents.write(DataManager::safetyFileName, complete);
        start();
        EXPECT_EQ(DataManager::getString("k", "S"), "kept");
        // Forces a save after the fallback. After the restart "k" can be found only if that save
        // was built from the safety copy's data.
        DataManager::setString("other", "1", "S");
        restart();
        EXPECT_EQ(DataManager::getString("k", "S"), "kept") << "the next save kept the saved keys";
        DataManager::onApplicationDestroyed();
    }
}

TEST_F(DataManagerTest, AKeyOfOnlyDoubleColonsIsIgnored)
{
    start();
    // Dropping the colons leaves an empty key. If it were stored, decodeBlob() would refuse the
    // whole blob on the next start and "k" would be lost with it.
    DataManager::setString("::", "v");
    DataManager::setString("k", "v");
    EXPECT_TRUE(DataManager::decodeBlob(documents.read(DataManager::mainFileName)).has_value());
    EXPECT_EQ(DataManager::getKeys(""), std::vector<std::string> { "k" });
}

TEST_F(DataManagerTest, ADamagedBlobInOnePlaceDoesNotHideAGoodBlobInAnother)
{
    std::map<std::int32_t, std::string> places;
    // The "!" is no Base64 character, so mode 0 has data that cannot be decoded. The search has to
    // go on to mode 3 and not stop at the first place that reports data.
    places[0] = "garbage!";
    places[3] = encodePairs(std::string("S::k\0kept\0", 10), false);
    DataManager::setStorageIO(std::make_unique<PerModeIO>(places));
    DataManager::onApplicationCreated();
    EXPECT_EQ(DataManager::getString("k", "S"), "kept");
    EXPECT_EQ(documents.read(DataManager::mainFileName), places[3]) << "moved into the store's own files";
}

TEST_F(DataManagerTest, SavesReplaceTheBlobFilesInsteadOfWritingIntoThem)
{
    start();
    DataManager::setString("k", "old", "S");
    const std::string old = documents.read(DataManager::mainFileName);
    // A second name for the old file: a write into the file itself would change it too.
    ASSERT_EQ(::link(documents.path(DataManager::mainFileName).c_str(), documents.path("old-link").c_str()), 0);
    DataManager::setString("k", "new", "S");
    // The link still shows the old bytes, so "data.pm" now names a different file. Putting a
    // finished file in place of the old one means that an interrupted save cannot leave a
    // half-written main file.
    EXPECT_EQ(documents.read("old-link"), old);
    EXPECT_NE(documents.read(DataManager::mainFileName), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // Also shows that the save leaves neither a temporary file nor a safety copy behind.
    EXPECT_EQ(names, (std::vector<std::string> { DataManager::mainFileName, "old-link" }));
}

TEST_F(DataManagerTest, UndecodableBlobLeavesTheStoreAndBothFilesAsTheyWere)
{
    start();
    DataManager::setString("k", "kept", "S");
    const std::string before = documents.read(DataManager::mainFileName);
    const std::string bad = "@@@@";
    // "@" is no Base64 character, so decoding fails. The last argument asks for the blob to be
    // written first, but it has to be decoded before any file or value is touched.
    EXPECT_FALSE(DataManager::loadBlob(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size(), true));
    EXPECT_EQ(DataManager::getString("k", "S"), "kept");
    EXPECT_EQ(documents.read(DataManager::mainFileName), before);
    EXPECT_FALSE(documents.exists(DataManager::safetyFileName));
}

TEST_F(DataManagerTest, DamagedMainFileWithoutSafetyCopyIsNotOverwrittenAtStartUp)
{
    documents.write(DataManager::mainFileName, "damaged*");
    start();
    EXPECT_TRUE(DataManager::getKeys("S").empty());
    // Start-up found nothing it could read, and must not save the resulting empty store over the
    // file.
    EXPECT_EQ(documents.read(DataManager::mainFileName), "damaged*");
    DataManager::setString("k", "new", "S");
    // The first real save needs the main file's name, so the unreadable content is kept under
    // another name and can still be examined or recovered.
    EXPECT_EQ(documents.read("data.pm.damaged"), "damaged*");
}

TEST_F(DataManagerTest, UnwritableMainFileLeavesTheSafetyCopyForTheNextStart)
{
    start();
    DataManager::setString("k", "old", "S");
    // A folder in place of "data.pm" cannot be opened for writing.
    std::filesystem::remove(documents.path(DataManager::mainFileName));
    std::filesystem::create_directory(documents.path(DataManager::mainFileName));
    DataManager::setString("k", "new", "S");
    // The safety copy is written before the main file and removed only once the main file is
    // complete. Here that second step fails, so the copy stays and holds "new" for the next start.
    EXPECT_TRUE(documents.exists(DataManager::safetyFileName));
    EXPECT_FALSE(documents.exists(DataManager::mainFileName));
    restart();
    EXPECT_EQ(DataManager::getString("k", "S"), "new");
}

TEST_F(DataManagerTest, NoFreeSpaceLeavesBothFilesUntouched)
{
    start();
    DataManager::setString("k", "old", "S");
    const std::string before = documents.read(DataManager::mainFileName);
    // The mode is not changed, so the blob still belongs in the files; the object is put in for
    // its answer about free space.
    DataManager::setStorageIO(std::make_unique<RecordingIO>(recorded));
    recorded.freeSpace = false;
    DataManager::setString("k", "new", "S");
    EXPECT_EQ(documents.read(DataManager::mainFileName), before);
    // The space check comes before the first write of a save, so not even a safety copy is begun.
    EXPECT_FALSE(documents.exists(DataManager::safetyFileName));
}

TEST_F(DataManagerTest, AsynchronousSavesAreWrittenByTheWriterThread)
{
    start();
    DataManager::beginBatch();
    DataManager::setString("k", "async", "S");
    // The argument true hands the save to the writer thread, so the file may not be written yet
    // when this returns.
    DataManager::endBatch(true);
    DataManager::waitForWriter();
    restart();
    EXPECT_EQ(DataManager::getString("k", "S"), "async");
}

TEST_F(DataManagerTest, ManyAsynchronousSavesEndWithTheLastState)
{
    start();
    for (int i = 0; i < 50; ++i) {
        DataManager::beginBatch();
        DataManager::setInt("n", i, "S");
        DataManager::endBatch(true);
    }
    // There is deliberately no waitForWriter() here: saved data must be reported even while saves
    // are queued, and the shutdown in restart() must not lose the last of them.
    EXPECT_TRUE(DataManager::hasSavedData());
    restart();
    // An older queued state written after the newest one would show up here as a number below 49.
    EXPECT_EQ(DataManager::getInt("n", "S"), 49);
}

TEST_F(DataManagerTest, SavesFromConcurrentThreadsAreNotDropped)
{
    start();
    auto writer = [](const char* prefix) {
        for (int i = 0; i < 100; ++i) {
            DataManager::setInt(std::string(prefix) + std::to_string(i), i, "S");
        }
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    restart();
    // The two prefixes give 2 * 100 different keys, each set with its own save and without a
    // batch. Reading them after a restart shows that the file, not just the memory, holds the
    // changes of both threads.
    EXPECT_EQ(DataManager::getKeys("S").size(), 200u);
}

TEST_F(DataManagerTest, ApplicationDataIsStoredBeforeEverySaveAndRestoredAtStartUp)
{
    std::string restored;
    DataManagerApplicationHooks hooks;
    hooks.serializeApplicationData = [] { return std::string("app-state"); };
    hooks.deserializeApplicationData = [&restored](const std::string& text) { restored = text; };
    DataManager::setApplicationHooks(hooks);
    start();
    DataManager::setString("k", "v", "S");
    DataManager::onApplicationDestroyed();
    // Done step by step instead of with restart(), because the hooks have to be set again between
    // the reset and the creation that calls them.
    DataManager::resetForTests();
    setDocumentsPath(documents.path());
    DataManager::setCompressBlob(false);
    DataManager::setApplicationHooks(hooks);
    DataManager::onApplicationCreated();
    EXPECT_EQ(restored, "app-state");
}

TEST_F(DataManagerTest, SavesStopWhenTheApplicationQuitsOrIsDestroyed)
{
    bool quitting = false;
    DataManager::setApplicationHooks({ .isQuitting = [&quitting] { return quitting; } });
    start();
    DataManager::setString("k", "1", "S");
    quitting = true;
    DataManager::setString("k", "2", "S");
    // Switched back so that the next value is held back by the destruction alone and not by the
    // quitting flag.
    quitting = false;
    DataManager::onApplicationDestroyed();
    DataManager::setString("k", "3", "S");
    DataManager::resetForTests();
    setDocumentsPath(documents.path());
    start();
    // Neither "2" nor "3" may reach the file, so destroying the store must not write a last save
    // of its own either.
    EXPECT_EQ(DataManager::getString("k", "S"), "1");
}

TEST_F(DataManagerTest, StartUpMigratesABlobKeptByThePlatformStorageIntoTheFiles)
{
    // The data lies only in the storage object, as the documents folder has no files yet. Start-up
    // has to find it there, write it to the main file and continue in file mode.
    recorded.stored = encodePairs(std::string("S::k\0migrated\0", 14), false);
    DataManager::setStorageIO(std::make_unique<RecordingIO>(recorded));
    DataManager::onApplicationCreated();
    EXPECT_EQ(DataManager::getString("k", "S"), "migrated");
    EXPECT_EQ(DataManager::storageMode(), DataManager::selfStorageMode);
    EXPECT_EQ(documents.read(DataManager::mainFileName), recorded.stored);
}

TEST_F(DataManagerTest, SwitchingToAModeWithoutDataWritesItThereBeforeClearingTheOldOne)
{
    DataManager::setStorageIO(std::make_unique<RecordingIO>(recorded));
    recorded.stored = encodePairs(std::string("S::k\0v\0", 7), false);
    // No creation step has run; switching the mode is enough to load what the new place holds.
    DataManager::setStorageMode(2); // reads the platform storage
    EXPECT_EQ(DataManager::getString("k", "S"), "v");
    const std::string kept = recorded.stored;
    DataManager::setStorageMode(DataManager::selfStorageMode);
    // The new mode has no data, so the store's values are carried over to it. Because this happens
    // before the old place is cleared, at least one place holds the blob at each moment.
    EXPECT_EQ(documents.read(DataManager::mainFileName), kept);
    ASSERT_FALSE(recorded.writes.empty());
    EXPECT_EQ(recorded.writes.back(), ""); // the old mode cleared after the new one holds it
    EXPECT_EQ(DataManager::getString("k", "S"), "v");
}

TEST_F(DataManagerTest, BuiltInStorageKeepsTheBlobInTheFilesForModesZeroThreeAndFour)
{
    for (std::int32_t mode : { 0, 3, 4 }) {
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        DataManager::setCompressBlob(false);
        // Removes the blob of the previous mode, so each pass has to write its own.
        std::filesystem::remove(documents.path(DataManager::mainFileName));
        DataManager::onApplicationCreated();
        DataManager::setStorageMode(mode);
        DataManager::setString("k", "m" + std::to_string(mode), "S");
        EXPECT_TRUE(DataManager::hasSavedData());
        const FileBuffer blob = DataManager::readSaveBlob();
        // The expected bytes are joined from parts to keep the NULs: for mode 3 they are "S::k",
        // NUL, "m3", NUL.
        EXPECT_EQ(
            blob.text(), encodePairs(std::string("S::k\0m", 6) + std::to_string(mode) + std::string(1, '\0'), false));
    }
}

TEST_F(DataManagerTest, KeychainIntegersPersistInAnOwnerOnlyFile)
{
    DataManager::setKeychainInt("coins", 1234);
    EXPECT_EQ(DataManager::getKeychainInt("coins"), 1234);
    EXPECT_EQ(DataManager::getKeychainInt("absent"), 0);
    struct stat status { };
    ASSERT_EQ(::stat(documents.path(DataManagerFileIO::keychainFileName).c_str(), &status), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner and
    // nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    DataManager::storageIO().deleteKeychainItem("coins");
    // Read as text although it was set as an integer: both use the same item, and a deleted item
    // reads as empty.
    EXPECT_EQ(DataManager::getKeychainString("coins"), "");
}

TEST_F(DataManagerTest, DocumentFilesAreWrittenReadAndErased)
{
    // The length is explicit because of the NUL in the middle; reading has to return all 3 bytes
    // and not stop at it.
    EXPECT_TRUE(DataManager::writeFileString("save1.dat", std::string("a\0b", 3), false, false));
    EXPECT_EQ(DataManager::readFile("save1.dat", false), std::string("a\0b", 3));
    EXPECT_EQ(DataManager::readFileBytes("save1.dat").length(), 3);
    EXPECT_TRUE(DataManager::fileExists("save1.dat"));
    // The file functions accept a full path as well as a name relative to the documents folder,
    // and both reach the same file.
    EXPECT_TRUE(DataManager::fileExists(documents.path("save1.dat")));
    EXPECT_EQ(DataManager::readFile(documents.path("save1.dat"), false), std::string("a\0b", 3));
    EXPECT_EQ(DataManager::readFileBytes(documents.path("save1.dat")).length(), 3);
    EXPECT_TRUE(DataManager::eraseFile("save1.dat", false));
    // Erasing reports whether there was a file, so the second call returns false.
    EXPECT_FALSE(DataManager::eraseFile("save1.dat", false));
    EXPECT_EQ(DataManager::readFile("save1.dat", false), "");
    EXPECT_FALSE(DataManager::readFileBytes("save1.dat").hasData());
    // Folders named inside a file name are not created, so the write fails and reports it.
    EXPECT_FALSE(DataManager::writeFileString("no/folder/x", "t", false, false));
}

TEST_F(DataManagerTest, DataFolderIsCreatedOnFirstWrite)
{
    // Neither "nested" nor "data" exists, so the save has to create both levels.
    setDocumentsPath(documents.path("nested/data"));
    start();
    DataManager::setString("k", "v", "S");
    EXPECT_TRUE(documents.exists("nested/data/data.pm"));
}

TEST_F(DataManagerTest, GlobalEventsFourAndFiveStartAndStopTheStore)
{
    GlobalEvents::resetForTests();
    documents.write(DataManager::mainFileName, encodePairs(std::string("S::k\0v\0", 7), false));
    // The store has to be listening even after the event system was reset, as nothing in this test
    // registers it.
    ASSERT_TRUE(GlobalEvents::hasEventListener(GlobalEvent::applicationCreated));
    GlobalEvents::dispatch(GlobalEvent::applicationCreated);
    EXPECT_EQ(DataManager::storageMode(), DataManager::selfStorageMode);
    EXPECT_EQ(DataManager::getString("k", "S"), "v");
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    // Teardown also empties the values in memory; the file is left for the next start.
    EXPECT_FALSE(DataManager::hasKey("k", "S"));
    GlobalEvents::resetForTests();
}

TEST_F(DataManagerTest, ObjectsSaveToAndLoadFromTheCurrentSection)
{
    start();
    DataManager::setSection("Corvane.Player.Ann");
    Object profile;
    std::int32_t gold = 12;
    profile.bindIntProperty("gold", &gold, 12, true);
    profile.saveToStore("profile");
    EXPECT_TRUE(DataManager::hasKey("profile", "Corvane.Player.Ann"));
    restart();
    // The current section is not part of what this test saved, so it is chosen again before
    // loading.
    DataManager::setSection("Corvane.Player.Ann");
    // Changed so that the 12 expected below cannot be left over from before the restart.
    gold = 0;
    profile.loadFromStore("profile");
    EXPECT_EQ(gold, 12);
}

TEST_F(DataManagerTest, CloudPlugInHearsWhichFilesAreSynchronised)
{
    std::vector<std::string> heard;
    DataManager::setCloudHooks({
        .addSyncedFile = [&heard](const std::string& name) { heard.push_back("add " + name); },
        .removeSyncedFile = [&heard](const std::string& name) { heard.push_back("remove " + name); },
        .eraseFileFromCloud = [&heard](const std::string& name) { heard.push_back("erase " + name); },
    });
    // The third argument says whether the file is synchronised: true announces it as added, false
    // as removed. Reading with true announces it again, which is why "add game.dat" is expected
    // twice.
    DataManager::writeFileString("game.dat", "x", true, false);
    DataManager::writeFileString("local.dat", "x", false, false);
    DataManager::readFile("game.dat", true);
    DataManager::eraseFile("game.dat", true);
    EXPECT_EQ(
        heard, (std::vector<std::string> { "add game.dat", "remove local.dat", "add game.dat", "erase game.dat" }));
}

TEST_F(DataManagerTest, SafetyCopyHoldingTheOnlyGoodDataIsNeverWrittenOver)
{
    const std::string good = encodePairs(std::string("S::k\0good\0", 10), false);
    // The main file is empty, damaged or, for nullptr, absent. The list type is spelled out
    // because a null pointer and string literals together give no common type to deduce.
    for (const char* main : std::initializer_list<const char*> { "", "truncated", nullptr }) {
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        // The previous pass ended with a complete main file, which would otherwise take the place
        // of the absent one.
        std::filesystem::remove(documents.path(DataManager::mainFileName));
        if (main != nullptr) {
            documents.write(DataManager::mainFileName, main);
        }
        documents.write(DataManager::safetyFileName, good);
        start();
        ASSERT_EQ(DataManager::getString("k", "S"), "good");
        // A save that cannot write leaves a complete copy behind.
        DataManager::setStorageIO(std::make_unique<RecordingIO>(recorded));
        recorded.freeSpace = false;
        DataManager::setString("k", "lost", "S");
        // Either file may hold the good data, since start-up is free to restore the main file from
        // the copy. What counts is that a failed save never leaves both without it.
        const bool mainGood = documents.read(DataManager::mainFileName) == good;
        const bool safetyGood = documents.read(DataManager::safetyFileName) == good;
        EXPECT_TRUE(mainGood || safetyGood) << (main != nullptr ? main : "(no main file)");
        recorded.freeSpace = true;
        DataManager::setString("k", "new", "S");
        EXPECT_EQ(documents.read(DataManager::mainFileName), encodePairs(std::string("S::k\0new\0", 9), false));
        // With space available again the save runs to its end, so the safety copy is no longer
        // needed.
        EXPECT_FALSE(documents.exists(DataManager::safetyFileName));
    }
}

TEST_F(DataManagerTest, WriterThreadAnnouncesTheEndOfItsQueue)
{
    start();
    // Static because the listener is a plain static function that cannot capture a local variable,
    // and atomic because the writer thread may be the one that changes it.
    static std::atomic<int> finished { 0 };
    // A static keeps its value when the test is repeated in the same process, so it is set back
    // here.
    finished = 0;
    struct Listener {
        static void onWriterFinished(Event*) { ++finished; }
    };
    DataManager::eventDispatcher()->addEventListener(0, Functor(&Listener::onWriterFinished));
    DataManager::beginBatch();
    DataManager::setString("k", "v", "S");
    DataManager::endBatch(true);
    DataManager::waitForWriter();
    // waitForWriter() may return only after the listener has been called, and one emptied queue
    // gives exactly one announcement.
    EXPECT_EQ(finished.load(), 1);
}

TEST_F(DataManagerTest, NulBytesInsideKeysOrValuesCannotShiftTheStoredPairs)
{
    start();
    // The value is cut at its NUL. Stored whole, the pairs would be read as "S::a" = "x", then "y"
    // = "S::b", then "2" as a key without a value, and the blob would be refused.
    DataManager::setString("a", std::string("x\0y", 3), "S");
    DataManager::setString("b", "2", "S");
    restart();
    EXPECT_EQ(DataManager::getString("a", "S"), "x");
    EXPECT_EQ(DataManager::getString("b", "S"), "2");
}

TEST_F(DataManagerTest, MainFileCutAtAPairBoundaryByACrashYieldsToTheCompleteSafetyCopy)
{
    // Nine bytes make three whole Base64 groups, so "data.pm" cut after the first pair is
    // well-formed Base64 of complete pairs: only its being a prefix of "~data.pm" shows the
    // cut.
    const std::string pairs("S::abc\0v\0"
                            "S::d\0w\0",
        16);
    const std::string complete = encodePairs(pairs, false);
    // Twelve characters are the 9 bytes of "S::abc", NUL, "v", NUL, so the second pair is missing
    // without a trace in the main file itself.
    const std::string cut = complete.substr(0, 12);
    ASSERT_EQ(cut, encodePairs(pairs.substr(0, 9), false));
    documents.write(DataManager::mainFileName, cut);
    documents.write(DataManager::safetyFileName, complete);
    start();
    EXPECT_EQ(DataManager::getString("abc", "S"), "v");
    EXPECT_EQ(DataManager::getString("d", "S"), "w");
    // The next save must not write over the only complete copy first: when it cannot write
    // "data.pm", a complete copy is still on disk.
    DataManager::setStorageIO(std::make_unique<RecordingIO>(recorded));
    recorded.freeSpace = false;
    DataManager::setString("e", "x", "S");
    EXPECT_TRUE(documents.read(DataManager::mainFileName) == complete
        || documents.read(DataManager::safetyFileName) == complete);
    recorded.freeSpace = true;
    // The same value as in the save that could not write. It has to reach the file now, even if
    // the value in memory does not change.
    DataManager::setString("e", "x", "S");
    restart();
    EXPECT_EQ(DataManager::getString("d", "S"), "w");
    EXPECT_EQ(DataManager::getString("e", "S"), "x");
}

TEST_F(DataManagerTest, SafetyCopyCutByACrashWhileItWasWrittenLeavesTheMainFileInCharge)
{
    // "~data.pm" cut while being written: "data.pm" still holds the last complete save.
    const std::string old = encodePairs(std::string("S::k\0old\0", 9), false);
    const std::string newer = encodePairs(std::string("S::k\0new\0S::l\0v\0", 16), false);
    documents.write(DataManager::mainFileName, old);
    // Eight characters are the 6 bytes "S::k\0n", a value without its terminator. The copy does
    // not decode, so it must not be preferred although it belongs to the newer save.
    documents.write(DataManager::safetyFileName, newer.substr(0, 8));
    start();
    EXPECT_EQ(DataManager::getString("k", "S"), "old");
}

TEST_F(DataManagerTest, BlobLoadedWithWriteFirstIsNotOverwrittenByAnOlderQueuedSave)
{
    // Storage whose writes take a while, so an asynchronous save is still being written.
    class SlowIO : public RecordingIO {
    public:
        using RecordingIO::RecordingIO;
        void writeBlob(const FileBuffer& blob) override
        {
            // The pause comes before the write is recorded, so the old blob can still be on its
            // way when the new one is loaded.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            RecordingIO::writeBlob(blob);
        }
    };
    DataManager::setStorageIO(std::make_unique<SlowIO>(recorded));
    DataManager::onApplicationCreated();
    // In mode 0 the blob goes to the storage object; in file mode the slow write would not be
    // used.
    DataManager::setStorageMode(0);
    DataManager::beginBatch();
    DataManager::setString("k", "old", "S");
    DataManager::endBatch(true);
    const std::string newer = encodePairs(std::string("S::k\0new\0", 9), false);
    // Loading with write first has to be ordered after the save already begun. Otherwise "old"
    // would finish last and replace the loaded blob in storage, while the memory already holds
    // "new".
    ASSERT_TRUE(DataManager::loadBlob(reinterpret_cast<const std::uint8_t*>(newer.data()), newer.size(), true));
    // Lets a late write land before the check, so that it cannot go unnoticed.
    DataManager::waitForWriter();
    EXPECT_EQ(recorded.stored, newer);
    EXPECT_EQ(DataManager::getString("k", "S"), "new");
}
