// Emission of the particle emitter: planned counts, keyframe starts, bursts, shapes, the
// emission transform and the fallback.
#include "EffectsTestFixture.h"
#include "engine/core/Easing.h"
#include "engine/core/FastMath.h"
#include "engine/core/ISoundEngine.h"
#include "engine/display/Model.h"
#include "engine/graphics/Pmb2Collection.h"
#include "engine/graphics/RenderItem.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Data.h"
#include "engine/resources/Pmb2Writer.h"
#include "tests/engine/resources/Pmb2TestFiles.h"
#include "tests/engine/resources/TempFolder.h"

#include <cmath>
#include <set>
#include <string>

namespace {

// Shared base for the emission tests. A test gives JSON to started(), which applies and plays it,
// then steps the emitter with runFrames() and looks at the particle list. The definition lives in
// the fixture because the emitter is handed its address.
class EmissionTest : public EffectsTest {
public:
    void SetUp() override
    {
        // The base set-up runs first, then the easing tables are filled, so they are ready before
        // a test of this class or of ModelModeTest plays an emitter.
        EffectsTest::SetUp();
        fillEasingLookupTables();
    }
    // Overwrites node, applies it by address and calls play(), but runs no update. A test can
    // therefore read what play() alone has done, such as plannedTotal(). A second call replaces
    // the definition behind an emitter returned earlier, so the loops below let each emitter go
    // before starting the next.
    std::unique_ptr<ParticleEmitter> started(const std::string& json)
    {
        node = Data::fromJson(json);
        auto emitter = std::make_unique<ParticleEmitter>();
        emitter->applyData(&node);
        emitter->play();
        return emitter;
    }
    // Time here is a count of updates, about 30 to the second: a life time of 1 s ends at update
    // 29, and a keyframe of 1 s is complete after 31.
    static void runFrames(ParticleEmitter& emitter, int frames)
    {
        for (int i = 0; i < frames; ++i)
            emitter.updateSystem();
    }
    // Must outlive the call of started(), which passes its address to applyData().
    Data node;
};

// The count is drawn from the range, so many seeds are tried. Comparing whole sets checks both
// directions: a missing 6 fails as surely as a stray 2 or 7.
TEST_F(EmissionTest, ARangeOfThreeToSixPlansEachCountAndNothingElse)
{
    std::set<int> seen;
    for (int seed = 0; seed < 60; ++seed) {
        // Seeding comes before started(), because the count is already fixed when it returns.
        // Fixed seeds make the 60 draws the same on each run.
        cosmeticRandomGenerator().seed(static_cast<std::uint32_t>(seed));
        auto emitter = started(R"({".emission_end_p0f0": "3,6", ".x_start_p0f0": "1"})");
        seen.insert(emitter->plannedTotal());
    }
    EXPECT_EQ(seen, (std::set<int> { 3, 4, 5, 6 }));
}

// Each particle arrives when its keyframe's second is over, so starts at 0, 1 and 3 give arrivals
// at 1, 2 and 4 s. The row of 91 updates decides: a third keyframe starting at 2 s would have
// delivered its particle by then, but the count must still be 2.
TEST_F(EmissionTest, LaterEmissionKeyframesStartAfterTheWholeOffsetOfTheEarlierOnes)
{
    // One particle per keyframe, each over 1 s: starts at 0, 1 and 3 (not 2).
    auto emitter = started(R"({".emission_end_p0f0": "1", ".emission_time_p0f0": "1",
        ".emission_end_p0f1": "1", ".emission_time_p0f1": "1", ".emission_end_p0f2": "1", ".emission_time_p0f2": "1",
        ".x_start_p0f0": "1"})");
    struct Row {
        int frames;
        int count;
    };
    // The rows hold totals since the start, and done holds the updates already run. The second row
    // thus runs 61 - 31 = 30 more on the same emitter.
    int done = 0;
    for (Row row : { Row { 31, 1 }, Row { 61, 2 }, Row { 91, 2 }, Row { 122, 3 } }) {
        runFrames(*emitter, row.frames - done);
        done = row.frames;
        EXPECT_EQ(emitter->getParticleCount(), row.count) << "after " << row.frames << " frames";
    }
}

