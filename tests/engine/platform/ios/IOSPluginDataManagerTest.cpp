/*
 * Checks how the storage object keeps the save blob in a main file, a copy file and the user
 * defaults, depending on the storage mode, and how it keeps secure values. Most tests set a mode,
 * write or damage the files directly, and then look at what readBlob() returns or what the files
 * contain. The later tests use blobs that really decode, because the reader then judges which
 * source is whole. Several tests build a second object over the same folder to prove that a value
 * came from disk.
 */
#include "engine/platform/ios/IOSPluginDataManager.h"

#include "engine/core/Threads.h"
#include "engine/resources/BundleIndex.h"
#include "engine/text/Text.h"
#include "engine/ui/TopLayer.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

FileBuffer bufferOf(std::string_view text)
{
    FileBuffer buffer;
    buffer.bytes.assign(text.begin(), text.end());
    return buffer;
}

// A missing file gives an empty string, the same as an empty file, so tests that care about the
// difference ask the file system.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class IOSPluginDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        // A folder of its own: the save store's built-in storage writes to the documents
        // folder when an application is constructed.
        folder = testDataFolder() + "/io/";
        std::filesystem::create_directories(folder);
        io = std::make_unique<IOSPluginDataManager>(folder);
    }
    void TearDown() override
    {
        io.reset();
        resetPlatformForTests();
    }

    void mode(int value) { DataManager::setStorageMode(value); }

    std::string folder;
    std::unique_ptr<IOSPluginDataManager> io;
};

TEST_F(IOSPluginDataManagerTest, AStoreInModeZeroLeavesIdenticalMainAndCopyFiles)
{
    mode(0);
    EXPECT_FALSE(io->hasSavedData());
    io->writeBlob(bufferOf("blob-1"));
    EXPECT_EQ(fileText(io->mainFilePath()), "blob-1");
    EXPECT_EQ(fileText(io->copyFilePath()), "blob-1");
    EXPECT_TRUE(io->hasSavedData());
    EXPECT_EQ(io->readBlob().text(), "blob-1");
}

TEST_F(IOSPluginDataManagerTest, AnEmptyMainFileReadsTheCopy)
{
    mode(0);
    // Opening the stream creates the file, so the main file exists here but has no bytes.
    std::ofstream(io->mainFilePath(), std::ios::binary).flush();
    std::ofstream(io->copyFilePath(), std::ios::binary) << "copy";
    EXPECT_EQ(io->readBlob().text(), "copy");
}

TEST_F(IOSPluginDataManagerTest, StoringNothingDeletesBothFilesInModeZeroOnly)
{
    mode(0);
    io->writeBlob(bufferOf("x"));
    io->writeBlob(FileBuffer {});
    EXPECT_FALSE(io->hasSavedData());
    // In modes 3 and 4 an empty store is ignored and the earlier blob \"y\" stays in the main
    // file.
    for (int m : { 3, 4 }) {
        mode(m);
        io->writeBlob(bufferOf("y"));
        io->writeBlob(FileBuffer {});
        EXPECT_EQ(fileText(io->mainFilePath()), "y") << m;
    }
}

TEST_F(IOSPluginDataManagerTest, ModeThreeFallsBackToTheUserDefaults)
{
    mode(2);
    io->writeBlob(bufferOf("defaults"));
    EXPECT_FALSE(std::filesystem::exists(io->mainFilePath())) << "mode 2 writes no files";
    // No file exists at this point, so the text can come from nowhere but the user defaults
    // written in mode 2.
    mode(3);
    EXPECT_EQ(io->readBlob().text(), "defaults");
    EXPECT_TRUE(io->hasSavedData());
    // Storing nothing in mode 2 clears the user defaults, which leaves mode 3 without a source.
    // Mode 1 after that neither stores nor reads.
    mode(2);
    io->writeBlob(FileBuffer {});
    mode(3);
    EXPECT_FALSE(io->readBlob().hasData());
    mode(1);
    io->writeBlob(bufferOf("nothing"));
    EXPECT_FALSE(io->readBlob().hasData());
}

