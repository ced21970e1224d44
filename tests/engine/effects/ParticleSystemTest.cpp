/*
 * Drives particle systems through one frame's work and checks the numbers that come out. Particles
 * are added to a system, moved by updateSystem or by stepping their keyframe entries, filtered by
 * cullParticles, and turned into four corners each by ParticleQuadWriter. Those quads then land in
 * plain arrays, in the system's own vertex data, or behind a WriteCursor that several writers
 * could share. Tests either set up one stage by hand and call it directly, or compare two output
 * paths for the same particles. Frame rate, texture registry, device class and the synchronised
 * random generator are global state, so tests set or reset them around their checks.
 */
#include "EffectsTestFixture.h"
#include "engine/core/Easing.h"
#include "engine/core/FastMath.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/effects/ParticleQuadWriter.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/resources/Data.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// An identity view looking down -z from the origin with 45-degree half angles.
ParticleView straightView()
{
    ParticleView view;
    view.modelView = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    view.nearDistance = 1.0f;
    // A slope of 1 is the tangent of 45 degrees. The radius factor is sqrt(1 + slope * slope) =
    // sqrt(2): the distance along the axis by which a bounding sphere of radius 1 may lie past a
    // slanted side plane and still touch it.
    view.slopeH = view.slopeV = 1.0f;
    view.radiusFactorH = view.radiusFactorV = std::sqrt(2.0f);
    return view;
}

} // namespace

TEST_F(EffectsTest, IntegrationModesApplyRatesPerUpdatePerSecondOrPerThirtieth)
{
    struct Row {
        int mode;
        int fps;
        float expected;
    };
    // Mode 0 adds the whole rate on an update, whatever the frame rate. Mode 1 treats the rate as
    // per second, so 0.1 becomes 0.1 / 30 at 30 frames a second. Mode 2 treats it as per thirtieth
    // of a second: 0.1 at 30 frames, but 0.1 * 30 / 60 = 0.05 at 60.
    for (Row row : { Row { 0, 30, 0.1f }, Row { 0, 60, 0.1f }, Row { 1, 30, 0.1f / 30.0f }, Row { 2, 30, 0.1f },
             Row { 2, 60, 0.05f } }) {
        setFrameRate(row.fps);
        ParticleSystem system;
        system.integrationMode = row.mode;
        Particle* p = system.newParticle();
        // Slot 3 of the rates is the one that moves x; the other slots stay untouched so that x
        // alone shows the integration.
        p->rates[3] = 0.1f;
        system.updateSystem();
        EXPECT_NEAR(p->x, row.expected, 1e-6f) << "mode " << row.mode << " at " << row.fps;
    }
}

TEST_F(EffectsTest, ASleepingSystemUpdatesOnlyAfterSomethingWokeIt)
{
    ParticleSystem system;
    system.setSleepWhenIdle(true);
    Particle* p = system.newParticle();
    p->rates[3] = 1.0f;
    // The new particle has woken the system, so the first update moves x to 1 and uses up the
    // wake. The second finds the system asleep; without sleeping x would be 2.
    system.updateSystem();
    system.updateSystem();
    EXPECT_EQ(p->x, 1.0f) << "only the first frame after the emission moves it";
    // The argument is the particle type, not a count. Waking is per system, so the older particle
    // moves again too and reaches 2.
    system.emitParticle(1);
    system.updateSystem();
    EXPECT_EQ(p->x, 2.0f);
}

TEST_F(EffectsTest, TransparentParticlesAreRemovedOnlyWhenAsked)
{
    for (bool remove : { false, true }) {
        ParticleSystem system;
        system.removeWhenTransparent = remove;
        system.newParticle()->alpha = 0.0f;
        system.updateSystem();
        EXPECT_EQ(system.getParticleCount(), remove ? 0 : 1);
    }
}

// The display walk draws only drawable objects: a system is drawable exactly while it holds
// particles, in either mode and whichever way they leave.
TEST_F(EffectsTest, ASystemIsDrawableExactlyWhileItHasParticles)
{
    const auto drawable = [](const ParticleSystem& system) { return (system.flags & ObjectFlag::drawable) != 0; };
    ParticleSystem simple;
    EXPECT_FALSE(drawable(simple));
    Particle* p = simple.newParticle();
    EXPECT_TRUE(drawable(simple));
    // Marking a particle dead does not unlink it; the next update sweeps it out, and that is when
    // the drawable bit has to be cleared.
    p->dead = 1;
    simple.updateSystem();
    EXPECT_FALSE(drawable(simple));
    simple.newParticle();
    // Two particles, so that clearing has to drop the bit for a whole list and not just for a
    // single entry.
    simple.newParticle();
    simple.clearParticles();
    EXPECT_FALSE(drawable(simple));

    ParticleSystem advanced;
    AdvancedParticle* a = advanced.newAdvancedParticle();
    EXPECT_TRUE(drawable(advanced));
    // A direct removal takes effect at once: the bit is checked with no update in between, unlike
    // the dead mark above.
    advanced.removeParticle(a);
    EXPECT_FALSE(drawable(advanced));
}