// The window of 2 s takes about 60 updates, so 70 are enough for all 1000 particles to arrive.
TEST_F(EmissionTest, RandomBurstsArriveInClumpsOfAtMostTwentyWithinTheirWindows)
{
    auto emitter = started(R"({".emission_end_p0f0": "1000", ".emission_time_p0f0": "R,2", ".x_start_p0f0": "1"})");
    int previous = 0;
    int largest = 0;
    for (int frame = 0; frame < 70; ++frame) {
        emitter->updateSystem();
        // The rise of the count is what one update emitted, as nothing in this definition makes
        // particles vanish. The largest rise is kept and compared with the bound of 1000 / 10 + 20
        // = 120.
        largest = std::max(largest, emitter->getParticleCount() - previous);
        previous = emitter->getParticleCount();
    }
    EXPECT_EQ(emitter->getParticleCount(), 1000);
    EXPECT_GT(largest, 0);
    // A frame may take in the tail of one tween and the head of the next bucket's.
    EXPECT_LE(largest, 1000 / 10 + 20);
}

// The x start of 10 serves as the radius. The walk relies on the list being in order of emission:
// index 0 stands at 45 degrees, index 1 at 90, and index 7 at 360, which is the unturned direction
// again.
TEST_F(EmissionTest, ACircleOfEightPlacesParticles45DegreesApartStartingAt45)
{
    auto emitter = started(R"({".emission_end_p0f0": "8", ".shape_prev_p0f0": "Circle", ".x_start_p0f0": "10"})");
    runFrames(*emitter, 2);
    ASSERT_EQ(emitter->getParticleCount(), 8);
    int index = 0;
    for (AdvancedParticle* p = emitter->firstAdvancedParticle(); p != nullptr; p = p->next, ++index) {
        // The unturned point lies on the z axis at the radius. Turning it with rotateAroundY
        // leaves the sense of rotation to that helper, so no sign is written down here.
        float expected[3] = { 0.0f, 0.0f, 10.0f };
        rotateAroundY(expected, 45.0f * static_cast<float>(index + 1));
        EXPECT_NEAR(p->x, expected[0], 1e-3f) << index;
        EXPECT_NEAR(p->z, expected[2], 1e-3f) << index;
        EXPECT_EQ(p->y, 0.0f);
    }
}

// Only the distance from the origin is checked, as the directions are free. A particle at (3, 0,
// 4) would pass, since the root of 9 + 16 is 5.
TEST_F(EmissionTest, ASphereKeyframePlacesParticlesOnTheSphere)
{
    auto emitter = started(R"({".emission_end_p0f0": "20", ".shape_prev_p0f0": "Sphere", ".x_start_p0f0": "5"})");
    runFrames(*emitter, 2);
    ASSERT_EQ(emitter->getParticleCount(), 20);
    for (AdvancedParticle* p = emitter->firstAdvancedParticle(); p != nullptr; p = p->next)
        EXPECT_NEAR(std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z), 5.0f, 0.01f);
}

// The motion from 0 to 10 along x is scaled and then turned by 90 degrees about y. With scale 2
// the end point (20, 0, 0) moves onto the z axis, 20 from the origin.
TEST_F(EmissionTest, TheEmissionTransformTurnsAndScalesTheMotion)
{
    for (float scale : { 1.0f, 2.0f }) {
        node = Data::fromJson(R"({".x_start_p0f0": "0", ".x_end_p0f0": "10", ".x_time_p0f0": "1"})");
        // Built by hand instead of with started(), because the transform has to be set between
        // applyData() and play().
        ParticleEmitter emitter;
        emitter.applyData(&node);
        emitter.applyEmissionTransform(0.0f, 90.0f, 0.0f, scale);
        emitter.play();
        // 40 updates outlast the motion of 1 s, so the particle is compared at its end point and
        // not somewhere on the way.
        runFrames(emitter, 40);
        ASSERT_EQ(emitter.getParticleCount(), 1);
        float expected[3] = { 10.0f * scale, 0.0f, 0.0f };
        rotateAroundY(expected, 90.0f);
        const AdvancedParticle* p = emitter.firstAdvancedParticle();
        EXPECT_NEAR(p->x, expected[0], 1e-3f) << scale;
        EXPECT_NEAR(p->z, expected[2], 1e-3f) << scale;
    }
}

