#include "tools/ModelGenerator.h"

#include "engine/resources/Data.h"
#include "engine/resources/Pmb2Reader.h"
#include "engine/resources/Pmb2Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

ModelDescription describe(const std::string& file)
{
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/tools/models/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ModelDescription description;
    std::string error;
    EXPECT_TRUE(ModelGenerator::parse(text.str(), description, error)) << error;
    return description;
}

std::vector<std::uint8_t> bytesOf(const ModelDescription& description)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(Pmb2Writer::write(ModelGenerator::build(description), bytes));
    return bytes;
}

TEST(ModelGenerator, EveryModelReadsBackAndSavesToTheSameBytes)
{
    for (const char* name : { "testscene_turret_base.txt", "testscene_turret_MG.txt", "human_creep.txt",
             "block_genbooster.txt", "block_generator.txt", "goblock_mine.txt", "zomblock_mine.txt",
             "viravadi_mine.txt", "blockoid_mine.txt" }) {
        const std::vector<std::uint8_t> bytes = bytesOf(describe(name));
        // The companion's material puts the atlas channel into the texture-coordinate slot.
        Pmb2ReadOptions options;
        options.slotOfCode = [](std::int32_t, std::int32_t, std::int32_t code) {
            return code == ModelGenerator::atlasChannel ? 5 : code >= 4 && code <= 8 ? code - 4 : -1;
        };
        Pmb2File read;
        ASSERT_TRUE(Pmb2Reader::read(bytes.data(), static_cast<std::int32_t>(bytes.size()), options, read)) << name;
        std::vector<std::uint8_t> again;
        ASSERT_TRUE(Pmb2Writer::write(read, again)) << name;
        EXPECT_EQ(bytes, again) << name;
        EXPECT_EQ(bytesOf(describe(name)), bytes) << name;
    }
}

TEST(ModelGenerator, TheTurretHasItsMuzzleNodes)
{
    const Pmb2File file = ModelGenerator::build(describe("testscene_turret_MG.txt"));
    ASSERT_EQ(file.dummies.size(), 3u);
    EXPECT_EQ(file.dummies[1].name, "shoot1");
    EXPECT_FLOAT_EQ(file.dummies[2].track[1], -0.15f);
    EXPECT_EQ(file.frameCount, 10);
    EXPECT_EQ(file.meshes[1].vertexCount, 48);
    EXPECT_EQ(file.meshes[1].triangleCount, 24);
}

TEST(ModelGenerator, TheCreepHasItsSlotNodesAndWalkerClips)
{
    const ModelDescription description = describe("human_creep.txt");
    const Pmb2File file = ModelGenerator::build(description);
    std::vector<std::string> attachments;
    for (const Pmb2Attachment& a : file.attachments)
        attachments.push_back(a.name);
    EXPECT_EQ(attachments,
        (std::vector<std::string> { "right hand", "body", "head", "shoot", "shoot1", "shoot2", "shoot3", "shoot4" }));
    EXPECT_TRUE(file.meshes[0].hasSkin);
    Data document;
    document.parseXml(ModelGenerator::companionDocument(description));
    const Data* animations = document.findChild("animations");
    ASSERT_NE(animations, nullptr);
    for (const char* clip : { "idle", "walk", "climb", "climbtowalk", "walktoclimb", "climbidle", "jumpidle", "jump" })
        EXPECT_TRUE(animations->hasChild(clip)) << clip;
    EXPECT_EQ(animations->findChild("climbtowalk")->findChild("end")->intValue, 119);
}

TEST(ModelGenerator, ThePowerModelsStandInTheirCellYUpAndTheGoblockMineHasItsIdleClipAndSmoke)
{
    // A block model sits at its block's centre: every box keeps within the half cell (25 world
    // units each way) and rests on the cell's floor, y being up. The mesh bounds are in model
    // units, which the world shows unscaled.
    constexpr float halfCell = 25.0f;
    for (const char* name : { "block_genbooster.txt", "block_generator.txt", "goblock_mine.txt", "zomblock_mine.txt",
             "viravadi_mine.txt", "blockoid_mine.txt" }) {
        const ModelDescription description = describe(name);
        EXPECT_EQ(description.name + ".txt", name);
        const Pmb2File file = ModelGenerator::build(description);
        float floor = halfCell;
        for (const Pmb2Mesh& mesh : file.meshes) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                EXPECT_GE(mesh.minimums[0][axis], -halfCell) << name << " axis " << axis;
                EXPECT_LE(mesh.maximums[0][axis], halfCell) << name << " axis " << axis;
            }
            floor = std::min(floor, mesh.minimums[0][1]);
        }
        EXPECT_FLOAT_EQ(floor, -halfCell) << name << ": stands on the floor";
    }
    // The mine starts its idle loop up to 20 frames in, so the clip spans at least 21 frames.
    const ModelDescription mine = describe("goblock_mine.txt");
    const Pmb2File file = ModelGenerator::build(mine);
    Data document;
    document.parseXml(ModelGenerator::companionDocument(mine));
    const Data* idle = document.findChild("animations") ? document.findChild("animations")->findChild("idle") : nullptr;
    ASSERT_NE(idle, nullptr);
    EXPECT_GE(idle->findChild("end")->intValue - idle->findChild("start")->intValue + 1, 21);
    EXPECT_LT(idle->findChild("end")->intValue, file.frameCount);
    const auto smoke
        = std::find_if(file.dummies.begin(), file.dummies.end(), [](const Pmb2Dummy& d) { return d.name == "smoke"; });
    ASSERT_NE(smoke, file.dummies.end());
    EXPECT_GT(smoke->track[1], 0.0f) << "the smoke leaves above the middle";
}

