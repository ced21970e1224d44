#include "engine/resources/BundleIndex.h"

#include "TempFolder.h"
#include "engine/resources/FileSystem.h"

#include <gtest/gtest.h>

namespace {

class BundleIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFileSystemForTests();
        resetBundleIndexForTests();
    }
    void TearDown() override
    {
        resetFileSystemForTests();
        resetBundleIndexForTests();
    }

    void useBundle(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            resources.write(name, "x");
        }
        setBundlePath(resources.path());
    }

    TempFolder resources;
};

} // namespace

TEST(BundleNames, VariantKeyStripsTagsAndCutsAfterPvr)
{
    const std::pair<const char*, const char*> cases[] = {
        { "tank.png", "tank.png" },
        { "tank@2x.png", "tank.png" },
        { "tank@2x@lq.png", "tank.png" },
        { "tank.pvr.gz", "tank.pvr" },
        { "tank@4x.pvr.gz", "tank.pvr" },
        { "tank.pvr", "tank.pvr" },
        { "@2x.png", "@2x.png" },
        { "tank@", "tank@" },
        { "tank@2x", "tank" },
    };
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(variantKey(name), key) << name;
    }
}

TEST(BundleNames, TagBitsAreFoundAnywhereInTheName)
{
    EXPECT_EQ(nameTagBits("tank.png"), 0);
    EXPECT_EQ(nameTagBits("tank@2x.png"), 1);
    EXPECT_EQ(nameTagBits("tank@4x@lq.png"), 4 | 8);
    EXPECT_EQ(nameTagBits("sky@ctu.png"), 1 << 7);
    // A plain substring test: "@t" is found inside any longer text that starts with it.
    EXPECT_EQ(nameTagBits("sky@tall.png"), 1 << 6);
    EXPECT_EQ(effectiveTagBits(4), 5);
}

TEST_F(BundleIndexTest, BestVariantScoresMatchingTagsAgainstMismatches)
{
    useBundle({ "tank.png", "tank@2x.png", "tank@4x.png" });
    std::int32_t bits = -1;
    EXPECT_EQ(findBestVariant("tank.png", 1, &bits), "tank@2x.png");
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(findBestVariant("tank.png", 5, &bits), "tank@4x.png");
    EXPECT_EQ(bits, 5);
    EXPECT_EQ(findBestVariant("tank.png", 0, &bits), "tank.png");
    EXPECT_EQ(bits, 0);
}

TEST_F(BundleIndexTest, NameWithoutVariantsIsReturnedAndOutBitsUntouched)
{
    useBundle({ "tank.png" });
    std::int32_t bits = 77;
    EXPECT_EQ(findBestVariant("other.png", 1, &bits), "other.png");
    EXPECT_EQ(bits, 77);
}

TEST_F(BundleIndexTest, VariantsAreFoundUnderAnySpellingOfTheNameInsideTheFolderOnly)
{
    useBundle({ "tank.png", "tank@2x.png" });
    const std::int32_t twice = 1;
    EXPECT_EQ(findBestVariant("./tank.png", twice), "tank@2x.png");
    EXPECT_EQ(findBestVariant("shaders/../tank.png", twice), "tank@2x.png");
    EXPECT_TRUE(hasVariant("./tank.png", twice));
    EXPECT_TRUE(bundleFileExists("a/../tank.png"));
    for (const char* refused : { "/tank.png", "../tank.png", "" }) {
        EXPECT_EQ(findBestVariant(refused, twice), "") << refused;
        EXPECT_FALSE(hasVariant(refused, twice)) << refused;
        EXPECT_FALSE(bundleFileExists(refused)) << refused;
    }
}

TEST_F(BundleIndexTest, RequiredSuffixIgnoresOtherVariants)
{
    useBundle({ "tank.pvr", "tank@2x.pvr.gz", "tank@2x.png" });
    EXPECT_EQ(findBestVariant("tank.pvr", 1, nullptr, ".pvr"), "tank.pvr");
    EXPECT_EQ(findBestVariant("tank.pvr", 1, nullptr, ".gz"), "tank@2x.pvr.gz");
    EXPECT_TRUE(hasVariant("tank.png", 1));
    EXPECT_FALSE(hasVariant("tank.png", 8));
}

TEST_F(BundleIndexTest, IndexListsTopLevelFilesOnlyAndSkipsHiddenOnes)
{
    useBundle({ "a.png", ".hidden", "sub/b.png" });
    EXPECT_TRUE(bundleFileExists("a.png"));
    EXPECT_FALSE(bundleFileExists(".hidden"));
    EXPECT_FALSE(bundleFileExists("b.png"));
    EXPECT_FALSE(bundleFileExists("sub"));
    const auto all = listFiles(resources.path(), true, {});
    EXPECT_EQ(all.count("b.png"), 1u);
    EXPECT_EQ(all.at("b.png"), resources.path("sub/b.png"));
    EXPECT_EQ(listFiles(resources.path(), true, "sub").count("b.png"), 0u);
    EXPECT_TRUE(listFiles("/no/such/folder", true, {}).empty());
}

TEST_F(BundleIndexTest, SettingTheSamePathAgainDoesNotRebuild)
{
    useBundle({ "a.png" });
    resources.write("late.png", "x");
    setBundlePath(resources.path());
    EXPECT_FALSE(bundleFileExists("late.png"));
}

TEST_F(BundleIndexTest, CataloguesFillTheTablePreferringOthersOverTheDefaultTextures)
{
    // The data assets are served from files of the resource folder here.
    const std::string folder = resources.path();
    setDataAssetLoader([folder](const std::string& name, std::vector<std::uint8_t>& bytes) {
        std::ifstream in(folder + name, std::ios::binary);
        if (!in) {
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    });
    resources.write("pmassetcatalog_corvane_textures.txt", "");
    resources.write("pmassetcatalog_x.txt", "");
    resources.write(
        "corvane_textures.xcassets/pmassetcatalog_corvane_textures", "a.png:::tex_a\nonly.png:::tex_only\n\n");
    resources.write("x.xcassets/pmassetcatalog_x", "a.png:::img_a\r\nbroken line\n");
    setBundlePath(folder);
    EXPECT_EQ(bundleCatalogues(), (std::vector<std::string> { "corvane_textures", "x" }));
    EXPECT_TRUE(bundleFileExists("a.png"));
    EXPECT_TRUE(bundleFileExists("only.png"));
    EXPECT_FALSE(bundleFileExists("broken line"));
    const AssetCatalogueTable& table = assetCatalogueTable();
    EXPECT_EQ(table.at("a.png"), std::make_pair(std::string("x"), std::string("img_a")));
    EXPECT_EQ(table.at("only.png"), std::make_pair(std::string("corvane_textures"), std::string("tex_only")));
}

TEST_F(BundleIndexTest, MarkerFilesAreIgnoredWithoutDataAssets)
{
    useBundle({ "pmassetcatalog_ui.txt" });
    EXPECT_EQ(bundleCatalogues(), (std::vector<std::string> { "ui" }));
    EXPECT_TRUE(assetCatalogueTable().empty());
}
