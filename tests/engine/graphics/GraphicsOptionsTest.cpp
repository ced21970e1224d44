// The graphics object's quality options: the sets the device facts give, choosing, applying,
// saving and restoring, and the lighting-path switch.
#include "engine/core/EngineGlobals.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/graphics/RenderPass.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Event types in the order recordEvent heard them. The list sits at file level because the Functor
// wraps a plain function, which has no object to write to; SetUp empties it before each test.
std::vector<int> events;
void recordEvent(Event* event)
{
    events.push_back(event->type);
}
// Kept apart from the events list because it counts a GlobalEvents notification, not one sent by
// the graphics object itself.
int resolutionGlobalEvents = 0;
void countResolutionGlobalEvent(Event*)
{
    ++resolutionGlobalEvents;
}

// A pass that stands for one of the shadow or deferred passes and records what it is told.
class RecordingPass : public RenderPass {
public:
    explicit RecordingPass(const char* name)
        : RenderPass(name)
    {
    }
    void setMapSize(std::int32_t size) override { mapSize = size; }
    void setResolutionScale(float scale) override { resolutionScale = scale; }
    void enableAmbientOcclusion() override { ambientOcclusionEnabled = true; }
    void disableAmbientOcclusion() override { ambientOcclusionEnabled = false; }
    // Zero is what a pass shows when it was not told a size; the sizes the tests expect from the
    // options start at 512.
    std::int32_t mapSize = 0;
    float resolutionScale = 0.0f;
};

// An aggregate, so a test can write make({ facts(...), true, false }) or leave out the two flags
// for a device that has both features.
struct DeviceSetup {
    GraphicsDeviceFacts facts;
    bool depthTexture = true;
    bool stencil = true;
};

