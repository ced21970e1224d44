// The unit and hero models the unit-type catalogue names: each is described for the model
// generator, with the muzzle points its shots start from, the clips the walking, climbing,
// jumping and attacking characters play, and a skeletal animation over the same bones.
#include "GameDataTestSupport.h"
#include "engine/resources/Data.h"
#include "engine/resources/Pmb2Writer.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/NPCUnitType.h"
#include "tools/AnimGenerator.h"
#include "tools/ModelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::optional<std::string> sourceText(const std::string& path)
{
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/" + path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The nodes a model answers to by name: a skinned model's attachment points, else its dummies.
std::set<std::string> nodesOf(const Pmb2File& file)
{
    std::set<std::string> names;
    if (file.bones.empty()) {
        for (const Pmb2Dummy& dummy : file.dummies)
            names.insert(dummy.name);
    } else {
        for (const Pmb2Attachment& attachment : file.attachments)
            names.insert(attachment.name);
    }
    return names;
}

std::uint64_t fnv(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// FNV-1a of each generated model file: the bytes depend on the description only, never on
// the machine that runs the generator (the shots of heroes start from these points).
const std::map<std::string, std::uint64_t> modelHashes {
    { "blockoid_creep", 0xb90aa074f462c85cull },
    { "blockoid_hero_dreadnaught", 0xce06f682af6781c8ull },
    { "blockoid_hero_leader", 0x9be8ac963dd32888ull },
    { "blockoid_hero_psyker", 0xc3b6ae471e189c76ull },
    { "goblock_beast", 0xc1eab93ef7673cffull },
    { "goblock_creep", 0xd5675e67f24504a9ull },
    { "goblock_hero_general", 0xd557189e4c79daaull },
    { "goblock_hero_gunner", 0x5249772ff7f814e6ull },
    { "goblock_hero_miner", 0xee694a9310fb3b55ull },
    { "human_creep", 0xad50cb23c931385aull },
    { "human_hero_engineer", 0xc1f8bef821c7144eull },
    { "human_hero_general", 0xd8d18f0a30a6501ull },
    { "human_hero_scout", 0xe38fa26abd6a9084ull },
    { "viravadi_creep", 0xaa87f12cc465b78bull },
    { "viravadi_hero_leader", 0xd02e2b63d0d1ec53ull },
    { "viravadi_hero_skimmer", 0x7bf632241b426fe4ull },
    { "viravadi_hero_tank", 0xcb9a7c866714e4ddull },
    { "zomblock_creep", 0xff63fc46ec883b87ull },
    { "zomblock_hero_brute", 0xac2ee77e3178c2cull },
    { "zomblock_hero_general", 0x9d277820188242d7ull },
    { "zomblock_hero_radioactive", 0xd7b2eba8692fa5deull },
};

// The clips every walking character may play: standing, walking, climbing up and down block
// sides, the jump and its airborne hold, melee, shots, the climbing strike and the armed walk.
const char* const characterClips[] = { "idle", "walk", "climb", "climbtowalk", "walktoclimb", "climbidle", "jump",
    "jumpidle", "attack", "shoot", "climbattack", "ranged_idle", "ranged_walk" };

class UnitModelsTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
    }
    void TearDown() override
    {
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
};

TEST_F(UnitModelsTest, EveryCatalogueModelIsDescribedWithItsMuzzlesClipsAndAnimation)
{
    // The muzzle points a hero's own shots ask for: the Dreadnaught numbers one per squad
    // member up to four, the Ancient and the Tank have a first and a second gun, every other
    // hero shoots from "shoot" (or "shoot1"). Creeps shoot from their items' models, the
    // default points are there for items without one.
    const std::map<int32_t, std::vector<std::string>> heroMuzzles {
        { 20, { "shoot1", "shoot2" } },
        { 24, { "shoot1", "shoot2" } },
        { 25, { "shoot1", "shoot2", "shoot3", "shoot4" } },
    };
    const std::vector<std::string> defaultMuzzles { "shoot", "shoot1", "shoot2", "shoot3", "shoot4" };
    std::map<std::string, std::vector<std::string>> wanted;
    for (int32_t id = 0; id < getUnitTypeTableSize(); ++id) {
        const NPCUnitType* type = getNPCUnitType(id);
        if (type == nullptr || type->model.empty())
            continue;
        std::vector<std::string>& nodes = wanted[type->model];
        const auto special = heroMuzzles.find(id);
        nodes = special != heroMuzzles.end() ? special->second : defaultMuzzles;
    }
    // Heroes of every race and the creeps of every race.
    EXPECT_GE(wanted.size(), 20u);
    // The model a hero without a model of its own falls back to.
    EXPECT_TRUE(wanted.contains("goblock_hero_general.pmb2"));

    for (const auto& [model, muzzles] : wanted) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(model.ends_with(".pmb2"));
        const std::string name = model.substr(0, model.size() - 5);
        const std::optional<std::string> text = sourceText("tools/models/" + name + ".txt");
        ASSERT_TRUE(text.has_value()) << "no description for " << name;
        ModelDescription description;
        std::string error;
        ASSERT_TRUE(ModelGenerator::parse(*text, description, error)) << error;
        EXPECT_EQ(description.name, name);
        const Pmb2File file = ModelGenerator::build(description);
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> again;
        ASSERT_TRUE(Pmb2Writer::write(file, bytes));
        ASSERT_TRUE(Pmb2Writer::write(ModelGenerator::build(description), again));
        EXPECT_EQ(bytes, again);
        const auto listed = modelHashes.find(name);
        EXPECT_TRUE(listed != modelHashes.end() && listed->second == fnv(bytes))
            << "{ \"" << name << "\", 0x" << std::hex << fnv(bytes) << "ull },";

        const std::set<std::string> nodes = nodesOf(file);
        for (const std::string& node : muzzles)
            EXPECT_TRUE(nodes.contains(node)) << "no muzzle " << node;

        Data document;
        document.parseXml(ModelGenerator::companionDocument(description));
        const Data* animations = document.findChild("animations");
        ASSERT_NE(animations, nullptr);
        for (const char* clip : characterClips) {
            const Data* found = animations->findChild(clip);
            ASSERT_NE(found, nullptr) << "no clip " << clip;
            const std::int32_t start = found->findChild("start")->intValue;
            const std::int32_t end = found->findChild("end")->intValue;
            EXPECT_TRUE(start >= 0 && start < end && end < description.frames) << clip << " " << start << "-" << end;
        }

        // A skinned figure moves by the animation of its own name over the same bones.
        ASSERT_FALSE(description.bones.empty());
        EXPECT_TRUE(file.meshes.front().hasSkin);
        const std::optional<std::string> animText = sourceText("tools/anims/" + name + ".txt");
        ASSERT_TRUE(animText.has_value()) << "no animation for " << name;
        AnimDescription anim;
        ASSERT_TRUE(AnimGenerator::parse(*animText, anim, error)) << error;
        EXPECT_EQ(anim.name, name);
        EXPECT_FALSE(anim.ownClipList);
        EXPECT_EQ(anim.frames, description.frames);
        std::vector<std::pair<std::string, std::string>> bones;
        for (const ModelDescription::Node& bone : description.bones)
            bones.emplace_back(bone.name, bone.parent);
        EXPECT_EQ(anim.bones, bones);
    }
}

