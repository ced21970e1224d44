// Runs a krellmark program placed in a temporary folder beside a resource folder it cannot
// use: it must not start, and must say why on standard error with a non-zero status.
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct FolderCase {
    const char* name;
    // What the program's folder holds as "assets"; "" for nothing.
    const char* assets;
    // What standard error says about it.
    const char* message;
};

const FolderCase folderCases[] = {
    { "Missing", "", "no resource folder" },
    { "AFileInPlaceOfTheFolder", "file", "no resource folder" },
    { "Empty", "empty", "is empty" },
    { "Unreadable", "unreadable", "cannot read the resource folder" },
};

class KrellmarkResourceFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void TearDown() override { ::chmod(assets().c_str(), 0755); }

    std::string bin() const { return place.path("bin"); }
    std::string assets() const { return place.path("bin/assets"); }

    TempFolder place;
    TempFolder data;
    TempFolder scratch;
};

} // namespace

TEST_P(KrellmarkResourceFolderTest, TheProgramStopsWithTheReasonOnStandardError)
{
    namespace fs = std::filesystem;
    const FolderCase& c = GetParam();
    const std::string kind = c.assets;
    if (kind == "unreadable" && ::geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions do not keep root from reading the folder";
    fs::create_directories(bin());
    // The program finds its resources from its own path, so it runs from a link in the folder.
    const std::string linked = bin() + "/krellmark";
    std::error_code ec;
    fs::create_hard_link(KM_BINARY_DIR "/game/krellmark", linked, ec);
    if (ec)
        fs::copy_file(KM_BINARY_DIR "/game/krellmark", linked, ec);
    ASSERT_FALSE(ec) << ec.message();
    if (kind == "file") {
        place.write("bin/assets", "not a folder");
    } else if (kind == "empty") {
        fs::create_directories(assets());
    } else if (kind == "unreadable") {
        place.write("bin/assets/shaders/a.glsl", "void main() { }");
        ASSERT_EQ(::chmod(assets().c_str(), 0), 0);
    }

    KrellmarkProcess run(scratch, "run", linked, { "--headless", "--frames", "3", "--data-dir", data.path() });
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 1) << run.out() << run.err();
    EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
    EXPECT_NE(run.err().find(assets()), std::string::npos) << "standard error names the folder: " << run.err();
    EXPECT_EQ(run.out().find("findResourceFolder"), std::string::npos) << run.out();
    EXPECT_EQ(run.out().find("showed"), std::string::npos) << "no frames run: " << run.out();
}

INSTANTIATE_TEST_SUITE_P(Folders, KrellmarkResourceFolderTest, ::testing::ValuesIn(folderCases),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });
