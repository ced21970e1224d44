#include "engine/effects/Effect.h"

#include "EffectsTestFixture.h"
#include "engine/core/Easing.h"
#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/Object.h"
#include "engine/display/Light.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Data.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/SceneDocuments.h"
#include "tests/engine/resources/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

int finishedEvents = 0;
void countFinished(Event* /*event*/)
{
    ++finishedEvents;
}

class EffectTest : public EffectsTest {
public:
    void SetUp() override
    {
        EffectsTest::SetUp();
        Effect::resetForTests();
        finishedEvents = 0;
    }
    void TearDown() override
    {
        Object::runPendingDeletions();
        Effect::resetForTests();
        EffectsTest::TearDown();
    }
    static Effect* child(Effect& parent, const std::string& name)
    {
        auto* c = new Effect();
        c->tag = name;
        c->removeWhenFinished = false;
        parent.addObject(c);
        return c;
    }
    static void frames(Effect& effect, int count)
    {
        for (int i = 0; i < count; ++i)
            effect.updateSystem();
    }
};

TEST_F(EffectTest, PlayingARunningOrFinishedEffectChangesNothing)
{
    Effect effect;
    effect.removeWhenFinished = false;
    effect.play(0.0f);
    EXPECT_TRUE(effect.isPlaying());
    effect.play(5.0f);
    EXPECT_FALSE(effect.isWaitingForDelay()) << "a running effect ignores a new delay";
    effect.finish();
    effect.play(0.0f);
    effect.replay();
    EXPECT_TRUE(effect.isFinished());
    EXPECT_FALSE(effect.isPlaying());
}

TEST_F(EffectTest, ANewDelayReplacesTheRemainingOneAndZeroBeginsAtOnce)
{
    Effect effect;
    effect.play(2.0f);
    frames(effect, 15); // 0.5 s at 30 frames a second
    EXPECT_TRUE(effect.isWaitingForDelay());
    effect.play(2.0f);
    frames(effect, 50);
    EXPECT_FALSE(effect.isPlaying()) << "the replaced delay is 2 s again, not 1.5";
    frames(effect, 11);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_FALSE(effect.hasNeverBegun());

    Effect other;
    other.play(3.0f);
    other.play(0.0f);
    EXPECT_TRUE(other.isPlaying());
    EXPECT_FALSE(other.isWaitingForDelay());
}

TEST_F(EffectTest, ATimedStopCountsEffectTimeAndIsIgnoredOnceStopping)
{
    Effect effect;
    effect.removeWhenFinished = false;
    effect.play(0.0f);
    effect.setTimeScale(0.5f);
    effect.stopAfter(3.0f);
    frames(effect, 178); // 5.93 s of real time: 2.97 s of effect time
    EXPECT_FALSE(effect.isStopping());
    EXPECT_TRUE(effect.isStopping(true));
    frames(effect, 4);
    EXPECT_TRUE(effect.isStopping());
    effect.stopAfter(3.0f);
    EXPECT_FALSE(effect.isStopping(true) && !effect.isStopping());
}

TEST_F(EffectTest, AnAutoFinishingEffectFinishesInsideItsUpdateOnceAndIsDeletedLater)
{
    auto* effect = new Effect();
    WeakPointer<Effect> alive(effect);
    effect->addEventListener(Effect::EFFECT_FINISHED, Functor(&countFinished));
    effect->autoFinish = true;
    effect->play(0.0f);
    effect->updateSystem();
    EXPECT_EQ(finishedEvents, 1);
    ASSERT_TRUE(alive) << "destruction waits for the deletion queue";
    effect->finish();
    effect->updateSystem();
    EXPECT_EQ(finishedEvents, 1);
    Object::runPendingDeletions();
    EXPECT_FALSE(alive);
    EXPECT_EQ(std::count(Effect::allEffects().begin(), Effect::allEffects().end(), effect), 0);
}

TEST_F(EffectTest, WithoutAutoFinishAnEmptyEffectWithFinishedChildrenLives)
{
    struct Case {
        bool autoFinish;
        bool childFinished;
        bool expectFinished;
    };
    for (const Case& c : { Case { false, true, false }, Case { true, false, false }, Case { true, true, true } }) {
        Effect effect;
        effect.removeWhenFinished = false;
        Effect* kid = child(effect, "a");
        effect.autoFinish = c.autoFinish;
        effect.play(0.0f);
        if (c.childFinished)
            kid->finish();
        effect.updateSystem();
        EXPECT_EQ(effect.isFinished(), c.expectFinished) << c.autoFinish << c.childFinished;
    }
}

TEST_F(EffectTest, AManuallyUpdatedEffectStaysActiveWhileEffectsAreDisabled)
{
    Effect manual;
    manual.registerForUpdates();
    manual.setManualUpdate(true);
    Effect registered;
    registered.registerForUpdates();
    manual.play(0.0f);
    registered.play(0.0f);
    disableEffects(true, true);
    EXPECT_TRUE(manual.isActive());
    EXPECT_FALSE(manual.isRegistered());
    EXPECT_TRUE(registered.isPaused());
    enableEffects(true, true);
    EXPECT_FALSE(registered.isPaused());
    EXPECT_TRUE(registered.isActive());
}

// Moves itself to the end of the registered list each time it is resumed.
class MovingEffect : public Effect {
public:
    using Effect::play;
    void play(float delay) override
    {
        ++plays;
        waitForStartDelay();
        Effect::play(delay);
    }
    int plays = 0;
};

TEST_F(EffectTest, EnablingVisitsEveryRegisteredEffectOnceWhenEffectsMoveToTheEnd)
{
    MovingEffect a, b, c;
    for (MovingEffect* e : { &a, &b, &c })
        e->registerForUpdates();
    enableEffects(true, true);
    EXPECT_EQ(a.plays, 1);
    EXPECT_EQ(b.plays, 1);
    EXPECT_EQ(c.plays, 1);
}

TEST_F(EffectTest, APrimaryColourKeepsItsValuesAtMinimumOneOrMore)
{
    struct Case {
        float minimum;
        bool exact;
    };
    for (const Case& c : { Case { 1.0f, true }, Case { 3.0f, true }, Case { 0.5f, false }, Case { -2.0f, false } }) {
        Effect effect;
        effect.setPrimaryColor(100, 50, 25, c.minimum);
        const float k = effect.primaryColor[0] / 100.0f;
        if (c.exact) {
            EXPECT_EQ(effect.primaryColor, (std::array<float, 3> { 100, 50, 25 })) << c.minimum;
        } else {
            EXPECT_GE(k, std::max(c.minimum, 0.0f));
            EXPECT_LT(k, 1.0f);
            EXPECT_FLOAT_EQ(effect.primaryColor[1], 50.0f * k);
        }
    }
}

TEST_F(EffectTest, EffectScaleRatioComesFromTheOldScaleOrOne)
{
    struct Case {
        float from, to, childExpected;
    };
    for (const Case& c : { Case { 2.0f, 4.0f, 6.0f }, Case { 0.0f, 5.0f, 3.0f }, Case { 1.0f, 0.5f, 1.5f } }) {
        Effect effect(c.from);
        Effect* kid = child(effect, "k");
        kid->setEffectScale(3.0f);
        effect.setEffectScale(c.to);
        EXPECT_FLOAT_EQ(kid->getEffectScale(), c.childExpected) << c.from << " -> " << c.to;
    }
}

TEST_F(EffectTest, NameMatchingReleasesOrHidesTheRightChildren)
{
    struct Case {
        bool matching;
        std::string text;
        bool prefix;
        std::vector<bool> hidden; // children "", "spark", "sparkle", "smoke"
        bool result;
    };
    const std::vector<Case> cases {
        { true, "", false, { true, true, true, true }, true },
        { true, "spark", false, { false, true, false, false }, true },
        { true, "spark", true, { false, true, true, false }, true },
        { true, "fire", true, { false, false, false, false }, false },
        { false, "", true, { false, false, false, false }, false },
        { false, "", false, { false, true, true, true }, true },
        { false, "spark", true, { true, false, false, true }, true },
    };
    for (const Case& c : cases) {
        Effect effect;
        std::vector<Effect*> kids;
        for (const char* name : { "", "spark", "sparkle", "smoke" })
            kids.push_back(child(effect, name));
        const bool result = c.matching ? effect.removeObjectsMatching(c.text, false, c.prefix)
                                       : effect.removeObjectsNotMatching(c.text, false, c.prefix);
        EXPECT_EQ(result, c.result) << c.matching << " '" << c.text << "' " << c.prefix;
        for (std::size_t i = 0; i < kids.size(); ++i)
            EXPECT_EQ(kids[i]->alpha == 0.0f, c.hidden[i]) << c.matching << " '" << c.text << "' child " << i;
    }
}

