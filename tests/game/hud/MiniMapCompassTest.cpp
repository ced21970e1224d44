// The mini-map: its size from the terrain, the map points and colours of the unit dots and
// barracks icons, the half turn for a local barracks in the far half, the reuse of the dots
// (surplus ones made transparent, no new ones until more are needed) and the view marker kept
// on the map.
#include "game/hud/MiniMapCompass.h"

#include "FakeHudCharacter.h"
#include "HudFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/effects/Particle.h"
#include "game/flow/CommanderList.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Only isHero() differs from the base fake, so a test that swaps this type in changes nothing else
// about the unit.
class FakeHero : public FakeHudCharacter {
public:
    using FakeHudCharacter::FakeHudCharacter;
    bool isHero() const override { return true; }
};

class MiniMapCompassTest : public HudFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the terrain is handed to the environment it
        // provides and the map is built after that.
        HudFixture::SetUp();
        // 30 cells along x, 40 along z.
        environment->adoptTerrain(new Terrain(30, 4, 40));
        map = adopt(std::make_unique<MiniMapCompass>());
        gameState().localTeam = 1;
    }
    // Each raw pointer goes before the object it points to: the terrain's unit list before the
    // units, the local commander before the commander, and the commander, which points at the
    // barracks, before the barracks. The base fixture comes last because the environment is still
    // used here.
    void TearDown() override
    {
        environment->terrain->characters.clear();
        characters.clear();
        setLocalCommander(nullptr);
        commander.reset();
        if (barracks != nullptr) {
            barracks->destroyWithBlocks();
            deleteDeferredBlocks();
            barracks.reset();
        }
        HudFixture::TearDown();
    }
    // A unit standing at the world point (the fake takes its centre, one raise above its feet).
    template <class Kind = FakeHudCharacter> void addUnit(std::int32_t team, float x, float z)
    {
        // The id is the number of units so far, so ids run 0, 1, 2 in the order of the calls.
        auto unit = std::make_unique<Kind>(static_cast<std::int32_t>(characters.size()), team,
            std::array<float, 3> { x, FakeHudCharacter::centreRaise, z });
        // The terrain gets only a raw pointer, taken before the move. It stays valid when the
        // vector grows, since only the owning pointers move and not the units.
        environment->terrain->characters.push_back(unit.get());
        characters.push_back(std::move(unit));
    }
    // Walks the particle chain for at most getParticleCount() steps and stops early on null, so a
    // chain shorter than the count gives a short list that fails a size check instead of a crash.
    std::vector<Particle*> dots() const
    {
        std::vector<Particle*> list;
        Particle* p = map->firstParticle();
        for (int i = 0; i < map->getParticleCount() && p != nullptr; ++i, p = p->next)
            list.push_back(p);
        return list;
    }

    // Not owned here: adopt() takes the map over and hands back this pointer.
    MiniMapCompass* map = nullptr;
    std::vector<std::unique_ptr<FakeHudCharacter>> characters;
    std::unique_ptr<Barracks> barracks;
    std::unique_ptr<PlayerCommander> commander;
};

} // namespace

TEST_F(MiniMapCompassTest, TheMapIsTheTerrainInCellsTimesTheScaleAndUnitsAreColouredByTeam)
{
    addUnit(1, 500.0f, 1000.0f);
    addUnit<FakeHero>(2, 100.0f, 200.0f);
    map->update();
    // Two map points per cell: 40 cells along z give a width of 80, and 30 cells along x give a
    // height of 60.
    EXPECT_FLOAT_EQ(map->width, 80.0f);
    EXPECT_FLOAT_EQ(map->height, 60.0f);
    EXPECT_FLOAT_EQ(map->mapBackground.get()->width, 80.0f);
    EXPECT_FLOAT_EQ(map->mapBackground.get()->height, 60.0f);
    const std::vector<Particle*> list = dots();
    ASSERT_EQ(list.size(), 2u);
    // At 50 world units per cell, z 1000 is cell 20 and so map x 40, while x 500 is cell 10 and so
    // map y 20.
    EXPECT_FLOAT_EQ(list[0]->x, 40.0f) << "the map's horizontal axis is the world's z";
    EXPECT_FLOAT_EQ(list[0]->y, 20.0f);
    EXPECT_EQ(list[0]->textureFrame, MiniMapCompass::unitFrame);
    EXPECT_FLOAT_EQ(list[0]->width, 3.0f);
    EXPECT_EQ(list[0]->green, 255);
    EXPECT_EQ(list[0]->red, 0);
    EXPECT_EQ(list[1]->textureFrame, MiniMapCompass::heroFrame);
    EXPECT_FLOAT_EQ(list[1]->width, 8.0f);
    EXPECT_EQ(list[1]->red, 255);
    EXPECT_EQ(list[1]->green, 0);
    EXPECT_FLOAT_EQ(list[1]->alpha, 1.0f);
}

