/*
 * Carries a block through its life: construction and init, damage and healing, destruction,
 * removal from the terrain and deletion. A weapon hit goes from takeHit through the struck face's
 * armour to takeDamage, which sends it to the structure's shared pool or to the block's own hit
 * points. destroy informs the hooks and the structure, shows the effect and hands the block to the
 * terrain. remove cuts the block's links and either deletes it or queues it on the process-wide
 * list that deleteDeferredBlocks empties. Position, colour and model calls keep the stored fields,
 * the faces and the displayed model in step.
 */
#include "game/world/Block.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Box.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/effects/Effect.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/data/Levelable.h"
#include "game/data/LockstepLog.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockPower.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Never destroyed: blocks still queued when the process ends stay owned by the queue rather
// than leaking with a destroyed list (no turn deletes them after the last one).
std::vector<Block*>& deferredList()
{
    static auto* list = new std::vector<Block*>();
    return *list;
}

bool& suppressDestroyEffectsFlag()
{
    static bool flag = false;
    return flag;
}

// The hit flash: a box a little larger than the cell, faded out after a short hold.
constexpr float hitFlashSize = 51.0f;
constexpr float hitFlashFullDamage = 100.0f;
constexpr float hitFlashBaseAlpha = 0.1f;
constexpr float hitFlashAlphaRange = 0.6f;
constexpr float hitFlashBaseSeconds = 0.1f;
constexpr float hitFlashSecondsRange = 0.3f;
constexpr float hitFlashHoldSeconds = 0.1f;
constexpr int pivotCentred = 6;

// The destruction effect.
constexpr std::int32_t debrisKind = 2;
constexpr std::int32_t debrisRed = 59;
constexpr std::int32_t debrisGreen = 49;
constexpr std::int32_t debrisBlue = 34;
constexpr float lowDetailChance = 0.3f;
constexpr float lowDetailMinSize = 40.0f;
constexpr float lowDetailMaxSize = 90.0f;
constexpr std::int32_t debrisCount = 12;
constexpr float debrisSize = 25.0f;
constexpr float debrisSpread = 15.0f;
constexpr std::int32_t explosionKind = 0;
constexpr float explosionScale = 0.5f;
constexpr const char* explosionSound = "explosion_medium.wav";
constexpr std::int32_t sparkCount = 25;
constexpr std::int32_t sparkRed = 255;
constexpr std::int32_t sparkGreen = 204;
constexpr std::int32_t sparkBlue = 51;
constexpr float sparkSpeed = 0.6f;
constexpr float sparkSpread = 2.0f;
constexpr float sparkSize = 3.0f;

// Experience for a destroyed block: the catalogue level times these, halved without the
// weapon's full-experience flag.
constexpr float activeBlockExperience = 25.0f;
constexpr float plainBlockExperience = 5.0f;
constexpr float halfExperience = 0.5f;

// The impact puff of a placed block, raised above the block's floor.
constexpr float impactPuffRaise = 10.0f;

} // namespace

// A serial number is drawn only with a terrain, so a throw-away instance does not advance the
// counter that peers must keep equal. The type code is cut to one byte; the named codes, up to
// 145, fit. The faces stand in FaceIndex order because getFace and setFaceTiles use those values
// as array indices, and each face is given a pointer back to this block.
Block::Block(Terrain* owner, std::int32_t typeCode_)
    : terrain(owner)
    , id(owner != nullptr ? nextSerialNumber() : -1)
    , typeCode(static_cast<std::uint8_t>(typeCode_))
    , faces { BlockFace(this, FaceIndex::top), BlockFace(this, FaceIndex::bottom), BlockFace(this, FaceIndex::minusX),
        BlockFace(this, FaceIndex::plusX), BlockFace(this, FaceIndex::minusZ), BlockFace(this, FaceIndex::plusZ) }
{
}