// Both types ask for 0 particles, which brings in the fallback. No update is run, so the three
// particles must already exist when started() returns.
TEST_F(EmissionTest, DefinitionsThatPlanNothingEmitOneOfTheFirstTypeAndTwoOfTheSecond)
{
    auto emitter = started(R"({".emission_end_p0f0": "0", ".x_start_p0f0": "1",
        ".emission_end_p1f0": "0", ".x_start_p1f0": "2"})");
    int first = 0, second = 0;
    // The conditional picks the counter to raise. Anything that is not type 0 counts as the second
    // type, which is enough here because only p0 and p1 are defined.
    for (AdvancedParticle* p = emitter->firstAdvancedParticle(); p != nullptr; p = p->next)
        (p->type == 0 ? first : second)++;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

// With i the value is multiplied by the particle's index: 10 gives 0, 10, 20. Adding sv5 shifts
// that row by 5 to 5, 15, 25. Without i, sv5 replaces the value of the first particle only, so the
// others keep 10.
TEST_F(EmissionTest, IndexAndSetValueTokensPlaceParticlesAlongTheEmission)
{
    struct Row {
        const char* list;
        float first;
        float second;
        float third;
    };
    for (Row row : { Row { "10,i", 0, 10, 20 }, Row { "10,i,sv5", 5, 15, 25 }, Row { "10,sv5", 5, 10, 10 } }) {
        // The list is spliced between two pieces of JSON. The std::string around the first piece
        // is needed, as two plain character pointers cannot be added.
        auto emitter = started(std::string(R"({".emission_end_p0f0": "3", ".x_start_p0f0": ")") + row.list + "\"}");
        runFrames(*emitter, 2);
        ASSERT_EQ(emitter->getParticleCount(), 3) << row.list;
        EXPECT_FLOAT_EQ(emitter->getAdvancedParticleAt(0)->x, row.first) << row.list;
        EXPECT_FLOAT_EQ(emitter->getAdvancedParticleAt(1)->x, row.second) << row.list;
        EXPECT_FLOAT_EQ(emitter->getAdvancedParticleAt(2)->x, row.third) << row.list;
    }
}