TEST_F(MiniMapCompassTest, SurplusDotsAreHiddenAndReusedWithoutNewOnes)
{
    for (int i = 0; i < 3; ++i)
        addUnit(1, 50.0f * static_cast<float>(i), 50.0f);
    map->update();
    const std::vector<Particle*> first = dots();
    ASSERT_EQ(first.size(), 3u);
    // Only the terrain's list shrinks. The units stay owned by the fixture, so the same three can
    // be listed again below.
    environment->terrain->characters.clear();
    environment->terrain->characters.push_back(characters.front().get());
    map->update();
    const std::vector<Particle*> fewer = dots();
    // The vectors hold pointers, so equality means the same particles in the same order, not just
    // equally many.
    EXPECT_EQ(fewer, first) << "no particle is made or dropped";
    EXPECT_FLOAT_EQ(fewer[0]->alpha, 1.0f);
    EXPECT_FLOAT_EQ(fewer[1]->alpha, 0.0f);
    EXPECT_FLOAT_EQ(fewer[2]->alpha, 0.0f);
    environment->terrain->characters.clear();
    for (auto& unit : characters)
        environment->terrain->characters.push_back(unit.get());
    map->update();
    EXPECT_EQ(dots(), first);
    for (Particle* p : dots())
        EXPECT_FLOAT_EQ(p->alpha, 1.0f);
    addUnit(2, 0.0f, 0.0f);
    map->update();
    EXPECT_EQ(dots().size(), 4u) << "one more is made once more are needed";
}

TEST_F(MiniMapCompassTest, ALocalBarracksInTheFarHalfTurnsTheMap)
{
    barracks = std::make_unique<Barracks>(environment->terrain, 1, 1, 0);
    Block* door = barracks->getDoorBlock();
    ASSERT_NE(door, nullptr);
    commander = std::make_unique<PlayerCommander>(1);
    commander->barracks = barracks.get();
    setLocalCommander(commander.get());
    struct Case {
        std::int16_t cellX;
        float rotation;
        float pivotX;
    };
    for (const Case& c : { Case { 25, 180.0f, 80.0f }, Case { 10, 0.0f, 0.0f } }) {
        // The terrain is 30 cells along x, so its middle is 15: column 25 is in the far half and
        // column 10 in the near one. Both cases use the same map, so the second also proves that a
        // turn is taken back. When turned, the pivot sits at the full width of 80.
        door->gridX = c.cellX;
        map->update();
        EXPECT_FLOAT_EQ(map->rotationZ, c.rotation) << c.cellX;
        EXPECT_FLOAT_EQ(map->pivot.x, c.pivotX) << c.cellX;
    }
}

TEST_F(MiniMapCompassTest, TheViewMarkerStaysOnTheMapAndTurnsWithTheCamera)
{
    Camera* camera = environment->getCamera();
    struct Case {
        float x;
        float z;
        float mapX;
        float mapY;
    };
    // The first and last cases lie outside the terrain on both axes and must be held at the edges:
    // x -900 gives map y 0 and z 5000 gives map x 80, while x 4000 gives 60 and z -30 gives 0. The
    // middle case is inside and is only scaled.
    for (const Case& c : { Case { -900.0f, 5000.0f, 80.0f, 0.0f }, Case { 500.0f, 1000.0f, 40.0f, 20.0f },
             Case { 4000.0f, -30.0f, 0.0f, 60.0f } }) {
        camera->setPosition(c.x, 300.0f, c.z);
        map->update();
        Sprite* marker = map->viewMarker.get();
        ASSERT_NE(marker, nullptr);
        EXPECT_FLOAT_EQ(marker->x, c.mapX);
        EXPECT_FLOAT_EQ(marker->y, c.mapY);
        EXPECT_FLOAT_EQ(marker->rotationZ, camera->getYaw() - 90.0f);
    }
}
