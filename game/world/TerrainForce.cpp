// Area force: damage, hits and knock-back inside a sphere (or a vertical cylinder for
// characters only), and the cosmetic bursts, puffs and dust on the surface under a point.
// The force operations are lockstep simulation: every random number comes from generator B,
// in a fixed count and order per character; the cosmetic ones draw generator A only.
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float shakeMinForce = 0.5f;
constexpr float shakeDistance = 2000.0f;
constexpr int shakeCount = 6;
constexpr float shakeForceScale = 20.0f;
constexpr float shakeMaxIntensity = 12.0f;
constexpr float shakeSeconds = 0.5f;
// A block's amount never falls to 0 at the rim: 1 - distance / radius gains this.
constexpr float rimBonus = 0.1f;
// A structure spreads the running damage over its footprint: at most this many cells take it whole.
constexpr float structureFootprint = 5.0f;
constexpr float degenerateDirection = 0.00001f;
constexpr float horizontalShare = 0.8f;
constexpr float lightJitterLow = 1.0f;
constexpr float lightJitterHigh = 1.2f;
constexpr float lightPushScale = 20.0f;
constexpr float lightPushMax = 20.0f;
constexpr float jitterLow = 0.75f;
constexpr float jitterHigh = 1.0f;
constexpr float pushScale = 30.0f;
constexpr float pushMax = 205.0f;
constexpr float cylinderMaxForce = 3.0f;
constexpr double maxCellReach = 8589934592.0; // 2^33 cells
// Cosmetic.
constexpr std::int32_t dustKind = 4;
constexpr std::int32_t splashKind = 24;
constexpr std::int32_t untinted = 255;
constexpr std::int32_t dustGrey = 136;
constexpr std::int32_t puffCount = 5;
constexpr float dustSize = 50.0f;
constexpr float splashMinSize = 100.0f;
constexpr float splashMaxSize = 160.0f;
constexpr float surfaceRaise = 1.0f;
constexpr float burstRaise = 5.0f;
constexpr float burstLightProbe = 15.0f;
constexpr float smallBurstScale = 0.4f;
constexpr std::int32_t burstPixels = 20;
constexpr float burstSpread = 15.0f;
constexpr float debrisSize = 16.0f;
constexpr float debrisTintLow = 0.9f;
constexpr float debrisTintHigh = 1.1f;
constexpr std::uint8_t plainMaterial = 7;

// The direction from the centre to the character; a degenerate one (too short, or straight up
// or down) gets a random horizontal part, dx drawn first, then dz.
std::array<float, 3> directionFrom(const std::array<float, 3>& from, const std::array<float, 3>& centre)
{
    std::array<float, 3> d { from[0] - centre[0], from[1] - centre[1], from[2] - centre[2] };
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length <= degenerateDirection
        || (std::fabs(d[0]) <= degenerateDirection && std::fabs(d[2]) <= degenerateDirection)) {
        d[0] = syncedRandomFloat(-1.0f, 1.0f);
        d[2] = syncedRandomFloat(-1.0f, 1.0f);
    }
    return d;
}

float horizontalFactor(const std::array<float, 3>& d)
{
    const float h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    return h == 0.0f ? 1.0f : 1.0f / h;
}

bool usable(float radius) { return std::isfinite(radius) && radius > 0.0f; }

// The colour of a burst on a top face of the material.
std::array<float, 3> materialColour(const Block& block, std::uint8_t material)
{
    switch (material) {
    case 0:
        if (block.liquid != 0) {
            return { 82, 115, 120 };
        }
        break;
    case 4:
        return { 211, 190, 144 };
    case 5:
        return { 137, 125, 83 };
    case 8:
        return { 255, 255, 255 };
    default:
        break;
    }
    return { 73, 51, 38 };
}
} // namespace

