// PlayerCommander's offered actions and the players' action records: the hero's weapon mode,
// item use, equipment of the unit types, and building and deleting on block faces with their
// rules, costs and refusals.
//
// Every record is a peer's bytes: parameters are converted to integers with saturation (NaN
// gives 0) and indices are range-checked as floats first, so every peer takes the same
// decision. A refusal changes nothing, answers false and shows its message on the device of
// the acting player only.
#include "engine/core/Log.h"
#include "engine/core/SaturatingCast.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/LockstepLog.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/data/UsableItemObject.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CommanderWorld.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitWorld.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/BlockStructure.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MESSAGE_SECONDS = 2.0f;
constexpr int32_t PHASE_PLAYING = 6;
// A squad that is due when equipment is taken away waits this long.
constexpr float EQUIPMENT_SQUAD_DELAY = 5.0f;
// Buildables by placement kind.
constexpr int32_t PLACE_BLOCK = BUILDABLE_BLOCK;
constexpr int32_t PLACE_FACE_OBJECT = BUILDABLE_FACE_ADDON;
// Ownership values (the buildable's category): neutral, neutral in the editor, exempt from
// the resource node range.
constexpr int32_t OWNERSHIP_NEUTRAL = 0;
constexpr int32_t OWNERSHIP_EDITOR_NEUTRAL = 3;
constexpr int32_t OWNERSHIP_ANYWHERE = 5;
// The hero ability mode that places a block.
constexpr int32_t ABILITY_PLACES_BLOCK = ABILITY_MODE_PLACE_OBJECT;
// A face whose strength is this or less takes no block.
constexpr uint8_t WEAK_FACE_STRENGTH = 2;
constexpr int32_t WATER_NOT_ALLOWED = 0;
constexpr int32_t WATER_ONE_ABOVE = 2;
constexpr uint8_t IN_PLACE_SKIPS_CLEARANCE = 1;
// A block of this height is a full block.
constexpr float FULL_BLOCK_HEIGHT = 50.0f;
constexpr int32_t BARRACKS_FOUNDATION_TYPE = 21;
constexpr const char* MINERALS = "minerals";
constexpr int32_t CLEARING_COST = 2;
constexpr int32_t CAPTURE_MINERALS_MULTIPLAYER = 20;
constexpr int32_t CAPTURE_MINERALS = 100;
constexpr float FULL_REFUND = 1.0f;
constexpr float HALF_REFUND = 0.5f;
constexpr const char* DELETE_SOUND = "block_die.wav";
constexpr int32_t FACE_COUNT = 6;
// One cell out of each face: top, bottom, -x, +x, -z, +z.
constexpr std::array<std::array<int32_t, 3>, FACE_COUNT> FACE_STEPS { {
    { 0, 1, 0 },
    { 0, -1, 0 },
    { -1, 0, 0 },
    { 1, 0, 0 },
    { 0, 0, -1 },
    { 0, 0, 1 },
} };

const CommanderWorld& world()
{
    return commanderWorld();
}

int32_t actionGameType()
{
    return world().gameType ? world().gameType() : GAME_TYPE_CAMPAIGN;
}

bool isFreeBuildGame()
{
    const int32_t type = actionGameType();
    return type == GAME_TYPE_SANDBOX || type == GAME_TYPE_EDITOR;
}

void addChecksum(int32_t value)
{
    if (const auto& hook = worldHooks().addToChecksum)
        hook(value);
}

void playAt(const std::string& sound, float x, float y, float z)
{
    if (!sound.empty() && unitWorld().playSoundAt)
        unitWorld().playSoundAt(sound, x, y, z);
}

// Enters an object built now in the game state's record, unless resources are infinite.
void noteBuiltNow(int32_t objectId)
{
    if (isCurrencyFreeBuild() || !world().turnScratch)
        return;
    std::map<int32_t, int32_t>* scratch = world().turnScratch();
    if (scratch == nullptr)
        return;
    (*scratch)[objectId] = world().matchSeconds ? world().matchSeconds() : 0;
}

