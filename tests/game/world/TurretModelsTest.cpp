/*
 * Ties the turret models to the muzzle points computed from them. Text descriptions are read from
 * the source tree, built into model files and compared by hash with a stored list. The same
 * descriptions then feed the node hook, from which a turret finds the muzzle on its head. One test
 * works a single muzzle out by hand, and the last one hashes the exact bits of all sampled muzzle
 * points into one golden value.
 */
#include "engine/core/AnimatorObject.h"
#include "engine/resources/Pmb2Writer.h"
#include "game/world/TerrainModel.h"
#include "tests/game/world/FakeTurretWorld.h"
#include "tools/ModelGenerator.h"

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Every model file the turret kinds, the lights and the charge-up and portal blocks name.
const char* const turretModels[] = { "turret_base", "turret_MG", "turret_50cal", "turret_base_howitzer",
    "turret_howitzer", "goblock_turret_base_mg", "goblock_turret_mg", "goblock_turret_base_heavymg",
    "goblock_turret_heavymg", "goblock_turret_base_missile", "goblock_turret_missile", "viravadi_turret_base_plasma",
    "viravadi_turret_plasma", "viravadi_turret_base_heavyplasma", "viravadi_turret_heavyplasma",
    "blockoid_turret_base_rapidplasma", "blockoid_turret_rapidplasma", "blockoid_turret_base_laser",
    "blockoid_turret_laser", "blockoid_turret_base_heavyplasma", "blockoid_turret_heavyplasma",
    "blockoid_turret_base_stasis", "blockoid_turret_stasis", "zomblock_turret_ward1", "zomblock_turret_ward2",
    "zomblock_turret_ward3", "turret_mortar", "turret_MIRV", "goblock_turret_nervegas", "turret_base_flamer",
    "turret_flamer", "viravadi_turret_electro", "blockoid_turret_orbital", "spotlight_base", "spotlight",
    "spotlight_skinny", "viravadi_turret_discharger", "blockoid_turret_teleporter", "blockoid_turret_portal" };

// Gives nothing both when the file cannot be opened and when it does not parse. Only the second
// case reports a failure itself, so callers have to check the result.
std::optional<ModelDescription> describe(const std::string& name)
{
    // Opened as binary, so the parser gets the bytes as stored, with no newline translation by the
    // platform.
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/tools/models/" + name + ".txt", std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    ModelDescription description;
    std::string error;
    if (!ModelGenerator::parse(text.str(), description, error)) {
        ADD_FAILURE() << name << ": " << error;
        return std::nullopt;
    }
    return description;
}

// A 64-bit FNV-1a hash. It depends on the order of the bytes, and an empty input returns the
// starting value.
std::uint64_t fnv(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes) {
        // The exclusive or comes before the multiplication, as FNV-1a requires. The product wraps
        // modulo 2^64, which is well defined for unsigned integers.
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    // Copying the bytes is the well-defined way to read a float's representation. It also tells
    // 0.0 from -0.0, which compare equal as floats.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The node hook filled from the generated models: a node of the description, in model space
// (the turret models are described in world units).
void useGeneratedNodes()
{
    turretHooks().modelNodePosition
        = [](const std::string& model, const std::string& node) -> std::optional<std::array<float, 3>> {
        // Static, so each description is parsed once per process and shared between tests. A
        // failed lookup is cached as empty too and is not tried again.
        static std::map<std::string, std::optional<ModelDescription>> cache;
        // Cuts the extension: "turret_MG.pmb2" becomes "turret_MG". A name without it is kept
        // whole, because rfind then returns npos and substr takes everything.
        const std::string name = model.substr(0, model.rfind(".pmb2"));
        auto found = cache.find(name);
        if (found == cache.end()) {
            found = cache.emplace(name, describe(name)).first;
        }
        if (!found->second) {
            return std::nullopt;
        }
        // The first node with the name wins if a description lists it twice.
        for (const ModelDescription::Node& dummy : found->second->dummies) {
            if (dummy.name == node) {
                return dummy.position;
            }
        }
        return std::nullopt;
    };
}

} // namespace

class TurretModelsTest : public TurretWorldTest { };

TEST_F(TurretModelsTest, EveryNamedModelIsGeneratedTheSameTwiceAndMatchesItsHash)
{
    // FNV-1a of each model file's bytes.
    const std::map<std::string, std::uint64_t> expected {
#include "tests/game/world/TurretModelHashes.inc"
    };
    for (const char* name : turretModels) {
        const std::optional<ModelDescription> description = describe(name);
        ASSERT_TRUE(description.has_value()) << name;
        EXPECT_EQ(description->name, name);
        std::vector<std::uint8_t> first;
        std::vector<std::uint8_t> second;
        // The model is built anew for each write, so a difference between the two results exposes
        // anything in the building or the writing that is not repeatable.
        ASSERT_TRUE(Pmb2Writer::write(ModelGenerator::build(*description), first)) << name;
        ASSERT_TRUE(Pmb2Writer::write(ModelGenerator::build(*description), second)) << name;
        EXPECT_EQ(first, second) << name;
        const auto listed = expected.find(name);
        // The end check comes first, so an unlisted model fails without its missing entry being
        // read. The message prints the entry in the form the list takes, ready to be pasted in
        // after an intended change.
        EXPECT_TRUE(listed != expected.end() && listed->second == fnv(first))
            << formatString("{ \"%s\", 0x%016llxull },", name, static_cast<unsigned long long>(fnv(first)));
    }
}

