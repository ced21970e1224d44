/*
 * Drives the file layer against real temporary folders: how names are resolved in the documents
 * and bundle locations, whole-file and handle reads, plain writes, and writes that replace a file
 * in one step. The configured paths, the asset loader and the catalogue table are shared by the
 * whole process, so the fixture resets them around each test. It points the documents location at
 * a new folder, while tests that need a bundle call setBundlePath themselves. Most tests put files
 * in place first, then go through the file layer and compare results with what is on disk.
 */
#include "engine/resources/FileSystem.h"

#include "TempFolder.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/CorvaneReadFileHandle.h"
#include "engine/resources/CorvaneWriteFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so both folders start out new each time.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resets come before setDocumentsPath because resetting returns the documents path to
        // its default and would discard the temporary folder.
        resetFileSystemForTests();
        resetBundleIndexForTests();
        setDocumentsPath(documents.path());
    }
    void TearDown() override
    {
        // The folder members are destroyed after TearDown returns, so no configured path still
        // names them once they are gone.
        resetFileSystemForTests();
        resetBundleIndexForTests();
    }

    // SetUp makes this the documents location. The resources folder has no effect until a test
    // passes it to setBundlePath.
    TempFolder documents;
    TempFolder resources;
};

} // namespace

TEST_F(FileSystemTest, DocumentsFolderDefaultsToTheDataFolderUnderXdgDataHome)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    // Afterwards that pointer is only compared with null, to choose between restoring the variable
    // and unsetting it.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/km-xdg", 1);
    // Without this reset the folder chosen in SetUp would still win, and the variable would have
    // no influence on the result.
    resetFileSystemForTests();
    EXPECT_EQ(documentsPath(), "/tmp/km-xdg/krellmark/");
    // With no bundle path set, the resource folder is the root.
    EXPECT_EQ(resourcePath(), "/");
    setDocumentsPath("/x/y");
    // The setter adds the trailing slash, so "/x/y" reads back as "/x/y/" and names can be
    // appended directly.
    EXPECT_EQ(documentsPath(), "/x/y/");
    if (saved != nullptr)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// The test programs' main gives each process a temporary home: a test that forgets to choose a
// documents folder still never reaches the user's real data folder.
TEST_F(FileSystemTest, TestProcessesFindTheirDefaultDataFolderInATemporaryHomeOfTheirOwn)
{
    const char* variable = std::getenv("HOME");
    ASSERT_NE(variable, nullptr);
    const std::filesystem::path home = variable;
    resetFileSystemForTests();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(home.filename().string().rfind("krellmark-test-home-", 0), 0u) << home;
    EXPECT_EQ(home.parent_path(), std::filesystem::temp_directory_path()) << home;
    EXPECT_TRUE(std::filesystem::is_directory(home)) << home;
    // This equality needs XDG_DATA_HOME to be unset or to name the same folder, so a test that
    // changes the variable has to put it back.
    EXPECT_EQ(documentsPath(), (home / ".local/share/krellmark/").string());
}

TEST_F(FileSystemTest, ReadFileLoadsTheWholeFileWithOneNulAppended)
{
    documents.write("a.txt", "hello");
    CorvaneReadFile file("a.txt", LocationDocuments);
    ASSERT_TRUE(file.isLoaded());
    EXPECT_EQ(file.size(), 5);
    // The extra NUL counts towards the allocation but not the size: 5 bytes of text need 6.
    EXPECT_EQ(file.allocatedLength(), 6);
    EXPECT_EQ(file.data()[5], 0);
    EXPECT_EQ(file.text(), "hello");
    EXPECT_EQ(file.name(), "a.txt");
}

TEST_F(FileSystemTest, ReadFileOfAnEmptyFileSucceedsWithSizeZero)
{
    documents.write("empty", "");
    CorvaneReadFile file("empty", LocationDocuments);
    EXPECT_TRUE(file.isLoaded());
    EXPECT_EQ(file.size(), 0);
    // The terminator is there even without content, so isLoaded, not the size, tells an empty file
    // from a failed load.
    EXPECT_EQ(file.allocatedLength(), 1);
}

