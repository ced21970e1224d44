#include "tools/ModelGenerator.h"

#include "engine/resources/Data.h"
#include "engine/resources/Pmb2Reader.h"
#include "engine/resources/Pmb2Writer.h"

#include <gtest/gtest.h>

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
    for (const char* name : { "turret_base.txt", "turret_MG.txt", "human_creep.txt" }) {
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
    const Pmb2File file = ModelGenerator::build(describe("turret_MG.txt"));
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
    EXPECT_EQ(attachments, (std::vector<std::string> { "right hand", "body", "head" }));
    EXPECT_TRUE(file.meshes[0].hasSkin);
    Data document;
    document.parseXml(ModelGenerator::companionDocument(description));
    const Data* animations = document.findChild("animations");
    ASSERT_NE(animations, nullptr);
    for (const char* clip : { "idle", "walk", "climb", "climbtowalk" })
        EXPECT_TRUE(animations->hasChild(clip)) << clip;
    EXPECT_EQ(animations->findChild("climbtowalk")->findChild("end")->intValue, 119);
}

TEST(ModelGenerator, AMalformedLineIsReportedWithItsNumber)
{
    ModelDescription description;
    std::string error;
    EXPECT_FALSE(ModelGenerator::parse("model x\nmesh m\nbox 1 1 at 0 0 0 colour ff\n", description, error));
    EXPECT_NE(error.find("line 3"), std::string::npos);
    EXPECT_FALSE(ModelGenerator::parse("model x\n", description, error));
}

} // namespace