// The plus makes the end relative: 4 + 6 = 10, where a plain end would stop at 6. The 30 updates
// cover the half second of motion twice.
TEST_F(EmissionTest, AnEndWithPlusIsAChangeFromTheStart)
{
    auto emitter = started(R"({".x_start_p0f0": "4", ".x_end_p0f0": "6,+", ".x_time_p0f0": "0.5"})");
    runFrames(*emitter, 30);
    ASSERT_EQ(emitter->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(emitter->firstAdvancedParticle()->x, 10.0f);
}

// The token on the end value chooses the repeat mode: none gives 0, L gives 1 and Y gives 2. A
// single update is run, so the animation of 1 s is still in the particle's list when it is read.
TEST_F(EmissionTest, LoopAndPingPongTokensSetTheRepeatMode)
{
    struct Row {
        const char* end;
        int repeat;
    };
    for (Row row : { Row { "0", 0 }, Row { "0,L", 1 }, Row { "0,Y", 2 } }) {
        auto emitter
            = started(std::string(R"({".alpha_start_p0f0": "1", ".alpha_time_p0f0": "1", ".alpha_end_p0f0": ")")
                + row.end + "\"}");
        runFrames(*emitter, 1);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        const AdvancedParticle* p = emitter->firstAdvancedParticle();
        // Guards the next line: with a count of 0 the index would be -1.
        ASSERT_GE(p->animationCount, 1) << row.end;
        EXPECT_EQ(p->animations[p->animationCount - 1].repeat(), row.repeat) << row.end;
    }
}

TEST_F(EmissionTest, AnEndWithoutTimeAnimatesAtOnceInVersion0AndOverTheLifeTimeLater)
{
    for (int version : { 0, 1 }) {
        auto emitter = started(std::string(R"({"lifeTime": "2", ".alpha_start_p0f0": "1", ".alpha_end_p0f0": "0.5",
            "version": ")")
            + std::to_string(version) + "\"}");
        runFrames(*emitter, 2);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        const float alpha = emitter->firstAdvancedParticle()->alpha;
        if (version == 0) {
            EXPECT_FLOAT_EQ(alpha, 0.5f);
        } else {
            EXPECT_GT(alpha, 0.9f);
        }
    }
}

// The life time of 1 s is 30 updates and the restart comes at the 29th. The calls add up to 2 + 26
// = 28 updates without a restart, then one more that brings it.
TEST_F(EmissionTest, ALoopingEmitterWithALifeTimeRestartsAndClearsItsParticles)
{
    auto emitter = started(R"({"lifeTime": "1", "loop": "1", "clearParticlesOnLoop": "1", ".x_start_p0f0": "1"})");
    runFrames(*emitter, 2);
    EXPECT_EQ(emitter->getParticleCount(), 1);
    runFrames(*emitter, 26);
    EXPECT_EQ(emitter->loopCount(), 0);
    // This one update does the restart, the clearing and the new emission together. A count of 2
    // would mean the old particle stayed, and 0 that the new one came late.
    runFrames(*emitter, 1);
    EXPECT_EQ(emitter->loopCount(), 1) << "restarts one step before the life time";
    EXPECT_EQ(emitter->getParticleCount(), 1) << "the old particle is gone, the restart emitted a new one";
    EXPECT_FALSE(emitter->isFinished());
}

// Same timing as the looping case: still running after 28 updates, finished after 29. Finishing
// ends the emission as well.
TEST_F(EmissionTest, ANonLoopingEmitterFinishesOneStepBeforeItsLifeTime)
{
    auto emitter = started(R"({"lifeTime": "1", ".x_start_p0f0": "1"})");
    runFrames(*emitter, 28);
    EXPECT_FALSE(emitter->isFinished());
    runFrames(*emitter, 1);
    EXPECT_TRUE(emitter->isFinished());
    EXPECT_FALSE(emitter->isEmitting());
}

// The trail time of 0.034 s is just over one update, so the whole growth falls into the three
// updates run here. Of 2.7 only the whole part spawns, which gives 2. Type 2 plans no particles
// itself, so those found come from the trail.
TEST_F(EmissionTest, ATrailSpawnsTheWholePartOfItsGrowthBehindTheParticle)
{
    // Trail type 3 (cur 2 + 1) grows by 2.7 in one frame.
    auto emitter = started(R"({"lifeTime": "5", ".emission_end_p0f0": "1", ".x_start_p0f0": "1",
        ".trail_cur_p0f0": "2", ".trail_start_p0f0": "0", ".trail_end_p0f0": "2.7", ".trail_time_p0f0": "0.034",
        ".emission_end_p2f0": "0", ".x_start_p2f0": "3"})");
    runFrames(*emitter, 3);
    int trails = 0;
    for (AdvancedParticle* p = emitter->firstAdvancedParticle(); p != nullptr; p = p->next)
        trails += p->type == 2 ? 1 : 0;
    EXPECT_EQ(trails, 2);
    EXPECT_EQ(emitter->lastAdvancedParticle()->type, 0) << "trail particles are drawn before the particle";
}

// Motion along x needs no turn, motion along y turns the particle 90 degrees about z, and the u
// token leaves that upward motion unturned. The turn about y is compared only in the x row.
TEST_F(EmissionTest, ParticlesTurnTowardTheirMotion)
{
    struct Row {
        const char* motion;
        const char* rdir;
        float ry;
        float rz;
    };
    for (Row row :
        { Row { R"(".x_end_p0f0": "10")", "1", 0.0f, 0.0f }, Row { R"(".y_end_p0f0": "10")", "1", 0.0f, 90.0f },
            Row { R"(".y_end_p0f0": "10")", "1,u", 0.0f, 0.0f } }) {
        // The motion text starts with a quote and a dot, so index 2 is the axis letter. It builds
        // the matching time key, for example .x_time_p0f0 next to .x_end_p0f0.
        const std::string axis = row.motion[2] == 'x' ? "x" : "y";
        auto emitter = started(std::string("{") + row.motion + R"(, ".)" + axis
            + R"(_time_p0f0": "1", ".rdir_start_p0f0": ")" + row.rdir + "\"}");
        runFrames(*emitter, 5);
        ASSERT_EQ(emitter->getParticleCount(), 1) << row.motion;
        const AdvancedParticle* p = emitter->firstAdvancedParticle();
        EXPECT_NEAR(p->rotationZ, row.rz, 0.1f) << row.motion << " " << row.rdir;
        if (axis == "x") {
            EXPECT_NEAR(p->rotationY, row.ry, 0.1f) << row.motion;
        }
    }
}