// The graphics code reads process-wide state: capabilities, host hooks, the documents path and the
// deferred renderer flag. The fixture resets this state around each test and builds the object
// through make, so a test starts from the facts it names.
class GraphicsOptions : public testing::Test {
protected:
    void SetUp() override
    {
        resetGraphicsBootstrapForTests();
        IGraphics::resetDeferredRendererForTests();
        // The preferences file is looked for and saved here. A fresh temporary folder holds none,
        // so options start at their defaults unless a test writes the file before setUp.
        setDocumentsPath(folder.path());
        events.clear();
        resolutionGlobalEvents = 0;
    }
    void TearDown() override
    {
        // The object goes first, while the hooks and the global state it was built with are still
        // in place.
        graphics.reset();
        setGraphicsHostHooks({});
        IGraphics::resetDeferredRendererForTests();
        resetGraphicsBootstrapForTests();
        resetFileSystemForTests();
        // The listener is registered globally and would outlive its test. Removal runs after every
        // test, including those that did not add it.
        GlobalEvents::removeEventListener(GlobalEvent::graphicsSettingsChanged, Functor(&countResolutionGlobalEvent));
    }
    // A graphics object on a device with the facts, its options built.
    IGraphics& make(const DeviceSetup& device = {})
    {
        // Must be set before setUp, because the shadow choices built there depend on both
        // capabilities.
        graphicsCapabilities().capDepthTexture = device.depthTexture;
        graphicsCapabilities().capStencilBuffer = device.stencil;
        GraphicsHostHooks hooks;
        // The hook stays installed after make returns, while device may refer to a temporary of
        // the caller. The lambda therefore holds its own copy of the facts.
        const GraphicsDeviceFacts facts = device.facts;
        hooks.deviceFacts = [facts] { return facts; };
        hooks.applyBootUpSettings = [this] { ++bootUpCalls; };
        setGraphicsHostHooks(hooks);
        // On a second call this assignment would destroy the old object only after the new one is
        // constructed, with the new facts already installed. Loops over devices therefore reset
        // graphics at the end of each round.
        graphics = std::make_unique<IGraphics>();
        graphics->setUp();
        return *graphics;
    }
    std::vector<std::string> values(const std::string& key)
    {
        std::vector<std::string> list;
        // A key without a set gives an empty list, so a comparison fails with a readable message
        // instead of a crash.
        if (OptionSet* set = graphics->findOption(key)) {
            for (const auto& option : set->options())
                list.push_back(option->value);
        }
        return list;
    }
    // Needs a key that has a set and a selected option; neither pointer is checked.
    std::string selected(const std::string& key) { return graphics->findOption(key)->getSelected()->value; }
    // Reads in binary mode so that the comparison sees the exact bytes, with no line-end
    // translation. A file that does not exist reads as an empty string.
    std::string savedFile()
    {
        std::ifstream in(folder.path("bootup_graphics_prefs.dat"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TempFolder folder;
    std::unique_ptr<IGraphics> graphics;
    // Counts over the whole test; googletest builds a new fixture for each test, so it starts at
    // zero.
    int bootUpCalls = 0;
};

GraphicsDeviceFacts facts(std::int32_t score, std::int32_t tier, bool tablet, bool limited)
{
    GraphicsDeviceFacts f;
    f.score = score;
    f.tier = tier;
    f.tablet = tablet;
    f.limitedGpu = limited;
    return f;
}

// Any shadow needs a depth texture and a score above 300: 300 leaves just "0", while 301 gives all
// three modes. Mode "1" also needs the stencil buffer, so without one the list is "0", "2".
TEST_F(GraphicsOptions, TheShadowChoicesFollowTheDeviceFacts)
{
    struct Case {
        std::int32_t score;
        bool depthTexture;
        bool stencil;
        std::vector<std::string> shadowValues;
        bool hinted;
    };
    const std::vector<Case> cases {
        { 512, true, true, { "0", "1", "2" }, false },
        { 512, true, false, { "0", "2" }, false },
        { 512, false, true, { "0" }, true },
        { 300, true, true, { "0" }, true },
        { 301, true, true, { "0", "1", "2" }, false },
    };
    for (const Case& c : cases) {
        // Every row uses a limited GPU, which shows that this fact does not shorten the shadow
        // list, although it does shorten the lighting list.
        make({ facts(c.score, 2, true, true), c.depthTexture, c.stencil });
        EXPECT_EQ(values("shadows_mode"), c.shadowValues) << c.score << c.depthTexture << c.stencil;
        // When "0" is the sole choice, that entry carries description id 873; otherwise its id is
        // -1.
        EXPECT_EQ(graphics->findOption("shadows_mode")->options()[0]->descriptionId, c.hinted ? 873 : -1);
        graphics.reset();
    }
}

// The rows must stay sorted by key, since they are compared in step with an iterator over the
// registry. The device is not a limited one, so "lighting" offers both values.
TEST_F(GraphicsOptions, TheRegistryHoldsTheTableSetsWithTheirDefaultsAndVisibility)
{
    make({ facts(512, 2, true, false) });
    struct Row {
        const char* key;
        std::vector<std::string> values;
        const char* selected;
        bool listed;
    };
    const std::vector<Row> rows {
        { "ambient_occlusion", { "0", "1" }, "1", false },
        { "lighting", { "0", "1" }, "1", true },
        { "reflections", { "0", "1", "2" }, "2", false },
        { "resolution", { "0", "1", "2" }, "2", false },
        { "shadowmap_blur1", { "0" }, "0", false },
        { "shadowmap_blur2", { "0", "1" }, "0", false },
        { "shadowmap_cascaded", { "0", "1", "2", "3" }, "0", false },
        { "shadowmap_proj", { "0", "1" }, "1", false },
        { "shadowmap_resolution", { "0", "1", "2", "3" }, "2", true },
        { "shadows_mode", { "0", "1", "2" }, "0", true },
        { "ssao", { "0", "1" }, "0", false },
    };
    // Stops the test on a different size, because the loop advances the iterator once per row and
    // would run past the end of a shorter registry.
    ASSERT_EQ(graphics->optionRegistry().size(), rows.size());
    auto entry = graphics->optionRegistry().begin();
    for (const Row& row : rows) {
        EXPECT_EQ(entry->first, row.key) << "the registry is in key order";
        EXPECT_EQ(values(row.key), row.values) << row.key;
        EXPECT_EQ(selected(row.key), row.selected) << row.key;
        EXPECT_EQ(entry->second->listed, row.listed) << row.key;
        // The test calls no applyOptions, so a cleared flag means that setUp has already applied
        // the default selections.
        EXPECT_FALSE(entry->second->changed) << row.key << " was applied";
        ++entry;
    }
    EXPECT_EQ(graphics->findOption("fps"), nullptr);
    EXPECT_EQ(graphics->findOption("fullscreen"), nullptr);
    EXPECT_EQ(bootUpCalls, 1);
}

TEST_F(GraphicsOptions, TheBuiltSetsGiveTheSettingsTheirDefaults)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    // The default "shadowmap_resolution" is "2", which stands for a map size of 1536 and a
    // volumetric scale of 0.5. Index 0 gives 512 and 0.2, and index 3 gives 2048 and 0.6.
    EXPECT_EQ(g.shadowMapSize, 1536);
    EXPECT_FLOAT_EQ(g.volumetricShadowScale, 0.5f);
    EXPECT_TRUE(g.shadowMapTrapezoidal);
    EXPECT_FALSE(g.shadowMapCascaded);
    EXPECT_EQ(g.shadowMode, 0);
    EXPECT_EQ(g.reflectionLevel, 2);
    EXPECT_EQ(g.resolutionLevel, 2);
    EXPECT_TRUE(g.deferredLighting);
    EXPECT_TRUE(g.ambientOcclusion);
}

// With a single entry left, "0" is also the selection, and setUp applies it: the low-quality flags
// are on without any call to applyOptions.
TEST_F(GraphicsOptions, ALimitedGpuOffersLowLightingOnlyAndAppliesIt)
{
    IGraphics& g = make({ facts(512, 2, true, true) });
    EXPECT_EQ(values("lighting"), (std::vector<std::string> { "0" }));
    EXPECT_EQ(g.findOption("lighting")->options()[0]->descriptionId, 873);
    EXPECT_TRUE(g.lowQualityMaterials);
    EXPECT_TRUE(g.noNormalMaps);
    EXPECT_TRUE(g.noSpecular);
    EXPECT_FALSE(g.deferredLighting);
}

// The cases run on one object and build on each other, so the checks after the loop see the sum of
// all rows. Each value differs from its default; choosing the current value would be no change and
// would send nothing.
TEST_F(GraphicsOptions, AppliedValuesChangeTheSettingsAndSendTheirEvents)
{
    struct Case {
        const char* key;
        const char* value;
        std::vector<int> events;
    };
    const std::vector<Case> cases {
        { "shadows_mode", "2", { GRAPHICS_EVENT_SHADOWS_CHANGED } },
        { "shadowmap_resolution", "0", {} },
        { "shadowmap_cascaded", "3", { GRAPHICS_EVENT_SHADOWS_CHANGED } },
        { "reflections", "1", { GRAPHICS_EVENT_ENVIRONMENT_CHANGED } },
        { "ambient_occlusion", "0", { GRAPHICS_EVENT_AMBIENT_OCCLUSION_CHANGED } },
        { "ssao", "1", { GRAPHICS_EVENT_SSAO_CHANGED } },
        { "lighting", "0", { GRAPHICS_EVENT_LIGHTING_CHANGED } },
        { "resolution", "0", { GRAPHICS_EVENT_RESOLUTION_CHANGED } },
    };
    IGraphics& g = make({ facts(512, 2, true, false) });
    // Listens to all types from 0 to GRAPHICS_EVENT_SSAO_CHANGED, not just the expected one, so an
    // extra event in that range fails the row too. This is how "shadowmap_resolution" is shown to
    // send none of them.
    for (int type = 0; type <= GRAPHICS_EVENT_SSAO_CHANGED; ++type)
        g.addEventListener(type, Functor(&recordEvent));
    for (const Case& c : cases) {
        // Drops what the previous row sent, so that the comparison sees this row's events alone.
        events.clear();
        g.selectOptionValue(c.key, c.value);
        g.applyOptions();
        EXPECT_EQ(events, c.events) << c.key;
    }
    EXPECT_EQ(g.shadowMode, 2);
    // Follows from "shadowmap_resolution" set to "0" in the second row, as does the 0.2 scale
    // below.
    EXPECT_EQ(g.shadowMapSize, 512);
    EXPECT_FLOAT_EQ(g.volumetricShadowScale, 0.2f);
    EXPECT_TRUE(g.shadowMapCascaded);
    EXPECT_EQ(g.reflectionLevel, 1);
    EXPECT_FALSE(g.ambientOcclusion);
    EXPECT_TRUE(g.ssao);
    EXPECT_TRUE(g.lowQualityMaterials);
    EXPECT_EQ(g.resolutionLevel, 0);
    EXPECT_TRUE(g.shadowsInvalidated);
}

// Without a stencil buffer the set lists "0" and "2" only, so the test adds "1" by hand. The
// choice is accepted, and the capability is checked again when it is applied, which gives mode 0.
TEST_F(GraphicsOptions, ShadowModesTheDeviceCannotDrawFallBackToNone)
{
    IGraphics& g = make({ facts(512, 2, true, false), true, false });
    g.findOption("shadows_mode")->addOption("forced", "1");
    g.selectOptionValue("shadows_mode", "1");
    g.applyOptions();
    EXPECT_EQ(g.shadowMode, 0);
}

// All three passes have the same class and differ by name and place only. The forward lighting
// pass is the control: its values must stay at the zeros it was created with.
TEST_F(GraphicsOptions, TheShadowQualityReachesTheShadowPassesOnly)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    std::vector<std::unique_ptr<RenderPass>> passes;
    passes.push_back(std::make_unique<RecordingPass>("RenderPassVolumetricShadows"));
    passes.push_back(std::make_unique<RecordingPass>("RenderPassShadowMap"));
    passes.push_back(std::make_unique<RecordingPass>("RenderPassForwardLighting"));
    // Taken before the vector is moved. Moving hands over ownership but leaves the passes at their
    // addresses, so the pointers hold as long as the graphics object keeps the passes.
    auto* volumetric = static_cast<RecordingPass*>(passes[0].get());
    auto* shadowMap = static_cast<RecordingPass*>(passes[1].get());
    auto* lighting = static_cast<RecordingPass*>(passes[2].get());
    g.setRenderPasses(std::move(passes));
    // Index 3 is the last of four entries, and gives 2048 and 0.6.
    g.selectOptionIndex("shadowmap_resolution", 3);
    g.applyOptions();
    EXPECT_EQ(shadowMap->mapSize, 2048);
    EXPECT_FLOAT_EQ(volumetric->resolutionScale, 0.6f);
    EXPECT_EQ(lighting->mapSize, 0);
    EXPECT_FLOAT_EQ(lighting->resolutionScale, 0.0f);
}

TEST_F(GraphicsOptions, ANewResolutionSendsTheGlobalEventBeforeItsOwn)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    GlobalEvents::addEventListener(GlobalEvent::graphicsSettingsChanged, Functor(&countResolutionGlobalEvent));
    g.addEventListener(GRAPHICS_EVENT_RESOLUTION_CHANGED, Functor(&recordEvent));
    // Applying with no new choice must be silent; this call would otherwise raise the counter
    // before the real change below.
    g.applyOptions();
    EXPECT_EQ(resolutionGlobalEvents, 0) << "nothing changed";
    g.selectOptionValue("resolution", "1");
    g.applyOptions();
    EXPECT_EQ(resolutionGlobalEvents, 1);
    EXPECT_EQ(events, (std::vector<int> { GRAPHICS_EVENT_RESOLUTION_CHANGED }));
}

