// The labels over world objects and the object menu drawn on llvmpipe: a hero's label beside
// three plain labels at three distances from the camera (full size, shrunk, shrunk and
// fading), and the menu of a damaged turret with its description, action buttons and the line
// from its panel to the turret, of a storage block, of a squad and of a soldier.
#include "SquadOfMembers.h"
#include "engine/display/Camera.h"
#include "engine/display/Fill.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Window.h"
#include "game/StartupAtlases.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/flow/GameState.h"
#include "game/hud/GameObjectMenuWindow.h"
#include "game/hud/UnitInfoLabel.h"
#include "game/hud/WorldObjectScreenLabel.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/Layout.h"
#include "game/data/NPCUnitType.h"
#include "game/units/NPCHero.h"
#include "game/units/Squad.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/world/StorageBlock.h"
#include "game/world/TurretBlock.h"
#include "tests/engine/ui/UIPictureTest.h"
#include "tests/game/world/WorldTestHarness.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;
constexpr std::int32_t localPlayer = 1;
constexpr std::int32_t localTeam = 1;
constexpr std::int32_t turretType = 76;
constexpr std::int32_t storageType = 144;
constexpr float cameraRise = 300.0f;
constexpr float cameraBack = 400.0f;
constexpr float lookAside = 300.0f;
constexpr float lookBeyond = 250.0f;
// A soldier of the catalogue, its menu's name line.
constexpr std::int32_t soldierType = 100;
// The orders a soldier offers: move, target.
constexpr std::int32_t moveOrder = 22;
constexpr std::int32_t targetOrder = 23;

class WorldLabelsGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetWorldForTests();
        Window::resetWindowStatics();
        FocusManager::resetForTests();
        resetGameStateForTests();
        gameState().localPlayerNumber = localPlayer;
        gameState().localTeam = localTeam;
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        screenMetrics().baseStageHeight = unitsHigh;
        // The battle's camera projects onto the screen the HUD is laid out in: here the
        // picture's UI units.
        screenMetrics().screenSize = { static_cast<std::int32_t>(unitsWide), static_cast<std::int32_t>(unitsHigh) };
        corvane::uiBounds().publishInsetRect();
        // The menu's panel and the labels' bars are regions of the shared atlas.
        for (const StartupAtlases::SharedRegion& row : StartupAtlases::sharedRegions)
            registerTextureRegion(row.name, StartupAtlases::sharedFile, static_cast<float>(row.width),
                static_cast<float>(row.height), static_cast<float>(row.x), static_cast<float>(row.y), 1.0f);
        for (const char* style : { "tinyText", "tinyButtonText", "subheader" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            environment.reset();
            gameState().environment = nullptr;
            Window::resetWindowStatics();
            FocusManager::resetForTests();
            resetGameStateForTests();
            resetWorldForTests();
        }
        Base::TearDown();
    }
    // The battle under the labels: sky and ground.
    DisplayObject& battle()
    {
        DisplayObject& top = root(unitsWide);
        top.addChild(new Fill(0x30486a, unitsWide, unitsHigh, 1.0f, 0.0f, 0.0f));
        top.addChild(new Fill(0x405a30, unitsWide, 120.0f, 1.0f, 0.0f, 0.0f));
        return top;
    }
    // The battle's camera as the scene makes it.
    Camera& camera()
    {
        environment = std::make_unique<Environment>();
        gameState().environment = environment.get();
        return *environment->getCamera();
    }
    // The point d units ahead of the camera, moved sideways by `side` along its right axis.
    static Vector3 ahead(Camera& shown, float d, float side)
    {
        const Vector3 eye = shown.getPosition();
        const std::array<Vector3, 3> axes = shown.getAxes();
        const Vector3 view = axes[0];
        const Vector3 right = axes[2];
        return { eye.x + view.x * d + right.x * side, eye.y + view.y * d + right.y * side,
            eye.z + view.z * d + right.z * side };
    }

    // The object menu of a block, opened as the battle opens it: the battle's camera looks down
    // at the block from the front, so that it lies at the middle of the screen, where the
    // menu's line from its panel ends in the dot; the menu stands in the upper right corner.
    GameObjectMenuWindow* openMenuOn(DisplayObject& top, Terrain& terrain, Block* block)
    {
        auto* menu = new GameObjectMenuWindow();
        menu->setTerrain(&terrain);
        Camera& shown = camera();
        shown.setPosition(block->centreX, block->centreY + cameraRise, block->centreZ + cameraBack);
        menu->setBlock(block);
        const std::array<float, 3> pointed = menu->getReferencePosition();
        shown.lookAt(pointed[0] + lookAside, pointed[1], pointed[2] - lookBeyond);
        menu->setPosition(unitsWide - menu->width - GameObjectMenuWindow::edgeGap,
            unitsHigh - menu->height - GameObjectMenuWindow::edgeGap, 0.0f);
        top.addChild(menu);
        menu->updateTracking();
        return menu;
    }
    // Closes the picture's menu and takes the block away.
    void closeMenuAndRemove(GameObjectMenuWindow* menu, Terrain& terrain, Block* block)
    {
        menu->setMarker(nullptr);
        root_.reset();
        Object::runPendingDeletions();
        terrain.removeBlock(block);
        deleteDeferredBlocks();
    }

    std::unique_ptr<Environment> environment;
};