Block::~Block()
{
    if (power != nullptr) {
        power->block = nullptr;
        power.reset();
    }
    // The built count is taken back here and not in remove, so a block waiting on the deferred
    // list still counts until it is deleted. The call uses the player the block has by now.
    removeBuiltCount(typeCode, player);
    // The structure holds its members weakly: this entry reads null from now on.
    structure = nullptr;
    if (kindObject != nullptr) {
        kindObject->destroy(true);
        kindObject = nullptr;
    }
    if (contents != nullptr) {
        contents->destroy(true);
        contents = nullptr;
    }
    // While the game screen is shown the flash goes with its block; otherwise the terrain,
    // whose child it is, takes it down.
    if (worldGameScreenShown()) {
        if (DisplayObject* flash = hitFlash.get()) {
            // The fade works on the flash's alpha through a pointer, so it is stopped before the
            // flash is destroyed.
            stopAnimationsOf(flash, true);
            if (flash->getParent() != nullptr) {
                flash->getParent()->destroyChild(flash);
            } else {
                flash->destroy(true);
            }
        }
    }
    hitFlash.reset();
    releaseModel();
    // Delayed calls aimed at this block would otherwise run on freed memory.
    cancelDelayedCallsTo(this, -1, true);
}

// ---- Hit points ------------------------------------------------------------------------------

bool Block::takeDamage(float damage, std::int32_t damageType, float piercing)
{
    if (shared != 0) {
        return false;
    }
    if (terrain != nullptr && !terrain->neutralBlocksDamageable && team == 0) {
        return false;
    }
    const float hpBefore = hp;
    bool result = false;
    float loggedDamage = damage;
    float shownDamage = 0.0f;
    // With a shared pool the block works out the final damage itself and the structure takes it
    // without piercing. For example, damage 10 with multiplier 0.5 (if that is not below the
    // minimum) and offset -2 gives 3. An offset of -5 gives 0, and the call ends with no log line
    // and no flash.
    if (structure != nullptr && structure->sharedHitPoints != 0) {
        const float d = std::max(std::max(damageMultiplier, minimumDamageMultiplier) * damage + damageOffset, 0.0f);
        if (d == 0.0f) {
            return false;
        }
        result = structure->takeDamage(damageType, d, 0.0f);
        loggedDamage = d;
        shownDamage = damage;
    } else {
        result = BlockDestructable::takeDamage(damage, damageType, piercing);
        // The flash follows the hit points really lost, so a hit that the base class absorbs
        // completely shows nothing.
        shownDamage = hpBefore - hp;
    }
    // Before anything visual: peers compare this line turn by turn.
    lockstepLog(formatString(">> %d: take %f damage (type = %d, piercing = %f) -- srands = %d, checksum = %d", id,
        static_cast<double>(loggedDamage), damageType, static_cast<double>(piercing), syncedRandomCount(),
        worldChecksum()));

    // The hit flash is presentation only: it draws nothing and changes nothing simulated.
    Layer3D* layer = worldLayer3D();
    Camera* camera = layer != nullptr ? layer->getCamera() : nullptr;
    // The terrain and the dead flag are tested after the damage because a killing hit can run
    // destroy, which takes the block out of its terrain. A new flash would then have no parent.
    if (terrain != nullptr && !dead && shownDamage > 0.0f && camera != nullptr
        && camera->isPointInView(centreX, centreY, centreZ)) {
        DisplayObject* flash = hitFlash.get();
        if (flash == nullptr) {
            auto* box = new Box("", 0, false, hitFlashSize, hitFlashSize, hitFlashSize, 1.0f, 1.0f, 1.0f);
            box->setIgnoreLighting(true);
            box->alignPivot(pivotCentred, pivotCentred, pivotCentred);
            terrain->addChild(box);
            hitFlash.set(box);
            flash = box;
        }
        // A flash still known from an earlier hit is used again, so its place and turn are set on
        // each hit; the block or its model may have moved since.
        flash->setPosition(centreX, centreY, centreZ);
        if (TerrainModel* shown = model.get()) {
            flash->setRotation(flash->rotationX, shown->rotationY, flash->rotationZ);
        }
        // Strength grows with the damage up to 100. A loss of 50 gives f = 0.5, so the fade lasts
        // 0.1 + 0.15 = 0.25 seconds and starts at alpha 0.1 + 0.3 = 0.4. A loss of 100 or more
        // gives 0.4 seconds and alpha 0.7.
        const float f = std::min(shownDamage / hitFlashFullDamage, 1.0f);
        Animation* fade = AnimatorObject::animateAlphaFromTo(defaultAnimator(), flash, 0, &flash->alpha, 0,
            hitFlashBaseSeconds + std::min(f * hitFlashSecondsRange, hitFlashSecondsRange),
            hitFlashBaseAlpha + std::min(f * hitFlashAlphaRange, hitFlashAlphaRange), 0.0f, hitFlashHoldSeconds);
        if (fade != nullptr) {
            fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Block::onHitFlashFaded));
        }
    }
    return result;
}