// One line per set as key|value, in registry order, with untouched sets written as well. A single
// changed value therefore still gives all eleven lines.
TEST_F(GraphicsOptions, ApplyingSavesEveryChoiceInKeyOrder)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    g.selectOptionValue("reflections", "0");
    g.applyOptions();
    EXPECT_EQ(savedFile(),
        std::string("ambient_occlusion|1\nlighting|1\nreflections|0\nresolution|2\nshadowmap_blur1|0\n"
                    "shadowmap_blur2|0\nshadowmap_cascaded|0\nshadowmap_proj|1\nshadowmap_resolution|2\n"
                    "shadows_mode|0\nssao|0\n"));
    EXPECT_EQ(g.getSavedOptions().size(), 11u);
    EXPECT_EQ(g.getSavedOptions().front(), "ambient_occlusion");
}

// Three lines are unusable: "9" is not an offered value, "not_a_key" has no set and "resolution"
// has an empty value. Those sets keep their defaults, no set is created, and the good line after
// them is still read.
TEST_F(GraphicsOptions, StoredPreferencesAreRestoredAndStrangeOnesChangeNothing)
{
    // Written before make, as setUp restores the choices. The zero byte is appended separately
    // because a std::string built from a literal ends at the first zero byte; the reader must cope
    // with it at the end of the file.
    folder.write("bootup_graphics_prefs.dat",
        std::string("reflections|1\nshadowmap_resolution|9\nnot_a_key|1\nresolution|\nshadows_mode|2\n") + '\0');
    IGraphics& g = make({ facts(512, 2, true, false) });
    EXPECT_EQ(g.reflectionLevel, 1);
    EXPECT_EQ(selected("shadowmap_resolution"), "2");
    EXPECT_EQ(g.shadowMapSize, 1536);
    EXPECT_EQ(selected("resolution"), "2");
    EXPECT_EQ(g.shadowMode, 2);
    EXPECT_EQ(g.findOption("not_a_key"), nullptr);
    EXPECT_EQ(g.optionRegistry().size(), 11u);
}