void Terrain::applyForceToArea(std::int32_t team, bool hitsTerrainBlocks, bool lightKnockBack, GameWeapon* weapon,
    float x, float y, float z, float radius, float force, float damage)
{
    lockstepLog(formatString(">> apply force to area: %f, %f, %f ... rad = %f, force = %f, dmg = %f",
        static_cast<double>(x), static_cast<double>(y), static_cast<double>(z), static_cast<double>(radius),
        static_cast<double>(force), static_cast<double>(damage)));
    // The amounts divide by the radius, and a non-finite centre or amount would spread NaN.
    if (!usable(radius) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(force)
        || !std::isfinite(damage)) {
        return;
    }
    if (force > shakeMinForce) {
        Layer3D* layer = worldLayer3D();
        if (Camera* camera = layer != nullptr ? layer->getCamera() : nullptr) {
            const Vector3 eye = camera->getPosition();
            const float d = std::sqrt((eye.x - x) * (eye.x - x) + (eye.y - y) * (eye.y - y) + (eye.z - z) * (eye.z - z));
            if (d < shakeDistance) {
                camera->shake(shakeCount, std::min(force * shakeForceScale * (1.0f - d / shakeDistance), shakeMaxIntensity),
                    shakeSeconds);
            }
        }
    }
    const float radiusSquared = radius * radius;
    float running = damage;
    if (weapon == nullptr || weapon->flags[WEAPON_HITS_BLOCKS_FLAG] != 0) {
        const std::int64_t cx = truncateToInt(x * inverseCellSizeDefault);
        const std::int64_t cy = truncateToInt(y * inverseCellSizeDefault);
        const std::int64_t cz = truncateToInt(z * inverseCellSizeDefault);
        // Centre cells saturate at the int32 range, so a reach beyond twice that already covers
        // every cell any centre can see: capping it there changes no visited cell, only keeps
        // the conversion defined.
        const std::int64_t r = static_cast<std::int64_t>(
            std::min(std::ceil(static_cast<double>(radius) * inverseCellSizeDefault), maxCellReach));
        // The loops run from c - r to c + r - 1, clipped to the grid: the same cells, bounded time.
        const std::int64_t x0 = std::max<std::int64_t>(cx - r, 0);
        const std::int64_t x1 = std::min<std::int64_t>(cx + r - 1, gridWidth() - 1);
        const std::int64_t z0 = std::max<std::int64_t>(cz - r, 0);
        const std::int64_t z1 = std::min<std::int64_t>(cz + r - 1, gridDepth() - 1);
        const std::int64_t yTop = std::min<std::int64_t>(cy + r - 1, gridHeight() - 1);
        const std::int64_t yBottom = std::max<std::int64_t>(cy - r, 0);
        for (std::int64_t bx = x0; bx <= x1; ++bx) {
            for (std::int64_t bz = z0; bz <= z1; ++bz) {
                for (std::int64_t by = yTop; by >= yBottom; --by) {
                    Block* block
                        = blockAt(static_cast<std::int32_t>(bx), static_cast<std::int32_t>(by), static_cast<std::int32_t>(bz));
                    if (block == nullptr || block->shared != 0) {
                        continue;
                    }
                    const float ex = block->centreX - x;
                    const float ey = block->centreY - y;
                    const float ez = block->centreZ - z;
                    const float squared = ex * ex + ey * ey + ez * ez;
                    // A distance too large for a float (a huge radius) would make the amount NaN.
                    if (!std::isfinite(squared) || squared > radiusSquared) {
                        continue;
                    }
                    if (block->typeCode == BlockType::rareMineralDeposit || block->liquid != 0) {
                        continue;
                    }
                    if (block->kind == BlockKind::terrain && !hitsTerrainBlocks) {
                        continue;
                    }
                    if (static_cast<std::int32_t>(block->team) == team) {
                        continue;
                    }
                    if (const BlockStructure* structure = block->structure) {
                        // Stays cut for every later block and for the characters.
                        running *= std::min(structureFootprint / (structure->size[0] * structure->size[2]), 1.0f);
                    }
                    const float amount = std::min(1.0f - std::sqrt(squared) / radius + rimBonus, 1.0f) * running;
                    if (weapon != nullptr) {
                        block->takeHit(weapon, amount, -1.0f, -1.0f, -1.0f);
                    } else {
                        block->takeDamage(amount, -1, 0.0f);
                    }
                }
            }
        }
    }
    const std::array<float, 3> centre { x, y, z };
    // A copy: a hit may kill a character and take it off the list.
    const std::vector<ITerrainCharacter*> present = characters;
    for (ITerrainCharacter* c : present) {
        if (!isStillPresent(c) || c->characterTeam() == team || c->isInvulnerable()) {
            continue;
        }
        const std::array<float, 3> at = c->getCenterPosition();
        const float s = (at[0] - x) * (at[0] - x) + (at[1] - y) * (at[1] - y) + (at[2] - z) * (at[2] - z);
        // A character at a non-finite position, or too far for a float, is out of range too.
        if (!std::isfinite(s) || !(s <= radiusSquared)) {
            continue;
        }
        const std::array<float, 3> d = directionFrom(at, centre);
        const float f = 1.0f - std::sqrt(s) / radius;
        const float g = std::min(f + rimBonus, 1.0f);
        c->takeWeaponHit(weapon, g * running, d[0], d[1], d[2]);
        const float factor = horizontalFactor(d);
        const float ux = d[0] * factor * horizontalShare;
        const float uz = d[2] * factor * horizontalShare;
        // Exactly one knock-back draw per character that got here, pushed or not.
        if (lightKnockBack) {
            const float j = syncedRandomFloat(lightJitterLow, lightJitterHigh);
            if (force > 0.0f && isStillPresent(c)) {
                const float k = std::min(std::min(force, 1.0f) * f * lightPushScale, lightPushMax);
                c->knockBack(true, k * ux * horizontalShare, j * k, k * uz * horizontalShare);
            }
        } else {
            const float j = syncedRandomFloat(jitterLow, jitterHigh);
            const float w = c->getWeight();
            if (force > 0.0f && w < 1.0f && isStillPresent(c)) {
                const float k = std::min(g * force * (1.0f - w) * pushScale, pushMax);
                c->knockBack(true, ux * k, j * k, uz * k);
            }
        }
    }
}

