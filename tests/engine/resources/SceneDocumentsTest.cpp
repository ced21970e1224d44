#include "engine/resources/SceneDocuments.h"

#include "TempFolder.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* sceneA = R"(<document>
  <version>3</version>
  <scenes>
    <name>menu</name>
    <objects><name>x</name><kind>button</kind></objects>
    <objects><name>b</name><kind>button</kind></objects>
    <objects><name>x</name><kind>button</kind><order>2</order></objects>
    <objects><name>c</name><kind>label</kind></objects>
  </scenes>
  <scenes>
    <name>battle</name>
  </scenes>
</document>)";

class SceneDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFileSystemForTests();
        resetBundleIndexForTests();
        resetSceneDocumentsForTests();
        resources.write("a.corvane", sceneA);
        resources.write("b.corvane", "<document><version>1</version></document>");
        resources.write("Game.corvane", "<document><version>9</version></document>");
        setBundlePath(resources.path());
    }
    void TearDown() override
    {
        resetSceneDocumentsForTests();
        resetFileSystemForTests();
        resetBundleIndexForTests();
    }

    TempFolder resources;
};

} // namespace

TEST_F(SceneDocumentsTest, NoSceneBeforeAnyDocumentWasLoaded)
{
    EXPECT_FALSE(hasScene("menu"));
    EXPECT_EQ(findScene("menu"), nullptr);
    EXPECT_EQ(currentSceneVersion(), 0);
}

TEST_F(SceneDocumentsTest, LoadingMakesTheDocumentCurrentWithItsVersion)
{
    Data* version = loadSceneFile("a.corvane");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->intValue, 3);
    EXPECT_EQ(currentSceneVersion(), 3);
    EXPECT_TRUE(hasScene("menu"));
    EXPECT_TRUE(hasScene("battle"));
    EXPECT_FALSE(hasScene("missing"));
}

TEST_F(SceneDocumentsTest, CachedDocumentsAreReadOnce)
{
    ASSERT_NE(loadSceneFile("a.corvane"), nullptr);
    ASSERT_NE(loadSceneFile("b.corvane"), nullptr);
    EXPECT_EQ(currentSceneVersion(), 1);
    resources.write("a.corvane", "<document><version>99</version></document>");
    ASSERT_NE(loadSceneFile("a.corvane"), nullptr);
    EXPECT_EQ(currentSceneVersion(), 3);
    EXPECT_EQ(currentSceneFileName(), "a.corvane");
}

TEST_F(SceneDocumentsTest, MissingFileChangesNothing)
{
    loadSceneFile("a.corvane");
    EXPECT_EQ(loadSceneFile("missing.corvane"), nullptr);
    EXPECT_EQ(currentSceneVersion(), 3);
    EXPECT_TRUE(hasScene("menu"));
}

TEST_F(SceneDocumentsTest, EmptyNameLoadsTheBundleNamedDocument)
{
    setApplicationBundleName("Game");
    ASSERT_NE(loadSceneFile(""), nullptr);
    EXPECT_EQ(currentSceneVersion(), 9);
}

TEST_F(SceneDocumentsTest, FindSceneObjectsKeepsTheFirstOfEachNameInNameOrder)
{
    loadSceneFile("a.corvane");
    Data* menu = findScene("menu");
    ASSERT_NE(menu, nullptr);
    const std::vector<Data*> buttons = findSceneObjects(*menu, "kind", "button");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->child("name").text, "b");
    EXPECT_EQ(buttons[1]->child("name").text, "x");
    EXPECT_FALSE(buttons[1]->hasChild("order"));
    EXPECT_TRUE(findSceneObjects(*findScene("battle"), "kind", "button").empty());
}

TEST_F(SceneDocumentsTest, ScenePropertiesSkipNameAndType)
{
    Data node;
    node.parseXml("<p><name>n</name><type>t</type><speed>5</speed></p>");
    collectSceneProperties(node);
    EXPECT_EQ(getSceneProperty("speed", false), "5");
    EXPECT_EQ(getSceneProperty("name", false), "");
    EXPECT_EQ(getSceneProperty("absent", true), "absent");
    EXPECT_EQ(getSceneProperty("absent", false), "");
}