// Applying also saves, so a hook that applies during setUp could replace the stored file with
// defaults. The stored values must win: the hook picks shadow index 0, yet shadowMode ends as 2,
// and the file still holds reflections|0.
TEST_F(GraphicsOptions, BootUpSettingsThatApplyDoNotOverwriteTheStoredPreferences)
{
    folder.write("bootup_graphics_prefs.dat", std::string("reflections|0\nshadows_mode|2\n") + '\0');
    graphicsCapabilities().capDepthTexture = true;
    graphicsCapabilities().capStencilBuffer = true;
    GraphicsHostHooks hooks;
    hooks.deviceFacts = [] { return facts(512, 2, true, false); };
    // As the game does: the first shadow entry becomes the default, then everything applies.
    hooks.applyBootUpSettings = [this] {
        // The hook reaches the object through the fixture's member, so graphics must be assigned
        // before setUp runs the hook. Constructing and setting up in one step would leave a null
        // pointer here.
        graphics->findOption("shadows_mode")->selectIndex(0);
        graphics->applyOptions();
    };
    setGraphicsHostHooks(hooks);
    graphics = std::make_unique<IGraphics>();
    graphics->setUp();
    EXPECT_EQ(graphics->reflectionLevel, 0);
    EXPECT_EQ(graphics->shadowMode, 2);
    EXPECT_NE(savedFile().find("reflections|0\n"), std::string::npos);
}