void Block::onHitFlashFaded(Event* /*event*/)
{
    clearHitFlash();
}

void Block::clearHitFlash()
{
    // Only the link is dropped here; the next visible hit then makes a new box.
    hitFlash.reset();
}

DisplayObject* Block::getHitFlash() const
{
    return hitFlash.get();
}

bool Block::takeHit(GameWeapon* weapon, float damage, float sourceX, float sourceY, float sourceZ)
{
    if (shared != 0) {
        return false;
    }
    if (terrain != nullptr && !terrain->neutralBlocksDamageable && team == 0) {
        return false;
    }
    // The struck face's add-on armours the hit; a face without one leaves it as it is.
    const std::int32_t struck = faceHitFrom(sourceX, sourceY, sourceZ);
    if (const BlockFace* face = getFace(struck)) {
        if (const BlockFaceAddOn* armour = face->getAddOn()) {
            damage = armour->armouredDamage(damage);
        }
    }
    if (weapon != nullptr) {
        // The bonus is applied to what the armour let through, so the order matters once armour
        // takes off a fixed amount. For example, 60 left after armour with a bonus of 0.5 becomes
        // 90.
        damage = damage + damage * weapon->blockDamageBonus;
    }
    // A killed block leaves its terrain at once; the hit's terrain is the one it had.
    Terrain* hitTerrain = terrain;
    const bool result = damage > 0.0f ? takeDamage(damage, typeCode, 0.0f) : false;
    if (dead && hitTerrain != nullptr && weapon != nullptr) {
        const std::int32_t attackerPlayer = weapon->ints[WEAPON_OWNER_PLAYER_INT];
        // Experience depends on this hook: when it is unset or answers false, the kill earns none.
        if (worldHooks().countBlockDestroyed && worldHooks().countBlockDestroyed(attackerPlayer)) {
            const std::int32_t unitId = weapon->ints[WEAPON_ATTACKER_ID_INT];
            ITerrainCharacter* unit = unitId >= 0 ? hitTerrain->findCharacterById(unitId) : nullptr;
            const BuildableObject* entry = getBuildableObject(typeCode);
            // A type without a catalogue entry is worth no experience.
            if (unit != nullptr && unit->levelable() != nullptr && entry != nullptr) {
                // For example, a block of required level 4 is worth 4 * 25 * 0.5 = 50 when active
                // and 4 * 5 * 0.5 = 10 when plain; with the full-experience flag these are 100 and
                // 20.
                const float perLevel = active != 0 ? activeBlockExperience : plainBlockExperience;
                const float share = weapon->flags[WEAPON_FULL_EXPERIENCE_FLAG] != 0 ? 1.0f : halfExperience;
                unit->levelable()->addExperience(static_cast<float>(entry->requiredLevel) * perLevel * share);
            }
        }
    }
    return result;
}

