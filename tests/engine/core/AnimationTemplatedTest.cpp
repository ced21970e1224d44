/*
 * Checks the typed animation kinds that write a float tween value into a C++ field, the block
 * pools that supply their storage, and the AnimatorObject functions that build such tweens. A
 * value enters through setValue, is converted to the type of the field, and the scene kinds also
 * report the write to a hook. Frame rate, animators, hook and pools are shared by the whole
 * process, so the fixture resets the first three around its tests, while pool checks rely on
 * counts taken beforehand or on a pool of their own.
 */
#include "engine/core/AnimationTemplated.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class AnimationTemplatedTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetFrameRateForTests();
        AnimatorObject::resetForTests();
        setSceneTweenHook(nullptr);
    }
    void TearDown() override
    {
        AnimatorObject::resetForTests();
        setSceneTweenHook(nullptr);
        resetFrameRateForTests();
    }

    Object target;
};

TEST_F(AnimationTemplatedTest, IntAndByteWritesSaturateThenTruncate)
{
    struct Case {
        float value;
        int asInt;
        int asByte;
    };
    // The float is first saturated to the int range and then cut to its low byte: 300.7 gives 300
    // and 300 - 256 = 44, -1.5 gives -1 and 255, 3e9 stops at the largest int, whose low byte is
    // 255. NaN becomes 0 in both. The smallest int is written as a subtraction because 2147483648
    // does not fit an int literal.
    const Case cases[] = { { 300.7f, 300, 44 }, { -1.5f, -1, 255 }, { 255.9f, 255, 255 }, { 0.99f, 0, 0 },
        { 3e9f, 2147483647, 255 }, { -3e9f, -2147483647 - 1, 0 }, { NAN, 0, 0 } };
    for (const Case& c : cases) {
        // Both fields start at 7, a value no case expects, so a skipped write shows up as a
        // failure.
        int intField = 7;
        unsigned char byteField = 7;
        AnimationTemplated<int> intKind(&target, &intField);
        AnimationTemplated<unsigned char> byteKind(&target, &byteField);
        intKind.setValue(c.value);
        byteKind.setValue(c.value);
        EXPECT_EQ(intField, c.asInt) << c.value;
        EXPECT_EQ(byteField, c.asByte) << c.value;
    }
    double wide = 0.0;
    AnimationTemplated<double> doubleKind(&target, &wide);
    doubleKind.setValue(1.25f);
    EXPECT_DOUBLE_EQ(wide, 1.25);
    EXPECT_FLOAT_EQ(doubleKind.getValue(), 1.25f);
}

TEST_F(AnimationTemplatedTest, PoolsGrowByBlocksOf273AndReuseReleasedStorage)
{
    using Kind = AnimationTemplated<float>;
    AnimationMemPool<Kind>& pool = AnimationMemPool<Kind>::instance();
    const int inUseBefore = pool.inUse();
    const std::size_t blocksBefore = pool.blockCount();
    float field = 0.0f;
    std::vector<std::unique_ptr<Animation>> made;
    // One object more than a block holds: even if one existing block were entirely free, the 274th
    // object would need a new one.
    for (int i = 0; i < 274; ++i)
        made.push_back(std::make_unique<Kind>(&target, &field));
    EXPECT_EQ(pool.inUse(), inUseBefore + 274);
    EXPECT_GE(pool.blockCount(), blocksBefore + 1);
    // The address is kept only for comparison; the object behind it is destroyed on the next line.
    // The pool must hand out the most recently released slot first for the addresses to match.
    Animation* last = made.back().get();
    made.pop_back();
    auto again = std::make_unique<Kind>(&target, &field);
    EXPECT_EQ(again.get(), last);
    made.clear();
    again.reset();
    EXPECT_EQ(pool.inUse(), inUseBefore);
    EXPECT_STREQ(pool.name(), "AnimationMemPool");
}

// A pool of its own: no other test hands out its objects.
struct TeardownProbeKind {
    double value;
};

TEST(AnimationMemPool, TheTeardownKeepsTheBlocksWhileAnObjectIsHandedOutAndFreesThemAfter)
{
    AnimationMemPool<TeardownProbeKind>& pool = AnimationMemPool<TeardownProbeKind>::instance();
    // The first allocation creates the single block, and this object keeps it in use. The first
    // teardown request must therefore leave the block alone, since freeing it would leave `held`
    // dangling; the second one, after the release, may free it.
    void* held = pool.allocate();
    pool.freeBlocksWhenUnused();
    EXPECT_EQ(pool.blockCount(), 1u);
    pool.release(held);
    pool.freeBlocksWhenUnused();
    EXPECT_EQ(pool.blockCount(), 0u);
    void* again = pool.allocate();
    EXPECT_EQ(pool.blockCount(), 1u) << "a pool torn down grows again on use";
    pool.release(again);
}