TEST(ModelGenerator, TheBannerAndTheBeastPenStandInTheirCellAtTheirBlocksScale)
{
    // Both are described in world units. The banner is shown at full size, the beast pen at the
    // beast block's 0.6: either keeps within its half cell and rests on the cell's floor once
    // scaled.
    constexpr float halfCell = 25.0f;
    struct Case {
        const char* name;
        float blockScale;
    };
    for (const Case c : { Case { "goblock_turret_banner.txt", 1.0f }, Case { "goblock_turret_beast.txt", 0.6f } }) {
        const ModelDescription description = describe(c.name);
        EXPECT_EQ(description.name + ".txt", c.name);
        const Pmb2File file = ModelGenerator::build(description);
        const float toWorld = c.blockScale;
        float floor = halfCell;
        for (const Pmb2Mesh& mesh : file.meshes) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                EXPECT_GE(mesh.minimums[0][axis] * toWorld, -halfCell - 0.01f) << c.name << " axis " << axis;
                EXPECT_LE(mesh.maximums[0][axis] * toWorld, halfCell + 0.01f) << c.name << " axis " << axis;
            }
            floor = std::min(floor, mesh.minimums[0][1] * toWorld);
        }
        EXPECT_NEAR(floor, -halfCell, 0.05f) << c.name << ": stands on the floor";
    }
    // The beast block plays the pen's idle clip and hangs the chain from its node, which sits
    // high enough above the floor for the chain's drop of 15.
    const ModelDescription pen = describe("goblock_turret_beast.txt");
    const Pmb2File file = ModelGenerator::build(pen);
    Data document;
    document.parseXml(ModelGenerator::companionDocument(pen));
    const Data* animations = document.findChild("animations");
    ASSERT_NE(animations, nullptr);
    EXPECT_TRUE(animations->hasChild("idle"));
    const auto chain
        = std::find_if(file.dummies.begin(), file.dummies.end(), [](const Pmb2Dummy& d) { return d.name == "chain"; });
    ASSERT_NE(chain, file.dummies.end());
    EXPECT_GT(chain->track[1] - 15.0f, -halfCell / 0.6f);
}

TEST(ModelGenerator, TheDepositsTrunksAndShellAreInWorldUnitsWithYUp)
{
    // The world shows these models' units unscaled but for their own factors, y being up: the
    // rare-mineral deposits rest on their cell's floor at the model's origin, crystals rising
    // most of a block; the trunk blocks fill their cell around its middle (a bark ridge a little
    // wider); the shell lies along z about a block long, its middle at the origin. Each bound
    // is the model's lowest and highest point on x, y and z.
    struct Case {
        const char* name;
        std::array<float, 3> lowest;
        std::array<float, 3> highest;
    };
    const Case cases[] = {
        { "rare1.txt", { -25.0f, 0.0f, -25.0f }, { 25.0f, 40.0f, 25.0f } },
        { "rare3.txt", { -25.0f, 0.0f, -25.0f }, { 25.0f, 40.0f, 25.0f } },
        { "rare4.txt", { -25.0f, 0.0f, -25.0f }, { 25.0f, 40.0f, 25.0f } },
        { "tree_bark.txt", { -28.0f, -25.0f, -25.0f }, { 28.0f, 25.0f, 25.0f } },
        { "tree_birch.txt", { -26.0f, -25.0f, -26.0f }, { 26.0f, 25.0f, 26.0f } },
        { "projectile_nuke.txt", { -18.0f, -18.0f, -26.0f }, { 18.0f, 18.0f, 43.0f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelDescription description = describe(c.name);
        EXPECT_EQ(description.name + ".txt", c.name);
        const Pmb2File file = ModelGenerator::build(description);
        std::array<float, 3> lowest { 1e9f, 1e9f, 1e9f };
        std::array<float, 3> highest { -1e9f, -1e9f, -1e9f };
        for (const Pmb2Mesh& mesh : file.meshes)
            for (std::size_t axis = 0; axis < 3; ++axis) {
                lowest[axis] = std::min(lowest[axis], mesh.minimums[0][axis]);
                highest[axis] = std::max(highest[axis], mesh.maximums[0][axis]);
            }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lowest[axis], c.lowest[axis], 0.05f) << "axis " << axis;
            EXPECT_NEAR(highest[axis], c.highest[axis], 0.05f) << "axis " << axis;
        }
    }
}