// A minimum of 1 leaves no room for the brightness to vary, so green is exactly 100 at the low
// start and at the high end. With a lower minimum the value would be random.
TEST_F(EmissionTest, SetPrimaryColorWithMinimumOneColoursTypeZeroExactly)
{
    auto emitter = started(R"({".x_start_p0f0": "1"})");
    emitter->setPrimaryColor(200, 100, 50, 1.0f);
    const auto& kf = emitter->typeDefinitions()[0].keyframes[EmitterProperty::g][0];
    EXPECT_EQ(kf.startMin, 100);
    EXPECT_EQ(kf.endMax, 100);
}

// The part before the colon is the model and the part after it a comma list of meshes:
// "rock.pmb2:a,b" gives the model rock.pmb2 and two names. Without a colon the list stays empty.
// The emitter is never played, so only the reading of the definition is tested.
TEST_F(EmissionTest, ModelTexturesListTheirMeshesAndZeroTheDefaultSize)
{
    struct Row {
        const char* texture;
        const char* model;
        std::size_t meshes;
    };
    for (Row row : { Row { "rock.pmb2", "rock.pmb2", 0 }, Row { "rock.pmb2:a,b", "rock.pmb2", 2 },
             Row { "rock.pmb2:a", "rock.pmb2", 1 } }) {
        node = Data::fromJson(std::string(R"({".texture": ")") + row.texture + "\"}");
        ParticleEmitter emitter;
        emitter.applyData(&node);
        EXPECT_EQ(emitter.modelName, row.model);
        EXPECT_EQ(emitter.meshNames.size(), row.meshes) << row.texture;
        EXPECT_EQ(emitter.defaultParticleSize, 0.0f);
    }
}

// Emitters whose ".texture" names a model: one model per particle, shown meshes, placement
// and removal with the particle.
class ModelModeTest : public EmissionTest {
public:
    // Model state left by an earlier test is dropped first. Then the files are written and the
    // bundle path is pointed at the folder that holds them.
    void SetUp() override
    {
        EmissionTest::SetUp();
        ModelData::resetForTest();
        Model::resetForTest();
        install("rock.pmb2", { "a", "b", "c" });
        setBundlePath(folder.path());
    }
    // Undoes SetUp() and calls the base last. The bundle path leaves the temporary folder here,
    // while the folder still exists, since members are destroyed only after TearDown().
    void TearDown() override
    {
        // The emitters' models are deleted later: before the model resources go.
        Object::runPendingDeletions();
        ModelData::resetForTest();
        Model::resetForTest();
        setBundlePath("/");
        EmissionTest::TearDown();
    }
    // Writes a model with the given meshes and, next to it, the material file under its companion
    // path. ASSERT_TRUE may only be used in a function that returns void, and on failure it leaves
    // this function but not its caller.
    void install(const std::string& file, const std::vector<std::string>& meshes)
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Pmb2Writer::write(frameCollection(meshes), bytes));
        // The length is passed along because the bytes are binary and a zero among them would end
        // a plain C string.
        folder.write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        folder.write(Pmb2Collection::companionPath(file),
            "<?xml?>\n<materialSets><materials><name>m</name></materials></materialSets>");
    }
    // A mesh without settings of its own counts as shown. Only settings with visible turned off
    // make it hidden.
    static bool shown(Model& model, const std::string& mesh)
    {
        const MeshSettings* settings = model.getMeshSettings(mesh);
        return settings == nullptr || settings->visible;
    }
    TempFolder folder;
};