TEST_F(IOSPluginDataManagerTest, NothingIsStoredWhileTheApplicationIsPaused)
{
    CorvaneApplication app;
    mode(0);
    // A blob handed over during the pause is refused, and the store works again once the
    // application resumes.
    app.onPause();
    io->writeBlob(bufferOf("paused"));
    EXPECT_FALSE(io->hasSavedData());
    app.onResume();
    io->writeBlob(bufferOf("resumed"));
    EXPECT_TRUE(io->hasSavedData());
}

TEST_F(IOSPluginDataManagerTest, TooLittleFreeSpaceRefusesTheStore)
{
    mode(0);
    // The stub reports 10 free bytes, less than the 23 of the blob below. A negative answer means
    // that the free space is not known and does not block the store.
    io->freeBytes = [](const std::string&) { return 10.0; };
    EXPECT_FALSE(io->hasFreeSpace(4096.0f));
    io->writeBlob(bufferOf("too large for ten bytes"));
    EXPECT_FALSE(io->hasSavedData());
    io->freeBytes = [](const std::string&) { return -1.0; };
    EXPECT_TRUE(io->hasFreeSpace(4096.0f)) << "an unknown volume has room";
}

// A top layer that records its sticky messages and the thread that showed each.
struct MessageLayer : TopLayer {
    UIWidget* showStickyMessage(const std::string& text, int value, int level, float seconds) override
    {
        // Text, value, level and seconds are joined into one string so that a single comparison
        // covers them all; the seconds lose their fraction.
        shown.push_back(text + "|" + std::to_string(value) + "|" + std::to_string(level) + "|"
            + std::to_string(static_cast<int>(seconds)));
        threads.push_back(std::this_thread::get_id());
        return nullptr;
    }
    std::vector<std::string> shown;
    std::vector<std::thread::id> threads;
};

TEST_F(IOSPluginDataManagerTest, AFullDiskShowsTheStorageErrorOnTheGameThreadInTheCurrentLanguage)
{
    static constexpr int french = 4;
    TempFolder resources;
    resources.write(
        "corvane_strings_v7_fr.csv", "k,x,t\nerror_generic,x,Erreur !\nlabel_megabytes_abbreviation,x,Mo\n");
    setBundlePath(resources.path());
    Text::resetForTests();
    // Language 0 uses the built-in texts and the French one reads the file written above, so both
    // must count as available.
    Text::hooks().isLanguageAvailable = [](int index) { return index == 0 || index == french; };
    Text::initialize(std::make_unique<Text>());
    MessageLayer layer;
    CorvaneApplication::setTopLayerForTests(&layer);
    registerGameThread();
    io->freeBytes = [](const std::string&) { return 10.0; };
    for (const int language : { 0, french }) {
        Text::setLanguageIndex(language);
        // Starts as true, so that false can come only from the call on the writer thread.
        bool answer = true;
        const std::size_t before = layer.shown.size();
        std::thread writer([&] { answer = io->hasFreeSpace(4096.0f); });
        // Joining first makes it certain that the writer is done before the layer's list is read
        // here. The message waits as a job until runThreadJobs.
        writer.join();
        EXPECT_FALSE(answer) << "the store hears at once that there is no room";
        EXPECT_EQ(layer.shown.size(), before) << "nothing is shown from the writer thread";
        runThreadJobs(GAME_THREAD_JOBS);
    }
    EXPECT_EQ(layer.shown, (std::vector<std::string> { "Error! mb|-1|-1|2", "Erreur ! Mo|-1|-1|2" }));
    EXPECT_EQ(layer.threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
    layer.shown.clear();
    // The layer is a local object, so it is taken out of the application before it goes out of
    // scope.
    CorvaneApplication::setTopLayerForTests(nullptr);
    Text::resetForTests();
    resetFileSystemForTests();
}

TEST_F(IOSPluginDataManagerTest, SecureValuesKeepTheLastValueOfAKey)
{
    // The old content shows that reading an unknown key empties the string instead of leaving it
    // alone.
    std::string value = "stale";
    io->getKeychainString("never", value);
    EXPECT_EQ(value, "");
    io->setKeychainString("key", "first");
    io->setKeychainString("key", "second");
    // A new object over the same folder must find the value on disk. After the deletion io is
    // rebuilt for the same reason.
    IOSPluginDataManager again(folder);
    again.getKeychainString("key", value);
    EXPECT_EQ(value, "second");
    again.deleteKeychainItem("key");
    io = std::make_unique<IOSPluginDataManager>(folder);
    io->getKeychainString("key", value);
    EXPECT_EQ(value, "");
}

} // namespace