TEST_F(FileSystemTest, ReadFileWithAnEmptyNameOrUnknownLocationLoadsNothing)
{
    EXPECT_FALSE(CorvaneReadFile("", LocationDocuments).isLoaded());
    documents.write("a", "x");
    // The file "a" exists, so only the unknown location value 3 can make this load fail.
    EXPECT_FALSE(CorvaneReadFile("a", 3).isLoaded());
    EXPECT_FALSE(CorvaneReadFile("missing", LocationDocuments).isLoaded());
    EXPECT_FALSE(CorvaneReadFile(documents.path(), LocationPath).isLoaded()); // a directory
}

TEST_F(FileSystemTest, FileUrlPrefixIsDroppedOnlyAtTheStart)
{
    documents.write("f", "data");
    EXPECT_TRUE(CorvaneReadFile("file://" + documents.path("f"), LocationPath).isLoaded());
    // Here the prefix stands in the middle of the path. Removing it there would leave the path of
    // the existing file f, and the load would wrongly succeed.
    EXPECT_FALSE(CorvaneReadFile(documents.path("file://f"), LocationPath).isLoaded());
}

TEST_F(FileSystemTest, BundleNamesAreRelativeToTheResourceFolder)
{
    resources.write("r.txt", "res");
    setBundlePath(resources.path());
    EXPECT_EQ(CorvaneReadFile("r.txt", LocationBundle).text(), "res");
    EXPECT_TRUE(fileExistsInLocation("r.txt", LocationBundle));
    // Locations are not searched in turn: a name found in the bundle stays unknown in the
    // documents folder.
    EXPECT_FALSE(fileExistsInLocation("r.txt", LocationDocuments));
    EXPECT_TRUE(fileExistsInLocation(resources.path("r.txt"), LocationPath));
    EXPECT_FALSE(fileExistsInLocation("r.txt", 7));
}

TEST_F(FileSystemTest, BundleNamesAreReadUnderTheirCanonicalNameAndNeverOutsideTheFolder)
{
    TempFolder outside;
    outside.write("secret", "outside");
    // The bundle folder lies inside the outer folder, so "../secret" names a file that really
    // exists. A refusal therefore comes from the name check, not from a missing file.
    const std::string resourceFolder = outside.path("assets/");
    std::filesystem::create_directories(resourceFolder);
    std::filesystem::create_directories(resourceFolder + "shaders");
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes the text
        // before any read.
        std::ofstream(resourceFolder + "r.txt") << "res";
    }
    setBundlePath(resourceFolder);
    struct Case {
        std::string name;
        bool opens;
    };
    // A name may use "." and ".." as long as it stays inside the folder: "shaders/../r.txt"
    // reduces to "r.txt". "../assets/r.txt" is refused although it leads back to the same file,
    // because it leaves the folder on the way. The long climb stops at the root, however many ".."
    // it has, and so reaches the absolute path of the secret.
    const Case cases[] = {
        { "r.txt", true },
        { "./r.txt", true },
        { "shaders/../r.txt", true },
        { "/r.txt", false },
        { "../assets/r.txt", false },
        { "../secret", false },
        { outside.path("secret"), false },
        { "../../../../../../../../../../.." + outside.path("secret"), false },
    };
    for (const Case& c : cases) {
        CorvaneReadFile file(c.name, LocationBundle);
        EXPECT_EQ(file.isLoaded(), c.opens) << c.name;
        // The existence check must agree with the loader, or callers would be told of files they
        // cannot open.
        EXPECT_EQ(fileExistsInLocation(c.name, LocationBundle), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(file.text(), "res") << c.name;
        }
    }
    {
        CorvaneWriteFile escaping("../written", LocationBundle);
        // Write calls return the number of items written, so 0 shows that nothing was opened.
        EXPECT_EQ(escaping.writeByte(1), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(outside.path("written")));
}

