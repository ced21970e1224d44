// The mini-map drawn on llvmpipe over the built icon sheet: two maps of the same battle, the
// left one for a local barracks in the near half of the terrain (the map as it stands), the
// right one for a local barracks in the far half (turned half round, so the local base is at
// the bottom again). Green dots are the local team's units, red ones the enemy's, the larger
// mark a worker hero; the houses are the barracks (white the local one), the translucent
// square the camera's view marker, turned with the camera's heading.
#include "FakeHudCharacter.h"
#include "StartupAtlasTestRegions.h"
#include "engine/display/Camera.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/hud/MiniMapCompass.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "tests/engine/ui/UIPictureTest.h"
#include "tests/game/world/WorldTestHarness.h"

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr float unitsWide = 240.0f;
constexpr float unitsHigh = 160.0f;
constexpr std::int32_t localTeam = 1;
constexpr std::int32_t enemyTeam = 2;
constexpr std::int32_t cellsAlongX = 30;
constexpr std::int32_t cellsAlongZ = 40;
constexpr float cell = MiniMapCompass::worldUnitsPerCell;

class WorkerHero : public FakeHudCharacter {
public:
    using FakeHudCharacter::FakeHudCharacter;
    bool isHero() const override { return true; }
};

class MiniMapCompassGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetWorldForTests();
        resetGameStateForTests();
        gameState().localTeam = localTeam;
        registerStartupAtlasTestRegions();
        // The HUD layer's camera sees the stage.
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        corvane::uiBounds().publishInsetRect();
        environment = std::make_unique<Environment>();
        gameState().environment = environment.get();
        environment->adoptTerrain(new Terrain(cellsAlongX, 4, cellsAlongZ));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            if (environment != nullptr && environment->terrain != nullptr)
                environment->terrain->characters.clear();
            commanders().clear();
            setLocalCommander(nullptr);
            for (auto& base : bases) {
                base->destroyWithBlocks();
                deleteDeferredBlocks();
            }
            bases.clear();
            sides.clear();
            units.clear();
            environment.reset();
            gameState().environment = nullptr;
            resetGameStateForTests();
            resetWorldForTests();
        }
        Base::TearDown();
    }
    // A unit of the team standing in the cell (x, z).
    template <class Kind = FakeHudCharacter> void unitAt(std::int32_t team, float cellX, float cellZ)
    {
        auto unit = std::make_unique<Kind>(static_cast<std::int32_t>(units.size()), team,
            std::array<float, 3> { cellX * cell, FakeHudCharacter::centreRaise, cellZ * cell });
        environment->terrain->characters.push_back(unit.get());
        units.push_back(std::move(unit));
    }
    // A commander in play with a barracks whose door stands in the cell (x, z).
    Block& barracksAt(std::int32_t player, std::int32_t team, std::int16_t cellX, std::int16_t cellZ)
    {
        bases.push_back(std::make_unique<Barracks>(environment->terrain, team, player, 0));
        sides.push_back(std::make_unique<PlayerCommander>(player));
        PlayerCommander& side = *sides.back();
        side.team = team;
        side.held = 0;
        side.setState(COMMANDER_IN_PLAY);
        side.barracks = bases.back().get();
        commanders().push_back(&side);
        Block* door = bases.back()->getDoorBlock();
        moveDoor(*door, cellX, cellZ);
        return *door;
    }
    static void moveDoor(Block& door, std::int16_t cellX, std::int16_t cellZ)
    {
        door.gridX = cellX;
        door.gridZ = cellZ;
        door.centreX = (static_cast<float>(cellX) + 0.5f) * cell;
        door.centreZ = (static_cast<float>(cellZ) + 0.5f) * cell;
    }

    std::unique_ptr<Environment> environment;
    std::vector<std::unique_ptr<FakeHudCharacter>> units;
    std::vector<std::unique_ptr<Barracks>> bases;
    std::vector<std::unique_ptr<PlayerCommander>> sides;
};

TEST_P(MiniMapCompassGl, TheMapTurnsHalfRoundForALocalBarracksInTheFarHalf)
{
    DisplayObject& top = root(unitsWide);
    top.addChild(new Fill(0x405a30, unitsWide, 160.0f, 1.0f, 0.0f, 0.0f));
    Block& localDoor = barracksAt(1, localTeam, 4, 20);
    Block& enemyDoor = barracksAt(2, enemyTeam, 26, 20);
    setLocalCommander(sides.front().get());
    for (const std::array<float, 2>& at : { std::array<float, 2> { 7.0f, 14.0f }, { 8.0f, 22.0f }, { 9.0f, 30.0f } })
        unitAt(localTeam, at[0], at[1]);
    unitAt<WorkerHero>(localTeam, 5.0f, 26.0f);
    for (const std::array<float, 2>& at : { std::array<float, 2> { 22.0f, 12.0f }, { 20.0f, 24.0f } })
        unitAt(enemyTeam, at[0], at[1]);
    Camera* camera = environment->getCamera();
    camera->setPosition(6.0f * cell, 400.0f, 20.0f * cell);

    // The map draws through a 2-D layer's camera, as under the HUD.
    auto* hud = new Layer2D();
    top.addChild(hud);
    hud->setLayer(hud);
    auto* standing = new MiniMapCompass();
    hud->addChild(standing);
    standing->update();
    standing->setPosition(20.0f, 50.0f, 0.0f);
    EXPECT_FLOAT_EQ(standing->rotationZ, 0.0f) << "the local barracks stands in the near half";

    // The same battle with the local base moved into the far half and the enemy's into the
    // near one.
    moveDoor(localDoor, 26, 10);
    moveDoor(enemyDoor, 4, 24);
    auto* turned = new MiniMapCompass();
    hud->addChild(turned);
    turned->update();
    turned->setPosition(140.0f, 50.0f, 0.0f);
    EXPECT_FLOAT_EQ(turned->rotationZ, 180.0f);
    EXPECT_FLOAT_EQ(turned->pivot.x, turned->width);
    EXPECT_FLOAT_EQ(turned->pivot.y, turned->height);
    ASSERT_EQ(turned->getParticleCount(), 8) << "six units and two barracks";
    step(1);
    expectPicture("hud_minimap_turned_and_not");
}

INSTANTIATE_TEST_SUITE_P(Contexts, MiniMapCompassGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
