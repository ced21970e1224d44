// The in-match controls drawn on llvmpipe over a plain battle stand-in, with the start-up
// atlas's generated buttons and icons: Hero mode with the hero panel and its abilities, Build
// mode with the build list and the cost label, Select mode, the sandbox's extra buttons, and
// Hero mode on a mouse-and-keyboard device.
#include "tests/engine/ui/UIPictureTest.h"

#include "StartupAtlasTestRegions.h"

#include "engine/core/Event.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/KeyTable.h"
#include "engine/platform/Device.h"
#include "engine/display/Fill.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/List.h"
#include "engine/ui/UIGameObjects.h"
#include "engine/ui/Window.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/InputAction.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/hud/ControlsEffects.h"
#include "game/hud/ControlsGame.h"
#include "game/hud/SaveGameWindowFactory.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/CommanderWorld.h"
#include "game/world/EnvironmentHooks.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/resources/TempFolder.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;
constexpr std::int32_t groundRgb = 0x405a30;
const std::array<float, 3> groundColour { 0x40 / 255.0f, 0x5a / 255.0f, 0x30 / 255.0f };

// An ability of the hero panel with an icon of the atlas.
class PictureAbility : public UIHeroAbility {
public:
    explicit PictureAbility(std::string icon)
        : icon_(std::move(icon))
    {
    }
    std::string name() const override { return "Blast"; }
    std::string description() const override { return "Hits hard."; }
    std::int32_t level() const override { return 1; }
    std::string iconName() const override { return icon_; }
    float iconOffsetX() const override { return 0.0f; }
    float iconOffsetY() const override { return 0.0f; }
    float cost() const override { return 0.0f; }

private:
    std::string icon_;
};

// The local commander and its hero as the ability buttons read them.
class PictureHero : public UIHero {
public:
    std::int32_t serialNumber() const override { return 7; }
    std::int32_t level() const override { return 3; }
    float abilityPoints() const override { return 6.0f; }
};

class PictureCommander : public UICommander {
public:
    const UIHero* hero() const override { return &hero_; }
    std::int32_t techLevel() const override { return 3; }
    std::int32_t heroLevel() const override { return 3; }

private:
    PictureHero hero_;
};

using ControlsPictureBase = uipicture::PictureTest<480, 320, 24, 400>;

