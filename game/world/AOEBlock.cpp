/*
 * Builds the stationary blocks that affect characters around them: a banner, totems and three
 * powered blocks, told apart by type code alone. The constructor takes hit points, stacking and
 * model from a table, and placement on the terrain creates the effect engine with one area record,
 * which setUpArea fills with the type's modifiers. From then on update moves the engine's centre
 * to the block and ticks it, while trigger lets the radioactive totem coat nearby ground. The area
 * pointer belongs with the current engine, so both are replaced or cleared together, and the stack
 * bonus has a record to land in only after placement. Random turns and coating targets come from
 * the synchronised generator, so the number and order of draws must be the same on every peer.
 */
#include "game/world/AOEBlock.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/LightningEffect.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameWeapon.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t closedFaceStrength = 1;
constexpr float powerDemand = 1.0f;
constexpr float fullTurnDegrees = 360.0f;
constexpr float totemTurnLow = 5.0f;
constexpr float totemTurnHigh = 10.0f;
constexpr float bannerTurnLow = 70.0f;
constexpr float bannerTurnHigh = 110.0f;
constexpr float wholeMap = 20000.0f;
// Depths are divided by this, so a small value stretches the box along z: a reach of 500 divided
// by 0.01 gives 50000, more than the wholeMap reach.
constexpr float bandDivisor = 0.01f;
constexpr float radioactiveInterval = 0.3f;
constexpr float chargerInterval = 1.0f;
// The charger's bolts, set by name: thickness, depth, displacement, the strike series with
// its radius, the thickness jitter and the series rate.
constexpr float chargerBoltThickness = 6.0f;
constexpr int chargerBoltDepth = 3;
constexpr float chargerBoltDisplacement = 48.0f;
constexpr float chargerSeriesRadius = 30.0f;
constexpr float chargerThicknessJitter = 0.4f;
constexpr float chargerSeriesRate = 0.1f;
constexpr float chargerBoltRaise = 0.7f;
constexpr std::int32_t chargerEffectKind = 0;

// One type code's block: model, hit points, stacking, reach growth and turn.
struct Kind {
    std::int32_t code;
    const char* model;
    float hitPoints;
    std::int32_t stackGroup;
    std::int32_t maxStackHeight;
    float radiusPerStack;
    bool needsPower;
    // The choice also fixes how many synchronised random values construction draws: none takes no
    // draw, full takes one and totem takes two.
    enum Turn { none, full, totem } turn;
};

// A type also needs its row in the reaches table of onAddedToTerrain and, if it has modifiers, a
// case in setUpArea. The seven totems share one stack group, while the banner and the powered
// blocks each have their own.
constexpr Kind kinds[] = {
    { BlockType::banner, "goblock_turret_banner.pmb2", 150.0f, 98, 5, 100.0f, false, Kind::full },
    { BlockType::healingTotem, "zomblock_turret_regen.pmb2", 300.0f, 2, 0, 50.0f, false, Kind::totem },
    { BlockType::speedTotem, "zomblock_turret_speed.pmb2", 300.0f, 2, 0, 50.0f, false, Kind::totem },
    { BlockType::attackTotem, "zomblock_turret_damage.pmb2", 300.0f, 2, 0, 50.0f, false, Kind::totem },
    { BlockType::cursedTotem, "zomblock_turret_curse.pmb2", 300.0f, 2, 0, 50.0f, false, Kind::totem },
    { BlockType::radioactiveTotem, "zomblock_turret_radioactive.pmb2", 300.0f, 2, 0, 50.0f, false, Kind::totem },
    { BlockType::fearTotem, "zomblock_turret_fear.pmb2", 300.0f, 2, 0, 50.0f, false, Kind::totem },
    { BlockType::shroudTotem, "zomblock_turret_shroud.pmb2", 300.0f, 2, 0, 50.0f, false, Kind::totem },
    { BlockType::energyAura, "viravadi_turret_powersource.pmb2", 200.0f, 115, 3, 100.0f, true, Kind::none },
    { BlockType::nanoblock, "viravadi_turret_nanobot.pmb2", 200.0f, 121, 3, 100.0f, true, Kind::none },
    { BlockType::charger, "viravadi_turret_charger.pmb2", 150.0f, 122, 3, 100.0f, true, Kind::none },
};

