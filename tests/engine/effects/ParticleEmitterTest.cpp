/*
 * Checks how emitter definitions are read and how an emitter behaves while it plays. Some tests
 * pass text straight to the value and token functions or look at the keyframe tables after
 * applyData(), including the cache shared between emitters. Others play an emitter and count its
 * particles after a fixed number of updates. Those keep one order: fill the easing tables, apply
 * the definition, play, then run frames. The definition is declared before the emitter because
 * applyData() takes its address.
 */
#include "EffectsTestFixture.h"
#include "engine/core/Easing.h"
#include "engine/core/GlobalEvents.h"
#include "engine/resources/Data.h"
#include "engine/resources/SceneDocuments.h"

#include <string>

namespace {

Data definition(const std::string& json)
{
    return Data::fromJson(json);
}

// About 30 updates make one second, which is how the frame counts below follow from the times in
// the definitions.
void runFrames(ParticleEmitter& emitter, int frames)
{
    for (int i = 0; i < frames; ++i)
        emitter.updateSystem();
}

} // namespace

// An upper number below the lower one is raised to it, so "10,0" gives 10 and 10. A variable
// leaves 1 in its place and adds a token: mvar for the lower end, Mvar for the upper, and both
// when it stands alone. That is why "2,varSize" may have a minimum of 2 and a maximum of 1.
// Unknown words such as "abc" leave 0 and no token.
TEST_F(EffectsTest, ValueListsParseIntoRangesAndTokens)
{
    struct Row {
        const char* text;
        float min;
        float max;
        const char* tokens;
    };
    for (Row row : { Row { "0,10", 0, 10, "" }, Row { "10,0", 10, 10, "" }, Row { "5", 5, 5, "" },
             Row { "varSize", 1, 1, "mvarSize MvarSize" }, Row { "2,varSize", 2, 1, "MvarSize" },
             Row { "3, +", 3, 3, "+" }, Row { "10,i,sv5", 10, 10, "i sv5" }, Row { "+-", 0, 0, "+-" },
             Row { "1,L", 1, 1, "L" }, Row { "1,Y", 1, 1, "Y" }, Row { "abc", 0, 0, "" } }) {
        ParticleEmitter emitter;
        float min = 0, max = 0;
        std::vector<std::string> tokens;
        emitter.parseValueList(row.text, min, max, tokens);
        // Joined with blanks, the tokens can be compared in one step that also checks their order.
        std::string joined;
        for (const std::string& t : tokens)
            joined += (joined.empty() ? "" : " ") + t;
        EXPECT_EQ(min, row.min) << row.text;
        EXPECT_EQ(max, row.max) << row.text;
        EXPECT_EQ(joined, row.tokens) << row.text;
    }
}

// Tokens have codes from 100 up, property names give their own index, and -1 means no match. "+-"
// must get 103 although it begins like "+", and "L4" and "sv5" match with their number attached.
TEST_F(EffectsTest, TokensMatchInCodeOrderThenPropertyNames)
{
    struct Row {
        const char* text;
        int code;
    };
    for (Row row :
        { Row { "+", 100 }, Row { "*", 101 }, Row { "L4", 102 }, Row { "+-", 103 }, Row { "-", 104 }, Row { "u", 105 },
            Row { "R", 106 }, Row { "i", 107 }, Row { "Y", 108 }, Row { "sv5", 109 }, Row { "li", 110 },
            Row { "mvarA", 111 }, Row { "MvarA", 112 }, Row { "alpha", 8 }, Row { "x", 1 }, Row { "nothing", -1 } })
        EXPECT_EQ(ParticleEmitter::matchToken(row.text), row.code) << row.text;
}

// sv5 has three cases by operand: 0 replaces the value with 5, -1 adds 5 so that 9 becomes 14, and
// 1 leaves 9 alone. A variable multiplies, so mvarSize turns 2 into 2 * 3 = 6. One that was never
// set counts as 1 and changes nothing.
TEST_F(EffectsTest, AppliedTokensChangeTheValueAsTheirTableSays)
{
    ParticleEmitter emitter;
    emitter.setVariable("Size", 3.0f);
    struct Row {
        const char* token;
        float value;
        float operand;
        float expected;
    };
    for (Row row : { Row { "+", 2, 3, 5 }, Row { "*", 2, 3, 6 }, Row { "-", 2, 3, 1 }, Row { "L4", 9, 0, 3 },
             Row { "L", 9, 0, -1 }, Row { "Y", 9, 0, 2 }, Row { "sv5", 9, 0, 5 }, Row { "sv5", 9, -1, 14 },
             Row { "sv5", 9, 1, 9 }, Row { "mvarSize", 2, 0, 6 }, Row { "MvarUnset", 2, 0, 2 }, Row { "u", 9, 0, 0 } })
        EXPECT_FLOAT_EQ(emitter.applyToken(row.token, row.value, row.operand), row.expected) << row.token;
    EXPECT_EQ(emitter.getVariable("varMissing"), 1.0f);
}