// Three particles must give three models and three children, so neither a shared model nor a
// leftover one would pass. Each model is then looked up through its particle.
TEST_F(ModelModeTest, EveryParticleGetsItsOwnModelAsAChildOfTheEmitter)
{
    auto emitter = started(R"({".texture": "rock.pmb2", ".emission_end_p0f0": "3", ".x_start_p0f0": "4"})");
    runFrames(*emitter, 2);
    ASSERT_EQ(emitter->getParticleCount(), 3);
    EXPECT_TRUE(emitter->isModelMode());
    EXPECT_EQ(emitter->particleModelCount(), 3);
    EXPECT_EQ(emitter->getNumChildren(), 3);
    for (AdvancedParticle* p = emitter->firstAdvancedParticle(); p != nullptr; p = p->next) {
        Model* model = emitter->particleModel(p);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getParent(), emitter.get());
        EXPECT_EQ(model->getName(), "rock.pmb2");
    }
}

// The installed model has a, b and c. Listing a and c has to hide b, and the unknown name must
// neither stop the others from being shown nor add a mesh.
TEST_F(ModelModeTest, ListedMeshesAreShownAndTheOthersHiddenAndUnknownNamesSkipped)
{
    auto emitter = started(R"({".texture": "rock.pmb2:a,c,missing", ".x_start_p0f0": "1"})");
    runFrames(*emitter, 1);
    Model* model = emitter->particleModel(emitter->firstAdvancedParticle());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(shown(*model, "a"));
    EXPECT_FALSE(shown(*model, "b"));
    EXPECT_TRUE(shown(*model, "c"));
    EXPECT_FALSE(model->hasMesh("missing"));
}

TEST_F(ModelModeTest, AModelFollowsItsParticlesPlaceScaleAlphaAndColour)
{
    // x runs from 0 to 30 over 1 s; colour and alpha are fixed; scale y 2 against x 0.5.
    auto emitter = started(R"({".texture": "rock.pmb2", ".x_start_p0f0": "0", ".x_end_p0f0": "30",
        ".x_time_p0f0": "1", ".color_start_p0f0": "255, 20, 0",
        ".alpha_start_p0f0": "0.5", ".sx_start_p0f0": "0.5", ".sy_start_p0f0": "2"})");
    runFrames(*emitter, 16);
    AdvancedParticle* p = emitter->firstAdvancedParticle();
    ASSERT_NE(p, nullptr);
    Model* model = emitter->particleModel(p);
    ASSERT_NE(model, nullptr);
    // Shows that the particle has left its start, so the next comparison is made in mid-motion and
    // cannot pass with both sides at 0.
    EXPECT_GT(p->x, 5.0f);
    EXPECT_FLOAT_EQ(model->x, p->x);
    EXPECT_FLOAT_EQ(model->scaleX, 0.5f);
    EXPECT_FLOAT_EQ(model->scaleY, 2.0f);
    // No sz is defined: the model's z scale equals the 0.5 of sx, while y keeps its own 2.
    EXPECT_FLOAT_EQ(model->scaleZ, 0.5f);
    EXPECT_FLOAT_EQ(model->alpha, 0.5f);
    // 255, 20, 0 packed as red, green, blue: 20 is 0x14.
    EXPECT_EQ(model->getColor(), 0xFF1400);
}

TEST_F(ModelModeTest, AParticleThatDiesTakesItsModelWithItAndClearingTakesTheRest)
{
    // The first particle fades out within half a second; the second lives on.
    auto emitter = started(R"({".texture": "rock.pmb2", ".emission_end_p0f0": "1",
        ".emission_end_p1f0": "1", ".alpha_start_p0f0": "1", ".alpha_end_p0f0": "0", ".alpha_time_p0f0": "0.5",
        ".alpha_start_p1f0": "1",
        ".x_start_p0f0": "1", ".x_start_p1f0": "1"})");
    runFrames(*emitter, 2);
    ASSERT_EQ(emitter->particleModelCount(), 2);
    // The fade of 0.5 s lasts about 15 updates, so 22 in all are past its end.
    runFrames(*emitter, 20);
    EXPECT_EQ(emitter->getParticleCount(), 1);
    EXPECT_EQ(emitter->particleModelCount(), 1);
    EXPECT_EQ(emitter->getNumChildren(), 1);
    // No update follows, so the models and the emitter's children must be gone as soon as this
    // call returns.
    emitter->clearParticles();
    EXPECT_EQ(emitter->particleModelCount(), 0);
    EXPECT_EQ(emitter->getNumChildren(), 0);
}