TEST_F(FileSystemTest, OnlyRegularFilesAreReadAndAFifoIsRefusedWithoutWaitingForAWriter)
{
    // Nobody ever opens the FIFO for writing: a reader that waited for a writer would hang.
    ASSERT_EQ(::mkfifo(resources.path("Arial.ttf").c_str(), 0600), 0);
    // A folder with an image extension shows that the file type decides, not the name.
    std::filesystem::create_directories(resources.path("folder.png"));
    setBundlePath(resources.path());
    EXPECT_FALSE(CorvaneReadFile("Arial.ttf", LocationBundle).isLoaded());
    EXPECT_FALSE(CorvaneReadFile(resources.path("Arial.ttf"), LocationPath).isLoaded());
    EXPECT_FALSE(CorvaneReadFile("folder.png", LocationBundle).isLoaded());
    // This device opens and reads as empty without an error, so a check of the file type is what
    // refuses it.
    EXPECT_FALSE(CorvaneReadFile("/dev/null", LocationPath).isLoaded());
    EXPECT_TRUE(readFileToBuffer("Arial.ttf", LocationBundle).bytes.empty());
}

TEST_F(FileSystemTest, HandleSubRangeBoundsReadsSeeksAndTell)
{
    std::string content(200, '\0');
    // Each byte holds its own offset, so a value read back tells where it came from. The largest,
    // 199, still fits in a byte.
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i);
    }
    documents.write("range", content);
    auto handle = openReadFileHandle("range", LocationDocuments);
    ASSERT_TRUE(handle && handle->isOpen());
    EXPECT_EQ(handle->size(), 200);
    // The window covers bytes 100 to 109 of the file, and from here on positions and read limits
    // count from its start.
    ASSERT_TRUE(handle->setSubRange(100, 10));
    std::uint8_t buffer[64] = {};
    // The request for 64 bytes is cut to the 10 in the window.
    EXPECT_EQ(handle->read(buffer, 64), 10);
    EXPECT_EQ(buffer[0], 100);
    EXPECT_EQ(handle->tell(), 10);
    EXPECT_EQ(handle->read(buffer, 64), 0);
    // Origin 2 is the end, as with SEEK_END, but of the window: 10 - 4 = 6. The next read then
    // yields 4 bytes, starting with file byte 100 + 6 = 106.
    EXPECT_EQ(handle->seek(-4, 2), 0);
    EXPECT_EQ(handle->tell(), 6);
    EXPECT_EQ(handle->read(buffer, 64), 4);
    EXPECT_EQ(buffer[0], 106);
    // 190 + 20 = 210 passes the end of the 200-byte file, so the range is refused.
    EXPECT_FALSE(handle->setSubRange(190, 20));
    handle->close();
    // A closed handle can still be asked for data, position and size, and answers 0 to each.
    EXPECT_EQ(handle->read(buffer, 4), 0);
    EXPECT_EQ(handle->tell(), 0);
    EXPECT_EQ(handle->size(), 0);
}

TEST_F(FileSystemTest, OpenReadFileHandleGivesNullForAnUnknownLocation)
{
    // The two failures look different: an unknown location gives no handle at all, a missing file
    // gives a handle that is not open. Callers have to test for both.
    EXPECT_EQ(openReadFileHandle("x", 3), nullptr);
    auto missing = openReadFileHandle("missing", LocationDocuments);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isOpen());
}

TEST_F(FileSystemTest, DataAssetHandleReadsConsecutiveBytesFromTheLoader)
{
    // The loader receives a name built from the catalogue entry: "ui" and "img" become
    // "ui.xcassets/img". Returning false reports that there is no such asset.
    setDataAssetLoader([](const std::string& name, std::vector<std::uint8_t>& bytes) {
        if (name != "ui.xcassets/img") {
            return false;
        }
        bytes = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        return true;
    });
    assetCatalogueTable()["img.png"] = { "ui", "img" };
    auto handle = openReadFileHandle("img.png", LocationBundle);
    ASSERT_TRUE(handle && handle->isOpen());
    std::uint8_t first[4] = {};
    std::uint8_t second[4] = {};
    EXPECT_EQ(handle->read(first, 4), 4);
    EXPECT_EQ(handle->read(second, 4), 4);
    EXPECT_EQ(first[3], 3);
    EXPECT_EQ(second[0], 4);
    // Two reads of 4 leave 2 of the 10 bytes, so the last read comes back short.
    EXPECT_EQ(handle->read(second, 4), 2);
    EXPECT_TRUE(CorvaneReadFile("img.png", LocationBundle).isLoaded());
}