TEST_F(EffectsTest, GetParticleAtAnswersNullOutsideTheList)
{
    ParticleSystem system;
    Particle* first = system.newParticle();
    system.newParticle();
    EXPECT_EQ(system.getParticleAt(-1), nullptr);
    // Valid indices run from 0 to count - 1, so with two particles index 2 is the first one past
    // the end.
    EXPECT_EQ(system.getParticleAt(2), nullptr);
    EXPECT_EQ(system.getParticleAt(0), first);
    // The particle is already at the head here. Moving it must leave the list intact, since a
    // careless unlink and relink of the head could lose the rest; the count of 2 at the end
    // confirms that nothing was dropped.
    system.moveParticleToFront(first);
    EXPECT_EQ(system.getParticleAt(0), first);
    system.moveParticleToBack(first);
    EXPECT_EQ(system.getParticleAt(1), first);
    EXPECT_EQ(system.getParticleCount(), 2);
}

TEST_F(EffectsTest, KeyframeProgressFollowsTheRepeatModeAndDegenerateDurationsGiveTheEnd)
{
    struct Row {
        float duration;
        int repeat;
        float age;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Repeat 2 runs forward and then back: age 1.5 is half way back, 0.5, and age 1.0 is the
    // turning point, 1.0. Repeat 1 starts over, so 1.25 gives 0.25. Repeat 0 holds the end, and so
    // does the unknown value 7. Zero, negative and NaN durations give 1 whatever the repeat mode,
    // so no division by them can reach the result.
    for (Row row : { Row { 1, 2, 0.5f, 0.5f }, Row { 1, 2, 1.5f, 0.5f }, Row { 1, 2, 1.0f, 1.0f },
             Row { 1, 1, 1.25f, 0.25f }, Row { 1, 0, 3.0f, 1.0f }, Row { 1, 7, 3.0f, 1.0f }, Row { 0, 1, 0.5f, 1.0f },
             Row { -1, 0, 0.5f, 1.0f }, Row { nan, 2, 0.5f, 1.0f } }) {
        ParticleAnimation entry;
        entry.duration = row.duration;
        entry.control = ParticleAnimation::makeControl(0, ParticleField::x, row.repeat);
        EXPECT_FLOAT_EQ(particleAnimationProgress(entry, row.age, true), row.expected)
            << row.duration << " " << row.repeat << " " << row.age;
    }
}

TEST_F(EffectsTest, AnUnsetStartValueIsReadWhenTheEntryStartsAndTheLaterStartedEntryWins)
{
    fillEasingLookupTables();
    ParticleSystem system;
    system.advancedMode = true;
    AdvancedParticle* p = system.newAdvancedParticle();
    ParticleAnimation late;
    late.start = 0.5f;
    late.duration = 1.0f;
    // With the start unset, the entry takes its start from the field at the moment it begins, and
    // change acts as the value to arrive at. Here it begins at 6 and ends at 10, not at 6 + 10 =
    // 16.
    late.startValue = ParticleAnimation::unsetValue();
    late.change = 10.0f;
    late.control = ParticleAnimation::makeControl(0, ParticleField::x, 0);
    addParticleAnimation(*p, late);
    p->x = 4.0f;
    p->stepAnimations(0.25f);
    EXPECT_EQ(p->x, 4.0f) << "not started yet";
    // Changed while the entry is still waiting. Had the start been read when the entry was added
    // or on the first step, the next check would see another value than 6.
    p->x = 6.0f;
    // The age is now 0.25 + 0.25 = 0.5, exactly the start time, so the entry begins with progress
    // 0 and x keeps its value.
    p->stepAnimations(0.25f);
    EXPECT_FLOAT_EQ(p->x, 6.0f) << "starts from the value it has now";
    // Age 1.5 is start plus duration, so progress is 1 and x lands on the end value.
    p->stepAnimations(1.0f);
    EXPECT_FLOAT_EQ(p->x, 10.0f);
    EXPECT_EQ(p->fieldAt(3), nullptr) << "a target inside no float field is refused";
    EXPECT_EQ(p->fieldAt(200), nullptr);
}

TEST_F(EffectsTest, CullingKeepsParticlesAboveOnePercentAndInsideTheCone)
{
    CameraLayer layer;
    ParticleSystem system;
    // The fog distance serves as the far limit of the cone in the rows below.
    system.fogDistance = 100.0f;
    struct Row {
        float alpha;
        float z;
        float width;
        bool visible;
    };
    // An alpha of exactly 0.01 is dropped, so the comparison is strict. At z -101 a particle of
    // width 1 lies wholly beyond the limit of 100, while one of width 4 reaches back across it and
    // is kept: the size counts, not just the centre. At z 5 the particle is behind the viewer.
    for (Row row : { Row { 0.01f, -10, 1, false }, Row { 0.011f, -10, 1, true }, Row { 1, -101, 1, false },
             Row { 1, -101, 4, true }, Row { 1, 5, 1, false } }) {
        system.clearParticles();
        Particle* p = system.newParticle();
        p->alpha = row.alpha;
        p->z = row.z;
        p->width = p->height = row.width;
        EXPECT_EQ(system.cullParticles(straightView(), false, true), row.visible ? 1 : 0)
            << row.alpha << " " << row.z << " " << row.width;
    }
}

TEST_F(EffectsTest, AtMostTheQuadLimitIsDrawnInListOrder)
{
    ParticleSystem system;
    system.fogDistance = 100.0f;
    // The type records the position in the list, which lets the last check tell which particles
    // were kept. With 6000 of them, entry 4999 having type 4999 means the first 5000 were taken
    // and the tail was dropped.
    for (int i = 0; i < 6000; ++i) {
        Particle* p = system.newParticle();
        p->z = -10.0f;
        p->width = p->height = 1.0f;
        p->type = static_cast<std::uint16_t>(i);
    }
    EXPECT_EQ(system.cullParticles(straightView(), false, true), 5000);
    EXPECT_EQ(static_cast<Particle*>(system.visibleParticles()[4999])->type, 4999);
}

TEST_F(EffectsTest, AFlatBillboardAtRotationZ90PutsTheLeftTopCornerAtMinusTopPlusLeft)
{
    ParticleQuadWriter::Frame frame;
    frame.modelView = straightView().modelView;
    ParticleQuadWriter writer(frame);
    ParticleQuadWriter::Quad quad;
    quad.width = 4;
    quad.height = 2;
    quad.x = 10;
    // With the identity view, a flat quad is turned about z alone. The left-top corner (-2, 1)
    // turned by 90 degrees becomes (-1, -2), and with the particle at x 10 that is (9, -2).
    quad.billboardMode = ParticleBillboard::flat;
    quad.rotationZ = 90;
    float positions[12] = {};
    std::int8_t normals[16] = {};
    // Streams given as null are not written, so a test passes just the arrays it looks at.
    writer.write(quad, ParticleStreams { positions, nullptr, nullptr, normals }, 0);
    const float left = -2, top = 1;
    EXPECT_NEAR(positions[0], 10 - top, 1e-3f);
    EXPECT_NEAR(positions[1], left, 1e-3f);
    EXPECT_EQ(normals[2], 127);
}

TEST_F(EffectsTest, NormalBytesAndColourBytesAreEncodedAndClamped)
{
    // The two ends differ because a signed byte holds -128 to 127. NaN needs a case of its own, as
    // converting it to an integer is undefined in C++.
    EXPECT_EQ(ParticleQuadWriter::normalByte(1.0f), 127);
    EXPECT_EQ(ParticleQuadWriter::normalByte(-1.0f), -128);
    EXPECT_EQ(ParticleQuadWriter::normalByte(0.0f), 0);
    EXPECT_EQ(ParticleQuadWriter::normalByte(std::numeric_limits<float>::quiet_NaN()), 0);
    ParticleQuadWriter::Frame frame;
    frame.tintRed = 128;
    ParticleQuadWriter writer(frame);
    ParticleQuadWriter::Quad quad;
    quad.red = 255;
    quad.green = 400;
    quad.blue = -5;
    quad.alpha = 2.0f;
    const auto bytes = writer.colourBytes(quad);
    // 255 * 128 / 256 = 127.5, cut to 127; dividing by 255 would give 128. The untinted green
    // channel is first clamped from 400 to 255 and then reaches 254, which fits the same division.
    // Negative blue is clamped to 0, and an alpha of 2 counts as 1 and reaches the full 255.
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[1], 254);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);
}