bool wasBuiltThisTurn(int32_t objectId)
{
    if (!world().turnScratch)
        return false;
    const std::map<int32_t, int32_t>* scratch = world().turnScratch();
    return scratch != nullptr && scratch->contains(objectId);
}

// The player's built count of the object without the object itself for the length of the
// price computation; only what was lowered is raised again.
class BuiltCountAside {
public:
    BuiltCountAside(const BuildableObject& object, int32_t player)
        : id(object.id)
        , owner(player)
        , lowered(object.getBuiltCount(player) > 0)
    {
        if (lowered)
            removeBuiltCount(id, owner);
    }
    ~BuiltCountAside()
    {
        if (lowered)
            addBuiltCount(id, owner);
    }
    BuiltCountAside(const BuiltCountAside&) = delete;
    BuiltCountAside& operator=(const BuiltCountAside&) = delete;

private:
    int32_t id;
    int32_t owner;
    bool lowered;
};

void payFor(BuildableObject& object, int32_t player)
{
    const BuiltCountAside aside(object, player);
    object.payCost(player);
}

void refund(BuildableObject& object, int32_t player, float factor)
{
    std::unique_ptr<GameCurrencyAmount> amount;
    {
        const BuiltCountAside aside(object, player);
        amount = object.getCostAmount(player, factor);
    }
    if (amount != nullptr)
        addPlayerCurrencyAmount(*amount, player);
}

// The hero's ability that places the buildable, or none.
HeroAbilityObject* findPlacingAbility(NPCUnit* hero, int32_t buildableId)
{
    auto* heroUnit = dynamic_cast<NPCHero*>(hero);
    if (heroUnit == nullptr || heroUnit->dead != 0 || heroUnit->isDestroyed())
        return nullptr;
    for (int32_t abilityId = 0; abilityId < HERO_ABILITY_COUNT; ++abilityId) {
        HeroAbilityObject* ability = heroUnit->findAbility(abilityId);
        if (ability != nullptr && ability->abilityMode == ABILITY_PLACES_BLOCK
            && ability->placedObjectId == buildableId)
            return ability;
    }
    return nullptr;
}

// A block made for a build that is refused before it is placed.
void discard(std::unique_ptr<Block>& block)
{
    if (block != nullptr)
        block.release()->remove(true);
}

} // namespace

// ---- offered actions -----------------------------------------------------------------------

CommanderAction* PlayerCommander::addAction(int32_t type, const std::string& name)
{
    if (CommanderAction* existing = findAction(type))
        return existing;
    auto action = std::make_unique<CommanderAction>();
    action->type = type;
    action->name = name;
    action->subjectId = playerNumber;
    offeredActions.push_back(std::move(action));
    return offeredActions.back().get();
}

void PlayerCommander::removeAction(int32_t type)
{
    std::erase_if(offeredActions, [type](const auto& action) { return action->type == type; });
}

CommanderAction* PlayerCommander::findAction(int32_t type)
{
    const auto found = std::find_if(
        offeredActions.begin(), offeredActions.end(), [type](const auto& action) { return action->type == type; });
    return found != offeredActions.end() ? found->get() : nullptr;
}

bool PlayerCommander::ownsAction(const CommanderAction* action) const
{
    return action != nullptr
        && std::any_of(offeredActions.begin(), offeredActions.end(),
            [action](const auto& offered) { return offered.get() == action; });
}

bool PlayerCommander::hasActionOfType(const CommanderAction* action) const
{
    return action != nullptr
        && std::any_of(offeredActions.begin(), offeredActions.end(),
            [action](const auto& offered) { return offered->type == action->type; });
}

void PlayerCommander::tellLocalPlayer(const std::string& text) const
{
    if (isLocalPlayer() && world().showMessage)
        world().showMessage(text, MESSAGE_SECONDS);
}

// ---- records without an object ---------------------------------------------------------------

