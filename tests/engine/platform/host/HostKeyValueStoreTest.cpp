#include "engine/platform/host/HostKeyValueStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class HostKeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("km-kv-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(HostKeyValueStoreTest, EncodesEntriesInKeyOrderWithLittleEndianLengths)
{
    const std::string bytes = HostKeyValueStore::encode({ { "b", "xy" }, { "a", "" } });
    const std::string expected("KMKV0001"
                               "\x01\x00\x00\x00"
                               "a"
                               "\x00\x00\x00\x00"
                               "\x01\x00\x00\x00"
                               "b"
                               "\x02\x00\x00\x00"
                               "xy",
        8 + 4 + 1 + 4 + 4 + 1 + 4 + 2);
    EXPECT_EQ(bytes, expected);
    const auto decoded = HostKeyValueStore::decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->at("b"), "xy");
}

TEST_F(HostKeyValueStoreTest, RefusesTruncatedAndOversizedInput)
{
    const std::string good = HostKeyValueStore::encode({ { "key", "value" } });
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        if (cut == 8)
            continue; // the magic alone is a valid empty map
        EXPECT_FALSE(HostKeyValueStore::decode(std::string_view(good).substr(0, cut)).has_value()) << cut;
    }
    std::string huge("KMKV0001\xFF\xFF\xFF\x7F", 12);
    EXPECT_FALSE(HostKeyValueStore::decode(huge).has_value());
    EXPECT_TRUE(HostKeyValueStore::decode("KMKV0001").has_value());
}

TEST_F(HostKeyValueStoreTest, KeepsValuesAcrossInstancesAndOwnerOnlyFilesStayPrivate)
{
    const std::string path = (folder / "keychain.kv").string();
    {
        HostKeyValueStore store(path, true);
        EXPECT_TRUE(store.set("token", std::string("a\0b", 3)));
        EXPECT_TRUE(store.set("other", "1"));
        EXPECT_TRUE(store.remove("other"));
    }
    HostKeyValueStore again(path, true);
    EXPECT_EQ(again.get("token"), std::string("a\0b", 3));
    EXPECT_FALSE(again.get("other").has_value());
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HostKeyValueStoreTest, AnOwnerOnlyStoreStaysPrivateOverAStaleReadableTemporaryFile)
{
    const std::string path = (folder / "keychain.kv").string();
    std::ofstream(path + ".tmp") << "stale";
    ::chmod((path + ".tmp").c_str(), 0644);
    HostKeyValueStore store(path, true);
    EXPECT_TRUE(store.set("token", "secret"));
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HostKeyValueStoreTest, AMalformedFileReadsAsEmpty)
{
    const std::string path = (folder / "defaults.kv").string();
    std::ofstream(path) << "not a store";
    HostKeyValueStore store(path, false);
    EXPECT_FALSE(store.get("data").has_value());
    EXPECT_TRUE(store.set("data", "x"));
    EXPECT_EQ(HostKeyValueStore(path, false).get("data"), "x");
}

TEST_F(HostKeyValueStoreTest, ADirectoryInPlaceOfTheFileReadsAsEmptyAndIsLeftAsItIs)
{
    for (bool ownerOnly : { false, true }) {
        SCOPED_TRACE(ownerOnly ? "keychain" : "user defaults");
        const std::filesystem::path path = folder / (ownerOnly ? "keychain.kv" : "user_defaults.kv");
        std::filesystem::create_directories(path / "inside");
        HostKeyValueStore store(path.string(), ownerOnly);
        EXPECT_FALSE(store.get("data").has_value());
        EXPECT_FALSE(store.set("data", "x")) << "the write fails";
        EXPECT_EQ(store.get("data"), "x") << "the value is kept in memory";
        EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    }
}

TEST_F(HostKeyValueStoreTest, ChangesReplaceTheFileInsteadOfWritingIntoIt)
{
    const std::filesystem::path path = folder / "user_defaults.kv";
    HostKeyValueStore store(path.string(), false);
    ASSERT_TRUE(store.set("data", "old"));
    const std::filesystem::path link = folder / "old-link";
    std::filesystem::create_hard_link(path, link);
    ASSERT_TRUE(store.set("data", "new"));
    EXPECT_EQ(HostKeyValueStore(link.string(), false).get("data"), "old");
    EXPECT_EQ(HostKeyValueStore(path.string(), false).get("data"), "new");
}

} // namespace