void Terrain::applyForceToCharacters(
    std::int32_t team, GameWeapon* weapon, float x, float y, float z, float radius, float force, float damage)
{
    if (!usable(radius) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(force)
        || !std::isfinite(damage)) {
        return;
    }
    const float radiusSquared = radius * radius;
    const std::array<float, 3> centre { x, y, z };
    const std::vector<ITerrainCharacter*> present = characters;
    for (ITerrainCharacter* c : present) {
        if (!isStillPresent(c) || c->characterTeam() == team) {
            continue;
        }
        const std::array<float, 3> ground = c->getCharacterPosition();
        const float hs = (ground[0] - x) * (ground[0] - x) + (ground[2] - z) * (ground[2] - z);
        if (!std::isfinite(hs) || !(hs <= radiusSquared)) {
            continue;
        }
        const std::array<float, 3> d = directionFrom(c->getCenterPosition(), centre);
        const float f = 1.0f - std::sqrt(hs) / radius;
        c->takeWeaponHit(weapon, f * damage, d[0], d[1], d[2]);
        const float factor = horizontalFactor(d);
        const float j = syncedRandomFloat(jitterLow, jitterHigh);
        const float m = std::min(force, cylinderMaxForce);
        const float w = c->getWeight();
        if (m > 0.0f && w < 1.0f && isStillPresent(c)) {
            const float b = (1.0f - w) * m * f;
            c->knockBack(true, d[0] * factor * horizontalShare * b * pushScale, j * b * pushScale,
                d[2] * factor * horizontalShare * b * pushScale);
        }
    }
}