TEST_F(EffectTest, TheDocumentFormCreatesEmittersExceptHiddenOnesAndNoLayerZeroLight)
{
    Data scene = Data::fromJson(R"({"name": "burst", "objects": [
        {"type": "particleemitter", "name": "a"},
        {"type": "particleemitter", "name": "b", "hide_emit": "1"},
        {"type": "particleemitter", "name": "c", "hide_emit": "0"},
        {"type": "light", "layer": "0"},
        {"type": "light", "layer": "3"}]})");
    Effect effect(2.0f);
    effect.applyData(&scene);
    EXPECT_TRUE(effect.isRegistered());
    EXPECT_TRUE(effect.autoFinish);
    EXPECT_EQ(effect.liveObjects().size(), 2u);
    EXPECT_EQ(effect.liveLights().size(), 0u) << "no world layer hook: the light is skipped";
    for (Effect* e : effect.liveObjects())
        EXPECT_FLOAT_EQ(e->getEffectScale(), 2.0f);
}

TEST_F(EffectTest, APlacementWithoutASceneGivesAPlayingEmptyEffectThatNeverFinishes)
{
    Data item = Data::fromJson(R"({"type": "effect", "file": "missing", "scene": "none", "sx": "2",
        "color": "10, 20", "x": "5", "y": "6"})");
    Effect effect(0.5f);
    effect.removeWhenFinished = false;
    effect.applyData(&item);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_FALSE(effect.isRegistered());
    EXPECT_FLOAT_EQ(effect.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(effect.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(effect.x, 5.0f);
    frames(effect, 30);
    EXPECT_FALSE(effect.isFinished());
}

TEST_F(EffectTest, ASegmentPlayTakesCountedStepsAndEndsOnALongSegment)
{
    struct Case {
        float length, spacing;
        int steps;
    };
    for (const Case& c : { Case { 10.0f, 3.0f, 5 }, Case { 9.0f, 3.0f, 4 }, Case { 5.0f, 0.0f, 0 },
             Case { 0.0f, 1.0f, 0 }, Case { 3.0e7f, 1.0f, Effect::maxSegmentSteps + 1 } }) {
        Effect effect;
        child(effect, "trail")->trail = true;
        EXPECT_EQ(effect.playObjectBetween("", { 0, 0, 0 }, { c.length, 0, 0 }, c.spacing, 0.0f), c.steps)
            << c.length << " / " << c.spacing;
    }
}

TEST_F(EffectTest, ASteepSegmentGetsAFinitePitch)
{
    Effect effect;
    Effect* kid = child(effect, "k");
    effect.playObjectBetween("", { 0, 0, 0 }, { 0, 1.0e-20f, 0 }, 1.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(kid->emissionRotation[2]));
    EXPECT_FLOAT_EQ(kid->emissionRotation[2], 90.0f);
}

TEST_F(EffectTest, AFollowingEffectTakesTheTargetsOffsetToWorldSpace)
{
    struct Case {
        bool childOfTarget;
        Vector3 expected;
    };
    // Beside the target the effect moves to the world point in its parent's space; as a child of
    // its own target it takes the same world point into the target's space.
    for (const Case& c : { Case { false, { 11, 2, 3 } }, Case { true, { 1, 2, 3 } } }) {
        DisplayObject parent;
        auto* holder = new DisplayObject();
        parent.addChild(holder);
        holder->setPosition(10, 0, 0);
        parent.updateWorldTransform();
        holder->updateWorldTransform();
        auto* effect = new Effect();
        (c.childOfTarget ? holder : &parent)->addChild(effect);
        effect->attachTo(holder, "", false, false, 1, 2, 3);
        EXPECT_FLOAT_EQ(effect->x, c.expected.x) << c.childOfTarget;
        EXPECT_FLOAT_EQ(effect->y, c.expected.y);
        EXPECT_FLOAT_EQ(effect->z, c.expected.z);
    }
}

TEST_F(EffectTest, ADeletedTargetStopsTheEffectUnlessItOutlivesItsTarget)
{
    for (bool removeWithTarget : { true, false }) {
        auto* holder = new DisplayObject();
        Effect effect;
        effect.removeWhenFinished = false;
        effect.removeWithTarget = removeWithTarget;
        effect.play(0.0f);
        effect.attachTo(holder, "", true, false, 0, 0, 0);
        holder->destroy(false);
        Effect::followAll();
        EXPECT_EQ(effect.getTarget(), nullptr);
        EXPECT_EQ(effect.isStopping(), removeWithTarget);
        EXPECT_EQ(effect.removeWhenFinished, removeWithTarget);
        EXPECT_FALSE(effect.followAlpha);
    }
}

TEST_F(EffectTest, PlayingEffectsForManyFramesLeavesTheSynchronisedGeneratorAlone)
{
    const std::int32_t before = syncedRandomCount();
    Effect effect;
    effect.removeWhenFinished = false;
    effect.setPrimaryColor(200, 100, 50, 0.2f);
    effect.play(0.5f);
    frames(effect, 120);
    EXPECT_EQ(syncedRandomCount(), before);
}

// Records the masks its parent gives it.
class MaskRecorder : public Effect {
public:
    std::vector<std::uint32_t> masks;
    std::uint32_t current = 0xF0u;

protected:
    std::uint32_t shownParticleTypes() const override { return current; }
    void setShownTypes(std::uint32_t mask) override
    {
        masks.push_back(mask);
        current = mask;
    }
};

TEST_F(EffectTest, TheHiddenTypePlaysHideTheMaskedTypesAndRestoreTheChildsOwnMask)
{
    for (const bool between : { false, true }) {
        Effect effect;
        auto* kid = new MaskRecorder();
        kid->tag = "k";
        effect.addObject(kid);
        if (between)
            effect.playObjectBetweenWithHiddenTypes("k", 0x3u, { 0, 0, 0 }, { 10, 0, 0 }, 5.0f, 0.0f);
        else
            effect.playObjectWithHiddenTypes("k", 0x3u, 1, 2, 3, 0.0f);
        EXPECT_EQ(kid->masks, (std::vector<std::uint32_t> { ~0x3u, 0xF0u })) << between;
        kid->masks.clear();
        effect.playObjectWithHiddenTypes("missing", 0x3u, 1, 2, 3, 0.0f);
        EXPECT_TRUE(kid->masks.empty());
    }
}

TEST_F(EffectTest, ASegmentPlayFadesTheParticlesOfItsLastStepsWithAGrownAlphaKeyframe)
{
    fillEasingLookupTables();
    // Eight animated keyframes fill the particle's smallest block.
    std::string json = R"({"name": "s", "objects": [{"type": "particleemitter", "name": "e")";
    for (const char* property : { "x", "y", "z", "rx", "ry", "rz", "sx", "sy" })
        json += std::string(R"(, ".)") + property + R"(_start_p0f0": "0", ".)" + property + R"(_end_p0f0": "10", ".)"
            + property + R"(_time_p0f0": "1")";
    json += "}]}";
    Data scene = Data::fromJson(json);
    Effect effect;
    effect.applyData(&scene);
    effect.play(0.0f);
    Effect* emitter = effect.getObjectByName("e");
    ASSERT_NE(emitter, nullptr);
    const int before = emitter->getParticleCount();
    effect.playObjectBetween("e", { 0, 0, 0 }, { 10, 0, 0 }, 4.0f, 0.0f);
    EXPECT_FALSE(emitter->stopAtEnd);
    const std::uint32_t fadeControl = ParticleAnimation::makeControl(2, ParticleField::alpha, 0);
    int faded = 0;
    for (AdvancedParticle* p = emitter->firstAdvancedParticle(); p != nullptr; p = p->next) {
        ASSERT_LE(p->animationCount, p->animationCapacity);
        for (int i = 0; i < p->animationCount; ++i) {
            const ParticleAnimation& entry = p->animations[i];
            if (entry.control != fadeControl)
                continue;
            ++faded;
            EXPECT_TRUE(entry.startValueUnset());
            EXPECT_FLOAT_EQ(entry.change, 0.0f);
            EXPECT_GE(entry.duration, 1.0f / 30.0f - 1e-6f);
            EXPECT_EQ(p->animationCount, 9);
            EXPECT_EQ(p->animationCapacity, 16) << "the block grew before the keyframe went in";
        }
    }
    EXPECT_EQ(faded, emitter->getParticleCount() - before);
    EXPECT_GT(faded, 0);
}