TEST_F(EffectsTest, Frame4OfAThreeByThreeGridLiesInRow1Column1WithHalfTexelInsets)
{
    ParticleSystem system;
    system.setTextureSize(30, 30);
    system.setFrameGrid(9, 3, 3);
    const auto f = system.frameCoordinates(4);
    // Half a texel of a texture 30 texels wide. Sampling with linear filtering at the bare cell
    // edge would mix in the neighbouring frame, so the cell from 1/3 to 2/3 shrinks to 0.35 to
    // 0.65.
    const float inset = 0.5f / 30.0f;
    EXPECT_NEAR(f[0], 1.0f / 3.0f + inset, 1e-6f);
    EXPECT_NEAR(f[1], 1.0f / 3.0f + inset, 1e-6f);
    EXPECT_NEAR(f[2], 2.0f / 3.0f - inset, 1e-6f);
    for (float frame : { -3.0f, 99.0f, std::numeric_limits<float>::quiet_NaN() }) {
        const auto clamped = system.frameCoordinates(frame);
        EXPECT_TRUE(std::isfinite(clamped[0])) << "a frame outside the table is clamped into it";
    }
    // A million columns by a million rows overflows a 32-bit product, so the sizes have to be
    // limited before they are multiplied or used to allocate the table.
    system.setFrameGrid(1000000, 1000000, 1000000);
    EXPECT_LE(system.frameCount(), ParticleSystem::maxFrames);
}

// A registered texture that counts as loaded, of the given pixel size.
static void readyTexture(const std::string& name, int width, int height)
{
    TextureData* texture = TextureData::getOrCreate(name);
    // Image and texture size are made equal, so no padding enters the coordinates, and the loaded
    // mark lets setImage use these sizes without an image being decoded.
    texture->imageWidth = texture->textureWidth = width;
    texture->imageHeight = texture->textureHeight = height;
    texture->loaded = true;
}

TEST_F(EffectsTest, ALoadedSheetGivesFramesOfTheRequestedCellSizeInsetByItsOwnTexels)
{
    readyTexture("sheet.png", 512, 512);
    {
        ParticleSystem system;
        system.setImage("sheet.png", 128, 128);
        system.setFrameGrid(16, 4, 4);
        EXPECT_FLOAT_EQ(system.imageWidth, 128.0f);
        EXPECT_EQ(system.getImageName(), "sheet.png");
        const float inset = 0.5f / 512.0f;
        // Frame 6: row 1, column 2 of cells a quarter of the texture wide, the top row first.
        const auto f = system.frameCoordinates(6);
        // The values are left, bottom, right, top, with v growing upwards while rows count from
        // the top. Row 1 of 4 therefore spans v from 1 - 2/4 = 0.5 to 0.75, and column 2 spans u
        // from 0.5 to 0.75.
        EXPECT_NEAR(f[0], 0.5f + inset, 1e-6f);
        EXPECT_NEAR(f[1], 0.5f + inset, 1e-6f);
        EXPECT_NEAR(f[2], 0.75f - inset, 1e-6f);
        EXPECT_NEAR(f[3], 0.75f - inset, 1e-6f);
    }
    // The system lives in the inner block so that it is gone before the textures it uses are
    // reset.
    TextureData::resetForTests();
}

TEST_F(EffectsTest, AnAtlasRegionPlacesTheFramesInsideItsPartOfTheAtlas)
{
    readyTexture("atlas.png", 256, 256);
    // A 64 x 64 region at x 128 and y 0, measured from the top. In the 256 x 256 atlas this is u
    // from 0.5 to 0.75 and v from 0.75 to 1. The inset is half a texel of the atlas, not of the
    // region.
    registerTextureRegion("cells", "atlas.png", 64, 64, 128, 0, 1);
    {
        ParticleSystem system;
        system.setImage("cells", 0, 0);
        EXPECT_FLOAT_EQ(system.imageWidth, 64.0f) << "the region's size is the particles' default size";
        const float inset = 0.5f / 256.0f;
        const auto f = system.frameCoordinates(0);
        EXPECT_NEAR(f[0], 0.5f + inset, 1e-6f);
        EXPECT_NEAR(f[1], 0.75f + inset, 1e-6f);
        EXPECT_NEAR(f[2], 0.75f - inset, 1e-6f);
        EXPECT_NEAR(f[3], 1.0f - inset, 1e-6f);
    }
    TextureData::resetForTests();
}

TEST_F(EffectsTest, UpdateAllSurvivesASystemThatDestroysItsSuccessor)
{
    struct Killer : ParticleSystem {
        ParticleSystem* victim = nullptr;
        int updates = 0;
        void updateSystem() override
        {
            ++updates;
            // The victim is created after the killer and so follows it in the update order. A walk
            // that had already saved the next system would step into freed memory here. Clearing
            // the pointer makes a further update harmless, since deleting null does nothing.
            delete victim;
            victim = nullptr;
        }
    };
    auto killer = std::make_unique<Killer>();
    killer->victim = new ParticleSystem();
    ParticleSystem::updateAll();
    EXPECT_EQ(killer->updates, 1);
    EXPECT_EQ(killer->victim, nullptr);
}

TEST_F(EffectsTest, QuadIndicesFollowTheTwoTrianglePattern)
{
    const std::vector<std::uint16_t> indices = particleQuadIndices(2);
    // The corners of a quad are numbered left-top, left-bottom, right-bottom, right-top. Triangles
    // 0 1 2 and 3 0 2 share the diagonal from 0 to 2 and wind the same way; the second quad adds 4
    // to each index.
    EXPECT_EQ(indices, (std::vector<std::uint16_t> { 0, 1, 2, 3, 0, 2, 4, 5, 6, 7, 4, 6 }));
    // The tier is set before the graphics come up, and the quad limit is read after. 7500 quads
    // need 30000 vertices, which 16-bit indices can still address.
    particleDeviceClass().performanceTier = 3;
    onParticleGraphicsCreated();
    EXPECT_EQ(maxParticleQuads(), 7500);
    // Coming up twice and being released twice must both be harmless, so neither call may rely on
    // strict pairing.
    onParticleGraphicsCreated();
    onParticleGraphicsReleased();
    onParticleGraphicsReleased();
    particleDeviceClass().memoryMegabytes = 601;
    EXPECT_EQ(particleVertexBufferSets(), 3);
}

TEST_F(EffectsTest, RemovingAParticleStopsTheTweensOnItsFields)
{
    ParticleSystem system;
    Particle* p = system.newParticle();
    auto animation = std::make_unique<AnimationTemplated<float>>(&system, &p->x);
    // The key ties the tween to this one particle record. Records are reused, so a tween left
    // running would write into the x of whichever particle gets the record next.
    animation->key = p;
    Animation* tween = defaultAnimator().start(std::move(animation), 0, 0, 1.0f, 10.0f, 0.0f);
    system.removeParticle(p);
    // The animator owns the tween after the move, and this plain pointer is still read after the
    // removal: stopping marks the tween finished and does not delete it on the spot.
    EXPECT_TRUE(tween->isFinished()) << "no tween writes the record once it is recycled";
}

namespace {

// Quads of one particle through the writer, positions only: (x, y, z) of the four corners.
std::array<float, 12> corners(const ParticleQuadWriter::Quad& quad, const ParticleQuadWriter::Frame& frame,
    std::array<std::int8_t, 4>* normal = nullptr)
{
    std::array<float, 12> positions {};
    std::int8_t normals[16] = {};
    // Normals are collected even when the caller did not ask for them; the first corner's normal
    // is what gets handed back.
    ParticleQuadWriter(frame).write(quad, ParticleStreams { positions.data(), nullptr, nullptr, normals }, 0);
    if (normal != nullptr)
        *normal = { normals[0], normals[1], normals[2], normals[3] };
    return positions;
}

} // namespace

TEST_F(EffectsTest, OrientedAndCameraFacingQuadsPlaceTheirCornersAsTheModesSay)
{
    // A 4 x 2 quad at (10, 20, 30) with anchor depth 1: left -2, right 2, top 1, bottom -1, dz -1.
    struct Row {
        const char* name;
        int billboard;
        int order;
        float rx, ry, rz;
        std::array<float, 3> leftTop; // relative to the particle
        std::array<float, 3> rightBottom;
        std::array<std::int8_t, 3> normal;
    };
    // The anchor depth is subtracted, hence dz -1. About z, orders 0 and 1 turn (-2, 1) into (-1,
    // -2), while order 2 turns the other way and gives (1, 2). About x, (y, z) becomes (-z, y), so
    // left-top (-2, 1, -1) goes to (-2, 1, 1) and the normal from +z to -y, byte -128. An order
    // out of range falls back to order 0.
    const Row rows[] = {
        { "no rotation", 0, 0, 0, 0, 0, { -2, 1, -1 }, { 2, -1, -1 }, { 0, 0, 127 } },
        { "z 90, order 0", 0, 0, 0, 0, 90, { -1, -2, -1 }, { 1, 2, -1 }, { 0, 0, 127 } },
        { "z 90, order 1", 0, 1, 0, 0, 90, { -1, -2, -1 }, { 1, 2, -1 }, { 0, 0, 127 } },
        { "z 90, order 2", 0, 2, 0, 0, 90, { 1, 2, -1 }, { -1, -2, -1 }, { 0, 0, 127 } },
        { "x 90, order 0", 0, 0, 90, 0, 0, { -2, 1, 1 }, { 2, 1, -1 }, { 0, -128, 0 } },
        { "order 7 reads as 0", 0, 7, 0, 0, 90, { -1, -2, -1 }, { 1, 2, -1 }, { 0, 0, 127 } },
        { "flat, z 90", 2, 0, 0, 0, 90, { -1, -2, -1 }, { 1, 2, -1 }, { 0, 0, 127 } },
        { "cylindrical, x 90", 1, 0, 90, 0, 0, { -2, 1, 1 }, { 2, 1, -1 }, { 0, -128, 0 } },
    };
    for (const Row& row : rows) {
        ParticleQuadWriter::Frame frame;
        frame.modelView = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        ParticleQuadWriter::Quad quad;
        quad.width = 4;
        quad.height = 2;
        quad.x = 10;
        quad.y = 20;
        quad.z = 30;
        quad.anchorZ = 1;
        quad.billboardMode = row.billboard;
        quad.rotationOrder = row.order;
        quad.rotationX = row.rx;
        quad.rotationY = row.ry;
        quad.rotationZ = row.rz;
        if (row.billboard != 0)
            quad.scaleZ = 1;
        std::array<std::int8_t, 4> normal {};
        const std::array<float, 12> p = corners(quad, frame, &normal);
        for (int k = 0; k < 3; ++k) {
            const float origin = k == 0 ? 10.0f : (k == 1 ? 20.0f : 30.0f);
            EXPECT_NEAR(p[static_cast<std::size_t>(k)] - origin, row.leftTop[static_cast<std::size_t>(k)], 1e-3f)
                << row.name << " left-top " << k;
            // The right-bottom corner is the third vertex, so its coordinates begin at float 6.
            EXPECT_NEAR(
                p[static_cast<std::size_t>(6 + k)] - origin, row.rightBottom[static_cast<std::size_t>(k)], 1e-3f)
                << row.name << " right-bottom " << k;
            EXPECT_EQ(normal[static_cast<std::size_t>(k)], row.normal[static_cast<std::size_t>(k)])
                << row.name << " normal " << k;
        }
    }
}

TEST_F(EffectsTest, CameraFacingAdvancedQuadsScaleByTheWorldScaleAndSimpleOnesByTheSystemScale)
{
    for (bool advanced : { false, true }) {
        ParticleQuadWriter::Frame frame;
        // The translation (5, 6, 7) is in elements 12 to 14. Both scales are set to different
        // values on purpose: a half width of 1 grows to 3 with the world scale and to 2 with the
        // system scale, so using the wrong one moves left-top from (2, 9) to (3, 8) or back.
        frame.modelView = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1 };
        frame.systemScaleX = 2;
        frame.systemScaleY = 2;
        frame.worldScale = 3;
        frame.advanced = advanced;
        ParticleQuadWriter::Quad quad;
        quad.width = 2;
        quad.height = 2;
        quad.billboardMode = ParticleBillboard::flat;
        const std::array<float, 12> p = corners(quad, frame);
        const float k = advanced ? 3.0f : 2.0f;
        EXPECT_FLOAT_EQ(p[0], 5.0f - k) << advanced;
        EXPECT_FLOAT_EQ(p[1], 6.0f + k) << advanced;
        EXPECT_FLOAT_EQ(p[2], 7.0f) << "the view translation moves the pivot";
    }
}

