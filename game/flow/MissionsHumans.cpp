// The missions on the humans' planet, ids 3 to 7: human commanders with unit type 100 and hero types 0 to 2.
#include "game/flow/MissionSetUp.h"

using namespace mission;

// Tables: commanders as race, hero type, hero level, tech start, tech maximum, level-up points, start block,
// unit types (and barracks facing where turned); missions as id, maximum tech level, first and last playable
// column, local start block, commanders, records.
namespace {

// "Border Checkpoint"
constexpr MissionUnit BORDER_CHECKPOINT_C1_UNITS[]
    = { unitType(100, 1, RANK_LEVEL, { 3 }), unitType(100, 2, RANK_LEVEL, { 3, 8, 13 }) };
// Read in the column order given above, this row is race 0, hero type 0 at level 1, tech from 1 up
// to 2, 180 level-up points and start block 5606. The row names its unit array, so that array has
// to be declared before this table.
constexpr MissionCommander BORDER_CHECKPOINT_COMMANDERS[] = {
    { 0, 0, 1, 1, 2, 180, 5606, BORDER_CHECKPOINT_C1_UNITS, NO_BARRACKS_FACING },
};
// The start hangs on time(10), and the dialogue hangs on the start rather than on a time of its
// own, so moving the first record moves both. The text is a single string: adjacent literals are
// joined without a separator, so a piece that breaks off in mid-sentence must keep its trailing
// space.
constexpr MissionRecord BORDER_CHECKPOINT_RECORDS[] = {
    { C1, On::time(10), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "Hmph... You're interrupting my breakfast.\nMen, hostiles have been spotted near our outer perimeter... Let's "
        "take 'em out.\nAnd make it snappy - I don't want my coffee getting cold..." },
};
// KEEP stands in both playable-column places, so this mission names no column limit. SHIPYARDS,
// HYDRO_PLANT and IMPERIAL_PALACE each give one, and each has a setRegion record to go with it.
constexpr Mission BORDER_CHECKPOINT { 3, 2, KEEP, KEEP, 5609, BORDER_CHECKPOINT_COMMANDERS, BORDER_CHECKPOINT_RECORDS };

// "Fort Tetrax"
constexpr MissionUnit FORT_TETRAX_C1_UNITS[]
    = { unitType(100, 1, RANK_LEVEL, { 3, 8 }), unitType(100, 2, 3, { 2, 0, 11 }) };
// The figures match the commander of BORDER_CHECKPOINT except for the start block, so the two
// fights differ through their unit arrays and records, not through hero level, tech or points.
constexpr MissionCommander FORT_TETRAX_COMMANDERS[] = {
    { 0, 0, 1, 1, 2, 180, 17176, FORT_TETRAX_C1_UNITS, NO_BARRACKS_FACING },
};
// The records form three stages: the start, an enemy within 1600, and barracks health of at most
// 1300. Each record repeats its stage's trigger, so a new threshold must go into all four 1600
// records or all seven 1300 records, or the stage splits in two. Timing fields are designated
// initializers: they must keep the order runs, delay, every, and a field left out takes its
// default.
constexpr MissionRecord FORT_TETRAX_RECORDS[] = {
    { C1, On::time(10), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "You've got some real brass tryin' to attack this base.\nAll personnel, hostiles have been detected "
        "approaching our southern fortifications.\nReport to battle stations. This is not a drill!" },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::enemyWithin(1600), Do::dialogue(), {}, "Send reinforcements to the front lines!" },
    { C1, On::enemyWithin(1600), Do::spawnUnits(1, 102, 3, 27, 0, 4), { .runs = 6, .delay = 2, .every = 1 } },
    { C1, On::enemyWithin(1600), Do::spawnUnits(1, 105, 2, 27, 0, 4), { .runs = 3, .delay = 8, .every = 1 } },
    { C1, On::enemyWithin(1600), Do::releaseSquads(ALL_RANKS), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1300), Do::dialogue(), {}, "We're not beat yet! Send in the reserves!!!" },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(1, 104, 4, 6, 0, 7), { .runs = 4, .delay = 2, .every = 2 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(1, 102, 3, 6, 0, 7), { .runs = 4, .delay = 3, .every = 2 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(1, 104, 4, 6, 0, 17), { .runs = 4, .delay = 2, .every = 2 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(1, 102, 3, 6, 0, 17), { .runs = 4, .delay = 3, .every = 2 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(1, 102, 3, 27, 0, 4), { .runs = 8, .delay = 2, .every = 2 } },
    { C1, On::barracksHpAtMost(1300), Do::spawnUnits(1, 2, 1, 27, 0, 4), { .delay = 1 } },
};
constexpr Mission FORT_TETRAX { 4, 2, KEEP, KEEP, 21922, FORT_TETRAX_COMMANDERS, FORT_TETRAX_RECORDS };

// "Shipyards"
constexpr MissionUnit SHIPYARDS_C1_UNITS[]
    = { unitType(100, 1, RANK_LEVEL, { 3, 8 }), unitType(100, 2, 3, { 4, 0, 18 }) };
constexpr MissionUnit SHIPYARDS_C2_UNITS[] = { unitType(100, 1, RANK_LEVEL, { 3, 8 }),
    unitType(100, 2, RANK_LEVEL, { 4, 0, 8 }), unitType(100, 3, RANK_LEVEL, { 3, 9, 13, 18 }) };
constexpr MissionUnit SHIPYARDS_C3_UNITS[] = { unitType(100, 1, RANK_LEVEL, { 3, 9 }) };
// The second row is the strongest: hero level 5, tech from 2 to 3 and 240 level-up points. The
// third has tech start and maximum both at 1 and 0 points, so its numbers leave it no tech to
// climb.
constexpr MissionCommander SHIPYARDS_COMMANDERS[] = {
    { 0, 1, 1, 1, 2, 180, 8455, SHIPYARDS_C1_UNITS, NO_BARRACKS_FACING },
    { 0, 0, 5, 2, 3, 240, 8452, SHIPYARDS_C2_UNITS, NO_BARRACKS_FACING },
    { 0, 0, 1, 1, 1, 0, 8453, SHIPYARDS_C3_UNITS, NO_BARRACKS_FACING },
};
// Defeating C1 is the hinge of this mission: it starts both C2 and C3. The two P records wait for
// started(C2) instead of defeated(C1), so they depend on the C2 start record staying in place. The
// reinforcements at barracks health 1400 share every = 3 but have delays 1, 3 and 2, which
// staggers the three unit types.
constexpr MissionRecord SHIPYARDS_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::heroOn(), { .delay = 5 } },
    { C1, On::started(C1), Do::dialogue(), {},
        "Check those cargo manifests, and make sure tha...\nWait...\nIt looks like our perimeter sensors have picked "
        "up hostiles in the area!\nLock this place down, NOW!" },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::barracksHpAtMost(1400), Do::dialogue(), {},
        "I'll be damned if you're getting through here!\nLieutenant, call up reinforcements from the inland base!" },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 102, 2, 42, 0, 24), { .runs = 4, .delay = 1, .every = 3 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 104, 2, 41, 0, 24), { .runs = 3, .delay = 3, .every = 3 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 101, 4, 40, 0, 24), { .runs = 4, .delay = 2, .every = 3 } },
    { C1, On::barracksHpAtMost(1400), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::dialogue(), { .delay = 1 },
        "You son of a...\nLet's see how you handle two Class IV Naval Destroyers!\nAll crew members report to your "
        "battle stations!\nGet these ships online NOW!" },
    { C2, On::started(C2), Do::releaseSquads(ALL_RANKS), {} },
    { C3, On::defeated(C1), Do::start(), {} },
    { C3, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { P, On::started(C2), Do::setRegion(0, 1000), {} },
    { P, On::started(C2), Do::addMaxTech(1), {} },
};
// The first playable column is 38 at the outset, and setRegion(0, 1000) follows once C2 has
// started. The tech maximum of 2 plus the addMaxTech(1) of the same moment gives 3, the maximum
// that C2's own row has.
constexpr Mission SHIPYARDS { 5, 2, 38, KEEP, 11554, SHIPYARDS_COMMANDERS, SHIPYARDS_RECORDS };

