// The missions on the blockbots' planet, ids 18 to 22: blockbot commanders with unit type 131 and hero types 18 to 20.
#include "game/flow/MissionSetUp.h"

using namespace mission;

// Tables: commanders as race, hero type, hero level, tech start, tech maximum, level-up points, start block,
// unit types (and barracks facing where turned); missions as id, maximum tech level, first and last playable
// column, local start block, commanders, records.
namespace {

// "The Outer Grid"
constexpr MissionUnit THE_OUTER_GRID_C1_UNITS[]
    = { unitType(131, 1, RANK_LEVEL, { 55 }), unitType(131, 2, RANK_LEVEL, { 53, 52 }) };
// Read by position: race 3, hero type 18 at level 1, tech 1 of at most 2, 180 level-up points,
// start block 3631. Neighbouring integers can be swapped without a compile error, so check edits
// against the member order of MissionCommander.
constexpr MissionCommander THE_OUTER_GRID_COMMANDERS[] = {
    { 3, 18, 1, 1, 2, 180, 3631, THE_OUTER_GRID_C1_UNITS, NO_BARRACKS_FACING },
};
// The time record starts C1, which sets off the started(C1) records; the last dialogue comes 190
// seconds after that start, once, because an unnamed runs keeps its default of 1. At 1450 hit
// points three cells with three runs each give 9 units of type 136, at 1, 2 and 3 seconds, and the
// base adds one. spawnUnits takes count, type, level, then the cell: (1, 136, 1, 18, 0, 0) is one
// level 1 unit at (18, 0, 0).
constexpr MissionRecord THE_OUTER_GRID_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {}, "Intruder alert.\nBegin defense production sequence 1.0.1" },
    { C1, On::barracksHpAtMost(1450), Do::dialogue(), {}, "Inititate supplementary build protocol 2.1.4" },
    { C1, On::barracksHpAtMost(1450), Do::spawnUnits(1, 136, 1, 18, 0, 0), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1450), Do::spawnUnits(1, 136, 1, 0, 0, 6), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1450), Do::spawnUnits(1, 136, 1, 0, 0, 21), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1450), Do::spawnAtBase(1, 136, 1), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1450), Do::respawnHero(), {} },
    { C1, On::started(C1), Do::dialogue(), { .delay = 190 },
        "Increment defenses. Upgrade production to sequence 1.0.2" },
};
// The last two values become spans, a pointer and a length each, so the arrays must keep the
// static storage that namespace scope gives them. The tech maximum of 2 equals C1's own.
constexpr Mission THE_OUTER_GRID { 18, 2, KEEP, KEEP, 7202, THE_OUTER_GRID_COMMANDERS, THE_OUTER_GRID_RECORDS };

// "Reclamation Facility 284"
constexpr MissionUnit RECLAMATION_FACILITY_284_C1_UNITS[]
    = { unitType(131, 1, RANK_LEVEL, { 53, 67 }), unitType(131, 2, RANK_LEVEL, { 55, 72, 52 }) };
// C2 has a rank 3 row, in step with its tech maximum of 3; C1 stops at rank 2 and a maximum of 2.
// Slots not listed stay empty: { 55, 72 } becomes 55, 72, -1, -1.
constexpr MissionUnit RECLAMATION_FACILITY_284_C2_UNITS[] = { unitType(131, 1, RANK_LEVEL, { 55, 72 }),
    unitType(131, 2, RANK_LEVEL, { 54, 61, 62 }), unitType(131, 3, RANK_LEVEL, { 58, 55, 60 }) };