TEST_F(EffectsTest, TextureCoordinatesRunLeftTopLeftBottomRightBottomRightTop)
{
    ParticleQuadWriter::Frame frame;
    ParticleQuadWriter::Quad quad;
    quad.frame = { 0.1f, 0.2f, 0.3f, 0.4f };
    float uv[8] = {};
    std::uint8_t colours[16] = {};
    ParticleQuadWriter(frame).write(quad, ParticleStreams { nullptr, uv, colours, nullptr }, 0);
    // Pairs of u and v. The frame holds left, bottom, right, top, so left-top takes entries 0 and
    // 3, and the order must match the corner order of the positions or the image would appear
    // turned or mirrored.
    const float expected[8] = { 0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.4f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(uv[i], expected[i]) << i;
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(std::memcmp(colours, colours + c * 4, 4), 0) << "one colour for the four corners";
}

TEST_F(EffectsTest, ParticleSystemsAndEmittersRunManyFramesWithoutTouchingTheSynchronisedGenerator)
{
    fillEasingLookupTables();
    resetSyncedRandomForTests();
    // A copy of the whole generator state, taken after the reset. Comparing it at the end catches
    // a reseed or a direct draw that the counter alone might miss.
    const RandomGenerator before = syncedRandomGenerator();
    ParticleSystem simple;
    for (int i = 0; i < 50; ++i)
        simple.newParticle()->rates[3] = 0.5f;
    Data node = Data::fromJson(
        R"({"loop": "1", "lifeTime": "0.5", ".emission_end_p0f0": "10,20", ".emission_time_p0f0": "R,0.4",
        ".shape_prev_p0f0": "Cube", ".x_start_p0f0": "3,+-", ".color_start_p0f0": "200,100,50", ".color_prev_p0f0": "0.5"})");
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    for (int frame = 0; frame < 300; ++frame)
        ParticleSystem::updateAll();
    // Shows that the emitter really ran through its half-second life several times; an idle
    // emitter would leave the synchronised generator alone for the wrong reason.
    EXPECT_GT(emitter.loopCount(), 5);
    EXPECT_EQ(syncedRandomCount(), 0);
    EXPECT_EQ(syncedRandomGenerator(), before);
}

TEST_F(EffectsTest, CopiesKeepEveryValueAndDropTheRatesOnlyWhenAsked)
{
    ParticleSystem system;
    Particle* source = system.emitParticle(7);
    source->x = 3.0f;
    source->tag = -32000;
    source->rates[0] = 2.0f;
    // The source is copied by reference while the system adds to its own list, so adding a
    // particle must not move existing records.
    for (bool withoutRates : { false, true }) {
        Particle* copy = system.copyParticle(*source, withoutRates);
        EXPECT_EQ(copy->x, 3.0f);
        EXPECT_EQ(copy->type, 7);
        EXPECT_EQ(copy->tag, -32000);
        EXPECT_EQ(copy->rates[0], withoutRates ? 0.0f : 2.0f);
        EXPECT_EQ(system.lastParticleForTests(), copy) << "appended at the tail";
    }
    // The source and both copies have type 7, so removing that type empties the system. This also
    // shows that the copies can be found by their type.
    system.removeParticlesOfType(7);
    EXPECT_EQ(system.getParticleCount(), 0);
}

TEST_F(EffectsTest, NeverCulledSystemsStillSkipParticlesBelowOnePercent)
{
    CameraLayer layer;
    ParticleSystem system;
    system.setLayer(&layer);
    system.cullMode = 1;
    for (float alpha : { 0.005f, 0.5f, 1.0f })
        system.newParticle()->alpha = alpha;
    std::vector<float> positions(3 * 4 * 3);
    ParticleView view;
    ASSERT_TRUE(system.currentView(view));
    // The test calls writeVertices directly, so it supplies the quad count itself. The count of 3
    // is an upper bound: the particle with alpha 0.005 is skipped while writing, and 2 quads come
    // back.
    system.quadsToDraw = 3;
    EXPECT_EQ(system.writeVertices(view, ParticleStreams { positions.data(), nullptr, nullptr, nullptr }), 2);
    system.setLayer(nullptr);
}

TEST_F(EffectsTest, ASleepingSystemKeepsItsVerticesUntilWoken)
{
    ParticleSystem system;
    system.setSleepWhenIdle(true);
    EXPECT_TRUE(system.hasCustomVertexData(nullptr));
    // Stands in for a finished vertex write, which clears this flag. From then on a sleeping
    // system reports nothing new to upload until something wakes it.
    system.verticesChanged = false;
    EXPECT_FALSE(system.hasCustomVertexData(nullptr));
    system.newParticle();
    EXPECT_TRUE(system.hasCustomVertexData(nullptr)) << "a new particle wakes it";
}

TEST_F(EffectsTest, TheUpdatePhaseAdvancesEverySystemOnce)
{
    GlobalEvents::resetForTests();
    ParticleSystem first;
    ParticleSystem second;
    first.newParticle()->rates[3] = 1.0f;
    second.newParticle()->rates[3] = 2.0f;
    // One event has to reach both systems. The rates differ so that each result belongs to its own
    // system, and a second update for the same event would show as 2 and 4.
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(first.firstParticle()->x, 1.0f);
    EXPECT_EQ(second.firstParticle()->x, 2.0f);
}

