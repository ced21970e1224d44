// Squad: the units that one squad spawn sends, taking orders together. It keeps its members
// (not owned), offers the player four orders for the whole group, carries a lockstep order to
// every member's order handlers in member order, shares its selection state with them, and
// takes itself away (deferred) when its last member is gone, releasing its place in the
// commander's per-rank squad count.
//
// Move and Defend orders on a face spread the members over the 7 x 7 columns around the
// target: two synchronised draws per member, in member order, so every peer sends every
// member to the same cell. A member whose spread column holds no block gets the order's own
// face.
//
// All squads live in one process-wide list in creation order; a squad enters it when
// constructed and leaves it when deleted. Game thread only.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <cstdint>
#include <string>
#include <vector>

class Block;
class BlockFace;
class TerrainCharacter;
struct UnitOrder;

// An order the squad offers: its type and name, the squad as its subject.
struct SquadAction {
    int32_t type = 0;
    std::string name;
    int32_t subjectId = -1;
    int32_t subjectKind = 0;
    int32_t category = 0;
};

class Squad : public EventDispatcher {
public:
    // Sent when the last member is gone, before the squad destroys itself.
    static constexpr int32_t EVENT_SQUAD_EMPTY = 4873;
    // The kind of a squad subject in action records, and the category of its actions.
    static constexpr int32_t SUBJECT_KIND_SQUAD = 11;
    static constexpr int32_t ACTION_CATEGORY_UNIT = 1;
    // The orders offered to the player.
    static constexpr int32_t ORDER_MAIN = 16;
    static constexpr int32_t ORDER_TARGET = 17;
    static constexpr int32_t ORDER_DEFEND = 27;
    static constexpr int32_t ORDER_MOVE = 28;
    // Move and Defend spread each member this many cells either way on x and z.
    static constexpr int32_t SPREAD_CELLS = 3;
    // The kind of a whole-block object in the members' order hook.
    static constexpr int32_t OBJECT_KIND_BLOCK = 12;

    // The id comes from the object serial counter, so every peer numbers alike.
    Squad();
    // A squad with a given id (restored games, tests).
    explicit Squad(int32_t squadIdValue);
    ~Squad() override;
    Squad(const Squad&) = delete;
    Squad& operator=(const Squad&) = delete;

    // Once per squad: Move, Defend, Main and Target, in this order.
    virtual void offerOrders();
    // True when added: refused for none, a unit already in a squad, or one of another player
    // or team than the first member.
    virtual bool addMember(TerrainCharacter* unit);
    // Removes every occurrence; the last one gone sends EVENT_SQUAD_EMPTY and destroys the
    // squad, deferred.
    virtual void removeMember(TerrainCharacter* unit);
    // A member's event: the member (the event's target) leaves.
    virtual void onMemberEvent(Event* event);
    virtual int32_t getMemberCount() const { return static_cast<int32_t>(members.size()); }
    virtual void setSelected(bool flag);
    virtual bool isSelected() const { return selected != 0; }
    // The action of the type, made when missing.
    virtual SquadAction* addAction(int32_t type, const std::string& name);
    virtual void removeAction(int32_t type);
    virtual SquadAction* findAction(int32_t type);
    // Every member's handleOrder, in member order. Always true.
    virtual bool performAction(const UnitOrder& order);
    // Every member's handleUnitOrder. Always true.
    virtual bool performActionOnUnit(const UnitOrder& order, TerrainCharacter* unit);
    // Every member's order hook on the whole block. Always true.
    virtual bool performActionOnBlock(const UnitOrder& order, Block* block);
    // Every member's handleBlockOrder on the face (spread for Move and Defend). Always true.
    virtual bool performActionOnFace(const UnitOrder& order, BlockFace* face);
    virtual bool ownsAction(const SquadAction* action) const;
    virtual bool hasActionOfType(const SquadAction* action) const;

    // Lets go of every member without ending the squad or touching the rank counts (the
    // game reset, which empties the counts itself).
    void releaseMembers();

    const std::vector<TerrainCharacter*>& getMembers() const { return members; }
    const std::vector<SquadAction>& getOfferedActions() const { return offeredActions; }

    // ---- fields, in the system's order ----
    uint8_t ordersOffered = 0;
    uint8_t selected = 0;
    int32_t squadId = -1;
    int32_t team = 0;
    int32_t playerNumber = -1;
    int32_t rank = 0;
    uint8_t counted = 0;

private:
    // Whether the unit is still a member (a member may leave while an order is carried).
    bool hasMember(const TerrainCharacter* unit) const;
    // Logs an order that no member took.
    void logUnhandled(const char* operation, const UnitOrder& order, bool handled) const;

    std::vector<TerrainCharacter*> members;
    std::vector<SquadAction> offeredActions;
};

// The live squads in creation order (not owned). Game thread.
const std::vector<Squad*>& squads();
// The first squad of the list with that id (the older of equal ids), or null.
Squad* findSquadById(int32_t id);
// Empties the list (the squads themselves are not touched). For tests.
void resetSquadsForTests();
// The game reset: every live squad lets go of its members, is no longer counted and is
// destroyed (deferred), so no squad of one game reaches into the next.
void releaseAllSquads();