// Position gives the name: the first row is C1, the second C2, and swapping them would hand each
// commander the other's script. C2 is the stronger one, with hero level 8 against 5 and tech 2 of
// 3 against 1 of 2.
constexpr MissionCommander RECLAMATION_FACILITY_284_COMMANDERS[] = {
    { 3, 19, 5, 1, 2, 180, 16607, RECLAMATION_FACILITY_284_C1_UNITS, NO_BARRACKS_FACING },
    { 3, 18, 8, 2, 3, 180, 23069, RECLAMATION_FACILITY_284_C2_UNITS, NO_BARRACKS_FACING },
};
// C1's defeat starts C2, and that start sets off C2's spawns and P's records. The opening brings 5
// units at 2 seconds and 10 more at 3 and 4, so the pause at 5 follows all 15. At 1600 hit points
// five base records with delays 1 to 5 share an interval of 5, which makes two waves, seconds 1 to
// 5 and 6 to 10, 22 units in all; changing one delay or interval breaks that spacing.
constexpr MissionRecord RECLAMATION_FACILITY_284_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "Hostile entites detected inside reclamation facility 284.\nDeactivate all non-essential programs and execute "
        "defense protocol 1.3.6" },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::barracksHpAtMost(1200), Do::dialogue(), {}, "Deploy stage two sentries. Destroy all foreign entities." },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 132, 1, 4, 0, 21), { .runs = 2, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 136, 1, 13, 0, 21), { .runs = 2, .delay = 1, .every = 2 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 132, 1, 22, 0, 21), { .runs = 2, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 136, 1, 31, 0, 21), { .runs = 2, .delay = 1, .every = 2 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 132, 1, 40, 0, 21), { .runs = 2, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::respawnHero(), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnAtBase(1, 136, NO_LEVEL), { .runs = 3, .delay = 2, .every = 1 } },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 2 },
        "Outer defense systems offline.\nActivate backup systems, and exterminate all biological life forms." },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::started(C2), Do::spawnUnits(1, 136, 3, 4, 0, 21), { .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 136, 3, 13, 0, 21), { .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 137, 3, 22, 0, 21), { .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 137, 3, 31, 0, 21), { .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 137, 3, 40, 0, 21), { .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 132, 3, 4, 0, 21), { .runs = 2, .delay = 3, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 133, 3, 13, 0, 21), { .runs = 2, .delay = 3, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 132, 3, 22, 0, 21), { .runs = 2, .delay = 3, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 133, 3, 31, 0, 21), { .runs = 2, .delay = 3, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 134, 3, 40, 0, 21), { .runs = 2, .delay = 3, .every = 1 } },
    { C2, On::started(C2), Do::pause(20), { .delay = 5 } },
    { C2, On::barracksHpAtMost(1600), Do::dialogue(), {},
        "Activate emergency protocol 16.5.3. Deploy all remaining sentries and deactivate." },
    { C2, On::barracksHpAtMost(1600), Do::respawnHero(), {} },
    { C2, On::barracksHpAtMost(1600), Do::spawnAtBase(2, 138, 12), { .runs = 2, .delay = 1, .every = 5 } },
    { C2, On::barracksHpAtMost(1600), Do::spawnAtBase(3, 132, 3), { .runs = 2, .delay = 2, .every = 5 } },
    { C2, On::barracksHpAtMost(1600), Do::spawnAtBase(2, 133, 3), { .runs = 2, .delay = 3, .every = 5 } },
    { C2, On::barracksHpAtMost(1600), Do::spawnAtBase(2, 134, 3), { .runs = 2, .delay = 4, .every = 5 } },
    { C2, On::barracksHpAtMost(1600), Do::spawnAtBase(2, 135, 3), { .runs = 2, .delay = 5, .every = 5 } },
    { C2, On::barracksHpAtMost(1600), Do::squadsOff(30), { .delay = 5 } },
    { C2, On::barracksHpAtMost(1600), Do::heroOff(30), { .delay = 5 } },
    { P, On::started(C2), Do::addMaxTech(1), {} },
    { P, On::started(C2), Do::setRegion(0, 1000), {} },
};
// Columns end at 46 until C2 starts and setRegion(0, 1000) replaces both edges. The same start
// runs addMaxTech(1), which takes the 2 to 3, C2's own maximum. Both records belong to P, so in a
// match every player's commander carries them.
constexpr Mission RECLAMATION_FACILITY_284 { 19, 2, KEEP, 46, 16606, RECLAMATION_FACILITY_284_COMMANDERS,
    RECLAMATION_FACILITY_284_RECORDS };

// "Inner Grid, Sector 528"
constexpr MissionUnit INNER_GRID_SECTOR_528_C1_UNITS[]
    = { unitType(131, 1, RANK_LEVEL, { 55, 72 }), unitType(131, 2, RANK_LEVEL, { 53, 61, 62 }) };
