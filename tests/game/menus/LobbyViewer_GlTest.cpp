// The lobby page's hero viewer and the hero window's model drawn on llvmpipe through the
// graphics object's whole frame, as the program draws its 2D layer: the page at the hero step
// with the chosen hero in the viewer, and the hero window showing its first hero.
// (The lobby's other pictures draw the sprites and texts alone; the models need the layer's
// queues, its camera and the depth-tested sequence a model starts.)
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Light.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/text/UsedCharacterSet.h"
#include "engine/ui/ModelViewer.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"
#include "game/data/GameCurrency.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/EquipScreen.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "tests/engine/graphics/UnitPixelScreen.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/game/hud/StartupAtlasTestRegions.h"
#include "tests/game/menus/MenuCatalogues.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The surface, the stage, the readback and the golden comparison share this size, so one stage
// unit is one pixel and positions on the layer can index the pixels directly.
constexpr int pictureWidth = 480;
constexpr int pictureHeight = 320;
constexpr std::int32_t humans = 0;
constexpr std::uint32_t backdrop = 0x20303a;

// Each test puts a page or window on the layer, runs frame steps to settle it, draws one frame and
// checks the result twice: by counting the pixels the model covers and by comparing the whole
// picture with a golden image. SetUp builds the process-wide state this needs and TearDown takes
// it down, so a reset added to one usually belongs in the other too.
class LobbyViewerGl : public GlGraphicsTest {
protected:
    std::array<int, 2> surfaceSize() const override { return { pictureWidth, pictureHeight }; }

    void SetUp() override
    {
        UIFixture::reset();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::SetUp();
        // A skip or fatal failure in the base's SetUp does not leave this function by itself.
        // Returning here keeps graphics null, which tells TearDown that there is nothing of ours
        // to release.
        if (IsSkipped() || HasFatalFailure())
            return;
        graphics = getGraphics();
        ASSERT_NE(graphics, nullptr);
        // The picture's pixels are the stage's units, the whole of it usable.
        useUnitPixelScreen(pictureWidth, pictureHeight);
        corvane::uiBounds().publishInsetRect();
        startMaterialShaders();
        installUIToolkitHooks();
        installDisplayTweenHooks();
        Sprite::resetSharedStateForTests();
        setBundlePath(KM_BINARY_DIR "/game/assets");
        // Has to come before the fonts, the screen scale and the text styles are set, since it
        // resets the registries that hold them.
        resetFonts();
        useInstalledTestFonts(FontLibrary::instance());
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addAllAsciiCharacters();
        resetScrollPaneHooksForTests();
        Window::resetWindowStatics();
        registerStartupAtlasTestRegions();
        registerLobbyTextStyles();
        resetCommandersForTests();
        resetMatchPlayerSetupsForTests();
        resetActionControllerHooksForTests();
        resetLockstepForTests();
        buildTestCatalogues();
        layer = std::make_unique<Layer2D>();
        // Ties the layer's queues to the main pass; TearDown has to undo this while the layer
        // still exists.
        layer->submitRenderQueues(graphics->mainRenderPass());
        layer->addChild(
            new Fill(backdrop, 0, 0, 1.0f, static_cast<float>(pictureWidth), static_cast<float>(pictureHeight)));
        // A light on the layer, as the battle's controls layer has one, so that the picture
        // shows the models' colours rather than their shapes alone.
        auto* light = new Light(LightKind::directional);
        light->dirX = 0.3f;
        light->dirY = -0.5f;
        light->dirZ = -1.0f;
        light->setColor(255, 255, 255);
        light->on = true;
        // Called last, once the direction, the colour and the switch have been written.
        light->updateFrame();
        layer->addLight(light);
    }
    void TearDown() override
    {
        // Null when SetUp stopped before it had graphics; the resets after this block run in
        // either case.
        if (graphics != nullptr) {
            clearAllRenderQueues();
            if (layer != nullptr)
                layer->removeRenderQueuesFromPasses();
            // The layer goes after its queues have left the passes, so no pass keeps a queue of a
            // destroyed layer. Pending deletions follow, while the catalogues and shared textures
            // are still there for the objects being destroyed.
            layer.reset();
            Object::runPendingDeletions();
            releaseTestCommanders();
            resetMatchPlayerSetupsForTests();
            resetActionControllerHooksForTests();
            resetLockstepForTests();
            releaseTestCatalogues();
            resetGameStateForTests();
            Window::resetWindowStatics();
            TextureData::resetForTests();
            resetFonts();
            resetScrollPaneHooksForTests();
            Sprite::releaseSharedIndexBuffer();
            // Comes after the textures, fonts and index buffer are let go, so that their queued
            // releases are carried out before the base's TearDown.
            graphics->flushReleases();
            endMaterialShaders();
        }
        GlGraphicsTest::TearDown();
        UIFixture::reset();
        Layer::resetLayerTableForTests();
    }