// "Hydro Plant"
constexpr MissionUnit HYDRO_PLANT_C1_UNITS[] = { unitType(100, 1, 2, { 3, 9 }), unitType(100, 2, 3, { 4, 8, 18 }) };
constexpr MissionUnit HYDRO_PLANT_C2_UNITS[]
    = { unitType(100, 1, 2, { 3, 8 }), unitType(100, 2, 3, { 6, 9, 18 }), unitType(100, 3, 4, { 5, 8, 13 }) };
// The second commander begins at tech 3 with a maximum of 3 and has 0 level-up points, so its
// strength is set by this row and its unit array from the outset, with hero level 8.
constexpr MissionCommander HYDRO_PLANT_COMMANDERS[] = {
    { 0, 1, 1, 1, 2, 180, 23982, HYDRO_PLANT_C1_UNITS, NO_BARRACKS_FACING },
    { 0, 0, 8, 3, 3, 0, 22686, HYDRO_PLANT_C2_UNITS, NO_BARRACKS_FACING },
};
// C2 has three start records: 120 after C1's defeat, barracks health of at most 2450, or the
// destruction of block 22531, so an attack can bring it in before the delay has run. C2's squads
// are released by number at delays 1, 2 and 3, and its spawns follow at 4 and 5. C1 has no start
// record here, so a record waiting on started(C1) would have nothing in this table to set it off.
constexpr MissionRecord HYDRO_PLANT_RECORDS[] = {
    { C1, On::time(1), Do::dialogue(), {},
        "We will not let this facility fall.\nYou'll have to climb over our dead bodies to get in here!" },
    { C1, On::time(40), Do::heroOn(), {} },
    { C1, On::barracksHpAtMost(10000), Do::heroOn(), {} },
    { C1, On::time(120), Do::spawnAtBase(4, 102, 3), { .runs = 0, .every = 90 } },
    { C1, On::time(122), Do::spawnAtBase(4, 101, 3), { .runs = 0, .every = 90 } },
    { C1, On::barracksHpAtMost(1300), Do::dialogue(), {}, "Sergeant - get out there and support your troops, dammit!" },
    { C1, On::barracksHpAtMost(1300), Do::spawnAtBase(1, 0, 6), {} },
    { C1, On::barracksHpAtMost(1300), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::barracksHpAtMost(1300), Do::spawnAtBase(5, 101, 4), { .runs = 0, .every = 90 } },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 1 },
        "You just killed a lot of good men.\nBut I'm not going to waste my troops on scum like you...\nLet's see how "
        "you fare against our automated defense system!" },
    { C2, On::defeated(C1), Do::start(), { .delay = 120 } },
    { C2, On::barracksHpAtMost(2450), Do::start(), {} },
    { C2, On::blockDestroyed(22531), Do::start(), {} },
    { C2, On::blockDestroyed(22531), Do::dialogue(), { .delay = 1 },
        "To hell with this!\nTroops, grab your guns and move out!!!" },
    { C2, On::started(C2), Do::releaseSquads(1), { .delay = 1 } },
    { C2, On::started(C2), Do::releaseSquads(2), { .delay = 2 } },
    { C2, On::started(C2), Do::releaseSquads(3), { .delay = 3 } },
    { C2, On::started(C2), Do::spawnAtBase(4, 104, 6), { .delay = 4, .every = 1 } },
    { C2, On::started(C2), Do::spawnAtBase(3, 107, 4), { .delay = 5, .every = 1 } },
    { C2, On::started(C2), Do::pause(-1), { .delay = 30 } },
    { P, On::defeated(C1), Do::setRegion(0, 1000), {} },
    { P, On::defeated(C1), Do::addMaxTech(1), {} },
};
// Here the limit is the last playable column, 38, where SHIPYARDS limits the first. The P records
// answer to defeated(C1), not to C2's start, so the region and tech changes do not wait for the
// delay of 120.
constexpr Mission HYDRO_PLANT { 6, 2, KEEP, 38, 16935, HYDRO_PLANT_COMMANDERS, HYDRO_PLANT_RECORDS };