// An unknown key is skipped quietly: selecting and reverting do nothing, showing and hiding return
// null, and the registry still has its eleven sets, so no lookup created an entry.
TEST_F(GraphicsOptions, KeysWithoutASetAreIgnoredEverywhere)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    g.selectOptionValue("nothing", "1");
    g.selectOptionIndex("nothing", 0);
    g.revertOption("nothing");
    EXPECT_EQ(g.showOption("nothing"), nullptr);
    EXPECT_EQ(g.hideOption("nothing"), nullptr);
    EXPECT_EQ(g.optionRegistry().size(), 11u);
}

TEST_F(GraphicsOptions, RevertingDropsAnUnappliedChoice)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    g.selectOptionIndex("reflections", 0);
    // Reverting before applying brings the selection back to the applied one, so the applyOptions
    // that follows leaves the level at 2.
    g.revertOption("reflections");
    g.applyOptions();
    EXPECT_EQ(g.reflectionLevel, 2);
    // The set has three entries, so 7 is out of range. The fallback is the default "2", not the
    // first entry.
    g.selectOptionIndex("reflections", 7);
    EXPECT_EQ(selected("reflections"), "2") << "an index outside the list chooses the default";
}

TEST_F(GraphicsOptions, VisibilityOperationsShowAndHideByKey)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    g.hideAllOptions();
    EXPECT_TRUE(g.getVisibleOptions().empty());
    g.showShadowOptions();
    // The six are "shadows_mode" and the five sets whose keys begin with "shadowmap_".
    EXPECT_EQ(g.getVisibleOptions().size(), 6u);
    g.hideShadowOptions();
    EXPECT_EQ(g.showOption("ssao"), g.findOption("ssao"));
    const auto visible = g.getVisibleOptions();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible.begin()->second, g.findOption("ssao"));
    g.showAllOptions();
    // Visible sets are keyed by label, so sets with equal labels share one entry. Five of the
    // eleven labels come from text ids and all read as empty here: six own labels plus one shared
    // entry make seven.
    EXPECT_EQ(g.getVisibleOptions().size(), 7u) << "without a text source every id label reads as one empty label";
    // Turning each id into its own number makes the labels distinct, so all eleven sets appear,
    // one of them under "147".
    setOptionTextSource([](std::int32_t id) { return std::to_string(id); });
    EXPECT_EQ(g.getVisibleOptions().size(), 11u);
    EXPECT_EQ(g.getVisibleOptions().count("147"), 1u);
    // The source is not part of the graphics object, so it is taken away again for the tests that
    // follow.
    setOptionTextSource(nullptr);
}