// The world shows a model's units unscaled, with y up: every figure the catalogue names stands
// on its feet at its origin (a floating one a little above it), about a block high and within
// one block across, as the world's walkers are (a block is 50 units, a walker 47.5 high).
TEST_F(UnitModelsTest, EveryCatalogueFigureStandsUpTheYAxisAboutABlockHighWithinItsBlock)
{
    constexpr float halfBlock = 25.0f;
    std::set<std::string> models;
    for (int32_t id = 0; id < getUnitTypeTableSize(); ++id)
        if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && !type->model.empty())
            models.insert(type->model.substr(0, type->model.size() - 5));
    ASSERT_GE(models.size(), 20u);
    for (const std::string& name : models) {
        SCOPED_TRACE(name);
        ModelDescription description;
        std::string error;
        ASSERT_TRUE(ModelGenerator::parse(sourceText("tools/models/" + name + ".txt").value_or(""), description, error))
            << error;
        const Pmb2File file = ModelGenerator::build(description);
        std::array<float, 3> low { 1e9f, 1e9f, 1e9f };
        std::array<float, 3> high { -1e9f, -1e9f, -1e9f };
        for (const Pmb2Mesh& mesh : file.meshes) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], mesh.minimums[0][axis]);
                high[axis] = std::max(high[axis], mesh.maximums[0][axis]);
            }
        }
        EXPECT_GE(low[1], 0.0f) << "the feet";
        EXPECT_LE(low[1], 6.0f) << "the feet";
        EXPECT_GE(high[1], 20.0f) << "the top";
        EXPECT_LE(high[1], 55.0f) << "the top";
        for (const std::size_t across : { std::size_t { 0 }, std::size_t { 2 } }) {
            EXPECT_GE(low[across], -halfBlock) << "axis " << across;
            EXPECT_LE(high[across], halfBlock) << "axis " << across;
        }
    }
}

} // namespace
