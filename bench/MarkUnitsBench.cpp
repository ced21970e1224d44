// The HUD's unit markers: Controls::markUnits over 500 characters of the battle's terrain, every
// one in view and renewed each frame from the marker pool, against the floor of projecting the
// same 500 centre points with Camera::worldToScreen into a reserved vector.
//
// Target: markUnits within 1.5x of the projection baseline, with no allocation in a steady
// frame (the pool reuses its particles).
#include "engine/display/Camera.h"
#include "game/hud/Controls.h"
#include "game/hud/ControlsEffects.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int characterCount = 500;
// Step of the grid in both directions. The 500 characters stand in 20 files of 25, from 200 to 680
// units ahead of the camera and from -200 to 180 to the side.
constexpr float spacing = 20.0f;
constexpr float farAway = 1.0e9f;
constexpr float anyDirection = -1.0f;

// A character that only stands somewhere.
class StandingCharacter : public ITerrainCharacter {
public:
    StandingCharacter(std::int32_t id, float x, float y, float z)
        : identifier(id)
        , position { x, y, z }
    {
    }
    std::int32_t characterId() const override { return identifier; }
    std::int32_t characterTeam() const override { return 1; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { 0.0f, 0.0f, 0.0f }; }
    std::int32_t getAttachedFaceIndex() const override { return 0; }
    std::int32_t movementMode() const override { return 0; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    // The only varying answer besides the id. getCenterPosition(), which the baseline reads, is
    // not overridden here and comes from the interface.
    std::array<float, 3> getCharacterPosition() const override { return position; }

private:
    std::int32_t identifier;
    std::array<float, 3> position;
};

// Both benchmarks build this same scene, so they work on equal positions and an equal camera. The
// terrain's list holds plain pointers to characters that the scene owns.
struct Scene {
    Scene()
    {
        environment = std::make_unique<Environment>();
        environment->adoptTerrain(new Terrain(4, 4, 4));
        controls = std::make_unique<Controls>();
        auto system = std::make_unique<ControlsEffects>(480.0f, 320.0f);
        // The plain pointer is stored first, because release() on the next line empties the
        // unique_ptr as it passes the object to addChild().
        controls->effects = system.get();
        controls->addChild(system.release());
        Camera* camera = environment->getCamera();
        // Updated before its position and view direction are read, since the whole grid is laid
        // out from these two values.
        camera->update();
        const Vector3 eye = camera->getPosition();
        const Vector3 view = camera->getViewDirection();
        for (int i = 0; i < characterCount; ++i) {
            // For i = 137: 137 % 25 = 12 gives 440 ahead, and 137 / 25 = 5 gives -100 to the side.
            // The side offset is added along world x, not across the view.
            const float ahead = 200.0f + spacing * static_cast<float>(i % 25);
            const float side = spacing * static_cast<float>(i / 25) - 200.0f;
            characters.push_back(std::make_unique<StandingCharacter>(
                i, eye.x + view.x * ahead + side, eye.y + view.y * ahead, eye.z + view.z * ahead));
            // The pointer stays valid when the owning vector grows, because only the unique_ptrs
            // move and not the characters.
            environment->terrain->characters.push_back(characters.back().get());
        }
    }
    ~Scene()
    {
        // The list is emptied first, so the terrain holds no pointers to characters while the
        // controls and then the environment are torn down.
        environment->terrain->characters.clear();
        controls.reset();
        environment.reset();
    }

    std::vector<std::unique_ptr<StandingCharacter>> characters;
    std::unique_ptr<Environment> environment;
    std::unique_ptr<Controls> controls;
};

void BM_MarkUnits(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        // Part of the timed frame: the previous iteration's markers are recycled before new ones
        // are asked for.
        scene.controls->recycleMarkers();
        scene.controls->markUnits(-1, false, true, true, anyDirection, farAway);
        benchmark::DoNotOptimize(scene.controls->markers.data());
    }
    state.SetItemsProcessed(state.iterations() * characterCount);
}
BENCHMARK(BM_MarkUnits);

void BM_MarkUnitsBaselineProjection(benchmark::State& state)
{
    Scene scene;
    Camera* camera = scene.environment->getCamera();
    std::vector<std::array<float, 2>> points;
    // Reserved once, and clear() keeps the capacity, so the timed loop fills the 500 points
    // without allocating.
    points.reserve(characterCount);
    for (auto _ : state) {
        points.clear();
        for (const ITerrainCharacter* character : scene.environment->terrain->characters) {
            const std::array<float, 3> centre = character->getCenterPosition();
            points.push_back(camera->worldToScreen(centre[0], centre[1], centre[2], true));
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * characterCount);
}
BENCHMARK(BM_MarkUnitsBaselineProjection);

} // namespace