// Adding an existing key returns the set already there and ignores the new label or text id,
// whichever of the two add calls is used. This holds for built-in keys such as "lighting" as well.
TEST_F(GraphicsOptions, AddingAKeyTwiceKeepsTheFirstSet)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    OptionSet* set = g.addOption("extra", "Extra");
    EXPECT_EQ(g.addOptionWithTextId("extra", 12), set);
    EXPECT_EQ(set->getLabel(), "Extra");
    EXPECT_EQ(g.addOption("lighting", "Other"), g.findOption("lighting"));
}

TEST_F(GraphicsOptions, APresetChoosesTheValuesOfOtherSets)
{
    IGraphics& g = make({ facts(512, 2, true, false) });
    OptionSet* quality = g.addOption("quality", "Quality");
    quality->addOption("Normal", "0");
    Option& low = quality->addOption("Low", "1");
    // Pairs of key and value for other sets. Both differ from the defaults "2" and "1", so the
    // checks below cannot pass unless the preset took effect.
    low.presets = { { "reflections", "0" }, { "ambient_occlusion", "0" } };
    quality->selectIndex(0);
    // Choosing the entry hands its pairs on to the other sets as selections; their settings are
    // checked once applyOptions has run.
    quality->chooseIndex(1);
    g.applyOptions();
    EXPECT_EQ(g.reflectionLevel, 0);
    EXPECT_FALSE(g.ambientOcclusion);
    EXPECT_EQ(savedFile().find("quality"), std::string::npos) << "a preset is not saved";
}

// The scale is the level's factor (0.5, 0.75 or 1) times base / UI scale, with the quotient capped
// at 1. The base is 2.75 for the phone, 3 for the tablets of tier 2 and 4, and 4 for the tablet of
// tier 5. With a UI scale of 4, the second row would give 0.75 * 0.75 = 0.5625.
TEST_F(GraphicsOptions, TheResolutionScaleUsesTheDeviceKind)
{
    computeUiScale(960, 640, true);
    // Read back instead of written as a number, so the expected values follow whatever the UI
    // scale computation gives.
    const float s = uiScale();
    struct Case {
        bool tablet;
        std::int32_t tier;
        int level;
        float base;
        float factor;
    };
    const std::vector<Case> cases {
        { false, 5, 2, 2.75f, 1.0f },
        { true, 2, 1, 3.0f, 0.75f },
        { true, 4, 0, 3.0f, 0.5f },
        { true, 5, 2, 4.0f, 1.0f },
    };
    for (const Case& c : cases) {
        IGraphics& g = make({ facts(512, c.tier, c.tablet, false) });
        EXPECT_FLOAT_EQ(g.getResolutionScale(c.level), c.factor * std::min(c.base / s, 1.0f)) << c.tier;
        graphics.reset();
    }
    resetEngineGlobalsForTests();
}