TEST_F(TurretModelsTest, TheMuzzleComesFromTheHeadsShootNodeThroughTheMountHeadingAndElevation)
{
    useGeneratedNodes();
    TurretBlock* turret = place(76, 4, 1, 4, 0);
    ASSERT_NE(turret, nullptr);
    // The machine gun's "shoot2" at (-3, 7, -34), on the head at (0, 24, 0), all scaled by 0.8
    // with the base, which stands 1 unit up from the cell's floor.
    turret->updateMuzzlePoint(0);
    // Worked out: x is -3 * 0.8 = -2.4, y is (24 + 7) * 0.8 = 24.8 above the base, and z is -34 *
    // 0.8 = -27.2.
    EXPECT_NEAR(turret->muzzlePoint[0], turret->centreX - 2.4f, 1e-3f);
    EXPECT_NEAR(turret->muzzlePoint[1], turret->cornerY + 1.0f + 24.8f, 1e-3f);
    EXPECT_NEAR(turret->muzzlePoint[2], turret->centreZ - 27.2f, 1e-3f);
    turret->updateMuzzlePoint(1);
    // The second variant uses the barrel on the other side, so x is mirrored to +2.4.
    EXPECT_NEAR(turret->muzzlePoint[0], turret->centreX + 2.4f, 1e-3f);
}

TEST_F(TurretModelsTest, GoldenMuzzlePointsOfEveryHeadFacingHeadingAndElevationAlsoMidRecoil)
{
    useGeneratedNodes();
    // The variants field is the number of muzzles sampled for a head: two for types 76, 85 and 92,
    // one for the others.
    struct Head {
        std::int32_t type;
        std::int32_t variants;
    };
    const Head heads[] = { { 76, 2 }, { 77, 1 }, { 78, 1 }, { 80, 1 }, { 85, 2 }, { 92, 2 }, { 93, 1 }, { 95, 1 },
        { 117, 1 }, { 118, 1 }, { 127, 1 }, { 128, 1 }, { 130, 1 }, { 131, 1 }, { 140, 1 }, { 141, 1 } };
    const float headings[] = { 0.0f, 37.5f, 90.0f, 200.0f, -123.25f };
    const float elevations[] = { -30.0f, 0.0f, 12.25f, 45.0f };
    std::vector<std::uint8_t> bits;
    std::int32_t index = 0;
    for (const Head& head : heads) {
        // Heads stand eight to a row along x from 1 to 8, in the first row at z = 6 and in the
        // second at z = 8.
        TurretBlock* turret = place(head.type, 1 + index % 8, 1, 6 + 2 * (index / 8), 0);
        ASSERT_NE(turret, nullptr) << head.type;
        ASSERT_NE(turret->getHeadModel(), nullptr) << head.type;
        ++index;
        for (std::int32_t facing = 0; facing < TurretBlock::facingCount; ++facing) {
            turret->setOrientation(facing);
            for (float heading : headings) {
                for (float elevation : elevations) {
                    for (std::int32_t variant = 0; variant < head.variants; ++variant) {
                        // Written directly, with no turning over several turns, so each
                        // combination is reached exactly and independently of the one before.
                        turret->heading = heading;
                        turret->elevation = elevation;
                        turret->updateMuzzlePoint(variant);
                        for (float value : turret->muzzlePoint) {
                            const std::uint32_t word = bitsOf(value);
                            // The bytes are taken by shifting, lowest first, so the hash does not
                            // depend on the byte order of the machine.
                            for (std::int32_t shift = 0; shift < 32; shift += 8) {
                                bits.push_back(static_cast<std::uint8_t>(word >> shift));
                            }
                        }
                    }
                }
            }
        }
        // In mid-recoil the head is drawn kicked back; the muzzle stays the simulation's.
        turret->setOrientation(0);
        turret->heading = 37.5f;
        turret->elevation = 12.25f;
        turret->updateMuzzlePoint(0);
        const std::array<float, 3> atRest = turret->muzzlePoint;
        // Sets the drawn kick by hand to half its depth, without an attack or an animator. The
        // point must come out the same to the bit, since the muzzle belongs to the simulation.
        turret->getHeadModel()->pivot.z = -turret->recoilDistance * 0.5f;
        turret->updateMuzzlePoint(0);
        EXPECT_EQ(turret->muzzlePoint, atRest) << head.type;
    }
    // Four bytes, three coordinates, six facings, five headings, four elevations and 19 muzzles
    // (16 heads plus three second ones) make 27360 bytes. A wrong size shows that the walk itself
    // changed, before the hash is looked at.
    EXPECT_EQ(bits.size(), 4u * 3u * 6u * 5u * 4u * (16u + 3u));
    // The bits of every point, in the walk's order: any change of the mounting, the heading and
    // elevation rules, the portable trigonometry or a head's node moves this value.
    const std::uint64_t golden = 0x1602099e179dd653ull;
    EXPECT_EQ(fnv(bits), golden) << formatString("0x%016llx", static_cast<unsigned long long>(fnv(bits)));
}
