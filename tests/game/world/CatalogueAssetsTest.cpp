// Every asset file the catalogues name is made by the build: the equipment items' models and
// weapon sounds, the unit types' models, and the models every block type, turret head and face
// add-on shows, read from the catalogues and the blocks themselves against the built asset
// folder, so a new entry that names a file nobody makes fails here.
#include "engine/display/Model.h"
#include "engine/resources/BundleIndex.h"
#include "engine/sound/OpenAlSoundEngine.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockFactory.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretBlock.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Block, add-on and player codes are one byte.
constexpr std::int32_t codeCount = 256;
constexpr std::int32_t team = 1;
constexpr std::int32_t player = 0;
// The cell the blocks are tried in: on the rock floor, in the middle of the terrain.
constexpr std::int32_t cellX = 4;
constexpr std::int32_t cellY = 1;
constexpr std::int32_t cellZ = 4;
constexpr std::int32_t terrainSize = 9;
// The grounds the blocks stand on and the add-ons sit on: rock, grass and water (the farm grows
// wheat, a berry tree or rice on them).
constexpr std::array<std::int32_t, 3> grounds { 42, 37, 32 };

class CatalogueAssetsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        setBundlePath(KM_BINARY_DIR "/game/assets/");
        buildBundleIndex();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildBuildableCatalogue();
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
    }
    void TearDown() override
    {
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        releaseBuildableCatalogue();
        resetCurrenciesForTests();
        setBundlePath("/");
        WorldTest::TearDown();
    }

    // A model that was asked for a file keeps the file's name only when the file loaded.
    static bool loaded(const DisplayObject* shown)
    {
        const auto* model = dynamic_cast<const Model*>(shown);
        return model == nullptr || !model->getName().empty();
    }
};

TEST_F(CatalogueAssetsTest, EveryEquipmentModelAndWeaponSoundIsBuilt)
{
    int32_t models = 0;
    int32_t sounds = 0;
    for (int32_t id = 0; id < getEquipmentTableSize(); ++id) {
        const CharacterEquipmentObject* item = getCharacterEquipment(id);
        if (item == nullptr) {
            continue;
        }
        for (const std::string& file : { item->model, item->secondModel }) {
            if (!file.empty()) {
                ++models;
                EXPECT_TRUE(bundleFileExists(file)) << "equipment " << id << " (" << item->name << "): " << file;
            }
        }
        if (item->weapon == nullptr) {
            continue;
        }
        std::vector<std::string> weaponSounds { item->weapon->loopSound, item->weapon->stopSound };
        weaponSounds.insert(weaponSounds.end(), item->weapon->startSounds.begin(), item->weapon->startSounds.end());
        weaponSounds.insert(weaponSounds.end(), item->weapon->impactSounds.begin(), item->weapon->impactSounds.end());
        for (const std::string& sound : weaponSounds) {
            if (!sound.empty()) {
                ++sounds;
                EXPECT_TRUE(bundleFileExists(OpenAlSoundEngine::fileNameFor(sound)))
                    << "equipment " << id << " (" << item->name << ") weapon sound: " << sound;
            }
        }
    }
    EXPECT_GT(models, 0);
    EXPECT_GT(sounds, 0);
}

TEST_F(CatalogueAssetsTest, EveryUnitTypeModelIsBuilt)
{
    int32_t named = 0;
    for (int32_t id = 0; id < getUnitTypeTableSize(); ++id) {
        const NPCUnitType* type = getNPCUnitType(id);
        if (type == nullptr || type->model.empty()) {
            continue;
        }
        ++named;
        EXPECT_TRUE(bundleFileExists(type->model)) << "unit type " << id << " (" << type->name << "): " << type->model;
    }
    EXPECT_GT(named, 0);
}

TEST_F(CatalogueAssetsTest, EveryBlockTurretHeadAndFaceAddOnModelLoads)
{
    int32_t shown = 0;
    for (int32_t ground : grounds) {
        for (int32_t code = 0; code < codeCount; ++code) {
            auto terrain = floorTerrain(terrainSize, terrainSize, terrainSize, ground);
            std::unique_ptr<Block> made = createBlock(terrain.get(), code, team, player);
            if (made == nullptr) {
                continue;
            }
            // A refused block stays the caller's.
            Block* block = terrain->placeBlock(made.get(), cellX, cellY, cellZ);
            if (block == nullptr) {
                continue;
            }
            made.release();
            if (block->getModel() != nullptr) {
                ++shown;
                EXPECT_TRUE(loaded(block->getModel()))
                    << "block type " << code << " on ground " << ground << " shows a model the build does not make";
            }
            if (const auto* turret = dynamic_cast<const TurretBlock*>(block); turret != nullptr) {
                EXPECT_TRUE(loaded(turret->getHeadModel())) << "turret type " << code
                                                            << " names a head model the build does not make: "
                                                            << turret->headModelName();
            }
        }
    }
    EXPECT_GT(shown, 0);

    // The add-ons on the ground's top and side faces (a depth charge floats on water only).
    int32_t addOns = 0;
    for (int32_t ground : grounds) {
        for (int32_t type = 0; type < codeCount; ++type) {
            auto terrain = floorTerrain(terrainSize, terrainSize, terrainSize, ground);
            Block* floor = terrain->blockAt(cellX, 0, cellZ);
            ASSERT_NE(floor, nullptr);
            for (std::int32_t face : { FaceIndex::top, FaceIndex::plusZ }) {
                BlockFaceAddOn* addOn = floor->getFace(face)->attachAddOn(type, team, player);
                if (addOn != nullptr && addOn->getModel() != nullptr) {
                    ++addOns;
                    EXPECT_TRUE(loaded(addOn->getModel())) << "face add-on type " << type << " on ground " << ground
                                                           << " shows a model the build does not make";
                }
            }
        }
    }
    EXPECT_GT(addOns, 0);
}

} // namespace
