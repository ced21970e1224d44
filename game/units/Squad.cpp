#include "game/units/Squad.h"

#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/units/CharacterWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"

#include <algorithm>

namespace {

// Never destroyed: a squad that ends during the process's exit still finds its list.
std::vector<Squad*>& liveSquads()
{
    static auto* list = new std::vector<Squad*>();
    return *list;
}

struct OfferedOrder {
    int32_t type;
    const char* name;
};
constexpr OfferedOrder OFFERED_ORDERS[] = {
    { Squad::ORDER_MOVE, "Move" },
    { Squad::ORDER_DEFEND, "Defend" },
    { Squad::ORDER_MAIN, "Main" },
    { Squad::ORDER_TARGET, "Target" },
};

int32_t gamePhaseNow()
{
    const CharacterWorld& world = characterWorld();
    return world.gamePhase ? world.gamePhase() : 0;
}

} // namespace

Squad::Squad()
    : Squad(nextSerialNumber())
{
}

Squad::Squad(int32_t squadIdValue)
    : squadId(squadIdValue)
{
    className = "Squad";
    liveSquads().push_back(this);
}

Squad::~Squad()
{
    if (counted != 0 && gamePhaseNow() == TerrainCharacter::phasePlaying) {
        const CharacterWorld& world = characterWorld();
        PlayerCommander* commander = world.findCommander ? world.findCommander(playerNumber) : nullptr;
        if (commander != nullptr) {
            const auto entry = commander->squadsPerRank.find(rank);
            if (entry != commander->squadsPerRank.end()) {
                entry->second -= 1;
            }
        }
    }
    // Members that outlive the squad (a reset deleting squads first) forget it.
    releaseMembers();
    std::erase(liveSquads(), this);
    offeredActions.clear();
}

void Squad::offerOrders()
{
    if (ordersOffered != 0) {
        return;
    }
    ordersOffered = 1;
    for (const OfferedOrder& order : OFFERED_ORDERS) {
        addAction(order.type, order.name);
    }
}

bool Squad::addMember(TerrainCharacter* unit)
{
    if (unit == nullptr || unit->squad != nullptr) {
        return false;
    }
    if (members.empty()) {
        team = unit->team;
        playerNumber = unit->playerId;
    } else if (unit->playerId != playerNumber || unit->team != team) {
        return false;
    }
    offerOrders();
    unit->squad = this;
    members.push_back(unit);
    unit->setSelected(selected != 0);
    return true;
}

void Squad::removeMember(TerrainCharacter* unit)
{
    if (unit == nullptr) {
        return;
    }
    std::erase(members, unit);
    if (unit->squad == this) {
        unit->squad = nullptr;
    }
    if (members.empty() && !isDestroyed()) {
        dispatch(EVENT_SQUAD_EMPTY);
        destroy(true);
    }
}

void Squad::onMemberEvent(Event* event)
{
    if (event == nullptr) {
        return;
    }
    // Characters send their events with themselves as data.
    removeMember(dynamic_cast<TerrainCharacter*>(static_cast<EventDispatcher*>(event->data)));
}

void Squad::setSelected(bool flag)
{
    selected = flag ? 1 : 0;
    for (TerrainCharacter* member : members) {
        member->setSelected(flag);
    }
}

SquadAction* Squad::addAction(int32_t type, const std::string& name)
{
    if (SquadAction* existing = findAction(type)) {
        return existing;
    }
    SquadAction action;
    action.type = type;
    action.name = name;
    action.subjectId = squadId;
    action.subjectKind = SUBJECT_KIND_SQUAD;
    action.category = ACTION_CATEGORY_UNIT;
    offeredActions.push_back(std::move(action));
    return &offeredActions.back();
}

void Squad::removeAction(int32_t type)
{
    std::erase_if(offeredActions, [type](const SquadAction& action) { return action.type == type; });
}

SquadAction* Squad::findAction(int32_t type)
{
    const auto found = std::find_if(offeredActions.begin(), offeredActions.end(),
        [type](const SquadAction& action) { return action.type == type; });
    return found != offeredActions.end() ? &*found : nullptr;
}

bool Squad::ownsAction(const SquadAction* action) const
{
    return std::any_of(offeredActions.begin(), offeredActions.end(),
        [action](const SquadAction& offered) { return &offered == action; });
}