// "Imperial Palace"
constexpr MissionUnit IMPERIAL_PALACE_C1_UNITS[]
    = { unitType(100, 1, RANK_LEVEL, { 3, 18 }), unitType(100, 2, 3, { 4, 10, 0 }) };
constexpr MissionUnit IMPERIAL_PALACE_C2_UNITS[]
    = { unitType(100, 1, 2, { 3, 8 }), unitType(100, 2, 3, { 6, 9, 18 }), unitType(100, 3, 4, { 7, 8, 13 }) };
// Both commanders have room to climb: the first from tech 1 to 2 with 160 points, the second from
// 2 to 3 with 120. The row order matches the C1 and C2 unit arrays.
constexpr MissionCommander IMPERIAL_PALACE_COMMANDERS[] = {
    { 0, 0, 3, 1, 2, 160, 12215, IMPERIAL_PALACE_C1_UNITS, NO_BARRACKS_FACING },
    { 0, 0, 6, 2, 3, 120, 13955, IMPERIAL_PALACE_C2_UNITS, NO_BARRACKS_FACING },
};
// The opening line is at time 14 with delay 1, which adds up to the 15 of heroOn, so the two
// belong together. The waves at 120, 240 and 360 repeat one pattern of a dialogue and three spawns
// with rising numbers: the last one uses 101 with 3, then 5, then 6. These waves are tied to time,
// while all of C2's records follow from C1's defeat, C2's start or an enemy within 650.
constexpr MissionRecord IMPERIAL_PALACE_RECORDS[] = {
    { C1, On::time(14), Do::dialogue(), { .delay = 1 },
        "In more than 200 years, no one has dared to attack this installation.\nI don't know where you came from, or "
        "who sent you, but I hope you're ready to die." },
    { C1, On::time(15), Do::heroOn(), {} },
    { C1, On::time(120), Do::dialogue(), {}, "Palace guard to the south entrance!" },
    { C1, On::time(120), Do::spawnAtBase(1, 102, 2), { .runs = 4, .every = 1 } },
    { C1, On::time(120), Do::spawnUnits(1, 101, 3, 26, 0, 9), { .runs = 4, .every = 1 } },
    { C1, On::time(120), Do::spawnUnits(1, 101, 3, 26, 0, 15), { .runs = 4, .every = 1 } },
    { C1, On::time(240), Do::dialogue(), {}, "Palace guard to the south entrance!" },
    { C1, On::time(240), Do::spawnAtBase(1, 102, 3), { .runs = 5, .every = 1 } },
    { C1, On::time(240), Do::spawnUnits(1, 104, 5, 26, 0, 9), { .runs = 4, .every = 1 } },
    { C1, On::time(240), Do::spawnUnits(1, 101, 5, 26, 0, 15), { .runs = 5, .every = 1 } },
    { C1, On::time(360), Do::dialogue(), {}, "Palace guard to the south entrance!" },
    { C1, On::time(360), Do::spawnAtBase(1, 102, 3), { .runs = 5, .every = 1 } },
    { C1, On::time(360), Do::spawnUnits(1, 104, 6, 26, 0, 9), { .runs = 4, .every = 1 } },
    { C1, On::time(360), Do::spawnUnits(1, 101, 6, 26, 0, 15), { .runs = 5, .every = 1 } },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::dialogue(), { .delay = 1 },
        "The people of this planet will never submit to you or your kind.\nWhen we're done with you here, we'll bring "
        "the fight to your world...\nBut you won't live to see that day!\nChaaaarge!" },
    { C2, On::started(C2), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::started(C2), Do::spawnUnits(1, 101, 5, 26, 0, 9), { .runs = 6, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 104, 3, 26, 0, 15), { .runs = 4, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 102, 3, 60, 0, 3), { .runs = 4, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 103, 3, 60, 0, 21), { .runs = 4, .every = 1 } },
    { C2, On::started(C2), Do::pause(30), { .delay = 5 } },
    { C2, On::enemyWithin(650), Do::dialogue(), { .runs = 0, .every = 200 },
        "Commanders, get this situation under control!" },
    { C2, On::enemyWithin(650), Do::spawnAtBase(1, 1, 8), { .runs = 0, .delay = 1, .every = 160 } },
    { C2, On::enemyWithin(650), Do::spawnAtBase(1, 0, 8), { .runs = 0, .delay = 2, .every = 160 } },
    { C2, On::enemyWithin(650), Do::spawnAtBase(1, 2, 8), { .runs = 0, .delay = 3, .every = 160 } },
    { P, On::started(C2), Do::setRegion(0, 10000), {} },
    { P, On::started(C2), Do::addMaxTech(1), {} },
};
// The last playable column is 39 until C2 starts and setRegion(0, 10000) is carried out. As in the
// two missions before it, the tech maximum of 2 is followed by addMaxTech(1).
constexpr Mission IMPERIAL_PALACE { 7, 2, KEEP, 39, 8617, IMPERIAL_PALACE_COMMANDERS, IMPERIAL_PALACE_RECORDS };

// The missions stand in ascending id order, 3 to 7. The tables above take effect only through this
// array, so a new mission has to be added here as well.
constexpr Mission MISSIONS[] = { BORDER_CHECKPOINT, FORT_TETRAX, SHIPYARDS, HYDRO_PLANT, IMPERIAL_PALACE };

} // namespace

// Gives a view of the table rather than a copy, so a call costs nothing and the elements are
// read-only.
std::span<const Mission> humanMissions()
{
    // The span stays valid for the whole run because the array has static storage. The array's
    // length is deduced, so the span grows with the list without a count to update.
    return MISSIONS;
}