// Picks the axis on which the source cell lies farthest from the block, and the sign on that axis
// picks the face. Offsets of 2, 1 and -3 on x, y and z give minusZ; 2, 0 and -2 tie and give
// plusX. A source in the block's own cell has three zero offsets and also gives plusX.
std::int32_t Block::faceHitFrom(float sourceX, float sourceY, float sourceZ) const
{
    // Written as a negated comparison so that NaN also counts as no source.
    if (!(sourceX >= 0.0f)) {
        return -1;
    }
    // The subtraction is done in 64 bits because a cell number near the 32-bit limits could
    // overflow when the grid position is taken off or the sign is turned.
    const std::int64_t dx = std::int64_t { Terrain::truncateToInt(sourceX) } - gridX;
    const std::int64_t dy = std::int64_t { Terrain::truncateToInt(sourceY) } - gridY;
    const std::int64_t dz = std::int64_t { Terrain::truncateToInt(sourceZ) } - gridZ;
    const std::int64_t ax = dx < 0 ? -dx : dx;
    const std::int64_t ay = dy < 0 ? -dy : dy;
    const std::int64_t az = dz < 0 ? -dz : dz;
    if (ax >= az && ax >= ay) {
        return dx >= 0 ? FaceIndex::plusX : FaceIndex::minusX;
    }
    if (az >= ax && az >= ay) {
        return dz >= 0 ? FaceIndex::plusZ : FaceIndex::minusZ;
    }
    return dy >= 0 ? FaceIndex::top : FaceIndex::bottom;
}

void Block::heal(float amount)
{
    // With a shared pool the healing goes to the structure, matching where takeDamage takes it
    // from; the block's own hit points are not changed by this method.
    if (structure != nullptr && structure->sharedHitPoints != 0) {
        structure->heal(amount);
        return;
    }
    BlockDestructable::heal(amount);
}

void Block::destroy()
{
    // The dead test makes a repeated call do nothing, so the losses below are not counted twice.
    if (dead || shared != 0) {
        return;
    }
    if (worldHooks().fireScenarioTrigger) {
        worldHooks().fireScenarioTrigger(SCENARIO_TRIGGER_BLOCK_DESTROYED, static_cast<float>(id), 0.0f, 0.0f);
    }
    if (structure != nullptr) {
        if (structure->sharedHitPoints != 0) {
            // Blocks with a shared pool fall together: while the structure is alive, the call is
            // turned into the structure's death and this block is not taken out here. Once the
            // structure is no longer alive, a call passes on and destroys the block itself.
            if (structure->isAlive()) {
                structure->die();
                return;
            }
        } else {
            structure->removeBlock(this);
        }
    }
    BlockDestructable::destroy();
    if (worldHooks().countBlockLost) {
        worldHooks().countBlockLost(player);
    }
    // This is asked before the terrain lets the block go, because remove clears the shape and a
    // missing shape counts as visible.
    if (shape == nullptr || !shape->isCulled()) {
        showDestroyEffect();
    }
    if (terrain != nullptr) {
        terrain->removeBlock(this);
    }
}

void Block::showDestroyEffect()
{
    // Cosmetic: generator A only, never generator B.
    if (liquid != 0 || suppressDestroyEffects()) {
        return;
    }
    WorldHooks& hooks = worldHooks();
    // Low detail replaces the burst of 12 pieces with a single particle, shown for about three
    // blocks in ten, with a random size between 40 and 90.
    if (lowDetailEffects()) {
        if (randomChance(lowDetailChance)) {
            const float size = randomFloat(lowDetailMinSize, lowDetailMaxSize);
            if (hooks.spawnParticle) {
                hooks.spawnParticle(debrisKind, debrisRed, debrisGreen, debrisBlue, size, centreX, centreY, centreZ);
            }
        }
        return;
    }
    if (hooks.spawnBurst) {
        hooks.spawnBurst(debrisKind, debrisCount, debrisRed, debrisGreen, debrisBlue, debrisSize, centreX, centreY,
            centreZ, debrisSpread);
    }
}

// ---- Terrain membership ------------------------------------------------------------------------