TEST_F(EffectTest, RotationStopAndKeepAndStopEmissionReachEveryChild)
{
    Effect effect;
    Effect* a = child(effect, "a");
    Effect* b = child(effect, "b");
    b->trail = true;
    effect.play(0.0f);
    effect.setObjectsRotation(10, 20, 30);
    for (Effect* kid : { a, b }) {
        EXPECT_FLOAT_EQ(kid->rotationX, 10.0f);
        EXPECT_FLOAT_EQ(kid->rotationZ, 30.0f);
    }
    effect.stopEmission(50.0f);
    EXPECT_FALSE(a->isEmissionEnabled());
    EXPECT_FALSE(a->stopAtEnd) << "a non-trail child no longer ends by itself";
    EXPECT_TRUE(b->stopAtEnd);
    EXPECT_FLOAT_EQ(b->getSortDistance(), 50.0f);
    EXPECT_FALSE(effect.removeWhenFinished);
    effect.autoFinish = a->autoFinish = true;
    effect.removeWhenFinished = true;
    effect.stopAndKeep(70.0f);
    EXPECT_TRUE(effect.isStopping());
    EXPECT_FALSE(effect.removeWhenFinished);
    EXPECT_FALSE(effect.autoFinish);
    EXPECT_FALSE(a->autoFinish);
    EXPECT_FLOAT_EQ(a->getSortDistance(), 70.0f);
    EXPECT_FLOAT_EQ(effect.getSortDistance(), 70.0f);
}