namespace {

// A cursor over planar arrays of room for `quads` quads (and a guard quad behind each), with
// indices to match.
struct SharedArrays {
    // Room for one quad more than the cursor is told about, filled with a marker, so that a write
    // past the end changes a marker instead of running out of the vector. The cursor keeps raw
    // pointers into these vectors, so they must not be resized and the object must not be copied.
    explicit SharedArrays(int quads, bool withNormals)
        : positions(static_cast<std::size_t>(quads + 1) * ParticleStreamBytes::positionsPerQuad, guard)
        , coords(static_cast<std::size_t>(quads + 1) * ParticleStreamBytes::texCoordsPerQuad, guard)
        , colours(static_cast<std::size_t>(quads + 1) * ParticleStreamBytes::coloursPerQuad, guard)
        , normals(static_cast<std::size_t>(quads + 1) * ParticleStreamBytes::normalsPerQuad, guard)
        , indices(static_cast<std::size_t>(quads + 1) * ParticleStreamBytes::indicesPerQuad, 0xEEEE)
    {
        const auto place = [&](int id, std::vector<std::uint8_t>& bytes, int perQuad) {
            cursor.vertices[static_cast<std::size_t>(id)] = bytes.data();
            // The end lies before the guard quad, which makes it the limit a writer has to
            // respect.
            cursor.vertexEnds[static_cast<std::size_t>(id)]
                = bytes.data() + static_cast<std::ptrdiff_t>(quads) * perQuad;
        };
        place(ParticleAttribute::position, positions, ParticleStreamBytes::positionsPerQuad);
        place(ParticleAttribute::diffuseCoordinates, coords, ParticleStreamBytes::texCoordsPerQuad);
        place(ParticleAttribute::colour, colours, ParticleStreamBytes::coloursPerQuad);
        // Without normals the cursor's entry is left as it was created, which is how a caller says
        // that it has no such array.
        if (withNormals)
            place(ParticleAttribute::normal, normals, ParticleStreamBytes::normalsPerQuad);
        cursor.indices = indices.data();
        cursor.indexEnd = indices.data() + static_cast<std::ptrdiff_t>(quads) * ParticleStreamBytes::indicesPerQuad;
    }
    static constexpr std::uint8_t guard = 0xAB;
    std::vector<std::uint8_t> positions, coords, colours, normals;
    std::vector<std::uint16_t> indices;
    WriteCursor cursor;
};

class SharedStreamTest : public EffectsTest {
public:
    void SetUp() override
    {
        EffectsTest::SetUp();
        layer.camera->setPosition(30.0f, 20.0f, 400.0f);
        layer.camera->lookAt(5.0f, 0.0f, 0.0f);
        // The matrices are brought up to date after the position and target are set; the tests
        // read the view matrix directly.
        layer.camera->update();
        system.setLayer(&layer);
        system.cullMode = 1;
        system.setPosition(10.0f, 0.0f, 0.0f);
        // One particle per billboard mode, at x 0, 20 and 40, so that the tests cover the three
        // ways a quad gets its orientation. The system's own offset of 10 makes a missing system
        // transform visible as well.
        for (int mode : { ParticleBillboard::off, ParticleBillboard::cylindrical, ParticleBillboard::flat }) {
            Particle* p = system.newParticle();
            p->alpha = 1.0f;
            p->width = p->height = 8.0f;
            p->scaleX = p->scaleY = p->scaleZ = 1.0f;
            p->x = static_cast<float>(mode) * 20.0f;
            p->rotationZ = 30.0f;
            p->billboardMode = static_cast<std::uint8_t>(mode);
            p->red = 200;
        }
    }
    void TearDown() override
    {
        system.setLayer(nullptr);
        EffectsTest::TearDown();
    }
    CameraLayer layer;
    ParticleSystem system;
};

TEST_F(SharedStreamTest, QuadsGoIntoTheCursorInWorldSpaceWithIndicesFromItsBaseVertex)
{
    SharedArrays arrays(10, true);
    // Eight vertices are taken as already written by others, so the indices must start at 8
    // although the vertex arrays start at their first byte.
    arrays.cursor.baseVertex = 8;
    std::int32_t triangles = 0;
    EXPECT_EQ(system.writeSharedStreams(arrays.cursor, triangles), 12);
    EXPECT_EQ(triangles, 6);
    const std::vector<std::uint16_t> expected { 8, 9, 10, 11, 8, 10, 12, 13, 14, 15, 12, 14, 16, 17, 18, 19, 16, 18 };
    EXPECT_EQ(std::vector<std::uint16_t>(arrays.indices.begin(), arrays.indices.begin() + 18), expected);
    // The cursor is left just behind the written data, 3 quads of 6 indices, 48 position bytes and
    // 16 colour bytes, so the next writer can go on from there.
    EXPECT_EQ(arrays.cursor.indices, arrays.indices.data() + 18);
    EXPECT_EQ(arrays.cursor.vertices[ParticleAttribute::position], arrays.positions.data() + 3 * 48);
    EXPECT_EQ(arrays.cursor.vertices[ParticleAttribute::colour], arrays.colours.data() + 3 * 16);

    // The same quads in view space, as the own-buffer path writes them.
    std::vector<float> viewPositions(3 * 4 * 3);
    std::vector<std::uint8_t> viewColours(3 * 4 * 4);
    ParticleView view;
    ASSERT_TRUE(system.currentView(view));
    ASSERT_EQ(
        system.writeVertices(view, ParticleStreams { viewPositions.data(), nullptr, viewColours.data(), nullptr }), 3);
    const std::array<float, 16>& m = layer.camera->getViewMatrix();
    // With a zero translation, part of a mix-up between world and view space could go unnoticed.
    ASSERT_NE(m[14], 0.0f) << "the camera stands away from the origin";
    const auto* world = reinterpret_cast<const float*>(arrays.positions.data());
    for (int v = 0; v < 12; ++v) {
        const float* p = world + v * 3;
        for (int c = 0; c < 3; ++c) {
            // Takes a world position back to view space: elements 0 to 2, 4 to 6 and 8 to 10 are
            // the axes, 12 to 14 the translation. The tolerance is wide because the camera is
            // about 400 units away and the values went through float matrices more than once.
            const float back = p[0] * m[static_cast<std::size_t>(c)] + p[1] * m[static_cast<std::size_t>(4 + c)]
                + p[2] * m[static_cast<std::size_t>(8 + c)] + m[static_cast<std::size_t>(12 + c)];
            EXPECT_NEAR(back, viewPositions[static_cast<std::size_t>(v * 3 + c)], 1e-2f)
                << "vertex " << v << " axis " << c;
        }
    }
    EXPECT_EQ(std::vector<std::uint8_t>(arrays.colours.begin(), arrays.colours.begin() + 48), viewColours);
    EXPECT_EQ(arrays.positions[3 * 48], SharedArrays::guard) << "nothing is written behind the quads";
}

TEST_F(SharedStreamTest, ACursorWithRoomForFewerQuadsTakesOnlyThoseAndArraysItLacksAreSkipped)
{
    struct Row {
        int room;
        bool normals;
        int vertices;
    };
    // Three particles want 12 vertices. Room for 2 quads cuts that to 8 vertices and 4 triangles,
    // and no room gives 0. With room for 5 but no normals, the full 12 are written and the normal
    // array keeps its markers.
    for (Row row : { Row { 2, true, 8 }, Row { 0, true, 0 }, Row { 5, false, 12 } }) {
        SharedArrays arrays(row.room, row.normals);
        std::int32_t triangles = 0;
        EXPECT_EQ(system.writeSharedStreams(arrays.cursor, triangles), row.vertices) << row.room;
        EXPECT_EQ(triangles, row.vertices / 2) << row.room;
        const auto quads = static_cast<std::size_t>(row.vertices / 4);
        EXPECT_EQ(arrays.positions[quads * 48], SharedArrays::guard) << row.room;
        EXPECT_EQ(arrays.indices[quads * 6], 0xEEEE) << row.room;
        if (!row.normals) {
            EXPECT_EQ(arrays.normals[0], SharedArrays::guard);
        }
    }
}

TEST_F(SharedStreamTest, TheOwnBufferPathWritesTheSameWorldSpaceQuadsAsTheSharedStreams)
{
    SharedArrays arrays(10, true);
    std::int32_t triangles = 0;
    ASSERT_EQ(system.writeSharedStreams(arrays.cursor, triangles), 12);
    // With these arguments the system's own buffer receives world-space positions, so the two
    // paths can be compared value by value without a view matrix.
    system.writeVertexData(system.mainRenderItem(), nullptr, true, false);
    const std::vector<float>& own = system.writtenPositions();
    ASSERT_EQ(own.size(), 3u * 4u * 3u);
    const auto* shared = reinterpret_cast<const float*>(arrays.positions.data());
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_FLOAT_EQ(own[i], shared[i]) << i;
    // The write clears the flag that hasCustomVertexData reports, which keeps unchanged vertices
    // from being sent again.
    EXPECT_FALSE(system.verticesChanged);
}

TEST_F(SharedStreamTest, ACursorNearTheSixteenBitLimitTakesOnlyTheQuadsThatStillFit)
{
    SharedArrays arrays(10, true);
    // Nine vertices are left below the limit. Two quads take 8 and a third would need 12, so the
    // result is 8 vertices and 4 triangles although the arrays have room for 10 quads.
    arrays.cursor.baseVertex = RenderQueue::maxSubBatchVertices - 9;
    std::int32_t triangles = 0;
    EXPECT_EQ(system.writeSharedStreams(arrays.cursor, triangles), 8);
    EXPECT_EQ(triangles, 4);
}

} // namespace

namespace {

TEST_F(EffectsTest, OnlyASystemThatDoesNotIgnoreLightingTakesTheLayersLights)
{
    for (bool ignore : { true, false }) {
        CameraLayer layer;
        auto* light = new Light(LightKind::point);
        // The reach of 1000 takes in the system, which stands at its default position, so distance
        // cannot be the reason for a missing light.
        light->setFadeDistances(0, 1000);
        layer.addLight(light);
        auto* system = new ParticleSystem();
        layer.addChild(system);
        system->setIgnoreLighting(ignore);
        RenderItem* item = system->mainRenderItem();
        // The lights in the item's state are read after this call, since updating the item is what
        // picks them.
        EXPECT_TRUE(system->updateRenderItem(item));
        EXPECT_EQ(item->state.lights[0] != 0, !ignore) << "lighting ignored: " << ignore;
        // The light is taken out of the layer before it is deleted, because the layer lives on to
        // the end of the loop body and must not keep a dangling pointer.
        layer.removeLight(light);
        delete light;
    }
}

} // namespace