// With a single commander, no record in this mission waits for a defeat; the pressure comes from
// repeating spawns instead of a second phase.
constexpr MissionCommander INNER_GRID_SECTOR_528_COMMANDERS[] = {
    { 3, 18, 1, 1, 2, 240, 5153, INNER_GRID_SECTOR_528_C1_UNITS, NO_BARRACKS_FACING },
};
// Reinforcements have runs 0, so they repeat without limit. A delay of 30 and an interval of 50
// put the waves at 30, 80 and 130 seconds after C1's start and so on, each with 9 units: one at
// each of six cells and three at base. The announcements keep one second ahead: a single one at
// 29, then a repeating one from 79. Carry any change of the wave timing over to all seven spawn
// records and to the dialogues.
constexpr MissionRecord INNER_GRID_SECTOR_528_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "Intruders detected on inner grid sector 528.\nActivate defense systems. Terminate all biological life "
        "forms." },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::started(C1), Do::dialogue(), { .delay = 29 }, "Initiate reinforcement protocol 12.4. Deploy sentries." },
    { C1, On::started(C1), Do::dialogue(), { .runs = 0, .delay = 79, .every = 50 }, "Deploy reinforcement sentries." },
    { C1, On::started(C1), Do::spawnUnits(1, 136, 5, 48, 0, 24), { .runs = 0, .delay = 30, .every = 50 } },
    { C1, On::started(C1), Do::spawnUnits(1, 132, 1, 34, 0, 24), { .runs = 0, .delay = 30, .every = 50 } },
    { C1, On::started(C1), Do::spawnUnits(1, 132, 1, 11, 0, 24), { .runs = 0, .delay = 30, .every = 50 } },
    { C1, On::started(C1), Do::spawnUnits(1, 136, 5, 48, 0, 0), { .runs = 0, .delay = 30, .every = 50 } },
    { C1, On::started(C1), Do::spawnUnits(1, 132, 1, 34, 0, 0), { .runs = 0, .delay = 30, .every = 50 } },
    { C1, On::started(C1), Do::spawnUnits(1, 132, 1, 11, 0, 0), { .runs = 0, .delay = 30, .every = 50 } },
    { C1, On::started(C1), Do::spawnAtBase(3, 132, 1), { .runs = 0, .delay = 30, .every = 50 } },
};
constexpr Mission INNER_GRID_SECTOR_528 { 20, 2, KEEP, KEEP, 4363, INNER_GRID_SECTOR_528_COMMANDERS,
    INNER_GRID_SECTOR_528_RECORDS };

// "Mineral Refinery 36-B"
constexpr MissionUnit MINERAL_REFINERY_36_B_C1_UNITS[]
    = { unitType(131, 1, RANK_LEVEL, { 55, 67 }), unitType(131, 2, RANK_LEVEL, { 55, 72, 52 }) };
constexpr MissionUnit MINERAL_REFINERY_36_B_C2_UNITS[] = { unitType(131, 1, RANK_LEVEL, { 55, 72 }),
    unitType(131, 2, RANK_LEVEL, { 53, 61, 62 }), unitType(131, 3, RANK_LEVEL, { 58, 56, 60 }) };