void Block::init()
{
    // The owner must be set before this runs: a block with player -1 is neither counted nor
    // offered for repair.
    if (player >= 0) {
        addBuiltCount(typeCode, player);
        addAction(BlockActionType::repair, "");
    }
}

void Block::remove(bool deferred)
{
    // A second deferred removal is ignored. Otherwise the block would stand twice on the list and
    // be deleted twice.
    if (removed != 0 && deferred) {
        return;
    }
    if (deferred) {
        deferredList().push_back(this);
    }
    removed = 1;
    releaseModel();
    // Add-ons are detached first, while the faces still know their block and the block still has
    // its terrain.
    for (BlockFace& face : faces) {
        face.detachAddOn();
    }
    terrain = nullptr;
    shape = nullptr;
    for (BlockFace& face : faces) {
        face.block = nullptr;
    }
    if (!deferred) {
        std::vector<Block*>& list = deferredList();
        // A block first queued and then removed at once must leave the list before it is deleted,
        // or the end of the turn would delete it again.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // The world owned the block; it ends here.
        delete this;
    }
}

void Block::removeFromTerrain()
{
    if (removed == 0 && terrain != nullptr) {
        terrain->removeBlock(this);
    }
}

void Block::onAddedToTerrain()
{
    if (hasPowerEffect()) {
        propagatePower();
    }
}

void Block::onRemovedFromTerrain()
{
    // The block still has its terrain here: the recomputation counts it as gone already.
    if (hasPowerEffect()) {
        // Passing the block leaves it out of the recomputation, since it is still linked to its
        // terrain at this point.
        propagatePower(this);
    }
}

void Block::onPlaced()
{
    if (hasPowerEffect()) {
        propagatePower();
    }
    // The puff needs something underneath, so a block placed over an empty cell raises none. A
    // falling block raises none either, because getNeighbourDown returns null for it.
    if (terrain != nullptr && getNeighbourDown() != nullptr && liquid == 0) {
        terrain->showImpactPuff(centreX, cornerY + impactPuffRaise, centreZ, 1.0f);
    }
}

// Only joins or leaves. Passing a second structure while the block has one does nothing, so a move
// between structures takes a call with null first. The field itself is not written here; addBlock
// and removeBlock are called for the change.
void Block::setStructure(BlockStructure* newStructure)
{
    if (shared != 0) {
        return;
    }
    if (newStructure != nullptr && structure == nullptr) {
        newStructure->addBlock(this);
    } else if (newStructure == nullptr && structure != nullptr) {
        structure->removeBlock(this);
    }
}

// ---- Shape and faces ---------------------------------------------------------------------------

void Block::setShape(TerrainShape* newShape)
{
    if (newShape == shape) {
        return;
    }
    if (shape != nullptr) {
        // The old quads go while the block still names the old shape. The new shape's quads are
        // not built here; that takes a later buildFaces or updateFace.
        clearFaces();
    }
    shape = newShape;
}

void Block::detachFaces(bool clear)
{
    if (clear) {
        clearFaces();
    }
    for (BlockFace& face : faces) {
        face.unlinkAll();
    }
}

void Block::buildFaces()
{
    // A model or a shared block stands in for the quads, so none are built.
    if (facesVisible == 0 || shared != 0) {
        return;
    }
    for (BlockFace& face : faces) {
        face.buildQuad();
    }
}

void Block::clearFaces()
{
    for (BlockFace& face : faces) {
        face.clearQuad();
    }
}

void Block::updateFace(std::int32_t index, bool build)
{
    if (facesVisible == 0 || shared != 0) {
        return;
    }
    BlockFace* face = getFace(index);
    if (face == nullptr) {
        return;
    }
    if (build) {
        face->buildQuad();
    } else {
        face->clearQuad();
    }
}

void Block::clearFace(std::int32_t index)
{
    // Unlike updateFace, this clears without asking facesVisible, so a quad built before a model
    // took over can still be removed.
    if (BlockFace* face = getFace(index)) {
        face->clearQuad();
    }
}