TEST_F(AnimationTemplatedTest, CloneKeepsTheTargetAndFieldOnly)
{
    // The copy reads 3.0 through the shared field pointer, not from a copied value. The name stays
    // behind, so a lookup by name does not find the copy.
    float field = 3.0f;
    AnimationTemplated<float> original(&target, &field);
    original.name = "named";
    std::unique_ptr<Animation> copy = original.clone();
    EXPECT_EQ(copy->target, &target);
    EXPECT_EQ(copy->field, &field);
    EXPECT_TRUE(copy->name.empty());
    EXPECT_FLOAT_EQ(copy->getValue(), 3.0f);
}

TEST_F(AnimationTemplatedTest, AnimateOperationsReturnNullForANullTargetWithoutAllocating)
{
    using Kind = AnimationTemplated<SceneFloat<SceneTweenField::alpha>>;
    // An unchanged in-use count of the alpha kind's pool shows that the null check comes before
    // the allocation.
    const int before = AnimationMemPool<Kind>::instance().inUse();
    float field = 0.0f;
    EXPECT_EQ(AnimatorObject::animateAlpha(defaultAnimator(), nullptr, 0, &field, 0, 1.0f, 1.0f, 0.0f), nullptr);
    EXPECT_EQ(AnimatorObject::spinRotationY(defaultAnimator(), nullptr, &field, 0, 3.0f, 0.0f), nullptr);
    EXPECT_EQ(AnimationMemPool<Kind>::instance().inUse(), before);
}

TEST_F(AnimationTemplatedTest, SceneKindsRaiseTheirInvalidationThroughTheHook)
{
    // Static, so the hook's lambda can reach it without a capture; cleared because it outlives a
    // single run of the test.
    static std::vector<SceneTweenField> raised;
    raised.clear();
    setSceneTweenHook([](Object*, SceneTweenField field) { raised.push_back(field); });
    float value = 0.0f;
    AnimationTemplated<SceneFloat<SceneTweenField::rotationZ>> rotation(&target, &value);
    rotation.setValue(45.0f);
    // The plain float kind writes the same field but must not call the hook, so exactly one entry
    // is expected.
    AnimationTemplated<float> plain(&target, &value);
    plain.setValue(10.0f);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], SceneTweenField::rotationZ);
}

TEST_F(AnimationTemplatedTest, SpinsTurnBySpeedPerThirtiethOfASecond)
{
    // At 60 frames per second a frame is half of a thirtieth, so a speed of 3.0 becomes a change
    // of 1.5 per frame. A spin has no end, which its duration of -1 marks.
    setFrameRate(60);
    float angle = 0.0f;
    Animation* spin = AnimatorObject::spinRotationZ(defaultAnimator(), &target, &angle, 0, 3.0f, 0.0f);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->kind, Animation::KIND_SPIN);
    EXPECT_FLOAT_EQ(spin->change, 1.5f);
    EXPECT_FLOAT_EQ(spin->duration, -1.0f);
}

TEST_F(AnimationTemplatedTest, FromFormsJumpFirstAndTweenBackToTheOldValue)
{
    // The old value has to be read before the jump, otherwise the tween would end where it starts.
    // Here alpha drops from 0.8 to 0.0 within the call, and 0.8 becomes the end value.
    float alpha = 0.8f;
    Animation* tween = AnimatorObject::animateAlphaFrom(defaultAnimator(), &target, 0, &alpha, 0, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_FLOAT_EQ(tween->endValue, 0.8f);
    float scale = 2.0f;
    Animation* grow = AnimatorObject::animateScaleXFrom(&target, 0, &scale, 0, 1.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_FLOAT_EQ(grow->endValue, 2.0f);
    // The from-to form takes both ends from the caller, so the old 0.0 plays no part and 0.25 is
    // written at once.
    float other = 0.0f;
    AnimatorObject::animateAlphaFromTo(defaultAnimator(), &target, 0, &other, 0, 1.0f, 0.25f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(other, 0.25f);
}

} // namespace