TEST_P(WorldLabelsGl, LabelsShrinkAndFadeWithTheirDistance)
{
    DisplayObject& top = battle();
    Camera& shown = camera();
    // Plain labels straight ahead and to the sides at 300, 700 and 900: full size, half size,
    // a sixth of their size at a quarter of their alpha.
    const float distances[] = { 300.0f, 700.0f, 900.0f };
    const float across[] = { -60.0f, 0.0f, 60.0f };
    for (int i = 0; i < 3; ++i) {
        auto* label = new WorldObjectScreenLabel(nullptr);
        label->setChildColorAlpha(LabelBoxChild::background, 0x000000, 0.6f, 80.0f, 20.0f);
        label->setText("Point");
        label->fixedPosition = ahead(shown, distances[i], across[i] * distances[i] / 300.0f);
        top.addChild(label);
        label->updateScreenPosition(nullptr);
    }
    auto hero = std::make_unique<NPCHero>(nullptr, 0);
    hero->playerId = localPlayer;
    hero->team = localTeam;
    hero->level = 4;
    hero->maxHp = 100.0f;
    hero->hp = 60.0f;
    hero->experience = hero->getExperienceForNextLevel() * 0.5f;
    const Vector3 below = ahead(shown, 300.0f, 0.0f);
    hero->setPosition(below.x, below.y - 150.0f, below.z);
    auto* heroLabel = new UnitInfoLabel(hero.get());
    top.addChild(heroLabel);
    heroLabel->updateScreenPosition(nullptr);
    step(3);
    expectPicture("hud_world_labels");
    root_.reset();
    Object::runPendingDeletions();
}

TEST_P(WorldLabelsGl, TheObjectMenuOfATurretShowsItsDescriptionAndButtons)
{
    DisplayObject& top = battle();
    Terrain terrain(8, 2, 8);
    terrain.setBuildStage(Terrain::buildStageLive);
    auto* turret = dynamic_cast<TurretBlock*>(terrain.createBlockAt(turretType, 2, 0, 2, localTeam, localPlayer));
    ASSERT_NE(turret, nullptr);
    turret->ammoCapacity = 5;
    turret->ammoLeft = 3;
    turret->hp = turret->maxHp * 0.5f;
    GameObjectMenuWindow* menu = openMenuOn(top, terrain, turret);
    ASSERT_GT(menu->connector->positionStream().count(), 0u) << "the line is drawn";
    EXPECT_FLOAT_EQ(menu->connectorDot->alpha, 1.0f);
    const std::array<float, 3> pointed = menu->getReferencePosition();
    const std::array<float, 2> onScreen
        = environment->getCamera()->worldToScreen(pointed[0], pointed[1], pointed[2], true);
    EXPECT_NEAR(menu->connectorDot->x + menu->x, onScreen[0], 0.5f) << "the dot is on the turret";
    EXPECT_NEAR(menu->connectorDot->y + menu->y, onScreen[1], 0.5f);
    step(3);
    expectPicture("hud_object_menu_turret");
    closeMenuAndRemove(menu, terrain, turret);
}