// Returns a pointer into the constant table, valid for the whole run, or null for a code without a
// row.
const Kind* findKind(std::int32_t code)
{
    for (const Kind& kind : kinds) {
        if (kind.code == code) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

AOEBlock::AOEBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::area;
    // Runs before the table lookup, so a code without a row gets these side strengths too. The top
    // and bottom faces keep what the base class gave them.
    for (std::int32_t index : { FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ }) {
        getFace(index)->strength = closedFaceStrength;
    }
    const Kind* row = findKind(typeCode_);
    // An unknown code keeps the base class's hit points and stacking, and gets no power, model or
    // random draw.
    if (row == nullptr) {
        return;
    }
    hp = maxHp = row->hitPoints;
    stackGroup = row->stackGroup;
    maxStackHeight = row->maxStackHeight;
    radiusPerStack = row->radiusPerStack;
    // Only energyAura, nanoblock and charger get a power part; for the other types the pointer is
    // not set here.
    if (row->needsPower) {
        power = std::make_unique<BlockPower>(this, powerDemand, 0.0f);
    }
    if (typeCode_ == BlockType::banner) {
        seeThrough = 1;
    } else if (typeCode_ == BlockType::radioactiveTotem) {
        triggerInterval = radioactiveInterval;
    } else if (typeCode_ == BlockType::charger) {
        triggerInterval = chargerInterval;
    }
    // Without a terrain the block still has its table values, but no model is made and the
    // generator is not advanced.
    if (owner == nullptr) {
        return;
    }
    setModel(std::make_unique<TerrainModel>(owner, row->model));
    TerrainModel* shown = getModel();
    if (shown == nullptr) {
        return;
    }
    if (row->turn == Kind::full) {
        shown->setRotation(shown->rotationX, syncedRandomFloat(0.0f, fullTurnDegrees), shown->rotationZ);
    } else if (row->turn == Kind::totem) {
        // Amount and sign are drawn in separate statements because C++ does not fix the order in
        // which the operands of one product are evaluated. An amount of 7 with a negative sign
        // turns the model by -7 degrees.
        const float amount = syncedRandomFloat(totemTurnLow, totemTurnHigh);
        const float sign = syncedRandomSign();
        shown->setRotation(shown->rotationX, amount * sign, shown->rotationZ);
    }
    if (typeCode_ == BlockType::charger) {
        // Presentation: the bolts around the charger's head.
        auto* bolts = new LightningEffect(1.0f);
        bolts->thickness = chargerBoltThickness;
        bolts->depth = chargerBoltDepth;
        bolts->displacement = chargerBoltDisplacement;
        bolts->thicknessJitter = chargerThicknessJitter;
        bolts->setPosition(0.0f, chargerBoltRaise * height, 0.0f);
        shown->addChild(bolts);
        bolts->startStrikeSeries(chargerBoltDepth, chargerSeriesRadius, chargerSeriesRate);
        bolts->startNow();
        lightning.set(bolts);
    }
}

// Resetting the engine in the body runs its last pass while the block's other members still exist;
// left to member destruction, some could already be gone.
AOEBlock::~AOEBlock()
{
    // The engine's last pass releases everything it still affects, inside this turn.
    area = nullptr;
    effect.reset();
}

// The key depends on the type code and not on the block's id, so two banners pass the same key to
// their engines. The type code stands in when the catalogue has no entry.
std::int32_t AOEBlock::getAreaKey() const
{
    if (const BuildableObject* entry = getBuildableObject(typeCode)) {
        return entry->getUniqueKey();
    }
    return typeCode;
}

void AOEBlock::init()
{
    ActiveBlock::init();
    const BuildableObject* entry = getBuildableObject(typeCode);
    if (entry != nullptr && entry->weapon != nullptr) {
        // The block gets its own weapon object, so writing the attacker and owner below marks this
        // block's weapon. Both values are copied once, so id and player must be final before init
        // runs. Without a catalogue weapon the member is left alone.
        weapon = std::make_unique<GameWeapon>(entry->weapon);
        weapon->ints[WEAPON_ATTACKER_ID_INT] = id;
        weapon->ints[WEAPON_OWNER_PLAYER_INT] = player;
    }
}

// Writes only the fields in which a type differs; the rest keep the values the new record came
// with. The radioactive totem has no case, as its work is done in coatGround, which uses the
// record only for its reach.
void AOEBlock::setUpArea(AreaRecord& record) const
{
    record.lookType = 0;
    switch (typeCode) {
    case BlockType::banner:
        record.depthDivisor = bandDivisor;
        record.healPerPass = 2.0f;
        record.speedBonus = 0.05f;
        record.meleeDamageBonus = 0.1f;
        record.rangedDamageBonus = 0.1f;
        break;
    case BlockType::healingTotem:
        record.healPerPass = 2.0f;
        record.resistanceBonus = 0.15f;
        break;
    case BlockType::speedTotem:
        record.speedBonus = 0.15f;
        break;
    case BlockType::attackTotem:
        record.speedBonus = 0.15f;
        record.meleeDamageBonus = 0.1f;
        break;
    case BlockType::cursedTotem:
        record.repeatModifiers = 1;
        record.maxHpBonus = -1.0f;
        record.damagePerPass = 1.0f;
        record.damageBonus = -0.01f;
        break;
    case BlockType::fearTotem:
        record.speedBonus = -0.2f;
        record.accuracyBonus = -0.1f;
        break;
    case BlockType::shroudTotem:
        record.rangedDodgeBonus = 0.2f;
        break;
    case BlockType::energyAura:
        record.depthDivisor = bandDivisor;
        record.protectionBonus = 0.05f;
        record.meleeDamageBonus = 0.1f;
        record.rangedDamageBonus = 0.1f;
        record.speedBonus = 0.05f;
        record.accuracyBonus = 0.05f;
        break;
    case BlockType::nanoblock:
        record.depthDivisor = bandDivisor;
        record.healPerPass = 10.0f;
        break;
    case BlockType::charger:
        record.repeatModifiers = 1;
        // Copied when the block is placed; a later change of player does not reach the record by
        // itself.
        record.playerFilter = player;
        record.maxHpBonus = 2.0f;
        record.healPerPass = 4.0f;
        record.damageBonus = 0.005f;
        break;
    default:
        break;
    }
}

void AOEBlock::onAddedToTerrain()
{
    ActiveBlock::onAddedToTerrain();
    struct Reach {
        std::int32_t code;
        float radius;
        std::int32_t side;
    };
    static constexpr Reach reaches[] = {
        { BlockType::banner, 500.0f, AreaSide::own },
        { BlockType::healingTotem, wholeMap, AreaSide::own },
        { BlockType::speedTotem, wholeMap, AreaSide::own },
        { BlockType::attackTotem, wholeMap, AreaSide::own },
        { BlockType::cursedTotem, 600.0f, AreaSide::others },
        { BlockType::radioactiveTotem, 300.0f, AreaSide::own },
        { BlockType::fearTotem, 600.0f, AreaSide::others },
        { BlockType::shroudTotem, wholeMap, AreaSide::own },
        { BlockType::energyAura, 400.0f, AreaSide::own },
        { BlockType::nanoblock, 400.0f, AreaSide::own },
        { BlockType::charger, 150.0f, AreaSide::own },
    };
    // A code missing from the table gets an area of radius 0 on its own side.
    float radius = 0.0f;
    std::int32_t side = AreaSide::own;
    for (const Reach& reach : reaches) {
        if (reach.code == typeCode) {
            radius = reach.radius;
            side = reach.side;
        }
    }
    // Cleared first because assigning the new engine destroys the old one, and the record obtained
    // from it must not be used afterwards.
    area = nullptr;
    effect = std::make_unique<AOEEffect>(terrain);
    effect->ownerId = id;
    effect->ownerTeam = team;
    effect->ownerRace = race;
    effect->ownerKind = AOEEffect::ownerKindBlock;
    effect->boxShape = 1;
    effect->centreX = centreX;
    effect->centreY = centreY;
    effect->centreZ = centreZ;
    area = effect->addArea(getAreaKey(), AreaTarget::characters, side, radius);
    setUpArea(*area);
    if (typeCode == BlockType::banner) {
        Block* below = getNeighbourDown();
        TerrainModel* shown = getModel();
        if (below != nullptr && below->typeCode == BlockType::banner && shown != nullptr && below->getModel() != nullptr) {
            // The new banner is set across the one below it, replacing the angle drawn in the
            // constructor: with the lower banner at 30 degrees and a draw of 90, this one stands
            // at 120.
            const float turn = below->getModel()->rotationY + syncedRandomFloat(bannerTurnLow, bannerTurnHigh);
            shown->setRotation(shown->rotationX, turn, shown->rotationZ);
        }
    }
}

void AOEBlock::applyStackBonus(
    std::int32_t /*indexInStack*/, std::int32_t stackCount, std::int32_t /*indexOfType*/, std::int32_t /*countOfType*/)
{
    if (area != nullptr) {
        // Assigned rather than added, so repeated calls do not pile up. A single block gets 0; a
        // banner in a stack of three gets 100 * 2 = 200, for a reach of 700. Placing the block
        // again makes a new record, which needs this call again.
        area->radiusBonus = radiusPerStack * static_cast<float>(stackCount - 1);
    }
}

void AOEBlock::update()
{
    ActiveBlock::update();
    // The base update comes first, so the removed flag is tested after it; a removed or unplaced
    // block does not tick an engine.
    if (effect == nullptr || removed != 0) {
        return;
    }
    if (canOperate()) {
        if (typeCode == BlockType::charger && area != nullptr) {
            // The charger's effect plays only while its player's hero stands inside the area; with
            // no hero it is skipped and the area still works.
            if (ITerrainCharacter* hero = commanderHero(player)) {
                const std::array<float, 3> at = hero->getCenterPosition();
                if (effect->isInside(*area, at[0], at[1], at[2])) {
                    triggerBlockEffect(this, chargerEffectKind);
                }
            }
        }
        effect->enabled = 1;
        // The centre is copied on each operating turn, so the area follows the block if its
        // position changes.
        effect->centreX = centreX;
        effect->centreY = centreY;
        effect->centreZ = centreZ;
    } else {
        effect->enabled = 0;
    }
    // A disabled engine keeps its passes, so the next one releases what it affects.
    effect->tick();
}

// The constructor sets the radioactive totem's trigger interval to 0.3; the other types do nothing
// here beyond the base trigger.
void AOEBlock::trigger()
{
    ActiveBlock::trigger();
    if (typeCode == BlockType::radioactiveTotem) {
        coatGround();
    }
}

// Coats at most one block top per call, picked at random within the area's box. Both offsets are
// drawn before the column is checked, so a call that finds nothing to coat advances the generator
// just as a successful one does.
void AOEBlock::coatGround()
{
    if (terrain == nullptr || area == nullptr) {
        return;
    }
    const float reach = area->radius + area->radiusBonus;
    // At least one cell, so a reach shorter than a cell still gives a range of -1 to 1.
    const std::int32_t cells = std::max(1, static_cast<std::int32_t>(reach / cellSize));
    const auto divisor = static_cast<double>(boxDepthDivisor(*area));
    const auto depthCells = static_cast<std::int32_t>(static_cast<double>(cells) / divisor);
    const std::int32_t dx = syncedRandomInt(-cells, cells);
    // The z offset is limited to the map before the draw: at gridZ 2 in a depth of 10 with
    // depthCells 6, low is 2 and high is 6, so z falls in 2 to 8. The x offset is not limited, and
    // a column outside the map is dropped below.
    const std::int32_t low = std::min<std::int32_t>(gridZ, depthCells);
    const std::int32_t high = std::min<std::int32_t>(terrain->gridDepth() - gridZ - 1, depthCells);
    const std::int32_t dz = syncedRandomInt(-low, high);
    std::int32_t x = gridX + dx;
    const std::int32_t z = gridZ + dz;
    // The totem's own column is never the target; the pick moves one column to the right, which
    // may lie past the edge and is then dropped.
    if (x == gridX && z == gridZ) {
        x += 1;
    }
    if (x < 0 || x >= terrain->gridWidth()) {
        return;
    }
    Block* top = terrain->findBlockBelow(x, terrain->gridHeight() - 1, z);
    if (top == nullptr || top->removed != 0) {
        return;
    }
    BlockFace* face = top->getFace(FaceIndex::top);
    BlockFaceAddOn* addOn = face->getAddOn();
    if (addOn == nullptr) {
        // A bare face gets a new coat and an existing radioactive coat is renewed. A face holding
        // another kind of add-on is left as it is.
        face->attachAddOn(FaceAddOnType::radioactive, coatingTeam, coatingPlayer);
    } else if (auto* coating = dynamic_cast<RadioactiveAddOn*>(addOn)) {
        coating->renew();
    }
}

// Outlines the same reach that coatGround uses, stack bonus included, with the depth divided as
// for the box. An unplaced block or a reach of 0 falls back to the base class's display.
DisplayObject* AOEBlock::createRangeDisplay()
{
    if (terrain != nullptr && effect != nullptr && area != nullptr) {
        const float r = area->radius + area->radiusBonus;
        if (r > 0.0f) {
            return terrain->showAreaOutline(
                centreX - r, centreZ - r / boxDepthDivisor(*area), centreX + r, centreZ + r / boxDepthDivisor(*area));
        }
    }
    return ActiveBlock::createRangeDisplay();
}