bool PlayerCommander::performAction(const CommanderRecord& record)
{
    switch (record.actionType) {
    case CommanderActionType::heroWeaponMode:
        setHeroWeaponMode(saturatingTruncate(record.params[0]));
        return true;
    case CommanderActionType::useItem: {
        UsableItemObject* item = findItem(saturatingTruncate(record.params[0]));
        if (item == nullptr)
            return true;
        // In a match with remote players no program holds another player's item uses, and the
        // item finds no commander to act on (CommanderItems): the item is tried whatever uses
        // this program holds, so that every peer refuses it alike, with the same line.
        const bool multiplayer = world().isMultiplayerGame && world().isMultiplayerGame();
        if (item->getUsesLeft() > 0 || multiplayer) {
            if (!item->use()) {
                lockstepLogf(">> player %d couldn't use item %d", record.player, item->id);
                tellLocalPlayer("Couldn't use " + item->name + "!");
                return true;
            }
            if (isLocalPlayer())
                saveCurrentProfile();
        }
        if (world().refreshItemButtons)
            world().refreshItemButtons();
        return true;
    }
    case CommanderActionType::giveEquipment:
    case CommanderActionType::takeEquipment: {
        const float index = record.params[0];
        // Checked as a float: NaN, infinities and values past the list refuse.
        if (!(index >= 0.0f && index < static_cast<float>(unitTypes.size())))
            return false;
        NPCUnitType* type = unitTypes[static_cast<std::size_t>(index)].get();
        if (type == nullptr)
            return false;
        const int32_t equipment = saturatingTruncate(record.params[1]);
        if (record.actionType == CommanderActionType::giveEquipment) {
            type->addEquipment(equipment, true);
        } else {
            type->removeEquipment(equipment);
            const bool paused = world().isPaused && world().isPaused();
            const int32_t phase = characterWorld().gamePhase ? characterWorld().gamePhase() : 0;
            if (!paused && phase == PHASE_PLAYING && type->spawnTimer >= type->getSpawnTime(1))
                type->squadDelay = EQUIPMENT_SQUAD_DELAY;
        }
        if (world().refreshUnitPanels)
            world().refreshUnitPanels(type);
        return true;
    }
    default:
        return false;
    }
}

bool PlayerCommander::performActionOnUnit(const CommanderRecord& record, TerrainCharacter* unit)
{
    (void)record, (void)unit;
    return false;
}

bool PlayerCommander::performActionOnBlock(const CommanderRecord& record, Block* block)
{
    (void)record, (void)block;
    return false;
}

// ---- building and deleting on faces ----------------------------------------------------------

bool PlayerCommander::performActionOnFace(const CommanderRecord& record, BlockFace* face)
{
    if (face == nullptr || face->block == nullptr || face->index >= FACE_COUNT)
        return false;
    switch (record.actionType) {
    case CommanderActionType::build:
    case CommanderActionType::abilityBuild:
        return buildOnFace(record, *face);
    case CommanderActionType::remove:
        return deleteOnFace(record, *face);
    default:
        return false;
    }
}

namespace {

// The live resource node of the player whose range box holds the point.
bool isWithinOwnNodeRange(int32_t player, const std::array<float, 3>& point)
{
    for (const PowerGridBlock* node : powerGridBlocks()) {
        if (node == nullptr || node->player != player || node->isRemoved() || node->dead != 0)
            continue;
        const float dx = std::fabs(point[0] - node->centreX);
        const float dy = std::fabs(point[1] - node->centreY);
        const float dz = std::fabs(point[2] - node->centreZ);
        if (dx <= static_cast<float>(node->rangeX) && dy <= static_cast<float>(node->rangeY)
            && dz <= static_cast<float>(node->rangeZ))
            return true;
    }
    return false;
}

std::array<float, 3> cellCentreOf(int32_t x, int32_t y, int32_t z)
{
    return { Block::halfCell + Block::cellSize * static_cast<float>(x),
        Block::halfCell + Block::cellSize * static_cast<float>(y),
        Block::halfCell + Block::cellSize * static_cast<float>(z) };
}

} // namespace