// A storage block of the local player's: its description ends in what it holds, and its
// buttons put and take minerals.
TEST_P(WorldLabelsGl, TheObjectMenuOfAStorageBlockShowsWhatItHolds)
{
    resetCurrenciesForTests();
    GameCurrency* minerals = registerCurrency("minerals", "Minerals", "", "", 0, -1);
    minerals->prefix = "m: ";
    DisplayObject& top = battle();
    Terrain terrain(8, 2, 8);
    terrain.setBuildStage(Terrain::buildStageLive);
    auto* storage = dynamic_cast<StorageBlock*>(terrain.createBlockAt(storageType, 2, 0, 2, localTeam, localPlayer));
    ASSERT_NE(storage, nullptr);
    auto* held = new GameCurrencyAmount();
    held->set("minerals", 40);
    storage->setContents(held);
    GameObjectMenuWindow* menu = openMenuOn(top, terrain, storage);
    const std::string description = menu->blockDescription(*storage);
    EXPECT_EQ(description.substr(description.rfind('\n') + 1), "m: 40");
    step(3);
    expectPicture("hud_object_menu_storage");
    closeMenuAndRemove(menu, terrain, storage);
    resetCurrenciesForTests();
}

// A squad of the local player's: who it belongs to, how many, their whole hit points; no
// buttons, so no panel under the window, and no line (a squad has no one place).
TEST_P(WorldLabelsGl, TheObjectMenuOfASquadShowsItsOwnerMembersAndHitPoints)
{
    DisplayObject& top = battle();
    Terrain terrain(8, 2, 8);
    camera();
    std::vector<std::unique_ptr<TerrainCharacter>> members;
    Squad* squad = squadOfMembers(members, { 10.7f, 20.5f, 5.9f }, 30.0f, localTeam, localPlayer);
    auto* menu = new GameObjectMenuWindow();
    menu->setTerrain(&terrain);
    menu->setReferenceObject(squad);
    menu->setPosition(unitsWide - menu->width - GameObjectMenuWindow::edgeGap,
        unitsHigh - menu->height - GameObjectMenuWindow::edgeGap, 0.0f);
    top.addChild(menu);
    menu->updateTracking();
    EXPECT_EQ(menu->description->getText(), "Your  Squad\n3 units\n35 / 90 hp");
    EXPECT_EQ(menu->buttonColumn->getNumChildren(), 0);
    EXPECT_FLOAT_EQ(menu->buttonPanel->alpha, 0.0f);
    EXPECT_FLOAT_EQ(menu->connectorDot->alpha, 0.0f) << "no line to a squad";
    step(3);
    expectPicture("hud_object_menu_squad");
    root_.reset();
    Object::runPendingDeletions();
    members.clear();
    CorvaneApplication::runDeferredDeletions();
}

// A soldier of the local team: its type's name and hit points, a button for each order it
// offers, and the line from the window to the soldier.
TEST_P(WorldLabelsGl, TheObjectMenuOfAUnitShowsItsTypeHitPointsAndOrders)
{
    buildUnitTypeCatalogue();
    const NPCUnitType* type = getNPCUnitType(soldierType);
    ASSERT_NE(type, nullptr);
    DisplayObject& top = battle();
    Terrain terrain(8, 2, 8);
    Camera& shown = camera();
    TerrainCharacter soldier(nullptr);
    soldier.typeId = soldierType;
    soldier.team = localTeam;
    soldier.playerId = localPlayer + 1;
    soldier.maxHp = 40.0f;
    soldier.hp = 25.0f;
    soldier.getOrCreateAction(moveOrder, "Move");
    soldier.getOrCreateAction(targetOrder, "Target");
    const Vector3 at = ahead(shown, 300.0f, -120.0f);
    soldier.setPosition(at.x, at.y - 60.0f, at.z);
    auto* menu = new GameObjectMenuWindow();
    menu->setTerrain(&terrain);
    menu->setUnit(&soldier);
    menu->setPosition(unitsWide - menu->width - GameObjectMenuWindow::edgeGap,
        unitsHigh - menu->height - GameObjectMenuWindow::edgeGap, 0.0f);
    top.addChild(menu);
    menu->updateTracking();
    EXPECT_EQ(menu->description->getText(), type->name + "\n25/40hp");
    EXPECT_EQ(menu->buttonColumn->getNumChildren(), 2);
    EXPECT_FLOAT_EQ(menu->connectorDot->alpha, 1.0f) << "the line ends on the soldier";
    step(3);
    expectPicture("hud_object_menu_unit");
    menu->setUnit(nullptr);
    root_.reset();
    Object::runPendingDeletions();
    releaseUnitTypeCatalogue();
}

INSTANTIATE_TEST_SUITE_P(Contexts, WorldLabelsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
