#include "engine/effects/Effect.h"

#include "EffectsTestFixture.h"
#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"

#include <cmath>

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

} // namespace