BlockFace* Block::getFace(std::int32_t index)
{
    // Callers rely on null for a bad index: takeHit passes the -1 of faceHitFrom straight in.
    if (index < 0 || index >= FaceIndex::count) {
        return nullptr;
    }
    return &faces[static_cast<std::size_t>(index)];
}

void Block::setLiquidLevel(float level)
{
    if (terrain == nullptr) {
        return;
    }
    // The level is stored before the terrain updates the faces around the cell, so that quads
    // built from then on can use the new height.
    height = level;
    clearFaces();
    terrain->updateFacesAround(gridX, gridY, gridZ);
}

// ---- Position ----------------------------------------------------------------------------------

std::array<float, 3> Block::getPosition() const
{
    return { static_cast<float>(gridX), static_cast<float>(gridY), static_cast<float>(gridZ) };
}

void Block::setGridPosition(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (falling != 0) {
        return;
    }
    // The target cell is turned into a distance from the present corner, so that moveBy updates
    // everything that depends on the position. With cornerX at 100, cell 3 gives 3 * 50 - 100 =
    // 50.
    moveBy(static_cast<float>(x) * cellSize - cornerX, static_cast<float>(y) * cellSize - cornerY,
        static_cast<float>(z) * cellSize - cornerZ);
}

// Corner, centre, cell and model change together here. The terrain is not told, so its own record
// of which block fills a cell is not updated by this method.
void Block::moveBy(float dx, float dy, float dz)
{
    cornerX += dx;
    cornerY += dy;
    cornerZ += dz;
    centreX = cornerX + halfCell;
    centreY = cornerY + halfCell;
    centreZ = cornerZ + halfCell;
    // The cell is computed again from the corner and limited to 16 bits. Without the clamp, cell
    // 40000 would wrap to -25536; with it, 32767 is stored.
    gridX = static_cast<std::int16_t>(std::clamp(Terrain::worldToCell(cornerX), -32768, 32767));
    gridY = static_cast<std::int16_t>(std::clamp(Terrain::worldToCell(cornerY), -32768, 32767));
    gridZ = static_cast<std::int16_t>(std::clamp(Terrain::worldToCell(cornerZ), -32768, 32767));
    if (TerrainModel* shown = model.get()) {
        shown->moveBy(dx, dy, dz);
        shown->updateLightLevel();
    }
}

Block* Block::getNeighbourUp() const
{
    // This lookup has no falling test, so it also answers for a falling block, from the cell above
    // its current grid position; the other five return null then.
    if (terrain == nullptr || shared != 0) {
        return nullptr;
    }
    return terrain->blockAt(gridX, gridY + 1, gridZ);
}

Block* Block::getNeighbourDown() const
{
    if (terrain == nullptr || shared != 0 || falling != 0) {
        return nullptr;
    }
    return terrain->blockAt(gridX, gridY - 1, gridZ);
}

Block* Block::getNeighbourXPlus() const
{
    if (terrain == nullptr || shared != 0 || falling != 0) {
        return nullptr;
    }
    return terrain->blockAt(gridX + 1, gridY, gridZ);
}

Block* Block::getNeighbourXMinus() const
{
    if (terrain == nullptr || shared != 0 || falling != 0) {
        return nullptr;
    }
    return terrain->blockAt(gridX - 1, gridY, gridZ);
}

Block* Block::getNeighbourZPlus() const
{
    if (terrain == nullptr || shared != 0 || falling != 0) {
        return nullptr;
    }
    return terrain->blockAt(gridX, gridY, gridZ + 1);
}

Block* Block::getNeighbourZMinus() const
{
    if (terrain == nullptr || shared != 0 || falling != 0) {
        return nullptr;
    }
    return terrain->blockAt(gridX, gridY, gridZ - 1);
}

// ---- Appearance --------------------------------------------------------------------------------