void Terrain::showGroundBurst(std::int32_t /*variant*/, bool showDebris, float x, float y, float z, float scale)
{
    // Cosmetic: generator A only. The effect variant changes nothing of the look here.
    const Block* block = findBlockBelowPosition(x, y, z);
    if (block == nullptr) {
        return;
    }
    const BlockFace& top = block->getFaces()[FaceIndex::top];
    const float surface = block->cornerY + block->height;
    const float light = std::min(getPositionLight(block->centreX, surface + burstLightProbe, block->centreZ) + 0.1f, 1.0f);
    const bool plain = block->kind != BlockKind::terrain || top.tile == plainMaterial;
    const std::array<float, 3> base = plain ? std::array<float, 3> { 182, 179, 178 } : materialColour(*block, top.tile);
    const float size = plain ? smallBurstScale : scale;
    auto channel = [light](float value, std::uint8_t face) {
        return static_cast<std::int32_t>(std::min(value * static_cast<float>(face) / 255.0f * light, 255.0f));
    };
    const std::int32_t r = channel(base[0], top.red);
    const std::int32_t g = channel(base[1], top.green);
    const std::int32_t b = channel(base[2], top.blue);
    WorldHooks& hooks = worldHooks();
    if (hooks.spawnBurst) {
        hooks.spawnBurst(dustKind, burstPixels, r, g, b, size, x, surface + burstRaise, z, size * burstSpread);
    }
    if (!plain && showDebris) {
        const float tint = randomFloat(debrisTintLow, debrisTintHigh);
        auto tinted = [tint](std::int32_t value) {
            return std::min(static_cast<std::int32_t>(static_cast<float>(value) * tint), 255);
        };
        if (hooks.spawnBurst) {
            hooks.spawnBurst(dustKind, burstPixels, tinted(r), tinted(g), tinted(b), scale * debrisSize, x,
                surface + burstRaise, z, scale * burstRaise);
        }
    }
}

void Terrain::showImpactPuff(float px, float py, float pz, float scale)
{
    const Block* block = findBlockBelowPosition(px, py, pz);
    if (block == nullptr) {
        return;
    }
    WorldHooks& hooks = worldHooks();
    if (block->liquid != 0) {
        const float size = scale * randomFloat(splashMinSize, splashMaxSize);
        if (hooks.spawnParticle) {
            hooks.spawnParticle(splashKind, untinted, untinted, untinted, size, px,
                block->cornerY + block->height + surfaceRaise, pz);
        }
        return;
    }
    if (hooks.spawnBurst) {
        hooks.spawnBurst(dustKind, puffCount, dustGrey, dustGrey, dustGrey, scale * dustSize, px, py, pz, 0.0f);
    }
}

void Terrain::showImpactDust(float px, float py, float pz, float scale)
{
    const Block* block = findBlockBelowPosition(px, py, pz);
    if (block == nullptr) {
        return;
    }
    WorldHooks& hooks = worldHooks();
    if (block->liquid != 0) {
        const float size = scale * randomFloat(splashMinSize, splashMaxSize);
        if (hooks.spawnParticle) {
            hooks.spawnParticle(splashKind, untinted, untinted, untinted, size, px,
                block->cornerY + block->height + surfaceRaise, pz);
        }
        return;
    }
    // The drift: three draws of generator A, x, y, z. The particle hook takes no velocity yet,
    // so the particle starts where the drift would; the draws keep generator A's sequence.
    [[maybe_unused]] const std::array<float, 3> drift { randomFloat(-1.0f, 1.0f) * scale,
        randomFloat(-1.0f, 1.0f) * scale, randomFloat(-1.0f, 1.0f) * scale };
    if (hooks.spawnParticle) {
        hooks.spawnParticle(dustKind, dustGrey, dustGrey, dustGrey, scale * dustSize, px, py, pz);
    }
}