TEST(ModelGenerator, AMalformedLineIsReportedWithItsNumber)
{
    ModelDescription description;
    std::string error;
    EXPECT_FALSE(ModelGenerator::parse("model x\nmesh m\nbox 1 1 at 0 0 0 colour ff\n", description, error));
    EXPECT_NE(error.find("line 3"), std::string::npos);
    EXPECT_FALSE(ModelGenerator::parse("model x\n", description, error));
}

// The texture coordinates of a mesh's atlas channel, (u, v) per vertex.
std::vector<std::array<float, 2>> atlasCoordinates(const Pmb2Mesh& mesh)
{
    std::vector<std::array<float, 2>> out;
    for (const Pmb2Channel& channel : mesh.channels) {
        if (channel.code != ModelGenerator::atlasChannel)
            continue;
        for (std::size_t at = 0; at + 8 <= channel.data.size(); at += 8) {
            std::array<float, 2> uv {};
            std::memcpy(uv.data(), channel.data.data() + at, 8);
            out.push_back(uv);
        }
    }
    return out;
}

TEST(ModelGenerator, ABoxTakesItsTileCountedFromTheAtlasTopLeftInTextureRowsFromTheBottom)
{
    // Texture rows run from the picture's bottom: tile 0 (top left) lies at v 15/16 to 1, tile
    // 20 (row 1, column 4) at u 4/16 to 5/16 and v 14/16 to 15/16. A coloured box of a tiled
    // model reads tile 0, which the atlas keeps white.
    struct Case {
        const char* box;
        float u0, v0;
    };
    for (const Case& c : { Case { "tile 0", 0.0f, 0.9375f }, Case { "tile 20", 0.25f, 0.875f },
             Case { "tile 255", 0.9375f, 0.0f }, Case { "colour 303030", 0.0f, 0.9375f } }) {
        ModelDescription description;
        std::string error;
        const std::string text
            = std::string("model m\nmesh a\nbox 1 1 1 at 0 0 0 tile 3\nmesh b\nbox 1 1 1 at 0 0 0 ") + c.box + "\n";
        ASSERT_TRUE(ModelGenerator::parse(text, description, error)) << error;
        const Pmb2File file = ModelGenerator::build(description);
        ASSERT_EQ(file.meshes.size(), 2u);
        const auto uvs = atlasCoordinates(file.meshes[1]);
        ASSERT_EQ(uvs.size(), 24u) << c.box;
        float lowU = 1.0f, lowV = 1.0f, highU = 0.0f, highV = 0.0f;
        for (const auto& uv : uvs) {
            lowU = std::min(lowU, uv[0]), highU = std::max(highU, uv[0]);
            lowV = std::min(lowV, uv[1]), highV = std::max(highV, uv[1]);
        }
        EXPECT_FLOAT_EQ(lowU, c.u0) << c.box;
        EXPECT_FLOAT_EQ(lowV, c.v0) << c.box;
        EXPECT_FLOAT_EQ(highU, c.u0 + 0.0625f) << c.box;
        EXPECT_FLOAT_EQ(highV, c.v0 + 0.0625f) << c.box;
    }
}

} // namespace

TEST(ModelGenerator, TheFightersHaveTheirSlotsAndAttackClipsAndTheGunsTheirMuzzles)
{
    for (const char* name : { "goblock_creep.txt", "human_hero_general.txt" }) {
        const Pmb2File file = ModelGenerator::build(describe(name));
        for (const char* slot : { "right hand", "left hand", "body", "legs", "head" }) {
            const bool found = std::any_of(file.attachments.begin(), file.attachments.end(),
                [slot](const Pmb2Attachment& a) { return a.name == slot; });
            EXPECT_TRUE(found) << name << " " << slot;
        }
        const ModelDescription description = describe(name);
        for (const char* clip : { "attack", "attack2", "shoot", "shoot2", "climbattack", "idle", "walk" }) {
            const bool found = std::any_of(
                description.clips.begin(), description.clips.end(), [clip](const auto& c) { return c.first == clip; });
            EXPECT_TRUE(found) << name << " " << clip;
        }
    }
    const Pmb2File gun = ModelGenerator::build(describe("human_equip_mg.txt"));
    for (const char* muzzle : { "shoot", "shoot1", "shoot2", "shoot3", "shoot4" }) {
        const bool found
            = std::any_of(gun.dummies.begin(), gun.dummies.end(), [muzzle](const auto& d) { return d.name == muzzle; });
        EXPECT_TRUE(found) << muzzle;
    }
}