bool Squad::hasActionOfType(const SquadAction* action) const
{
    return action != nullptr
        && std::any_of(offeredActions.begin(), offeredActions.end(),
            [action](const SquadAction& offered) { return offered.type == action->type; });
}

void Squad::releaseMembers()
{
    for (TerrainCharacter* member : members) {
        if (member->squad == this) {
            member->squad = nullptr;
        }
    }
    members.clear();
}

bool Squad::hasMember(const TerrainCharacter* unit) const
{
    return std::find(members.begin(), members.end(), unit) != members.end();
}

void Squad::logUnhandled(const char* operation, const UnitOrder& order, bool handled) const
{
    if (!handled) {
        appendLog("Squad::%s - order %d of player %d taken by no member of squad %d", operation, order.code,
            order.player, squadId);
    }
}

// Each forward walks a copy of the members and skips those that left meanwhile (an order
// that kills or removes a member must not disturb the others).

bool Squad::performAction(const UnitOrder& order)
{
    bool handled = false;
    const std::vector<TerrainCharacter*> snapshot = members;
    for (TerrainCharacter* member : snapshot) {
        if (hasMember(member)) {
            handled = member->handleOrder(order) || handled;
        }
    }
    logUnhandled("performAction", order, handled);
    return true;
}

bool Squad::performActionOnUnit(const UnitOrder& order, TerrainCharacter* unit)
{
    bool handled = false;
    const std::vector<TerrainCharacter*> snapshot = members;
    for (TerrainCharacter* member : snapshot) {
        if (hasMember(member)) {
            handled = member->handleUnitOrder(order, unit) || handled;
        }
    }
    logUnhandled("performActionOnUnit", order, handled);
    return true;
}

bool Squad::performActionOnBlock(const UnitOrder& order, Block* block)
{
    bool handled = false;
    const std::vector<TerrainCharacter*> snapshot = members;
    for (TerrainCharacter* member : snapshot) {
        if (hasMember(member)) {
            handled = member->handleOrderHook(order, block, OBJECT_KIND_BLOCK) || handled;
        }
    }
    logUnhandled("performActionOnBlock", order, handled);
    return true;
}

bool Squad::performActionOnFace(const UnitOrder& order, BlockFace* face)
{
    Block* given = face != nullptr ? face->block : nullptr;
    UnitOrder own = order;
    own.face = face != nullptr ? face->index : order.face;
    const bool spread = order.code == ORDER_MOVE || order.code == ORDER_DEFEND;
    bool handled = false;
    const std::vector<TerrainCharacter*> snapshot = members;
    for (TerrainCharacter* member : snapshot) {
        if (!hasMember(member)) {
            continue;
        }
        Block* target = given;
        UnitOrder sent = own;
        if (spread && given != nullptr) {
            const std::array<float, 3> cell = given->getPosition();
            const int32_t dx = syncedRandomInt(-SPREAD_CELLS, SPREAD_CELLS);
            const int32_t dz = syncedRandomInt(-SPREAD_CELLS, SPREAD_CELLS);
            const Terrain* terrain = member->getTerrain();
            if (terrain != nullptr && terrain->gridWidth() > 0 && terrain->gridDepth() > 0) {
                const int32_t x = std::clamp(Terrain::truncateToInt(cell[0]) + dx, 0, terrain->gridWidth() - 1);
                const int32_t z = std::clamp(Terrain::truncateToInt(cell[2]) + dz, 0, terrain->gridDepth() - 1);
                if (Block* top = terrain->findBlockBelow(x, terrain->gridHeight(), z)) {
                    target = top;
                    sent.face = FaceIndex::top;
                }
            }
        }
        handled = member->handleBlockOrder(sent, target) || handled;
    }
    logUnhandled("performActionOnFace", order, handled);
    return true;
}

const std::vector<Squad*>& squads()
{
    return liveSquads();
}

Squad* findSquadById(int32_t id)
{
    const auto& list = liveSquads();
    const auto found
        = std::find_if(list.begin(), list.end(), [id](const Squad* squad) { return squad->squadId == id; });
    return found != list.end() ? *found : nullptr;
}

void resetSquadsForTests()
{
    liveSquads().clear();
}

void releaseAllSquads()
{
    const std::vector<Squad*> list = liveSquads();
    for (Squad* squad : list) {
        squad->releaseMembers();
        squad->counted = 0;
        if (!squad->isDestroyed()) {
            squad->destroy(true);
        }
    }
}