// On GLES 3 each of the first four rows after the passing one spoils a single condition: score,
// tier, full GPU, then the API version. On Metal a score of 600 is enough even with tier 1 and a
// limited GPU, while 512 fails despite tier 4.
TEST_F(GraphicsOptions, DeferredSupportNeedsScoreTierAndAFullGpu)
{
    struct Case {
        std::int32_t api;
        std::int32_t version;
        GraphicsDeviceFacts facts;
        bool supported;
    };
    const std::vector<Case> cases {
        { GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3, facts(1024, 3, true, false), true },
        { GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3, facts(599, 3, true, false), false },
        { GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3, facts(1024, 2, true, false), false },
        { GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3, facts(1024, 3, true, true), false },
        { GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES2, facts(1024, 3, true, false), false },
        { GRAPHICS_API_METAL, GRAPHICS_VERSION_METAL, facts(600, 1, true, true), true },
        { GRAPHICS_API_METAL, GRAPHICS_VERSION_METAL, facts(512, 4, true, false), false },
    };
    for (const Case& c : cases) {
        setGraphicsApi(c.api, c.version);
        IGraphics& g = make({ c.facts });
        EXPECT_EQ(g.isDeferredSupported(), c.supported) << c.facts.score << " tier " << c.facts.tier;
        graphics.reset();
    }
}

TEST_F(GraphicsOptions, SwitchingToDeferredAndBackKeepsThePassPlaceAndSendsEventSeven)
{
    setGraphicsApi(GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3);
    IGraphics& g = make({ facts(1024, 3, true, false) });
    int attaches = 0;
    // Starts from the installed hooks, because setting a new block with attachLayers alone would
    // lose the device facts that make installed.
    GraphicsHostHooks hooks = graphicsHostHooks();
    hooks.attachLayers = [&attaches] { ++attaches; };
    setGraphicsHostHooks(hooks);
    std::vector<std::unique_ptr<RenderPass>> passes;
    passes.push_back(std::make_unique<RecordingPass>("RenderPassShadowMap"));
    passes.push_back(std::make_unique<RecordingPass>("RenderPassForwardLighting"));
    g.setRenderPasses(std::move(passes));
    g.addEventListener(GRAPHICS_EVENT_LIGHTING_PATH_REPLACED, Functor(&recordEvent));
    // With no way to make the pass, the switch must give up before it touches the list: it returns
    // null and leaves the renderer flag off.
    g.createDeferredPass = nullptr;
    EXPECT_EQ(g.useDeferredRenderer(), nullptr) << "no deferred pass can be made";
    EXPECT_FALSE(IGraphics::deferredRendererActive());
    g.createDeferredPass = [] { return std::make_unique<RecordingPass>("RenderPassDeferredLighting"); };
    RenderPass* deferred = g.useDeferredRenderer();
    ASSERT_NE(deferred, nullptr);
    // The new pass takes index 1, the place of the forward pass, so the drawing order around it is
    // kept.
    EXPECT_STREQ(g.renderPasses()[1]->className(), "RenderPassDeferredLighting");
    EXPECT_EQ(g.getDeferredPass(), deferred);
    EXPECT_EQ(g.useDeferredRenderer(), deferred) << "already deferred: nothing is replaced";
    g.useForwardRenderer();
    EXPECT_STREQ(g.renderPasses()[1]->className(), "RenderPassForwardLighting");
    EXPECT_STREQ(g.renderPasses()[0]->className(), "RenderPassShadowMap");
    EXPECT_EQ(g.renderPasses().size(), 2u);
    EXPECT_EQ(g.getDeferredPass(), nullptr);
    // The forward path is already in use, so this call adds no event. Of the five switch calls
    // just two replaced a pass, hence two events and two attaches.
    g.useForwardRenderer();
    EXPECT_EQ(
        events, (std::vector<int> { GRAPHICS_EVENT_LIGHTING_PATH_REPLACED, GRAPHICS_EVENT_LIGHTING_PATH_REPLACED }));
    EXPECT_EQ(attaches, 2);
}

// The device supports the deferred path, yet high lighting alone does not select it; the
// preference must be set too. The preference survives a change to low lighting and back, as the
// last two steps show.
TEST_F(GraphicsOptions, HighLightingTakesTheDeferredPathOnlyWhenPreferred)
{
    setGraphicsApi(GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3);
    IGraphics& g = make({ facts(1024, 3, true, false) });
    g.createDeferredPass = [] { return std::make_unique<RecordingPass>("RenderPassDeferredLighting"); };
    g.applyOptions();
    EXPECT_FALSE(IGraphics::deferredRendererActive());
    // Takes effect at once, with no applyOptions between the call and the check.
    g.setDeferredPreferred(true);
    EXPECT_TRUE(IGraphics::deferredRendererActive());
    g.selectOptionValue("lighting", "0");
    g.applyOptions();
    EXPECT_FALSE(IGraphics::deferredRendererActive());
    g.selectOptionValue("lighting", "1");
    g.applyOptions();
    EXPECT_TRUE(IGraphics::deferredRendererActive());
}