bool PlayerCommander::buildOnFace(const CommanderRecord& record, BlockFace& face)
{
    Block& b = *face.block;
    const int32_t buildableId = saturatingTruncate(record.params[0]);
    const bool throughAbility = record.actionType == CommanderActionType::abilityBuild;
    HeroAbilityObject* payingAbility = nullptr;
    auto* heroUnit = dynamic_cast<NPCHero*>(hero);
    if (throughAbility) {
        payingAbility = findPlacingAbility(hero, buildableId);
        if (payingAbility != nullptr && payingAbility->coolDownDuration > heroUnit->abilityPoints)
            return false;
    }
    if (b.team != 0 && b.team != team) {
        tellLocalPlayer("You can't build on enemy blocks.");
        return false;
    }
    BuildableObject* o = getBuildableObject(buildableId);
    if (o == nullptr)
        return false;
    if (o->requiredLevel > techLevel && !isFreeBuildGame()) {
        tellLocalPlayer("Your barracks must be level " + std::to_string(o->requiredLevel) + " to build this block.");
        return false;
    }
    if (o->buildLimit >= 1 && o->getBuiltCount(playerNumber) >= o->buildLimit) {
        tellLocalPlayer("You can't build any more of this object.");
        return false;
    }
    const auto payHero = [&] {
        if (payingAbility != nullptr)
            heroUnit->abilityPoints -= payingAbility->coolDownDuration;
    };
    if (o->kind == PLACE_FACE_OBJECT) {
        if (!o->canAfford(playerNumber)) {
            tellLocalPlayer("You can't afford to build this object");
            return false;
        }
        if (b.team != 0 && b.team != team) {
            tellLocalPlayer("You can only attach this object to terrain blocks or blocks on your team.");
            return false;
        }
        BlockFaceAddOn* added = face.attachAddOn(o->id, team, playerNumber);
        if (added == nullptr) {
            tellLocalPlayer("You can't attach this object there.");
            return false;
        }
        addChecksum(record.actionType);
        payFor(*o, playerNumber);
        noteBuiltNow(added->id);
        playAt(o->buildSound, b.centreX, b.centreY, b.centreZ);
        const std::array<float, 3> anchor = face.getAnchorPoint();
        playAt(face.getImpactSoundName(), anchor[0], anchor[1], anchor[2]);
        payHero();
        return true;
    }
    if (o->kind != PLACE_BLOCK) {
        payHero();
        return true;
    }
    if (!o->canAfford(playerNumber)) {
        tellLocalPlayer("You can't afford to build this block.");
        return false;
    }
    int32_t newTeam = 0;
    int32_t newOwner = -1;
    if (o->category != OWNERSHIP_NEUTRAL
        && !(actionGameType() == GAME_TYPE_EDITOR && o->category == OWNERSHIP_EDITOR_NEUTRAL)) {
        newTeam = team;
        newOwner = playerNumber;
    }
    std::unique_ptr<Block> n = createBlock(terrain, o->id, newTeam, newOwner);
    if (n == nullptr)
        return false;
    int32_t x = b.gridX;
    int32_t y = b.gridY;
    int32_t z = b.gridZ;
    // A resource node put on a deposit or a grid marker takes that block's cell, as an in-place
    // block does: one step out of the face it would stand where nothing is to be replaced, and
    // no node could ever be captured. On any other block (the ground) it goes one step out of
    // the face like every block; replacing the ground cell itself would sink the node's model,
    // which stands on its own cell's floor, below the ground around it.
    const bool takesOverClickedBlock = n->replaceOnPlace != 0
        && (b.typeCode == BlockType::rareMineralDeposit || b.typeCode == PowerGridBlock::groundType);
    const bool occupiesClickedCell = n->inPlace != 0 || takesOverClickedBlock;
    if (!b.isLiquid()) {
        if (!occupiesClickedCell) {
            const std::array<int32_t, 3>& step = FACE_STEPS[face.index];
            x += step[0];
            y += step[1];
            z += step[2];
            // Out there the node replaces nothing: it stands on what is under it, which must be
            // terrain, as a node that never replaces does (the small mine's placement test).
            n->replaceOnPlace = 0;
        }
    } else if (!n->isLiquid()) {
        if (n->waterPlacement == WATER_NOT_ALLOWED) {
            tellLocalPlayer("You can't build this type of block in the water.");
            discard(n);
            return false;
        }
        if (n->waterPlacement == WATER_ONE_ABOVE)
            y += 1;
    }
    const std::array<float, 3> targetCentre = cellCentreOf(x, y, z);
    if (!isFreeBuildGame() && o->category != OWNERSHIP_ANYWHERE && !throughAbility
        && !isWithinOwnNodeRange(playerNumber, targetCentre)) {
        tellLocalPlayer("You can only build within range of a resource node block that you built.");
        discard(n);
        return false;
    }
    // A node that takes over the clicked block's cell is in place there as an in-place block is:
    // no unit is inside that block, and the units standing on it (the hero that worked the
    // deposit) stand on the node. Testing the cell would find that hero and refuse every node a
    // completed block work orders.
    if (n->inPlace != IN_PLACE_SKIPS_CLEARANCE && !takesOverClickedBlock) {
        if (terrain == nullptr || !terrain->isCellFree(x, y, z)) {
            tellLocalPlayer("You can only build in locations that are clear of units.");
            discard(n);
            return false;
        }
        const bool waterBuild = b.isLiquid() && (n->isLiquid() || n->waterPlacement != WATER_NOT_ALLOWED);
        if (!occupiesClickedCell && face.getStrength() <= WEAK_FACE_STRENGTH && !waterBuild) {
            tellLocalPlayer("The selected block can't be attached there.");
            discard(n);
            return false;
        }
    }
    const Block* previous = terrain != nullptr ? terrain->blockAt(x, y, z) : nullptr;
    const int32_t replacedId = previous != nullptr ? previous->id : -1;
    Block* placed = terrain != nullptr ? terrain->placeBlock(n.get(), x, y, z) : nullptr;
    if (placed == nullptr) {
        tellLocalPlayer("The selected block can't be attached there.");
        discard(n);
        return false;
    }
    n.release();
    addChecksum(record.actionType);
    payFor(*o, playerNumber);
    // A limited object's count shows on the build panel.
    if (o->buildLimit > 0 && world().updateCostLabels)
        world().updateCostLabels();
    placed->setOrientation(face.index);
    placed->onPlaced();
    if (auto* node = dynamic_cast<PowerGridBlock*>(placed)) {
        // Counted as built with the build tool: a plain build starts the node; a hero's
        // placement does not.
        if (!throughAbility)
            node->startResourceNode();
        if (throughAbility && node->canBeCaptured()) {
            const bool multiplayer = world().isMultiplayerGame && world().isMultiplayerGame();
            addPlayerCurrency(MINERALS, multiplayer ? CAPTURE_MINERALS_MULTIPLAYER : CAPTURE_MINERALS, playerNumber);
            if (replacedId >= 0 && world().fireScenarioTrigger)
                world().fireScenarioTrigger(SCRIPT_TRIGGER_RESOURCE_CAPTURED, static_cast<float>(replacedId));
        }
    }
    noteBuiltNow(placed->id);
    playAt(o->buildSound, placed->centreX, placed->centreY, placed->centreZ);
    std::string impact = face.getImpactSoundName();
    if (face.index != 0) {
        Block* under = terrain->blockAt(x, y - 1, z);
        if (under != nullptr && under->height >= FULL_BLOCK_HEIGHT) {
            if (BlockFace* top = under->getFace(0))
                impact = top->getImpactSoundName();
        }
    }
    playAt(impact, placed->centreX, placed->centreY, placed->centreZ);
    blocksBuilt += 1;
    if (!throughAbility && world().fireScenarioTrigger)
        world().fireScenarioTrigger(SCRIPT_TRIGGER_BLOCK_BUILT, static_cast<float>(placed->typeCode));
    payHero();
    return true;
}