// Without the setting lighting is ignored, and "0" turns it on. The value has to arrive in three
// places: the emitter, its render item, where the LIGHTING feature is the opposite of ignoring,
// and the particle's model.
TEST_F(ModelModeTest, TheLightingSettingReachesTheEmitterAndItsModels)
{
    struct Row {
        const char* json;
        bool ignored;
    };
    for (Row row : { Row { R"({".texture": "rock.pmb2", ".x_start_p0f0": "1"})", true },
             Row { R"({".texture": "rock.pmb2", "ignoreLighting": "0", ".x_start_p0f0": "1"})", false } }) {
        auto emitter = started(row.json);
        runFrames(*emitter, 1);
        EXPECT_EQ(emitter->ignoreLighting, row.ignored) << row.json;
        EXPECT_EQ(emitter->renderItems()[0]->state.feature(Feature::LIGHTING), !row.ignored) << row.json;
        Model* model = emitter->particleModel(emitter->firstAdvancedParticle());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->ignoreLighting, row.ignored) << row.json;
    }
}

} // namespace

namespace {

// Stands in for the sound engine and writes down each name played. It reports every sound as
// loaded, and its handles are the running count, so the first is 1 and not 0.
class RecordingSounds : public ISoundEngine {
public:
    Sound play(std::string_view name, const SoundPlayParameters& /*parameters*/) override
    {
        // The view is copied into a string, since the text behind it need not outlive the call.
        names.emplace_back(name);
        return Sound(static_cast<std::uint32_t>(names.size()));
    }
    bool loadSound(std::string_view /*name*/) override { return true; }
    bool isSoundLoaded(std::string_view /*name*/) override { return true; }
    std::vector<std::string> names;
};

// The start sound waits 5 s, but 40 updates are only about 1.3 s. What is recorded by then must
// come from emission, and the waiting sound is still there for stop() to cancel.
TEST_F(EmissionTest, StartSoundsAreScheduledAndCancelledAndCreationSoundsPlayAtEmission)
{
    RecordingSounds sounds;
    ISoundEngine::setInstance(&sounds);
    auto emitter = started(R"({".sound_start_p0f0": "boom.wav,bang.wav", ".sound_delay_p0f0": "5",
        ".emission_end_p0f0": "3", ".emission_time_p0f0": "1", ".x_start_p0f0": "1"})");
    EXPECT_EQ(emitter->pendingSounds.size(), 1u) << "one start sound waits for its delay";
    runFrames(*emitter, 40);
    EXPECT_GE(sounds.names.size(), 1u) << "emission steps play a creation sound";
    for (const std::string& name : sounds.names)
        EXPECT_TRUE(name == "boom.wav" || name == "bang.wav") << name;
    emitter->stop();
    EXPECT_TRUE(emitter->pendingSounds.empty());
    // The recorder is a local variable, so it is unregistered before it goes out of scope.
    ISoundEngine::setInstance(nullptr);
}

// The emitter stands 100 from the origin and is pulled by 50, so the distance must stay 50. If
// each frame pulled the already moved position again, it would go from 100 to 50 and then to 0 in
// the second frame.
TEST_F(EmissionTest, ACameraPullMovesTheEmitterTowardTheCameraWithoutDrifting)
{
    CameraLayer layer;
    node = Data::fromJson(R"({".sort_cur_p13f0": "49", ".x_start_p0f0": "1", "lifeTime": "10"})");
    ParticleEmitter emitter;
    emitter.setLayer(&layer);
    emitter.applyData(&node);
    emitter.setPosition(0.0f, 0.0f, -100.0f);
    emitter.updateWorldTransform();
    emitter.play();
    // The sort value of 49 gives a pull of 50, one more than is written.
    EXPECT_EQ(emitter.cameraPull, 50.0f);
    for (int frame = 0; frame < 10; ++frame) {
        emitter.updateSystem();
        Effect::followAll(); // the follow step after each frame's update
        emitter.updateWorldTransform();
        const float distance = std::sqrt(emitter.x * emitter.x + emitter.y * emitter.y + emitter.z * emitter.z);
        EXPECT_NEAR(distance, 50.0f, 0.01f) << "frame " << frame;
    }
    emitter.setLayer(nullptr);
}

} // namespace
