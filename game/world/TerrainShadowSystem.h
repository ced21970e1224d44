// TerrainShadowSystem: the soft square shadows the characters cast on the ground below them, all
// particles of one system the terrain holds. A shadow fades out before it jumps to a new ground
// height, fades in again there, and fades away for good once its owner lets go of it. A shadow
// whose owner stands inside a solid block stays at 0.75.
//
// The system follows the terrain's characters itself (`followCharacters`, once a drawn frame):
// one shadow per character id, placed under the character, its ground the top of the first
// block below the character's column. Presentation only: nothing here reads generator B or
// feeds back into the simulation. Threads: the game thread only.
#pragma once

#include "engine/effects/ParticleSystem.h"

#include <cstdint>
#include <map>

class ITerrainCharacter;
class Terrain;

class TerrainShadowSystem : public ParticleSystem {
public:
    static constexpr const char* imageName = "square_shadow";
    // The image's own size in pixels (its region of the start-up atlas).
    static constexpr float imageSize = 64.0f;
    static constexpr std::uint16_t normalKind = 0;
    static constexpr std::uint16_t insideBlockKind = 1;
    static constexpr float shadowSize = 45.0f;
    static constexpr float flatTurn = 90.0f;
    static constexpr float insideBlockVisibility = 0.75f;
    static constexpr float fadeStep = 0.075f;
    static constexpr float jumpVisibility = 0.01f;
    static constexpr float deadVisibility = 0.05f;
    static constexpr float groundTolerance = 1.0f;
    static constexpr float groundRaise = 1.0f;
    static constexpr float fadeHeight = 45.0f;

    TerrainShadowSystem();
    ~TerrainShadowSystem() override;

    // A shadow: kind 0, wanted, on ground 0, target visibility 1, 45 x 45, lying flat, alpha 0.
    Particle* newParticle() override;
    void updateParticle(Particle* particle, int index) override;

    // Target visibility 0; with release the shadow is no longer wanted and dies once faded.
    virtual void hideShadow(Particle* shadow, bool release);
    // Target visibility 1 while wanted.
    virtual void showShadow(Particle* shadow);

    // Places a shadow under every character of the terrain (one per character id), and
    // releases the shadows of characters that are gone.
    void followCharacters(const Terrain& terrain);
    // The shadow of the character id, or none.
    Particle* shadowOf(std::int32_t characterId) const;

    // The shadow's own fields (kept in the particle's user values).
    static float wanted(const Particle& shadow) { return shadow.userValue1; }
    static float groundHeight(const Particle& shadow) { return shadow.userValue2; }
    static float targetVisibility(const Particle& shadow) { return shadow.userValue3; }
    static void setGroundHeight(Particle& shadow, float height) { shadow.userValue2 = height; }
    static void setTargetVisibility(Particle& shadow, float value) { shadow.userValue3 = value; }

private:
    struct Followed {
        Particle* shadow = nullptr;
        std::int32_t columnX = -1;
        std::int32_t columnZ = -1;
    };
    void follow(const Terrain& terrain, const ITerrainCharacter& character, Followed& followed);
    // Ordered by character id: the walk never depends on addresses.
    std::map<std::int32_t, Followed> followed;
};