void Block::releaseModel()
{
    TerrainModel* old = model.get();
    // The link is dropped before the model is destroyed, so nothing called during the destruction
    // can reach it through this block. If the terrain already took the model down, the weak link
    // reads null and there is nothing to do.
    model.reset();
    if (old == nullptr) {
        return;
    }
    if (old->getParent() != nullptr) {
        old->getParent()->destroyChild(old);
    } else {
        old->destroy(true);
    }
}

void Block::setModel(std::unique_ptr<TerrainModel> newModel)
{
    releaseModel();
    // Null only takes the present model away. facesVisible keeps its value, so after a model was
    // shown the quads stay unbuilt.
    if (newModel == nullptr) {
        return;
    }
    if (terrain == nullptr) {
        // A block without a terrain shows no model.
        return;
    }
    facesVisible = 0;
    newModel->terrain = terrain;
    newModel->setPosition(centreX, centreY, centreZ);
    if (shared != 0) {
        newModel->setAlpha(0.0f);
    }
    // The terrain owns its children, so the unique pointer gives the model up before it is added;
    // the block keeps only a weak link.
    TerrainModel* placed = newModel.release();
    terrain->addChild(placed);
    model.set(placed);
    // A new model does not know the block's colour or disabled state yet; this passes both on.
    refreshColour();
}

void Block::refreshModel()
{
    if (TerrainModel* shown = model.get()) {
        shown->updateLightLevel();
    }
}

void Block::setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    red = r;
    green = g;
    blue = b;
    for (BlockFace& face : faces) {
        face.setColour(r, g, b);
    }
    if (TerrainModel* shown = model.get()) {
        // The three bytes are packed as red, green, blue: the default 238 for each gives 15658734.
        // A disabled block is tinted 0, while the stored colour stays as it was, so enabling it
        // brings the colour back.
        const std::int32_t tint = disabled != 0 ? 0 : (std::int32_t { r } << 16) | (std::int32_t { g } << 8) | b;
        shown->setColor(tint, -1.0f);
    }
}

void Block::refreshColour()
{
    setColour(red, green, blue);
}

void Block::applyColourToFace(std::int32_t face, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // The paint goes to the face alone and is not stored in the block. The next setColour or
    // refreshColour, which a change of the disabled flag also causes, paints over it.
    if (BlockFace* target = getFace(face)) {
        target->setColour(r, g, b);
    }
}

void Block::setDisabled(bool flag)
{
    const std::uint8_t value = flag ? 1 : 0;
    if (value == disabled) {
        return;
    }
    disabled = value;
    refreshColour();
}

void Block::showOverlay(std::int32_t overlayKind)
{
    if (terrain == nullptr) {
        return;
    }
    switch (overlayKind) {
    case BlockOverlay::disabled:
        if (kind != BlockKind::powerGrid) {
            terrain->showIcon(this, BlockOverlay::disabledIcon);
        }
        break;
    case BlockOverlay::second:
        // Fades out by itself: there is no hide path.
        terrain->showIcon(this, BlockOverlay::secondIcon);
        break;
    case BlockOverlay::marked:
        terrain->showIcon(this, BlockOverlay::markedIcon);
        break;
    default:
        break;
    }
}

void Block::hideOverlay(std::int32_t overlayKind)
{
    if (terrain == nullptr) {
        return;
    }
    if (overlayKind == BlockOverlay::disabled) {
        terrain->hideIcon(this, BlockOverlay::disabledIcon);
    } else if (overlayKind == BlockOverlay::marked) {
        terrain->hideIcon(this, BlockOverlay::markedIcon);
    }
}

bool Block::setStateCode(std::uint8_t code)
{
    const bool differs = code != stateCode;
    stateCode = code;
    return differs;
}

void Block::setFaceTiles(std::uint8_t top, std::uint8_t bottom, std::uint8_t sides)
{
    faces[FaceIndex::top].tile = top;
    faces[FaceIndex::bottom].tile = bottom;
    // This loop needs the four side indices to be consecutive, from minusX to plusZ.
    for (std::int32_t index = FaceIndex::minusX; index <= FaceIndex::plusZ; ++index) {
        faces[static_cast<std::size_t>(index)].tile = sides;
    }
}