// Blobs of the save store without compression: pairs "ke"="va", "k2"="w" and "k"="new".
constexpr std::string_view twoPairs = "a2UAdmEAazIAdwA=";
// The first pair takes 2 + 1 + 2 + 1 = 6 bytes, which is 8 characters without padding, so the cut
// text still decodes and merely lacks a pair.
constexpr std::string_view firstPairOnly = "a2UAdmEA"; // twoPairs cut at a pair boundary
constexpr std::string_view newer = "awBuZXcA";

class IOSPluginDataManagerDecodeTest : public IOSPluginDataManagerTest {
protected:
    void SetUp() override
    {
        IOSPluginDataManagerTest::SetUp();
        DataManager::setCompressBlob(false);
    }
    void TearDown() override
    {
        // The setting is static and would otherwise carry over into later tests.
        DataManager::setCompressBlob(true);
        IOSPluginDataManagerTest::TearDown();
    }
    void writeText(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(IOSPluginDataManagerDecodeTest, AMainFileThatDoesNotDecodeReadsTheCopyAndIsKeptAside)
{
    for (int m : { 0, 3 }) {
        mode(m);
        writeText(io->mainFilePath(), "garbage!");
        writeText(io->copyFilePath(), twoPairs);
        EXPECT_EQ(io->readBlob().text(), twoPairs) << m;
        // Now neither file decodes and the user defaults are empty, so the main file's bytes are
        // handed back unchanged, and a copy of them is kept beside it.
        writeText(io->copyFilePath(), "also garbage");
        EXPECT_EQ(io->readBlob().text(), "garbage!") << "nothing decodes: the main file as it is, mode " << m;
        EXPECT_EQ(fileText(io->mainFilePath() + ".damaged"), "garbage!") << m;
    }
}

TEST_F(IOSPluginDataManagerDecodeTest, AMainFileCutWhileBeingWrittenReadsTheCompleteCopy)
{
    mode(0);
    // Both files decode here, so taking the first one that decodes would silently lose the pair
    // \"k2\".
    writeText(io->mainFilePath(), firstPairOnly);
    writeText(io->copyFilePath(), twoPairs);
    EXPECT_EQ(io->readBlob().text(), twoPairs);
}

TEST_F(IOSPluginDataManagerDecodeTest, ModeThreeReadsTheUserDefaultsWhenNoFileDecodes)
{
    mode(2);
    io->writeBlob(bufferOf(twoPairs));
    mode(3);
    writeText(io->mainFilePath(), "garbage!");
    // The main file is damaged and there is no copy file, which leaves the user defaults.
    EXPECT_EQ(io->readBlob().text(), twoPairs);
}

TEST_F(IOSPluginDataManagerDecodeTest, AStoreNeverWritesOverTheOnlyCompleteCopy)
{
    mode(0);
    writeText(io->mainFilePath(), "cut");
    writeText(io->copyFilePath(), twoPairs);
    // The complete copy becomes the main file before the copy file is written over, even
    // when the store then stops for lack of space.
    io->freeBytes = [](const std::string&) { return 10.0; };
    // The blob has 8 characters, yet 10 free bytes stop the store, so the check asks for more room
    // than the blob itself takes.
    io->writeBlob(bufferOf(newer));
    EXPECT_EQ(fileText(io->mainFilePath()), twoPairs);
    // The copy was moved into the main file's place, not duplicated, so one whole blob exists
    // throughout.
    EXPECT_FALSE(std::filesystem::exists(io->copyFilePath()));
    io->freeBytes = [](const std::string&) { return 1.0e9; };
    io->writeBlob(bufferOf(newer));
    EXPECT_EQ(fileText(io->mainFilePath()), newer);
    EXPECT_EQ(fileText(io->copyFilePath()), newer);
}

TEST_F(IOSPluginDataManagerDecodeTest, ADirectoryInPlaceOfAFileIsAFailedReadNeverACrash)
{
    // A non-empty directory where the main file should be.
    mode(0);
    // A directory with something in it cannot simply be removed or replaced by a rename, so the
    // main file stays unusable for the whole first half.
    std::filesystem::create_directories(io->mainFilePath() + "/inside");
    EXPECT_FALSE(io->readBlob().hasData());
    io->writeBlob(bufferOf(twoPairs));
    EXPECT_TRUE(std::filesystem::is_directory(io->mainFilePath() + "/inside"));
    EXPECT_EQ(fileText(io->copyFilePath()), twoPairs) << "the copy holds the blob";
    EXPECT_EQ(io->readBlob().text(), twoPairs);
    // An empty store deletes the files in mode 0, but it must not take the directory's contents
    // with it.
    io->writeBlob(FileBuffer {});
    EXPECT_TRUE(std::filesystem::is_directory(io->mainFilePath() + "/inside"));

    // Directories where the user defaults and the keychain should be.
    std::filesystem::remove_all(io->mainFilePath());
    std::filesystem::create_directories(folder + "user_defaults.kv/inside");
    std::filesystem::create_directories(folder + "keychain.kv/inside");
    // Rebuilt so that the constructor, too, meets directories in place of its files.
    io = std::make_unique<IOSPluginDataManager>(folder);
    mode(3);
    EXPECT_FALSE(io->readBlob().hasData());
    io->writeBlob(bufferOf(newer));
    EXPECT_EQ(fileText(io->mainFilePath()), newer) << "the files are written all the same";
    std::string value = "stale";
    io->setKeychainString("key", "v");
    // The value could not be saved, and a fresh object reports it as absent.
    IOSPluginDataManager(folder).getKeychainString("key", value);
    EXPECT_EQ(value, "");
}

TEST_F(IOSPluginDataManagerDecodeTest, ARandomMainFileDoesNotHideAGoodBlobInTheUserDefaults)
{
    mode(2);
    io->writeBlob(bufferOf(twoPairs)); // the user defaults of an earlier version
    writeText(io->mainFilePath(), "\x8f\x01random bytes\xff");
    setDocumentsPath(folder);
    // Ownership passes to the save store and io becomes null, which is why the main file's path is
    // spelled out at the end.
    DataManager::setStorageIO(std::move(io));
    // Mode 0 works with the files, yet the good blob in the user defaults has to be found when the
    // files hold nothing that decodes.
    DataManager::setStorageMode(0);
    DataManager::onApplicationCreated();
    EXPECT_EQ(DataManager::getString("ke"), "va");
    EXPECT_EQ(DataManager::getString("k2"), "w");
    EXPECT_EQ(fileText(folder + "data.pm"), twoPairs) << "the good blob is in the files now";
}

TEST_F(IOSPluginDataManagerDecodeTest, StoresReplaceTheFilesInsteadOfWritingIntoThem)
{
    mode(4);
    io->writeBlob(bufferOf(twoPairs));
    io->setKeychainString("key", "old");
    const std::string names[]
        = { io->mainFilePath(), io->copyFilePath(), folder + "user_defaults.kv", folder + "keychain.kv" };
    std::vector<std::string> before;
    for (const std::string& name : names) {
        before.push_back(fileText(name));
        // The link shares the file's contents. Writing into the file would change what the link
        // shows, while putting a new file under the name leaves the link with the old text.
        std::filesystem::create_hard_link(name, name + ".old-link");
    }
    io->writeBlob(bufferOf(newer));
    io->setKeychainString("key", "new");
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(fileText(names[i] + ".old-link"), before[i]) << names[i];
        // Mode 4 has to change both blob files and the user defaults, and the secure value changes
        // the keychain file.
        EXPECT_NE(fileText(names[i]), before[i]) << names[i];
    }
}
