/*
 * Keeps one ground shadow for each living character and fades it in and out. followCharacters
 * creates, updates and releases the shadows; follow writes position, kind, ground height and
 * target visibility into the particle. updateParticle then moves the actual alpha toward that
 * target. A shadow never slides between levels: it fades out, jumps to the new ground and fades in
 * again.
 */
#include "game/world/TerrainShadowSystem.h"

#include "game/world/Block.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr float wantedValue = 1.0f;
constexpr float fullChannel = 255.0f;
// Colours of the shadows as shares of full: inside a block light when faint, outside dark.
constexpr float insideBase = 0.6f;
constexpr float insideSpan = 0.4f;
constexpr float normalBase = 0.4f;
constexpr float normalSpan = 0.6f;

std::uint8_t channel(float share)
{
    // Clamped before the cast, because converting a float outside the range of the integer type is
    // undefined.
    return static_cast<std::uint8_t>(std::clamp(share, 0.0f, 1.0f) * fullChannel);
}

} // namespace

TerrainShadowSystem::TerrainShadowSystem()
{
    className = "TerrainShadowSystem";
    setImage(imageName, imageSize, imageSize);
}

TerrainShadowSystem::~TerrainShadowSystem() = default;

Particle* TerrainShadowSystem::newParticle()
{
    Particle* shadow = ParticleSystem::newParticle();
    shadow->type = normalKind;
    shadow->userValue1 = wantedValue;
    shadow->userValue2 = 0.0f;
    shadow->userValue3 = 1.0f;
    shadow->width = shadowSize;
    shadow->height = shadowSize;
    shadow->scaleX = shadow->scaleY = shadow->scaleZ = 1.0f;
    shadow->rotationX = flatTurn;
    // Starts invisible, so a new shadow fades in.
    shadow->alpha = 0.0f;
    return shadow;
}

// Without release the shadow fades but stays alive for showShadow. With release userValue1 drops
// to 0, after which showShadow ignores it and updateParticle lets it die.
void TerrainShadowSystem::hideShadow(Particle* shadow, bool release)
{
    if (shadow == nullptr) {
        return;
    }
    shadow->userValue3 = 0.0f;
    if (release) {
        shadow->userValue1 = 0.0f;
    }
}

void TerrainShadowSystem::showShadow(Particle* shadow)
{
    if (shadow != nullptr && shadow->userValue1 > 0.0f) {
        shadow->userValue3 = 1.0f;
    }
}

void TerrainShadowSystem::updateParticle(Particle* particle, int index)
{
    ParticleSystem::updateParticle(particle, index);
    Particle& shadow = *particle;
    const float ground = groundHeight(shadow);
    if (std::fabs(shadow.y - ground) > groundTolerance) {
        // The jump waits until the shadow is nearly invisible; until then the target is forced to
        // 0 at the old level.
        if (shadow.alpha < jumpVisibility) {
            shadow.y = ground;
        } else {
            setTargetVisibility(shadow, 0.0f);
        }
    }
    // The exact comparison works because the jump assigns ground itself to y.
    const bool held = shadow.type == insideBlockKind && wanted(shadow) > 0.0f && shadow.y == ground;
    const float goal = held ? insideBlockVisibility : targetVisibility(shadow);
    // Snapping to the goal within one step keeps alpha from swinging around it.
    if (std::fabs(goal - shadow.alpha) < fadeStep) {
        shadow.alpha = goal;
    } else {
        shadow.alpha += goal > shadow.alpha ? fadeStep : -fadeStep;
    }
    // Outside a block, alpha 0.5 gives a share of 0.4 + 0.6 * 0.5 = 0.7.
    const float share = shadow.type == insideBlockKind ? insideBase + insideSpan * (1.0f - shadow.alpha)
                                                        : normalBase + normalSpan * shadow.alpha;
    shadow.red = shadow.green = shadow.blue = channel(share);
    // A hidden shadow that is still wanted stays alive at alpha 0.
    if (shadow.dead == 0 && shadow.alpha <= deadVisibility && !(wanted(shadow) > 0.0f)) {
        shadow.dead = 1;
    }
}

Particle* TerrainShadowSystem::shadowOf(std::int32_t characterId) const
{
    const auto found = followed.find(characterId);
    return found != followed.end() ? found->second.shadow : nullptr;
}

void TerrainShadowSystem::followCharacters(const Terrain& terrain)
{
    std::set<std::int32_t> present;
    for (const ITerrainCharacter* character : terrain.characters) {
        if (character == nullptr || character->isDeadOrDestroyed()) {
            continue;
        }
        const std::int32_t id = character->characterId();
        present.insert(id);
        Followed& entry = followed[id];
        if (entry.shadow == nullptr) {
            entry.shadow = newParticle();
        }
        follow(terrain, *character, entry);
    }
    for (auto it = followed.begin(); it != followed.end();) {
        if (present.count(it->first) == 0) {
            // The particle fades out on its own. Its entry goes at once, so the map keeps no
            // pointer to a dying particle, and a character that returns gets a new shadow.
            hideShadow(it->second.shadow, true);
            it = followed.erase(it);
        } else {
            ++it;
        }
    }
}

void TerrainShadowSystem::follow(const Terrain& terrain, const ITerrainCharacter& character, Followed& entry)
{
    Particle& shadow = *entry.shadow;
    const std::array<float, 3> feet = character.getCharacterPosition();
    shadow.width = shadow.height = character.getShadowSize();
    const std::array<float, 3> centre = character.getCenterPosition();
    const Block* around = terrain.blockAtPosition(centre[0], centre[1], centre[2]);
    shadow.type = around != nullptr && around->isSolid() && around->seeThrough == 0 ? insideBlockKind : normalKind;
    shadow.x = feet[0];
    shadow.z = feet[2];
    shadow.rotationY = character.getHeading();
    const std::int32_t columnX = Terrain::worldToCell(feet[0]);
    const std::int32_t columnZ = Terrain::worldToCell(feet[2]);
    // The search for the ground runs only when the character enters another column.
    if (columnX != entry.columnX || columnZ != entry.columnZ) {
        entry.columnX = columnX;
        entry.columnZ = columnZ;
        const Block* below = terrain.findBlockBelowPosition(feet[0], feet[1], feet[2]);
        const float top = below != nullptr ? below->cornerY + below->height : 0.0f;
        setGroundHeight(shadow, top + groundRaise);
    }
    // Measured from the shadow's present level: feet a quarter of fadeHeight away allow at most
    // 0.75, and a character shown at 0.5 lowers that to 0.5.
    const float apart = std::min(std::fabs(feet[1] - shadow.y) / fadeHeight, 1.0f);
    setTargetVisibility(shadow, std::min(character.getDisplayAlpha(), 1.0f - apart));
}