TEST_F(FileSystemTest, CatalogueEntryWithoutALoaderFallsBackToThePlainFile)
{
    resources.write("img.png", "plain");
    setBundlePath(resources.path());
    // The entry alone must not hide the file on disk. The test relies on the resets having dropped
    // a loader set by an earlier test.
    assetCatalogueTable()["img.png"] = { "ui", "img" };
    EXPECT_EQ(CorvaneReadFile("img.png", LocationBundle).text(), "plain");
}

TEST_F(FileSystemTest, WriteFileWritesExactlyThePrimitivesInLittleEndian)
{
    {
        CorvaneWriteFile file("out.bin", LocationDocuments);
        ASSERT_TRUE(file.isOpen());
        // The result counts items, not bytes: four bytes are stored and 1 is returned.
        EXPECT_EQ(file.writeInt32(0x01020304), 1);
        EXPECT_EQ(file.writeFloat(1.0f), 1);
        EXPECT_EQ(file.writeByte(0xab), 1);
        EXPECT_EQ(file.writeString("hi"), 1);
        EXPECT_TRUE(file.close());
    }
    // The 12 bytes are the integer with its lowest byte first, 1.0f (0x3f800000) as 00 00 80 3f,
    // the single byte, and "hi" with its NUL. The length is given explicitly because the expected
    // data contains zeros.
    EXPECT_EQ(documents.read("out.bin"),
        std::string("\x04\x03\x02\x01\x00\x00\x80\x3f\xab"
                    "hi\0",
            12));
}

TEST_F(FileSystemTest, WriteFileWithAnUnknownLocationOrEmptyNameOpensNothing)
{
    CorvaneWriteFile unknown("x", 3);
    EXPECT_FALSE(unknown.isOpen());
    EXPECT_TRUE(unknown.failed());
    EXPECT_EQ(unknown.writeInt32(1), 0);
    // Closing a writer that opened nothing counts as success, so the result of close does not tell
    // whether the file was opened. Ask isOpen or failed for that.
    EXPECT_TRUE(unknown.close());
    CorvaneWriteFile empty("", LocationDocuments);
    EXPECT_FALSE(empty.isOpen());
}

TEST_F(FileSystemTest, WriteFileBytesToAnUnwritablePathFailsAndWritesNothing)
{
    EXPECT_FALSE(writeFileBytes(documents.path("no/such/folder/f"), "abc", 3, true));
    // Missing parent folders are not created on the way to the failure.
    EXPECT_FALSE(documents.exists("no"));
    EXPECT_TRUE(writeFileBytes(documents.path("ok"), "abc", 3, false));
    EXPECT_EQ(documents.read("ok"), "abc");
}

TEST_F(FileSystemTest, ReadFileToBufferCopyAndRemove)
{
    // The explicit length keeps the zero in the middle; built from the bare literal, the string
    // would end after "a".
    documents.write("src", std::string("a\0b", 3));
    const FileBuffer buffer = readFileToBuffer("src", LocationDocuments);
    EXPECT_EQ(buffer.length(), 3);
    EXPECT_EQ(buffer.text(), std::string("a\0b", 3));
    EXPECT_FALSE(readFileToBuffer("missing", LocationDocuments).hasData());

    EXPECT_TRUE(copyFile(documents.path("src"), documents.path("dst")));
    EXPECT_EQ(documents.read("dst"), std::string("a\0b", 3));
    EXPECT_FALSE(copyFile(documents.path("missing"), documents.path("dst2")));
    // A copy that created its target before opening the source would leave an empty dst2 here.
    EXPECT_FALSE(documents.exists("dst2"));

    EXPECT_TRUE(documentFileExists("dst"));
    EXPECT_TRUE(removeFile(documents.path("dst")));
    EXPECT_FALSE(documentFileExists("dst"));
    EXPECT_FALSE(removeFile(documents.path("dst")));
}