void Block::setSideStrengths(std::uint8_t strength)
{
    for (std::int32_t index = FaceIndex::minusX; index <= FaceIndex::plusZ; ++index) {
        faces[static_cast<std::size_t>(index)].strength = strength;
    }
}

// ---- Contents ----------------------------------------------------------------------------------

void Block::setContents(Object* object)
{
    // Setting the object that is already held must not destroy it, hence the second test.
    if (contents != nullptr && contents != object) {
        contents->destroy(true);
    }
    contents = object;
}

Object* Block::takeContents()
{
    Object* held = contents;
    // Forgetting the object hands it to the caller; if the link stayed, the destructor would
    // destroy it.
    contents = nullptr;
    return held;
}

// ---- Actions -----------------------------------------------------------------------------------

BlockAction* Block::addAction(std::int32_t type, const std::string& name)
{
    // A type is offered at most once. The result is null both for a duplicate and when all four
    // slots are taken, so callers must check it before using the action.
    if (findAction(type) != nullptr) {
        return nullptr;
    }
    for (std::unique_ptr<BlockAction>& slot : actions) {
        if (slot == nullptr) {
            slot = std::make_unique<BlockAction>();
            slot->type = type;
            slot->name = name;
            slot->subjectId = id;
            slot->subjectKind = BlockAction::blockSubjectKind;
            slot->category = BlockAction::blockCategory;
            return slot.get();
        }
    }
    return nullptr;
}

void Block::removeAction(std::int32_t type)
{
    for (std::unique_ptr<BlockAction>& slot : actions) {
        if (slot != nullptr && slot->type == type) {
            // This deletes the record, so pointers obtained from addAction or findAction for it
            // are no longer valid. The slot is free for the next addAction.
            slot.reset();
        }
    }
}

BlockAction* Block::findAction(std::int32_t type) const
{
    for (const std::unique_ptr<BlockAction>& slot : actions) {
        if (slot != nullptr && slot->type == type) {
            return slot.get();
        }
    }
    return nullptr;
}

bool Block::ownsAction(const BlockAction* action) const
{
    // Empty slots hold null, so without this test a null action would match one of them.
    if (action == nullptr) {
        return false;
    }
    return std::any_of(actions.begin(), actions.end(),
        [action](const std::unique_ptr<BlockAction>& slot) { return slot.get() == action; });
}

bool Block::hasActionOfType(const BlockAction& action) const
{
    // Compares the type and not the address, so a record that is only a copy also matches, unlike
    // in ownsAction.
    return findAction(action.type) != nullptr;
}

// ---- Acting blocks and power -------------------------------------------------------------------

bool Block::hasPowerEffect() const
{
    // A record whose values are all zero cannot change the network, so adding, placing or removing
    // such a block skips the recomputation.
    return power != nullptr && (power->getDemand() != 0.0f || power->getSupply() != 0.0f || power->boost != 0.0f);
}

// ---- process-wide ------------------------------------------------------------------------------

void deleteDeferredBlocks()
{
    // Deleting may not queue further blocks (destructors remove nothing), but take the list
    // first so that the walk never sees a changing vector.
    std::vector<Block*> list;
    // After the swap the shared list is empty, so a block queued during the walk would wait for
    // the next call.
    list.swap(deferredList());
    for (Block* block : list) {
        delete block;
    }
}

const std::vector<Block*>& deferredBlocks()
{
    // This is the live list, not a copy: a deferred remove adds to it and can invalidate iterators
    // held by a caller.
    return deferredList();
}

bool suppressDestroyEffects()
{
    return suppressDestroyEffectsFlag();
}

void setSuppressDestroyEffects(bool on)
{
    suppressDestroyEffectsFlag() = on;
}