TEST_F(GraphicsOptions, TheDeferredPassFollowsResolutionAndAmbientOcclusion)
{
    setGraphicsApi(GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3);
    IGraphics& g = make({ facts(1024, 3, false, false) });
    g.createDeferredPass = [] { return std::make_unique<RecordingPass>("RenderPassDeferredLighting"); };
    g.setDeferredPreferred(true);
    // The cast holds because the function set above makes a RecordingPass. A null result stays
    // null through the cast and is caught by the next line.
    auto* deferred = static_cast<RecordingPass*>(g.getDeferredPass());
    ASSERT_NE(deferred, nullptr);
    g.selectOptionValue("resolution", "0");
    g.selectOptionValue("ssao", "1");
    g.applyOptions();
    // Applying also decides the lighting path again. The same pointer proves that the pass was
    // kept, and that the one read below still exists.
    ASSERT_EQ(g.getDeferredPass(), deferred) << "high lighting keeps the preferred deferred path";
    EXPECT_FLOAT_EQ(deferred->resolutionScale, g.getResolutionScale(0));
    EXPECT_TRUE(deferred->ambientOcclusionEnabled);
}

// The constructor picks 0.2 for tiers 1 and 2 and 0.5 for tiers 3 and 5. Once setUp applies the
// default shadow quality, the tier no longer matters and the scale is 0.5.
TEST_F(GraphicsOptions, TheVolumetricScaleStartsByTheDeviceTierAndIsOneHalfOnceTheOptionsExist)
{
    struct Case {
        std::int32_t tier;
        float before;
    };
    for (const Case c : { Case { 1, 0.2f }, Case { 2, 0.2f }, Case { 3, 0.5f }, Case { 5, 0.5f } }) {
        // Installed by hand because the facts must be known to the constructor, and make would go
        // on to setUp before the first value could be read.
        GraphicsHostHooks hooks;
        const GraphicsDeviceFacts device = facts(512, c.tier, true, false);
        hooks.deviceFacts = [device] { return device; };
        setGraphicsHostHooks(hooks);
        IGraphics fresh;
        EXPECT_FLOAT_EQ(fresh.volumetricShadowScale, c.before) << "tier " << c.tier;
        IGraphics& g = make({ device });
        EXPECT_FLOAT_EQ(g.volumetricShadowScale, 0.5f) << "tier " << c.tier;
    }
}

TEST_F(GraphicsOptions, TheSettingsBlockFollowsTheAppliedOptions)
{
    // Built without setUp, so the block shows the constructor's values. The resolution level is 1
    // here, although the default option later makes it 2.
    IGraphics fresh;
    const IGraphics::Settings initial = fresh.getSettings();
    EXPECT_TRUE(initial.alwaysOn0);
    EXPECT_TRUE(initial.deferredLighting);
    EXPECT_TRUE(initial.alwaysOn2);
    EXPECT_FALSE(initial.fogEnabled);
    EXPECT_TRUE(initial.ambientOcclusion);
    EXPECT_FALSE(initial.ssao);
    EXPECT_EQ(initial.reflectionLevel, 2);
    EXPECT_EQ(initial.resolutionLevel, 1);
    EXPECT_FALSE(initial.noNormalMaps || initial.noReflectionMaps || initial.noSpecular || initial.deferredPreferred);

    setGraphicsApi(GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3);
    IGraphics& g = make({ facts(1024, 3, true, false) });
    g.selectOptionValue("ssao", "1");
    g.selectOptionValue("resolution", "0");
    // Fog is not an option and needs no applyOptions, but its state is reported in the same
    // settings block.
    g.setLinearFog(0x808080, 1.0f, 10.0f);
    g.applyOptions();
    const IGraphics::Settings applied = g.getSettings();
    EXPECT_TRUE(applied.ssao);
    EXPECT_EQ(applied.resolutionLevel, 0);
    EXPECT_TRUE(applied.fogEnabled);
}

} // namespace