namespace {

// The order of a directory_iterator is unspecified, so the names are sorted to be comparable with
// a fixed list. Subfolders are listed but not entered.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The mask drops the file type and keeps the permission bits. A failed stat gives 0, which matches
// none of the modes expected below.
mode_t permissionsOf(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST_F(FileSystemTest, DurableWritesReplaceTheFileInsteadOfWritingIntoIt)
{
    documents.write("blob", "old contents");
    // A second name for the old file: a write into the file itself would change it too.
    ASSERT_EQ(::link(documents.path("blob").c_str(), documents.path("old-link").c_str()), 0);
    EXPECT_TRUE(writeFileDurably(documents.path("blob"), "new", 3));
    EXPECT_EQ(documents.read("blob"), "new");
    // The new contents go into another file that takes over the name "blob", while the second link
    // still leads to the old one.
    EXPECT_EQ(documents.read("old-link"), "old contents");
    EXPECT_EQ(folderEntries(documents.path()), (std::vector<std::string> { "blob", "old-link" }))
        << "no temporary file is left behind";
    // A null pointer is accepted together with length 0 and produces an empty file.
    EXPECT_TRUE(writeFileDurably(documents.path("empty"), nullptr, 0));
    EXPECT_TRUE(documents.exists("empty"));
    EXPECT_EQ(documents.read("empty"), "");
}

TEST_F(FileSystemTest, DurableWritesKeepThePermissionsAndMakeOwnerOnlyFilesPrivate)
{
    documents.write("shared", "x");
    ::chmod(documents.path("shared").c_str(), 0640);
    // Since the write puts a new file in place, the mode of the old one has to be carried over, or
    // 0640 would be lost.
    EXPECT_TRUE(writeFileDurably(documents.path("shared"), "y", 1));
    EXPECT_EQ(permissionsOf(documents.path("shared")), 0640u);
    EXPECT_TRUE(writeFileDurably(documents.path("fresh"), "y", 1));
    EXPECT_EQ(permissionsOf(documents.path("fresh")), 0644u);
    EXPECT_TRUE(writeFileDurably(documents.path("secret"), "y", 1, true));
    EXPECT_EQ(permissionsOf(documents.path("secret")), 0600u);
    // The owner-only flag outranks the mode carried over: 0640 becomes 0600.
    EXPECT_TRUE(writeFileDurably(documents.path("shared"), "z", 1, true));
    EXPECT_EQ(permissionsOf(documents.path("shared")), 0600u);
}

TEST_F(FileSystemTest, DurableWritesLeaveADirectoryOrAMissingFolderAsTheyAre)
{
    documents.write("folder/inside", "kept");
    EXPECT_FALSE(writeFileDurably(documents.path("folder"), "new", 3));
    EXPECT_EQ(documents.read("folder/inside"), "kept");
    std::filesystem::create_directory(documents.path("empty-folder"));
    // An empty folder is tried as well as a full one, because a writer that removed its target
    // first would fail on the full folder but delete the empty one.
    EXPECT_FALSE(writeFileDurably(documents.path("empty-folder"), "new", 3));
    EXPECT_TRUE(std::filesystem::is_directory(documents.path("empty-folder")));
    EXPECT_FALSE(writeFileDurably(documents.path("no/such/folder/f"), "abc", 3));
    EXPECT_FALSE(documents.exists("no"));
    // The exact list also shows that the failed writes left no temporary file behind.
    EXPECT_EQ(folderEntries(documents.path()), (std::vector<std::string> { "empty-folder", "folder" }));
}