TEST_F(EffectTest, EmitterPrewarmingEmitsOnlyWhileTheEffectRuns)
{
    fillEasingLookupTables();
    Data scene = Data::fromJson(R"({"name": "s", "objects": [{"type": "particleemitter", "name": "e",
        ".emission_end_p0f0": "5", ".emission_time_p0f0": "2", ".x_start_p0f0": "1"}]})");
    for (const bool running : { false, true }) {
        Effect effect;
        effect.applyData(&scene);
        if (running)
            effect.play(0.0f);
        effect.simulateEmitterFrames(90);
        EXPECT_EQ(effect.getObjectByName("e")->getParticleCount(), running ? 5 : 0) << running;
        EXPECT_EQ(effect.getParticleCount(), 0);
    }
}

TEST_F(EffectTest, APlacementSetsTheObjectTypeAndAlignsToTheNamedSiblingOrTheParent)
{
    struct Case {
        const char* ref;
        bool toSibling;
    };
    for (const Case& c : { Case { "anchor", true }, Case { "nobody", false }, Case { "self", false } }) {
        DisplayObject parent;
        parent.width = 200;
        parent.height = 100;
        auto* anchor = new DisplayObject();
        anchor->tag = "anchor";
        anchor->width = anchor->height = 20;
        anchor->setPosition(50, 30, 0);
        parent.addChild(anchor);
        auto* effect = new Effect();
        effect->tag = "self";
        effect->removeWhenFinished = false;
        parent.addChild(effect);
        DisplayObject twin;
        parent.addChild(&twin);
        twin.alignTo(c.toSibling ? anchor : &parent, AlignCode::centre, false, 4, 6);
        Data item = Data::fromJson(
            std::string(R"({"type": "effect", "otype": "7.8", "x": "4", "y": "6", "ori": "6", "ref": ")") + c.ref
            + "\"}");
        effect->applyData(&item);
        EXPECT_EQ(effect->objectType, 7);
        EXPECT_FLOAT_EQ(effect->x, twin.x) << c.ref;
        EXPECT_FLOAT_EQ(effect->y, twin.y) << c.ref;
        parent.removeChild(&twin);
        parent.destroyAllChildren();
        Object::runPendingDeletions();
    }
}