bool PlayerCommander::deleteOnFace(const CommanderRecord& record, BlockFace& face)
{
    Block& b = *face.block;
    if (terrain == nullptr || !terrain->isCellFree(b.gridX, b.gridY, b.gridZ)) {
        tellLocalPlayer("You can only delete blocks that are clear of units.");
        return false;
    }
    const bool freeBuild = isFreeBuildGame();
    if (!freeBuild && !isWithinOwnNodeRange(playerNumber, cellCentreOf(b.gridX, b.gridY, b.gridZ))) {
        tellLocalPlayer("You can only delete objects within range of a resource node block that you built.");
        return false;
    }
    if (BlockFaceAddOn* addOn = face.getAddOn()) {
        if (addOn->player != playerNumber) {
            tellLocalPlayer("You can only delete objects that you built.");
            return false;
        }
        BuildableObject* p = getBuildableObject(addOn->type);
        if (p == nullptr)
            return false;
        addChecksum(record.actionType);
        const float factor = wasBuiltThisTurn(addOn->id) ? FULL_REFUND : HALF_REFUND;
        refund(*p, addOn->player >= 0 ? addOn->player : record.player, factor);
        face.detachAddOn();
        return true;
    }
    const bool barracksStructure = b.structure != nullptr && b.structure->kind == StructureKind::barracks;
    if (b.kind == BlockKind::barracksPart || barracksStructure) {
        tellLocalPlayer("You can't delete a barracks.");
        return false;
    }
    if ((b.typeCode == BlockType::rareMineralDeposit || b.kind == BlockKind::powerGrid) && !freeBuild) {
        tellLocalPlayer("You can't delete resource blocks.");
        return false;
    }
    // Terrain (no owner) may be cleared; another player's block may not.
    if (b.player >= 0 && b.player != playerNumber && !freeBuild) {
        tellLocalPlayer("You can only delete terrian or blocks that you built.");
        return false;
    }
    if (b.team == team) {
        if (BuildableObject* p = getBuildableObject(b.typeCode)) {
            addChecksum(record.actionType);
            // A block without a positive maximum refunds as at full health.
            const float health = b.maxHp > 0.0f ? b.hp / b.maxHp : 1.0f;
            const float factor = wasBuiltThisTurn(b.id) ? FULL_REFUND : HALF_REFUND * health;
            refund(*p, b.player >= 0 ? b.player : record.player, factor);
        }
    } else {
        if (b.gridY <= 0 || terrain->blockAt(b.gridX, b.gridY - 1, b.gridZ) == nullptr) {
            tellLocalPlayer("You can't dig any deeper.");
            return false;
        }
        if (b.typeCode == BARRACKS_FOUNDATION_TYPE) {
            tellLocalPlayer("You can't remove barracks foundation blocks.");
            return false;
        }
        if (b.isLiquid())
            return false;
        if (b.tough != 0 && !freeBuild) {
            tellLocalPlayer("You can't dig through that type of block - it's too tough!");
            return false;
        }
        if (b.kind == BlockKind::terrain || b.kind == BlockKind::tree) {
            if (!hasPlayerCurrency(MINERALS, CLEARING_COST, playerNumber)) {
                if (isLocalPlayer() && world().showAlert)
                    world().showAlert("It amounts 2 minerals to clear terrain. You can't afford to remove this block.");
                return false;
            }
            addChecksum(record.actionType);
            spendPlayerCurrency(MINERALS, CLEARING_COST, playerNumber);
        }
    }
    if (!(world().isPaused && world().isPaused())) {
        const std::array<float, 3> anchor = face.getAnchorPoint();
        playAt(DELETE_SOUND, anchor[0], anchor[1], anchor[2]);
        b.showDestroyEffect();
    }
    b.removeFromTerrain();
    return true;
}