// One definition covers several reading rules at once. In the hidden list "1,3" names two separate
// types and is not a range from 1 to 3. The upper frame is stored as 4 for a written 3, one past
// the last frame.
TEST_F(EffectsTest, DefinitionsReadColoursFramesCopiesAndHiddenTypes)
{
    Data node = definition(R"({".color_start_p0f0": "255, 0, 128", ".frame_start_p0f0": "0,3",
        ".sx_start_p0f0": "2", ".shape_prev_p1f0": "Sphere", ".x_start_p1f0": "5",
        "hidden_particle_types": "1,3", ".alpha_end_p0f0": "0"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    const auto& types = emitter.typeDefinitions();
    ASSERT_GE(types.size(), 2u);
    // The written return type makes this a reference; plain auto would copy the keyframe. The
    // keyframe list must not be empty, as element 0 is read unchecked.
    auto first = [&](int type, int property) -> const EmitterKeyframe& {
        return types[static_cast<std::size_t>(type)].keyframes[static_cast<std::size_t>(property)][0];
    };
    EXPECT_EQ(first(0, EmitterProperty::r).startMin, 255);
    EXPECT_EQ(first(0, EmitterProperty::g).startMin, 0);
    EXPECT_EQ(first(0, EmitterProperty::b).startMin, 128);
    EXPECT_EQ(first(0, EmitterProperty::frame).startMax, 4) << "a frame range reaches its last frame";
    EXPECT_EQ(first(0, EmitterProperty::sy).startMin, 2) << "sx is copied to sy";
    EXPECT_FALSE(types[1].keyframes[EmitterProperty::y].empty()) << "a sphere copies x to y";
    EXPECT_FALSE(types[1].keyframes[EmitterProperty::z].empty()) << "and to z";
    EXPECT_TRUE(emitter.isTypeHidden(1));
    EXPECT_TRUE(emitter.isTypeHidden(3));
    EXPECT_FALSE(emitter.isTypeHidden(0));
}

// The exact cache size of 1 needs a cache that is empty when the test begins.
TEST_F(EffectsTest, ASecondEmitterOnTheSameNodeUsesTheCacheAndAnotherNodeDoesNot)
{
    Data node = definition(R"({".x_start_p0f0": "0,10", "lifeTime": "2"})");
    ParticleEmitter a;
    a.applyData(&node);
    EXPECT_EQ(ParticleEmitter::definitionCacheSize(), 1);
    ParticleEmitter b;
    b.applyData(&node);
    EXPECT_EQ(b.lifeTime, 2.0f);
    ASSERT_EQ(b.typeDefinitions().size(), 1u);
    // Keyframe list 1 is x. The seeds must differ even though both emitters read the same node,
    // otherwise they would draw the same random values.
    EXPECT_NE(a.typeDefinitions()[0].keyframes[1][0].seed, b.typeDefinitions()[0].keyframes[1][0].seed);
    // Another content at the same address is parsed afresh.
    node = definition(R"({"lifeTime": "7"})");
    ParticleEmitter c;
    c.applyData(&node);
    EXPECT_EQ(c.lifeTime, 7.0f);
    EXPECT_TRUE(c.typeDefinitions().empty());
}

TEST_F(EffectsTest, FiveParticlesOverTwoSecondsArriveAlongTheCount)
{
    fillEasingLookupTables();
    Data node = definition(R"({".emission_end_p0f0": "5", ".emission_time_p0f0": "2", ".x_start_p0f0": "1"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    EXPECT_EQ(emitter.plannedTotal(), 5);
    runFrames(emitter, 11);
    EXPECT_EQ(emitter.getParticleCount(), 0) << "the count passes 1 at 0.4 s";
    runFrames(emitter, 9);
    EXPECT_GE(emitter.getParticleCount(), 1);
    EXPECT_LT(emitter.getParticleCount(), 5);
    runFrames(emitter, 60);
    EXPECT_EQ(emitter.getParticleCount(), 5);
}

// Defining any property is enough to make a type emit. With no emission keyframe it gives one
// particle, here within the first two updates and at the defined x of 3.
TEST_F(EffectsTest, ATypeWithoutEmissionKeyframeEmitsOneParticleAtTheStart)
{
    fillEasingLookupTables();
    Data node = definition(R"({".x_start_p0f0": "3"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    runFrames(emitter, 2);
    ASSERT_EQ(emitter.getParticleCount(), 1);
    EXPECT_EQ(emitter.firstAdvancedParticle()->x, 3.0f);
}

// Bit n of the mask shows type n: 5 is binary 101, so bits 0 and 2 are set and type 1 is hidden.
TEST_F(EffectsTest, AMaskOf5LeavesTypes0And2Shown)
{
    ParticleEmitter emitter;
    emitter.setShownParticleTypes(5);
    EXPECT_FALSE(emitter.isTypeHidden(0));
    EXPECT_TRUE(emitter.isTypeHidden(1));
    EXPECT_FALSE(emitter.isTypeHidden(2));
    EXPECT_EQ(emitter.getShownParticleTypes(), 5u);
}

// At normal speed the 60 updates would be twice the emission time of 1 s. The time scale is set
// after applyData(), so the speed in the definition cannot replace it.
TEST_F(EffectsTest, SpeedZeroFreezesTheEmitter)
{
    fillEasingLookupTables();
    Data node = definition(R"({".emission_end_p0f0": "5", ".emission_time_p0f0": "1", "speed": "1"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    emitter.setTimeScale(0.0f);
    runFrames(emitter, 60);
    EXPECT_EQ(emitter.getParticleCount(), 0);
}

// Each row holds values out of range, such as huge counts, zero times, negative rows, nan, or a
// very long list. Only the upper limits are checked, since the exact particle count for such input
// is not fixed here.
TEST_F(EffectsTest, DamagedDefinitionsGiveBoundedParticlesWithoutCrashing)
{
    fillEasingLookupTables();
    const char* rows[] = {
        R"({".emission_end_p0f0": "100000000", ".emission_time_p0f0": "0"})",
        R"({".alpha_end_p0f0": "1,L", ".alpha_time_p0f0": "0", ".frame_start_p0f0": "nan,inf"})",
        R"({".texture": "a.png", ".texture_num_rows": "-5", ".texture_num_cols": "999999999", ".texture_num_frames": "1e30"})",
        R"({".x_start_p0f0": "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,65,66"})",
        R"({".trail_end_p0f0": "100000", ".trail_cur_p0f0": "0", ".trail_time_p0f0": "0.01", "loop": "1"})",
        R"({".rand_seed_p0f0": "2147483647", ".x_start_p0f0": "0,1", ".shape_prev_p0f0": "Circle", "version": "5"})",
    };
    for (const char* row : rows) {
        Data node = definition(row);
        ParticleEmitter emitter;
        emitter.applyData(&node);
        emitter.play();
        runFrames(emitter, 30);
        EXPECT_LE(emitter.getParticleCount(), emitter.maxLiveParticles()) << row;
        EXPECT_LE(emitter.frameCount(), ParticleSystem::maxFrames) << row;
    }
}

// The definition uses a range and a random sign, so it does draw random numbers. None may come
// from the synchronised generator, because one extra draw would shift the numbers of all its other
// users.
TEST_F(EffectsTest, EmittersLeaveTheSynchronisedGeneratorUntouched)
{
    fillEasingLookupTables();
    resetSyncedRandomForTests();
    // This is a copy and not a reference; otherwise the comparison at the end would hold the
    // generator against itself.
    const RandomGenerator before = syncedRandomGenerator();
    Data node = definition(R"({".emission_end_p0f0": "20", ".emission_time_p0f0": "1", ".x_start_p0f0": "0,10,+-"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    runFrames(emitter, 90);
    EXPECT_EQ(syncedRandomCount(), 0);
    EXPECT_EQ(syncedRandomGenerator(), before);
}

// A quarter second is 7.5 updates, so 12 are enough for the fade and the removal. The particle has
// no life time, so only stop() can end it.
TEST_F(EffectsTest, StoppingFadesLivingParticlesOutOverAQuarterSecond)
{
    fillEasingLookupTables();
    Data node = definition(R"({".x_start_p0f0": "1"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    runFrames(emitter, 2);
    ASSERT_EQ(emitter.getParticleCount(), 1);
    emitter.stop();
    runFrames(emitter, 12);
    EXPECT_EQ(emitter.getParticleCount(), 0) << "faded to 0 and removed";
}

// A missing third channel reads as 0, and a colour with only an end starts from white. Red and
// green share a stream seed and so vary together, unless the definition gives a random seed.
TEST_F(EffectsTest, ColourStartsReadTheirChannelsAndSeedsSeparateThemOnlyWhenAsked)
{
    struct Row {
        const char* json;
        float red, green, blue;
        bool sameSeed;
    };
    for (Row row : { Row { R"({".color_start_p0f0": "10,20"})", 10, 20, 0, true },
             Row { R"({".color_end_p0f0": "1,2,3"})", 255, 255, 255, true },
             Row { R"({".color_start_p0f0": "1,2,3", ".rand_seed_p0f0": "9"})", 1, 2, 3, false } }) {
        Data node = definition(row.json);
        ParticleEmitter emitter;
        emitter.applyData(&node);
        ASSERT_EQ(emitter.typeDefinitions().size(), 1u) << row.json;
        const auto& def = emitter.typeDefinitions()[0];
        EXPECT_EQ(def.keyframes[EmitterProperty::r][0].startMin, row.red) << row.json;
        EXPECT_EQ(def.keyframes[EmitterProperty::g][0].startMin, row.green) << row.json;
        EXPECT_EQ(def.keyframes[EmitterProperty::b][0].startMin, row.blue) << row.json;
        const std::uint32_t r = def.keyframes[EmitterProperty::r][0].streamSeed;
        const std::uint32_t g = def.keyframes[EmitterProperty::g][0].streamSeed;
        EXPECT_EQ(r == g, row.sameSeed) << row.json;
    }
}

// The first call comes before there is a type and must not create one. After that, a minimum of
// 0.5 allows red between 100 and 200, and the lower check at 99 leaves one unit for rounding.
// Twenty calls sample the random brightness.
TEST_F(EffectsTest, PrimaryColoursVaryTheirBrightnessDownToTheMinimum)
{
    ParticleEmitter emitter;
    emitter.setPrimaryColor(200, 200, 200, 0.5f);
    EXPECT_TRUE(emitter.typeDefinitions().empty()) << "a colour defines no type that does not exist";
    emitter.addParticleType();
    for (int i = 0; i < 20; ++i) {
        emitter.setPrimaryColor(200, 200, 200, 0.5f);
        const float value = emitter.typeDefinitions()[0].keyframes[EmitterProperty::r][0].startMin;
        EXPECT_GE(value, 99.0f);
        EXPECT_LE(value, 200.0f);
    }
}

// 50 particles over 2 s are far from done after 5 updates, so the second applyData() arrives in
// mid-emission and must end it. The last updates have no check of their own: they would run any
// tween that was still writing to the replaced tables.
TEST_F(EffectsTest, ReadingADefinitionWhileEmittingStopsTheTweensThatWriteTheOldTables)
{
    fillEasingLookupTables();
    Data node = definition(R"({".emission_end_p0f0": "50", ".emission_time_p0f0": "2", ".x_start_p0f0": "1"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    runFrames(emitter, 5);
    ASSERT_TRUE(emitter.isEmitting());
    emitter.applyData(&node);
    EXPECT_FALSE(emitter.isEmitting());
    runFrames(emitter, 5);
}

// Both ways start from a filled cache. The count of 1 in the second pass also shows that the first
// left nothing behind. The emitter is still alive when the cache is emptied.
TEST_F(EffectsTest, ForgettingTheSceneDocumentsOrShuttingDownEmptiesTheDefinitionCache)
{
    for (int way = 0; way < 2; ++way) {
        Data node = definition(R"({".x_start_p0f0": "1"})");
        ParticleEmitter emitter;
        emitter.applyData(&node);
        ASSERT_EQ(ParticleEmitter::definitionCacheSize(), 1);
        if (way == 0)
            resetSceneDocumentsForTests();
        else
            GlobalEvents::dispatch(GlobalEvent::graphicsReleased);
        EXPECT_EQ(ParticleEmitter::definitionCacheSize(), 0) << way;
    }
}
