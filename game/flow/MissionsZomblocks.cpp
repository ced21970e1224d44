// The missions on the zomblocks' planet, ids 13 to 17: zomblock commanders with unit type 122 and hero types 12 to 14.
#include "game/flow/MissionSetUp.h"

using namespace mission;

// Tables: commanders as race, hero type, hero level, tech start, tech maximum, level-up points, start block,
// unit types (and barracks facing where turned); missions as id, maximum tech level, first and last playable
// column, local start block, commanders, records.
namespace {

// "Wasteland"
constexpr MissionUnit WASTELAND_C1_UNITS[]
    = { unitType(122, 1, RANK_LEVEL, { 132 }), unitType(122, 2, RANK_LEVEL, { 79, 84 }) };
// The row gives race 2, hero type 12 at level 1, tech from 1 to 2, 180 level-up points and start
// block 6796. Apart from race, hero type, block and units it equals the row of BORDER_CHECKPOINT.
constexpr MissionCommander WASTELAND_COMMANDERS[] = {
    { 2, 12, 1, 1, 2, 180, 6796, WASTELAND_C1_UNITS, NO_BARRACKS_FACING },
};
// Apart from the opening, everything here hangs on barracks health of at most 1300. The delays set
// the order within that stage: squads and hero at 1, the three spawns at 2, 3 and 4, and pause(15)
// at 5, behind the last spawn. A further spawn should therefore keep its delay below that of the
// pause.
constexpr MissionRecord WASTELAND_RECORDS[] = {
    { C1, On::time(10), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {}, "We are deaath...\nJoin usss..." },
    { C1, On::barracksHpAtMost(1300), Do::dialogue(), {}, "We ... caaannot ... die.." },
    { C1, On::barracksHpAtMost(1300), Do::releaseSquads(1), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1300), Do::respawnHero(), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(4, 123, 2, 38, 0, 15), { .delay = 2 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(4, 123, 2, 30, 0, 21), { .delay = 3 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(4, 123, 2, 15, 0, 7), { .delay = 4 } },
    { C1, On::barracksHpAtMost(1300), Do::pause(15), { .delay = 5 } },
};
// The mission's tech maximum of 2 equals that of its commander, and no record raises it. Both
// column places hold KEEP, and there is no setRegion record either.
constexpr Mission WASTELAND { 13, 2, KEEP, KEEP, 6879, WASTELAND_COMMANDERS, WASTELAND_RECORDS };

// "Ruined Temple"
constexpr MissionUnit RUINED_TEMPLE_C1_UNITS[]
    = { unitType(122, 1, RANK_LEVEL, { 79, 93 }), unitType(122, 2, 3, { 98, 79, 84 }) };
// This repeats the WASTELAND commander with another start block and unit array, so the step up in
// this mission comes from the units and the longer record list.
constexpr MissionCommander RUINED_TEMPLE_COMMANDERS[] = {
    { 2, 12, 1, 1, 2, 180, 8701, RUINED_TEMPLE_C1_UNITS, NO_BARRACKS_FACING },
};
// The two distances are nested: an enemy that closes in passes 2300 before 1250, so the 123 spawns
// come before the 124 spawn. At barracks health 1400 the spawns are spread over delays 1 to 4 and
// pause(20) comes at 5. Three of the places used there, 31/14, 47/13 and 64/9, are the ones from
// the distance stage, so moving one means changing both records.
constexpr MissionRecord RUINED_TEMPLE_RECORDS[] = {
    { C1, On::time(10), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {}, "You assk for deaath...\nAnnd we shall grant it..." },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::enemyWithin(2300), Do::spawnUnits(4, 123, 1, 64, 0, 9), { .runs = 0, .delay = 1, .every = 60 } },
    { C1, On::enemyWithin(2300), Do::spawnUnits(4, 123, 1, 47, 0, 13), { .delay = 1 } },
    { C1, On::enemyWithin(1250), Do::spawnUnits(6, 124, 3, 31, 0, 14), { .delay = 1, .every = 60 } },
    { C1, On::barracksHpAtMost(1400), Do::dialogue(), {}, "We wiill break your frail bodies..." },
    { C1, On::barracksHpAtMost(1400), Do::releaseSquads(ALL_RANKS), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::respawnHero(), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(4, 124, 3, 14, 0, 13), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(4, 124, 3, 23, 0, 13), { .delay = 2 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(4, 124, 2, 18, 0, 22), { .delay = 2 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(4, 123, 2, 31, 0, 14), { .delay = 3 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(4, 123, 2, 47, 0, 13), { .delay = 3 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(4, 123, 2, 64, 0, 9), { .delay = 4 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(4, 123, 2, 73, 0, 22), { .delay = 4 } },
    { C1, On::barracksHpAtMost(1400), Do::pause(20), { .delay = 5 } },
};
constexpr Mission RUINED_TEMPLE { 14, 2, KEEP, KEEP, 8603, RUINED_TEMPLE_COMMANDERS, RUINED_TEMPLE_RECORDS };

// "Zomblock Horde"
constexpr MissionUnit ZOMBLOCK_HORDE_C1_UNITS[] = { unitType(122, 1, 3, { 79, 93 }),
    unitType(122, 2, 4, { 95, 80, 82 }), unitType(122, 3, RANK_LEVEL, { 92, 84, 85, 132 }) };
// The single commander has hero level 20, and its tech start and maximum are both 3 with 0
// level-up points, so nothing in this row is left to grow during the match.
constexpr MissionCommander ZOMBLOCK_HORDE_COMMANDERS[] = {
    { 2, 12, 20, 3, 3, 0, 4270, ZOMBLOCK_HORDE_C1_UNITS, NO_BARRACKS_FACING },
};
// The whole mission is a timeline counted from C1's start, with no health or distance trigger. The
// five spawnAtBase records have runs = 0 and differ in delay and every, from every 4 for type 123
// to every 40 for type 13. The hero is on from delay 160 to 165, and the closing line and
// pause(10000) share delay 190, so those two should be moved together.
constexpr MissionRecord ZOMBLOCK_HORDE_RECORDS[] = {
    { C1, On::time(10), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "You haave awoken thaat which has slumbered for eonss...\nNow... you will join us iin the darknesss..." },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::started(C1), Do::spawnAtBase(1, 123, 3), { .runs = 0, .delay = 4, .every = 4 } },
    { C1, On::started(C1), Do::spawnAtBase(4, 124, 5), { .runs = 0, .delay = 6, .every = 20 } },
    { C1, On::started(C1), Do::spawnAtBase(4, 125, 5), { .runs = 0, .delay = 4, .every = 20 } },
    { C1, On::started(C1), Do::spawnAtBase(4, 126, 5), { .runs = 0, .delay = 8, .every = 20 } },
    { C1, On::started(C1), Do::spawnAtBase(1, 13, 6), { .runs = 0, .delay = 2, .every = 40 } },
    { C1, On::started(C1), Do::heroOn(), { .delay = 160 } },
    { C1, On::started(C1), Do::heroOff(), { .delay = 165 } },
    { C1, On::started(C1), Do::dialogue(), { .delay = 190 }, "And now we slumber once moorre..." },
    { C1, On::started(C1), Do::pause(10000), { .delay = 190 } },
    { P, On::started(C1), Do::squadsOn(1), {} },
};
// This is the one mission in this table with a tech maximum of 3, the same value its commander
// starts with. It has one commander, so no record here waits for a defeat.
constexpr Mission ZOMBLOCK_HORDE { 15, 3, KEEP, KEEP, 4522, ZOMBLOCK_HORDE_COMMANDERS, ZOMBLOCK_HORDE_RECORDS };

// "Ancient City"
constexpr MissionUnit ANCIENT_CITY_C1_UNITS[]
    = { unitType(122, 1, 3, { 79, 93 }), unitType(122, 2, 5, { 95, 80, 82 }) };
// Two entries share the second argument 2 and differ in their number lists, so that argument does
// not identify an entry within the array.
constexpr MissionUnit ANCIENT_CITY_C2_UNITS[] = { unitType(122, 2, 4, { 81, 89, 95 }),
    unitType(122, 2, 4, { 98, 80, 82 }), unitType(122, 3, 5, { 92, 84, 85, 132 }) };
// The first commander climbs from tech 1 to 2 with 160 points. The second starts at its maximum of
// 3 with 0 points and hero level 8, and it comes into play only through the records that start C2.
constexpr MissionCommander ANCIENT_CITY_COMMANDERS[] = {
    { 2, 14, 5, 1, 2, 160, 18422, ANCIENT_CITY_C1_UNITS, NO_BARRACKS_FACING },
    { 2, 12, 8, 3, 3, 0, 18423, ANCIENT_CITY_C2_UNITS, NO_BARRACKS_FACING },
};
// Six places, from 18/1 round to 18/23, are used in three stages: type 123 when C1's barracks are
// at 1400, type 124 when C2 starts, and type 124 with 4 instead of 3 when C2's barracks are at
// 2300. Moving a place means changing it in all three. In the last stage, pause(30) has delay 10,
// well behind the squad releases at 1 to 3.
constexpr MissionRecord ANCIENT_CITY_RECORDS[] = {
    { C1, On::time(10), Do::dialogue(), {},
        "There are moore than ghostss that haunt thiss place...\nThe living are not welcome here..." },
    { C1, On::time(10), Do::start(), {} },
    { C1, On::barracksHpAtMost(1400), Do::dialogue(), {},
        "Like those here before, youu try to resisst deaath...\nAnd like them... you will fail..." },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 123, 3, 18, 0, 1), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 123, 3, 27, 0, 2), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 123, 3, 38, 0, 3), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 123, 3, 38, 0, 22), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 123, 3, 27, 0, 22), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 123, 3, 18, 0, 23), { .runs = 3, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::respawnHero(), {} },
    { C1, On::barracksHpAtMost(1400), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 1 }, "Life is fleeting...\nBut deatthh... is eternal..." },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::releaseSquads(1), { .delay = 1 } },
    { C2, On::started(C2), Do::releaseSquads(2), { .delay = 2 } },
    { C2, On::started(C2), Do::releaseSquads(3), { .delay = 3 } },
    { C2, On::started(C2), Do::spawnUnits(4, 126, 6, 45, 0, 22), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 124, 3, 18, 0, 1), { .runs = 4, .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 124, 3, 27, 0, 2), { .runs = 4, .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 124, 3, 38, 0, 3), { .runs = 4, .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 124, 3, 38, 0, 22), { .runs = 4, .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 124, 3, 27, 0, 22), { .runs = 4, .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 124, 3, 18, 0, 23), { .runs = 4, .delay = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::dialogue(), {}, "You cannot kill that which is already dead..." },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(1, 124, 4, 18, 0, 1), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(1, 124, 4, 27, 0, 2), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(1, 124, 4, 38, 0, 3), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(1, 124, 4, 38, 0, 22), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(1, 124, 4, 27, 0, 22), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(1, 124, 4, 18, 0, 23), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(4, 126, 6, 54, 0, 20), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(4, 126, 6, 64, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(4, 126, 6, 45, 0, 22), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::spawnUnits(6, 125, 6, 58, 0, 12), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::releaseSquads(1), { .delay = 1 } },
    { C2, On::barracksHpAtMost(2300), Do::releaseSquads(2), { .delay = 2 } },
    { C2, On::barracksHpAtMost(2300), Do::releaseSquads(3), { .delay = 3 } },
    { C2, On::barracksHpAtMost(2300), Do::respawnHero(), {} },
    { C2, On::barracksHpAtMost(2300), Do::pause(30), { .delay = 10 } },
    { P, On::defeated(C1), Do::setRegion(0, 1000), {} },
    { P, On::defeated(C1), Do::addMaxTech(1), {} },
};
// The last playable column is 46 until C1 is defeated. That same defeat triggers setRegion(0,
// 1000), addMaxTech(1) and the start of C2, so the tech maximum goes from 2 to 3 as the second
// commander appears.
constexpr Mission ANCIENT_CITY { 16, 2, KEEP, 46, 15774, ANCIENT_CITY_COMMANDERS, ANCIENT_CITY_RECORDS };

