/*
 * Checks that installTurretModelNodes() sets the turret hook that finds a named node's position in
 * a model file, and that it answers nothing for a missing node or model. A test writes a head
 * model into a temporary folder, points the bundle path there, installs the hook and then asks
 * through it. The hooks and the bundle path are shared by the program, so both are put back after
 * each test.
 */
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Pmb2Writer.h"
#include "game/TurretModelNodes.h"
#include "game/world/TurretHooks.h"
#include "tests/engine/resources/Pmb2TestFiles.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

class TurretModelNodesTest : public ::testing::Test {
protected:
    void SetUp() override { resetTurretHooks(); }
    void TearDown() override
    {
        // The path is moved off the temporary folder here, while the folder member still exists.
        setBundlePath("/");
        resetTurretHooks();
    }
    // A head model without bones whose dummy "shoot" stands at (1, 2, 3) in its first frame and
    // elsewhere in its second.
    void installHead(const std::string& name)
    {
        Pmb2File file = smallCollection();
        file.meshes[0].hasSkin = false;
        file.meshes[0].skin = {};
        file.bones.clear();
        file.attachments.clear();
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Pmb2Writer::write(file, bytes));
        // The size is passed explicitly because the model is binary: a zero byte would end a plain
        // C string early.
        folder.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        setBundlePath(folder.path());
    }
    static std::optional<std::array<float, 3>> node(const std::string& model, const std::string& name)
    {
        return turretHooks().modelNodePosition(model, name);
    }

    TempFolder folder;
};

} // namespace

TEST_F(TurretModelNodesTest, TheHeadsNodeComesFromTheModelFileAtItsFirstFrame)
{
    installHead("turret_test.pmb2");
    installTurretModelNodes();
    ASSERT_TRUE(turretHooks().modelNodePosition);
    EXPECT_EQ(node("turret_test.pmb2", "shoot"), (std::array<float, 3> { 1.0f, 2.0f, 3.0f }));
    // Asked again, the kept model answers the same.
    EXPECT_EQ(node("turret_test.pmb2", "shoot"), (std::array<float, 3> { 1.0f, 2.0f, 3.0f }));
}

TEST_F(TurretModelNodesTest, AMissingNodeOrModelAnswersNone)
{
    installHead("turret_test.pmb2");
    installTurretModelNodes();
    EXPECT_FALSE(node("turret_test.pmb2", "shoot2").has_value());
    EXPECT_FALSE(node("turret_missing.pmb2", "shoot").has_value());
    // An empty model name also answers none.
    EXPECT_FALSE(node("", "shoot").has_value());
}