CameraLayer* lightsLayer = nullptr;

TEST_F(EffectTest, CodesBeyondThirtyTwoBitsSaturateInPlacementsAndLights)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* code;
        std::int32_t expected;
    };
    for (const Case& c : { Case { "9999999999", most }, Case { "-9999999999", least }, Case { "2147483648", most } }) {
        DisplayObject parent;
        auto* effect = new Effect();
        effect->removeWhenFinished = false;
        parent.addChild(effect);
        Data item = Data::fromJson(
            std::string(R"({"type": "effect", "otype": ")") + c.code + R"(", "ori": ")" + c.code + "\"}");
        effect->applyData(&item);
        EXPECT_EQ(effect->objectType, c.expected) << c.code;
        EXPECT_EQ(effect->alignmentCode, c.expected) << c.code;
        parent.destroyAllChildren();
        Object::runPendingDeletions();
    }
    // Neither the top (1) nor the screen (2) code: the world layer.
    Data scene = Data::fromJson(R"({"name": "far", "objects": [
        {"type": "light", "layer": "9999999999"}, {"type": "light", "layer": "-9999999999"}]})");
    CameraLayer world;
    lightsLayer = &world;
    effectHooks().worldLayer = [] { return static_cast<Layer*>(lightsLayer); };
    Effect::lightsEnabled = true;
    {
        Effect effect;
        effect.applyData(&scene);
        EXPECT_EQ(effect.liveLights().size(), 2u);
        EXPECT_EQ(world.getLights().size(), 2u);
    }
    world.removeAllLights();
    effectHooks() = EffectHooks {};
    lightsLayer = nullptr;
}

TEST_F(EffectTest, PlayingAtAPointAddsTheTimedLightsOfItsDocumentOncePerName)
{
    resetFileSystemForTests();
    resetBundleIndexForTests();
    resetSceneDocumentsForTests();
    TempFolder resources;
    resources.write("fx.corvane", R"(<document><version>1</version><scenes><name>boom</name>
        <objects><type>light</type><name>b</name><layer>3</layer><time_total>0.5</time_total><x>1</x></objects>
        <objects><type>light</type><name>a</name><layer>3</layer><time_total>0.5</time_total><x>2</x></objects>
        <objects><type>light</type><name>a</name><layer>3</layer><time_total>0.5</time_total><x>9</x></objects>
        <objects><type>light</type><name>untimed</name><layer>3</layer></objects>
        <objects><type>light</type><name>nolayer</name><layer>0</layer><time_total>1</time_total></objects>
        </scenes></document>)");
    setBundlePath(resources.path());
    CameraLayer world;
    lightsLayer = &world;
    effectHooks().worldLayer = [] { return static_cast<Layer*>(lightsLayer); };
    for (const bool enabled : { true, false }) {
        Effect::lightsEnabled = enabled;
        Effect effect;
        effect.documentFile = "fx.corvane";
        effect.documentScene = "boom";
        effect.playObject("", 100, 0, 0, 2.0f);
        std::vector<float> xs;
        for (Light* light : world.getLights())
            xs.push_back(light->x);
        if (enabled)
            EXPECT_EQ(xs, (std::vector<float> { 102, 101 })) << "names in order, the first of a name";
        else
            EXPECT_TRUE(xs.empty());
        EXPECT_TRUE(effect.liveLights().empty()) << "not the effect's own lights";
        world.removeAllLights();
    }
    effectHooks() = EffectHooks {};
    lightsLayer = nullptr;
    resetSceneDocumentsForTests();
    resetFileSystemForTests();
    resetBundleIndexForTests();
}

} // namespace