// C1's last value is a real barracks facing of 0, not a blank: no facing is written as -1, so
// putting NO_BARRACKS_FACING there would change the row's meaning.
constexpr MissionCommander MINERAL_REFINERY_36_B_COMMANDERS[] = {
    { 3, 19, 3, 1, 2, 160, 21030, MINERAL_REFINERY_36_B_C1_UNITS, 0 },
    { 3, 18, 5, 2, 3, 120, 21031, MINERAL_REFINERY_36_B_C2_UNITS, NO_BARRACKS_FACING },
};
// C2's opening spawns alternate over eight cells: type 136 at 1 and 3 seconds, type 132 at 2 and
// 4, 16 units. At 1800 hit points the same cells get four runs at level 2, type 136 at 1, 3, 5 and
// 7 and type 132 at 2, 4, 6 and 8, so 32 units, while the base adds 12 within 4 seconds. The
// alternation rests on delays one second apart with an interval of 2.
constexpr MissionRecord MINERAL_REFINERY_36_B_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "Hostile biological entites detected inside mineral refinery 36-B.\nSuspend default operations and initialize "
        "defense protocol 2.0.3" },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 1 },
        "Defense network 12.6.B is offline.\nActivate primary defense systems and run program 3.4.1. Notify when "
        "complete and threat is terminated." },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::started(C2), Do::spawnUnits(1, 136, 1, 78, 0, 24), { .runs = 2, .delay = 1, .every = 2 } },
    { C2, On::started(C2), Do::spawnUnits(1, 132, 1, 77, 0, 24), { .runs = 2, .delay = 2, .every = 2 } },
    { C2, On::started(C2), Do::spawnUnits(1, 136, 1, 66, 0, 24), { .runs = 2, .delay = 1, .every = 2 } },
    { C2, On::started(C2), Do::spawnUnits(1, 132, 1, 65, 0, 24), { .runs = 2, .delay = 2, .every = 2 } },
    { C2, On::started(C2), Do::spawnUnits(1, 136, 1, 54, 0, 24), { .runs = 2, .delay = 1, .every = 2 } },
    { C2, On::started(C2), Do::spawnUnits(1, 132, 1, 53, 0, 24), { .runs = 2, .delay = 2, .every = 2 } },
    { C2, On::started(C2), Do::spawnUnits(1, 136, 1, 42, 0, 24), { .runs = 2, .delay = 1, .every = 2 } },
    { C2, On::started(C2), Do::spawnUnits(1, 132, 1, 24, 0, 24), { .runs = 2, .delay = 2, .every = 2 } },
    { C2, On::barracksHpAtMost(1500), Do::pause(30), { .delay = 5 } },
    { C2, On::barracksHpAtMost(1800), Do::dialogue(), {},
        "Execute emergency protocol 10.6. All units engage and destroy foreign entities." },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 136, 2, 78, 0, 24), { .runs = 4, .delay = 1, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 132, 2, 77, 0, 24), { .runs = 4, .delay = 2, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 136, 2, 66, 0, 24), { .runs = 4, .delay = 1, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 132, 2, 65, 0, 24), { .runs = 4, .delay = 2, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 136, 2, 54, 0, 24), { .runs = 4, .delay = 1, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 132, 2, 53, 0, 24), { .runs = 4, .delay = 2, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 136, 2, 42, 0, 24), { .runs = 4, .delay = 1, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 132, 2, 24, 0, 24), { .runs = 4, .delay = 2, .every = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnAtBase(1, 20, 6), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnAtBase(4, 133, 3), { .delay = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnAtBase(3, 135, 4), { .delay = 3, .every = 1 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnAtBase(4, 137, 3), { .delay = 4, .every = 1 } },
    { C2, On::barracksHpAtMost(1800), Do::pause(90), { .delay = 5 } },
    { P, On::started(C2), Do::addMaxTech(1), {} },
    { P, On::started(C2), Do::setRegion(0, 1000), {} },
};
// The region begins at column 43, yet C2 spawns units at x 42 and 24, left of that edge. P's
// setRegion(0, 1000) hangs on the same trigger as C2's opening, its start, and has no delay, while
// those spawns wait at least 1 second, so the columns open before the units come.
constexpr Mission MINERAL_REFINERY_36_B { 21, 2, 43, KEEP, 25916, MINERAL_REFINERY_36_B_COMMANDERS,
    MINERAL_REFINERY_36_B_RECORDS };

// "Omega City, Section 4"
constexpr MissionUnit OMEGA_CITY_SECTION_4_C1_UNITS[]
    = { unitType(131, 1, RANK_LEVEL, { 53, 67 }), unitType(131, 2, RANK_LEVEL, { 55, 72, 52 }) };
// The rank 1 row names level 2 itself and so does not take its rank's own level, as the two rows
// after it do. A 0 there would not mean level 0, since RANK_LEVEL is 0.
constexpr MissionUnit OMEGA_CITY_SECTION_4_C2_UNITS[] = { unitType(131, 1, 2, { 55, 72 }),
    unitType(131, 2, RANK_LEVEL, { 57, 60, 72 }), unitType(131, 3, RANK_LEVEL, { 69, 56, 52 }) };
constexpr MissionCommander OMEGA_CITY_SECTION_4_COMMANDERS[] = {
    { 3, 19, 1, 1, 2, 160, 15458, OMEGA_CITY_SECTION_4_C1_UNITS, NO_BARRACKS_FACING },
    { 3, 18, 5, 2, 3, 120, 17211, OMEGA_CITY_SECTION_4_C2_UNITS, NO_BARRACKS_FACING },
};
// At 1500 hit points three cells get two types in turn: 138 after 1 second, then 139 after 2. The
// x 15 records name no delay, so their four runs fall at 0, 1, 2 and 3 seconds, 12 units together.
// An interval on a record with one run, as in { .delay = 1, .every = 1 }, has nothing to space.
// C2's first dialogue is listed before its start but waits 1 second, so C2 starts first.
constexpr MissionRecord OMEGA_CITY_SECTION_4_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "Alert.\nBiological life forms detected inside Omega City: Section 4.\nActivate local defense network DN.18.2 "
        "and run threat-response program 4.3 at level 2." },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::barracksHpAtMost(1200), Do::dialogue(), {}, "Rerouting additional bots to defense network DN.18.2" },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 139, 3, 54, 0, 5), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 138, 3, 50, 0, 5), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 137, 5, 56, 0, 18), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnAtBase(1, 132, 3), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::respawnHero(), {} },
    { C1, On::barracksHpAtMost(1200), Do::pause(20), { .delay = 5 } },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 1 },
        "Alert.\nDefense network DN.18.2 has failed.\nActivate primary defense network DN.1.4 and run maximum "
        "threat-response program.\nAll biological life must be destroyed." },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::started(C2), Do::spawnUnits(1, 134, 2, 15, 0, 4), { .runs = 2, .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 132, 3, 15, 0, 8), { .runs = 2, .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 135, 2, 15, 0, 16), { .runs = 2, .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 139, 6, 54, 0, 5), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 139, 6, 50, 0, 5), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 139, 6, 56, 0, 18), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::pause(40), { .delay = 5 } },
    { C2, On::barracksHpAtMost(1500), Do::dialogue(), { .delay = 1 },
        "Emergency.\nDN.1.4 has requested immediate support in Section 4.\nDeploy all avaiblable bots to terminate the "
        "biological threat." },
    { C2, On::barracksHpAtMost(1500), Do::respawnHero(), {} },
    { C2, On::barracksHpAtMost(1500), Do::spawnAtBase(1, 20, 5), { .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnAtBase(3, 133, 3), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnAtBase(3, 134, 3), { .delay = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 134, 3, 15, 0, 4), { .runs = 4, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 135, 3, 15, 0, 8), { .runs = 4, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 137, 3, 15, 0, 16), { .runs = 4, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 138, 4, 54, 0, 5), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 138, 4, 50, 0, 5), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 138, 4, 56, 0, 18), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 139, 4, 54, 0, 5), { .delay = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 139, 4, 50, 0, 5), { .delay = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 139, 4, 56, 0, 18), { .delay = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::pause(-100), {} },
    { C2, On::barracksHpAtMost(1500), Do::pause(60), { .delay = 5 } },
    { P, On::started(C2), Do::addMaxTech(1), {} },
    { P, On::defeated(C1), Do::setRegion(0, 1000), {} },
};
// The region begins at column 34, right of the x 15 cells that C2 uses. It opens on C1's defeat,
// not on C2's start as in missions 19 and 21; C2's start record hangs on the same defeat without a
// delay, so the two go together.
constexpr Mission OMEGA_CITY_SECTION_4 { 22, 2, 34, KEEP, 17189, OMEGA_CITY_SECTION_4_COMMANDERS,
    OMEGA_CITY_SECTION_4_RECORDS };

// Kept in id order, 18 to 22, as the header promises. Each entry is a copy of its Mission, but the
// spans still point at the arrays above. A mission left out here would compile and yet not be
// returned.
constexpr Mission MISSIONS[]
    = { THE_OUTER_GRID, RECLAMATION_FACILITY_284, INNER_GRID_SECTOR_528, MINERAL_REFINERY_36_B, OMEGA_CITY_SECTION_4 };

} // namespace

// Defined after the unnamed namespace closes, so that it has external linkage and matches the
// header's declaration; inside it, callers in other files would fail to link.
std::span<const Mission> blockbotMissions()
{
    // The span takes its length, five, from the array type, so adding a mission needs no count
    // changed. It stays valid after the return because MISSIONS has static storage.
    return MISSIONS;
}