    // Used at both ends of a test: it clears what an earlier test left behind, and drops this
    // test's fonts before the graphics go.
    static void resetFonts()
    {
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        FontLibrary::resetForTests();
        textFieldHooks() = TextFieldHooks {};
    }

    // The game type is set before the commander list is built, and the race after it, because the
    // local commander is looked up among the commanders just built.
    static void startGame(std::int32_t gameType)
    {
        gameState().gameType = gameType;
        buildCommanderList();
        getLocalCommander()->race = humans;
    }

    // Walks the id range with both ends included and skips ids without a type, other races and
    // hidden types. The ids come out ascending, so heroes[0] is the lowest, the one the hero
    // window is expected to show first.
    static std::vector<std::int32_t> humanHeroes()
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t id = HeroSelectWindow::firstHeroId; id <= HeroSelectWindow::lastHeroId; ++id)
            if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && type->race == humans && !type->hidden)
                ids.push_back(id);
        return ids;
    }

    // Runs the frame steps: the animator and the delayed calls, one frame each.
    static void step(int frames)
    {
        // Both parts are needed in each frame: the animator moves the tweens, and the update event
        // drives the delayed calls.
        for (int i = 0; i < frames; ++i) {
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
            GlobalEvents::dispatch(GlobalEvent::updateEvent);
        }
    }

    // One frame of the layer as the program draws it, read back (bottom row first).
    std::vector<std::uint8_t> frame()
    {
        // Pending invalidations are worked off first, so that the layer is drawn with its current
        // positions and alpha.
        Object3D::processInvalidationLists();
        layer->renderLayer();
        layer->getCamera()->addToCameraList();
        graphics->finalRender();
        graphics->flushReleases();
        // The pixels are copied out before the frame is ended. The queues and the camera list are
        // emptied afterwards, so a further call starts from nothing instead of drawing this
        // frame's entries again.
        std::vector<std::uint8_t> out = readPixels(pictureWidth, pictureHeight);
        clearAllRenderQueues();
        layer->releaseRenderQueues();
        Camera::clearCameraList();
        graphics->endFrame();
        return out;
    }

    // The pixels inside the viewer's box that differ from its background's, the box found
    // from the viewer's place on the layer.
    static int modelPixels(const std::vector<std::uint8_t>& out, ModelViewer& viewer)
    {
        // The rows are read bottom first, so the viewer's global y serves as a row index without
        // flipping.
        const std::array<float, 2> origin = viewer.localToGlobal(false, 0.0f, 0.0f);
        // The box is drawn in by two pixels on each side to keep its edge out of the count: an
        // origin of 100 and a width of 120 give columns 102 to 217. Left and bottom stop at the
        // last valid index because that pixel is read as the reference, while right and top are
        // exclusive and may equal the picture's size.
        const int left = std::clamp(static_cast<int>(origin[0]) + 2, 0, pictureWidth - 1);
        const int bottom = std::clamp(static_cast<int>(origin[1]) + 2, 0, pictureHeight - 1);
        const int right = std::clamp(static_cast<int>(origin[0] + viewer.width) - 2, 0, pictureWidth);
        const int top = std::clamp(static_cast<int>(origin[1] + viewer.height) - 2, 0, pictureHeight);
        // The lower left corner stands for the background, so the count means something only while
        // the model leaves that corner free.
        const auto reference = pixelAt(out, pictureWidth, left, bottom);
        int count = 0;
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x) {
                const auto p = pixelAt(out, pictureWidth, x, y);
                const int d
                    = std::abs(p[0] - reference[0]) + std::abs(p[1] - reference[1]) + std::abs(p[2] - reference[2]);
                // The three channel differences are summed: 10, 8 and 6 make 24 and are not
                // counted, one more is. Slight shading noise therefore does not pass for a model.
                count += d > 24 ? 1 : 0;
            }
        return count;
    }

    void expectGolden(const std::string& name, const std::vector<std::uint8_t>& out)
    {
        // Each context has its own golden image, as in "menu_lobby_viewer_hero_es3", because the
        // two may rasterise differently.
        expectMatchesGolden(name + (es3() ? "_es3" : "_es2"), pictureWidth, pictureHeight, out, 24, 200);
    }

    IGraphics* graphics = nullptr;
    // Declared as the owner; the pages and windows the tests add to it are never deleted by the
    // tests themselves.
    std::unique_ptr<Layer2D> layer;
};

