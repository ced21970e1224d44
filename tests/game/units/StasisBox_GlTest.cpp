// The stasis box drawn on llvmpipe in a lit 3D layer and compared with its golden image: the
// three nested boxes of the Stasis ability half a second in (faded in and settled, not yet
// fading out), generator A seeded.
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/units/CombatEffects.h"
#include "game/world/Terrain.h"
#include "tests/engine/display/ModelPictureTest.h"

namespace {

constexpr std::uint32_t pictureSeed = 4343;
constexpr int settleTurns = 15;

// Hands the boxes to the picture's layer.
class LayerPresentation : public CombatPresentation {
public:
    void addDisplayObject(std::unique_ptr<DisplayObject> object, DisplayObject* /*parent*/) override
    {
        into->addChild(object.release());
    }
    DisplayObject* into = nullptr;
};

class StasisBoxGl : public ModelPictureTest {
protected:
    // As at start-up: the tweens refresh what they change; they run at the default rate on a
    // fresh animator, and the layer's light is the only one, whatever ran before.
    void SetUp() override
    {
        Light::resetLightsForTests();
        ModelPictureTest::SetUp();
        installDisplayTweenHooks();
        resetFrameRateForTests();
        AnimatorObject::resetForTests();
    }
    void TearDown() override
    {
        resetCombatPresentation();
        AnimatorObject::resetForTests();
        ModelPictureTest::TearDown();
        Light::resetLightsForTests();
    }
};

TEST_P(StasisBoxGl, ThreeNestedBoxesStandAtTheirSettledSize)
{
    ready();
    makeLayer({ 1.0f, 3.0f, 12.0f }, { 0.0f, -0.25f, -1.0f }, { -0.4f, -1.0f, -0.5f });
    Terrain floor(2, 2, 2);
    LayerPresentation look;
    look.terrain = &floor;
    look.into = layer.get();
    setCombatPresentation(&look);
    cosmeticRandomGenerator().seed(pictureSeed);
    for (int i = 0; i < 3; ++i) {
        const float edge = 1.8f - 0.3f * static_cast<float>(i);
        showStasisBox({ -0.5f * edge, -0.5f * edge, -0.5f * edge }, edge, edge, edge,
            0.7f + 0.1f * static_cast<float>(i), 0.3f);
    }
    for (int turn = 0; turn < settleTurns; ++turn) {
        AnimatorObject::updateClockedAnimators();
    }
    const std::vector<std::uint8_t> out = frame();
    resetCombatPresentation();
    expectGolden("stasis_boxes", out);
}

INSTANTIATE_TEST_SUITE_P(Contexts, StasisBoxGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