class ControlsPicturesGl : public ControlsPictureBase {
protected:
    // The layer covers the screen: its pictures are compared as the screen shows them.
    ControlsPicturesGl() { opaquePicture_ = true; }
    void SetUp() override
    {
        ControlsPictureBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetAll();
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        corvane::uiBounds().publishInsetRect();
        screenMetrics().baseStageHeight = unitsHigh;
        registerStartupAtlasTestRegions();
        for (const char* style : { "tinyText", "tinyButtonText", "subheader" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", 8, 0xFFFFFF, -1, false, 0, 0, 0, 0.6f, -1, -1);
        gameState().gameType = GAME_TYPE_CAMPAIGN;
        gameState().gamePhase = GAME_PHASE_PLAYING;
        ControlsGame& game = controlsGame();
        game.hasLocalCommander = [] { return true; };
        game.commanderOffers = [](std::int32_t) { return true; };
        game.hero = [this] { return hero; };
        game.items = [] { return std::vector<HudItem> {}; };
        game.heroWeapons = [] { return HudHeroWeapons { true, true, true }; };
        game.networkedMatchActive = [] { return false; };
        game.scenarioShowsTips = [] { return false; };
        game.selectBuildable = [](std::int32_t) { };
        game.commanderRace = [] { return RACE_GOBLOCKS; };
        saveGameWindowFactory() = [] { return std::make_unique<Window>(); };
        uiGameHooks().localCommander = [this]() -> const UICommander* { return &commander_; };
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            controls_ = nullptr;
            root_.reset();
            Object::runPendingDeletions();
            CorvaneApplication::runDeferredDeletions();
            resetAll();
            Device::resetForTests();
        }
        ControlsPictureBase::TearDown();
    }
    static void resetAll()
    {
        resetGameStateForTests();
        resetGameFlowForTests();
        resetCommandersForTests();
        resetControlsGameForTests();
        resetLockstepForTests();
        resetInputTablesForTests();
        resetButtonServicesForTests();
        resetUIGameHooksForTests();
        resetEnvironmentHooks();
        resetCommanderWorldForTests();
        releaseBuildableCatalogue();
        clearPlayerWallets();
        setCurrencyFreeBuild(false);
        setUnrestrictedBuild(false);
        Window::resetWindowStatics();
        FocusManager::resetForTests();
        saveGameWindowFactory() = nullptr;
    }
    // The battle under the controls: sky, ground and two blocks.
    DisplayObject& battle()
    {
        DisplayObject& top = root(unitsWide);
        auto* ground = new Fill(groundRgb, unitsWide, 130.0f, 1.0f, 0.0f, 0.0f);
        top.addChild(ground);
        auto* blockA = new Fill(0x8a7a6a, 60.0f, 60.0f, 1.0f, 0.0f, 0.0f);
        blockA->setPosition(120.0f, 130.0f, 0.0f);
        top.addChild(blockA);
        auto* blockB = new Fill(0x6a6a8a, 60.0f, 90.0f, 1.0f, 0.0f, 0.0f);
        blockB->setPosition(300.0f, 130.0f, 0.0f);
        top.addChild(blockB);
        return top;
    }
    // The drawn picture's pixel at the root's (ux, uy) is darker than `colour` in each channel.
    void expectDarkerThan(float ux, float uy, const std::array<float, 3>& colour)
    {
        const std::vector<std::uint8_t> pixels = readPixels(widthPixels, heightPixels);
        const float k = static_cast<float>(widthPixels) / unitsWide;
        const std::size_t at = (static_cast<std::size_t>(uy * k) * widthPixels + static_cast<std::size_t>(ux * k)) * 4;
        for (std::size_t channel = 0; channel < 3; ++channel)
            EXPECT_LT(pixels[at + channel], static_cast<int>(colour[channel] * 255.0f) - 4) << "channel " << channel;
    }
    // Builds the layer over the battle.
    Controls& build()
    {
        DisplayObject& top = battle();
        auto* layer = new Controls();
        top.addChild(layer);
        layer->buildContent();
        controls_ = layer;
        return *layer;
    }
    void giveHero()
    {
        HudHero made;
        made.id = 41;
        made.level = 3;
        made.points = 6.0f;
        made.pointsCap = 6.0f;
        made.pointsMax = 10.0f;
        made.offeredActions = { 35, 36, 37 };
        for (PictureAbility& ability : abilities_)
            made.abilities.push_back({ &ability, 1, 2.0f, -1, -1, true });
        hero = made;
    }
    void choose(ActionToggle* toggle) { controls_->modeToggles.selectToggle(toggle, true); }
    // Runs the layer's frames, by default until the slides and fades have finished.
    void settle(int frames = 90)
    {
        for (int i = 0; i < frames; ++i) {
            GlobalEvents::dispatch(GlobalEvent::updateEvent);
            controls_->update();
            DelayObject::tickAll();
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
        }
    }

    std::optional<HudHero> hero;
    std::array<PictureAbility, 3> abilities_ { PictureAbility("ui_icon_explosion"),
        PictureAbility("ui_icon_health_aura"), PictureAbility("ui_icon_jump") };
    PictureCommander commander_;
    Controls* controls_ = nullptr;
};

TEST_P(ControlsPicturesGl, HeroModeShowsTheHeroPanelWithItsAbilitiesAndTheModeRow)
{
    giveHero();
    Controls& layer = build();
    choose(layer.heroToggle);
    settle();
    expectPicture("hud_controls_hero_mode");
}

TEST_P(ControlsPicturesGl, BuildModeShowsTheBuildListAndThePriceOfTheChosenEntry)
{
    // Every entry of the catalogue is listed and open, as in the sandbox.
    buildBuildableCatalogue();
    setUnrestrictedBuild(true);
    uiGameHooks().allUnlocked = [] { return true; };
    createPlayerWallet(gameState().localPlayerNumber, nullptr);
    setPlayerCurrency("minerals", 120, gameState().localPlayerNumber);
    Controls& layer = build();
    choose(layer.buildToggle);
    ASSERT_GT(layer.buildListToggles.size(), 3u);
    // An entry with an icon of its own and a price.
    BuildableObject* chosen = layer.buildListEntries[1];
    ASSERT_FALSE(chosen->icon.empty());
    chosen->buildCost->set("minerals", 40);
    layer.buildToggles.selectToggle(layer.buildListToggles[1], true);
    settle();
    expectPicture("hud_controls_build_mode");
}

TEST_P(ControlsPicturesGl, SelectModeLeavesBothPanelsOut)
{
    giveHero();
    Controls& layer = build();
    choose(layer.selectToggle);
    settle();
    expectPicture("hud_controls_select_mode");
}

TEST_P(ControlsPicturesGl, TheSandboxAddsItsAttackAndDayNightButtons)
{
    gameState().gameType = GAME_TYPE_SANDBOX;
    setUnrestrictedBuild(true);
    buildBuildableCatalogue();
    Controls& layer = build();
    ASSERT_NE(layer.attackButton, nullptr);
    ASSERT_NE(layer.dayNightButton, nullptr);
    choose(layer.selectToggle);
    settle();
    expectPicture("hud_controls_sandbox");
}

TEST_P(ControlsPicturesGl, APointerDeviceScalesTheAnchorsAndTakesSelectOutOfTheModeRow)
{
    Device::setDeviceType(Device::DEVICE_TYPE_POINTER);
    buttonServices().deviceClass = ButtonServices::pointerDeviceClass;
    KeyTable::setKeyboardAttached(true);
    // A window twice the stage's width in pixels: the anchors scale by 1.6 x 480 / 960.
    screenMetrics().screenViewport[2] = 960;
    screenMetrics().screenViewport[3] = 640;
    TextStyleRegistry::instance().registerTextStyle(
        "hotKeys", "CharriotDeluxe.ttf", 8, 0xFFCC33, -1, false, 0, 0, 0, 1.0f, -1, -1);
    giveHero();
    Controls& layer = build();
    choose(layer.heroToggle);
    settle();
    expectPicture("hud_controls_pointer_device");
    KeyTable::setKeyboardAttached(false);
}

TEST_P(ControlsPicturesGl, TheIntroDarkensABandUnderTheMissionsTitle)
{
    loadScenarioRegistry();
    newGame(GAME_TYPE_CAMPAIGN);
    giveHero();
    Controls& layer = build();
    choose(layer.heroToggle);
    gameState().currentScenarioId = 1;
    setGamePhase(GAME_PHASE_PLAYING);
    ASSERT_EQ(playSubState(), PLAY_INTRO);
    // Past the band's and the title's fade-in, before their fade-out.
    step(static_cast<int>(3.0f / frameTime()));
    expectPicture("hud_controls_intro");
    // Beside the title, in the band: the sky's colour darkened in every channel.
    expectDarkerThan(20.0f, 180.0f, clearColor_);
}

TEST_P(ControlsPicturesGl, TheMatchsEndDimsTheBattleBeforeTheEndWindowOpens)
{
    giveHero();
    Controls& layer = build();
    choose(layer.heroToggle);
    settle();
    setGamePhase(GAME_PHASE_OVER);
    // The dimming has faded in (0.75 s); the end window waits for 1 s.
    step(static_cast<int>(0.9f / frameTime()));
    expectPicture("hud_controls_match_end");
    expectDarkerThan(20.0f, 20.0f, groundColour);
}

// Each screen effect kind over the battle and the layer in Hero mode, a few frames after it
// began: the red and the green edge flashes, the red edge glow, the grey haze with its white
// flash, the darkening of a camera inside a block and the plain white flash.
TEST_P(ControlsPicturesGl, EachScreenEffectKindShowsOverTheBattle)
{
    struct Case {
        std::int32_t kind;
        float intensity;
        int frames;
        const char* name;
    };
    const Case cases[] = {
        { ControlsEffects::redFlash, 1.0f, 3, "hud_effect_red_flash" },
        { ControlsEffects::greenFlash, 1.0f, 3, "hud_effect_green_flash" },
        { ControlsEffects::edgeGlow, 0.8f, 3, "hud_effect_edge_glow" },
        { ControlsEffects::haze, 1.0f, 3, "hud_effect_haze" },
        { ControlsEffects::darkening, 0.35f, 2, "hud_effect_darkening" },
        { ControlsEffects::whiteFlash, 1.0f, 3, "hud_effect_white_flash" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each picture starts from a cleared target.
        framebuffer_->activate(false);
        cosmeticRandomGenerator().seed(61);
        giveHero();
        Controls& layer = build();
        choose(layer.heroToggle);
        settle();
        layer.playScreenEffect(c.kind, c.intensity);
        for (int frame = 0; frame < c.frames; ++frame)
            layer.effects->updateSystem();
        ASSERT_GT(layer.effects->getParticleCount(), 0);
        expectPicture(c.name);
        controls_ = nullptr;
        root_.reset();
        Object::runPendingDeletions();
    }
}

// Markers over world points seen by a battle camera: plain ones (a white burst), one of them
// at about half its fade distance, the melee and ranged frames of the units' markers, a tinted one,
// and one in an attacking unit's yellow.
TEST_P(ControlsPicturesGl, MarkersFollowWorldPointsWithTheirFramesFadesAndTints)
{
    giveHero();
    Controls& layer = build();
    choose(layer.heroToggle);
    settle();
    Layer3D world;
    Camera camera(&world);
    camera.setViewportSize(unitsWide, unitsHigh, 0.0f, 0.0f);
    camera.setPosition(0.0f, 200.0f, 400.0f);
    camera.lookAt(0.0f, 0.0f, 0.0f);
    struct Case {
        std::array<float, 3> point;
        std::int32_t colour;
        std::int32_t frame;
        float fadeDistance;
    };
    constexpr std::int32_t yellow = 0xFFFF00;
    const Case cases[] = {
        { { -150.0f, 0.0f, 0.0f }, Controls::markerWhite, Controls::markerFrame, 0.0f },
        { { -75.0f, 0.0f, 0.0f }, Controls::markerWhite, Controls::markerFrame, 900.0f },
        { { 0.0f, 0.0f, 0.0f }, Controls::markerWhite, Controls::meleeMarkerFrame, 0.0f },
        { { 75.0f, 0.0f, 0.0f }, Controls::markerWhite, Controls::rangedMarkerFrame, 0.0f },
        { { 150.0f, 0.0f, 0.0f }, 0x40C0FF, Controls::markerFrame, 0.0f },
        { { 0.0f, 60.0f, 0.0f }, yellow, Controls::rangedMarkerFrame, 0.0f },
    };
    const Vector3 eye = camera.getPosition();
    for (const Case& c : cases) {
        const float dx = c.point[0] - eye.x;
        const float dy = c.point[1] - eye.y;
        const float dz = c.point[2] - eye.z;
        Particle* marker = layer.placeMarker(
            camera, c.colour, c.point[0], c.point[1], c.point[2], std::sqrt(dx * dx + dy * dy + dz * dz), c.fadeDistance);
        ASSERT_NE(marker, nullptr);
        marker->textureFrame = static_cast<std::uint16_t>(c.frame);
    }
    // The frame's particle update, which enters the system in the draw.
    layer.effects->updateSystem();
    expectPicture("hud_markers");
}

// A snapshot of a saved game shows its thumbnail in the layer's top-left corner, bordered,
// before it slides out: the whole snapshot scaled into the 100 x 100 square, here 16 x 16
// pixels of a diagonal blend of red into blue.
TEST_P(ControlsPicturesGl, ASnapshotsThumbnailShowsInTheTopLeftCorner)
{
    const TempFolder documents;
    const std::string previousDocuments = documentsPath();
    setDocumentsPath(documents.path() + "/");
    giveHero();
    Controls& layer = build();
    choose(layer.heroToggle);
    settle();
    gameState().savedGameId = "4";
    constexpr std::int32_t side = 16;
    std::vector<std::uint8_t> pixels;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            const auto share = static_cast<std::uint8_t>((x + y) * 255 / (2 * side - 2));
            pixels.insert(pixels.end(), { static_cast<std::uint8_t>(255 - share), 40, share });
        }
    }
    DataEvent delivery(3);
    delivery.pointers["pixels"] = pixels.data();
    delivery.ints["width"] = side;
    delivery.ints["height"] = side;
    delivery.ints["byteCount"] = static_cast<std::int32_t>(pixels.size());
    layer.onSnapshotCaptured(&delivery);
    ASSERT_NE(layer.snapshotThumbnail.get(), nullptr);
    settle(10);
    expectPicture("hud_controls_thumbnail");
    setDocumentsPath(previousDocuments);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ControlsPicturesGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