TEST_P(LobbyViewerGl, TheLobbyPagesViewerShowsTheChosenHero)
{
    startGame(GAME_TYPE_SANDBOX);
    const std::vector<std::int32_t> heroes = humanHeroes();
    ASSERT_GE(heroes.size(), 2u);
    // Unlocked before the page is made, so that the hero can be chosen. Taking the second hero
    // shows that the viewer follows the choice and not merely the first entry.
    getNPCUnitType(heroes[1])->unlocked = true;
    auto* page = new EquipScreen();
    page->setSize(static_cast<float>(pictureWidth), static_cast<float>(pictureHeight));
    layer->addChild(page);
    ActionControllerHooks& hooks = actionControllerHooks();
    // Set before onShow, so the page already finds itself named as the current screen when it is
    // shown.
    hooks.currentScreenId = [] { return KMGameActionController::EQUIP_SCREEN_ID; };
    page->onShow();
    ASSERT_EQ(page->getState(), EquipStep::hero);
    ASSERT_TRUE(page->getChoiceToggles().selectById(heroes[1], true));
    ModelViewer* viewer = page->getViewer();
    ASSERT_NE(viewer, nullptr);
    auto* hero = dynamic_cast<NPCUnit*>(viewer->getModel());
    ASSERT_NE(hero, nullptr) << "the viewer shows the hero itself";
    step(60);
    const std::vector<std::uint8_t> first = frame();
    // This catches an empty viewer on its own, even if the golden image had been recorded without
    // a model.
    EXPECT_GT(modelPixels(first, *viewer), 300) << "the hero stands in the viewer";
    expectGolden("menu_lobby_viewer_hero", first);
}

TEST_P(LobbyViewerGl, TheHeroWindowShowsItsHeroInItsViewer)
{
    startGame(GAME_TYPE_CAMPAIGN);
    const std::vector<std::int32_t> heroes = humanHeroes();
    ASSERT_GE(heroes.size(), 1u);
    for (const std::int32_t id : heroes)
        getNPCUnitType(id)->unlocked = true;
    auto* window = new HeroSelectWindow();
    // Centres the window: one 400 units wide would start at (480 - 400) / 2 = 40.
    window->setPosition((static_cast<float>(pictureWidth) - window->width) / 2.0f,
        (static_cast<float>(pictureHeight) - window->height) / 2.0f, 0.0f);
    layer->addChild(window);
    window->onOpen();
    // Reports the opening animation as finished, so the window is fully open without its frames
    // being run.
    window->onOpenAnimationDone(nullptr);
    ASSERT_EQ(window->getShownHero(), heroes[0]);
    ModelViewer* viewer = window->getViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->getModel(), nullptr);
    step(60);
    const std::vector<std::uint8_t> out = frame();
    EXPECT_GT(modelPixels(out, *viewer), 300) << "the hero stands in the window's viewer";
    expectGolden("menu_hero_window_model", out);
}

// Runs each test once per context, which is what selects the suffix of the golden image.
INSTANTIATE_TEST_SUITE_P(Contexts, LobbyViewerGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