// "Desecrated Palace"
constexpr MissionUnit DESECRATED_PALACE_C1_UNITS[]
    = { unitType(122, 1, RANK_LEVEL, { 81, 83 }), unitType(122, 2, RANK_LEVEL, { 98, 80, 82 }) };
// These lists differ from those of C3 in each entry, although both arrays have the same shape: two
// entries with 2 and one with 3 as second argument.
constexpr MissionUnit DESECRATED_PALACE_C2_UNITS[] = { unitType(122, 2, 4, { 81, 89, 95 }),
    unitType(122, 2, 4, { 84, 80, 97 }), unitType(122, 3, 5, { 92, 84, 82, 96 }) };
constexpr MissionUnit DESECRATED_PALACE_C3_UNITS[] = { unitType(122, 2, 6, { 80, 82, 95 }),
    unitType(122, 2, 4, { 88, 91, 96 }), unitType(122, 3, 5, { 92, 84, 85, 80 }) };
// The first two rows end in a barracks facing, 180 and 270, where the other commanders in this
// table have NO_BARRACKS_FACING. The hero types run 13, 14, 12, so they do not follow the row
// order.
constexpr MissionCommander DESECRATED_PALACE_COMMANDERS[] = {
    { 2, 13, 3, 1, 2, 240, 17536, DESECRATED_PALACE_C1_UNITS, 180 },
    { 2, 14, 6, 3, 2, 60, 18922, DESECRATED_PALACE_C2_UNITS, 270 },
    { 2, 12, 10, 3, 3, 0, 20048, DESECRATED_PALACE_C3_UNITS, NO_BARRACKS_FACING },
};
// C2 and C3 each have two start records, one on time and one on the defeat of the commander
// before. C2 comes in at 180 or sooner if C1 falls, and C3 at 450 or sooner if C2 falls, so a slow
// player can face several at once. The region change likewise has two triggers, C1's defeat and
// time 40. C2's line at time 60 does not wait for its start.
constexpr MissionRecord DESECRATED_PALACE_RECORDS[] = {
    { C1, On::time(14), Do::dialogue(), { .delay = 1 },
        "The fate of this world shall befall yourss as well...\nAnnd when you fall here... you will join uss..." },
    { C1, On::time(15), Do::heroOn(), {} },
    { C2, On::time(180), Do::start(), {} },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::time(60), Do::dialogue(), { .delay = 1 }, "We will all awaken soon..." },
    { C2, On::started(C2), Do::dialogue(), { .delay = 2 }, "We have awoken..." },
    { C2, On::started(C2), Do::releaseSquads(ALL_RANKS), {} },
    { C3, On::time(450), Do::start(), {} },
    { C3, On::defeated(C2), Do::start(), {} },
    { C3, On::started(C3), Do::dialogue(), { .delay = 1 }, "We riise..." },
    { C3, On::started(C3), Do::releaseSquads(ALL_RANKS), {} },
    { P, On::defeated(C1), Do::setRegion(0, 10000), {} },
    { P, On::time(40), Do::setRegion(0, 10000), {} },
};
// KEEP stands in the place of the tech maximum, where the four missions above give a number. The
// last playable column is 42 until one of the two setRegion(0, 10000) records is carried out.
constexpr Mission DESECRATED_PALACE { 17, KEEP, KEEP, 42, 17585, DESECRATED_PALACE_COMMANDERS,
    DESECRATED_PALACE_RECORDS };

// The name is also used for the humans' table, which causes no clash because each array lies in an
// unnamed namespace of its own source file. The order follows the ids 13 to 17.
constexpr Mission MISSIONS[] = { WASTELAND, RUINED_TEMPLE, ZOMBLOCK_HORDE, ANCIENT_CITY, DESECRATED_PALACE };

} // namespace

// Returns a read-only view of all five missions. Callers own nothing and have nothing to release.
std::span<const Mission> zomblockMissions()
{
    // The array converts to a span that takes its length from the array type. It points at static
    // storage, so it can be kept after the call.
    return MISSIONS;
}
