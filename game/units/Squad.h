// Squad: a group of units that takes orders as one, and the global list of the live squads.
// For now a squad holds only its id; the squads' own behaviour is built on it later.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

class NPCUnit;

class Squad : public Object {
public:
    // Joins the global squad list; the destructor takes it out again.
    explicit Squad(int32_t id);
    ~Squad() override;

    int32_t squadId = -1;

    // ---- what the commanders' spawning needs of a squad: filled by the squads group ----
    // Takes the unit in (its id, in joining order); false when it is in already.
    virtual bool addMember(NPCUnit* unit);
    int32_t memberCount() const { return static_cast<int32_t>(memberIds.size()); }
    std::vector<int32_t> memberIds;
    int32_t rank = 0;
    bool counted = false;
};

// The live squads in creation order (not owned). Game thread.
const std::vector<Squad*>& squads();
// The first squad of the list with that id, or null.
Squad* findSquadById(int32_t id);
// Empties the list (the squads themselves are not touched). For tests.
void resetSquadsForTests();
