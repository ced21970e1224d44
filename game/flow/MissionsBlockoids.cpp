// The missions on the blockoids' planet, ids 23 to 27: blockoid commanders with unit type 140 and hero types 24 to 26.
#include "game/flow/MissionSetUp.h"

using namespace mission;

// Tables: commanders as race, hero type, hero level, tech start, tech maximum, level-up points, start block,
// unit types (and barracks facing where turned); missions as id, maximum tech level, first and last playable
// column, local start block, commanders, records.
namespace {

// "Shar'khan Monolith"
constexpr MissionUnit SHARKHAN_MONOLITH_C1_UNITS[]
    = { unitType(140, 1, RANK_LEVEL, { 109 }), unitType(140, 2, RANK_LEVEL, { 110, 114 }) };
// The sole row, so this is C1 and the mission has no second phase. Its tech can rise one level,
// from 1 to 2.
constexpr MissionCommander SHARKHAN_MONOLITH_COMMANDERS[] = {
    { 4, 24, 1, 1, 2, 180, 8841, SHARKHAN_MONOLITH_C1_UNITS, NO_BARRACKS_FACING },
};
// Both thresholds look at the same barracks, so hit points that drop from 1500 to 700 in one blow
// meet 1400 and 800 together. Each threshold sends one unit of type 141 to the same four cells, x
// 27 and 22 with z 13 and 7, and brings the hero back after 1 second. The intervals have no effect
// while runs stays at 1; they would space the repeats if a record were given more.
constexpr MissionRecord SHARKHAN_MONOLITH_RECORDS[] = {
    { C1, On::time(15), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "We knew of your arrival before you even existed.\nYou shall perish for coming to this ancient world!" },
    { C1, On::barracksHpAtMost(1400), Do::dialogue(), {}, "Your savage race will not succeed here..." },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 141, 1, 27, 0, 13), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 141, 1, 27, 0, 7), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 141, 1, 22, 0, 13), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 141, 1, 22, 0, 7), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(800), Do::spawnAtBase(1, 141, 1), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1400), Do::respawnHero(), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(800), Do::dialogue(), {}, "Your arrogance will not go unpunished!" },
    { C1, On::barracksHpAtMost(800), Do::spawnUnits(1, 141, 1, 27, 0, 13), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(800), Do::spawnUnits(1, 141, 1, 27, 0, 7), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(800), Do::spawnUnits(1, 141, 1, 22, 0, 13), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(800), Do::spawnUnits(1, 141, 1, 22, 0, 7), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(800), Do::spawnAtBase(1, 141, 1), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(800), Do::respawnHero(), { .delay = 1, .every = 1 } },
};
// No record changes the region or the tech maximum, so the script leaves the 2 and the catalogue's
// columns as they are set here.
constexpr Mission SHARKHAN_MONOLITH { 23, 2, KEEP, KEEP, 8911, SHARKHAN_MONOLITH_COMMANDERS,
    SHARKHAN_MONOLITH_RECORDS };

// "Quartine Temple"
constexpr MissionUnit QUARTINE_TEMPLE_C1_UNITS[]
    = { unitType(140, 1, RANK_LEVEL, { 109, 116 }), unitType(140, 2, RANK_LEVEL, { 115, 109, 118 }) };
// Whole numbers may fill the float members because they are constants that convert exactly; a
// non-constant int inside the braces would be a narrowing error.
constexpr MissionCommander QUARTINE_TEMPLE_COMMANDERS[] = {
    { 4, 26, 1, 1, 2, 240, 7401, QUARTINE_TEMPLE_C1_UNITS, NO_BARRACKS_FACING },
};
// No time trigger is used: C1 starts when an enemy comes within 2400 units of its barracks along
// x, so the mission waits for an advance. An enemy within 1200 is also within 2400, so the second
// set cannot come due before the start does. The start puts three units at x 35, the nearer reach
// three at x 48. P's squads are switched on first and released 1 second later.
constexpr MissionRecord QUARTINE_TEMPLE_RECORDS[] = {
    { C1, On::enemyWithin(2400), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "How dare you defile this sacred place with your presence?!\nWe have vowed to destroy all intruders, and so we "
        "will.\nBe glad that your last sight in this life will be of the Temple Quartine!" },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::started(C1), Do::spawnUnits(1, 141, 1, 35, 0, 15), { .delay = 1 } },
    { C1, On::started(C1), Do::spawnUnits(1, 141, 1, 35, 0, 12), { .delay = 1 } },
    { C1, On::started(C1), Do::spawnUnits(1, 141, 1, 35, 0, 9), { .delay = 1 } },
    { C1, On::enemyWithin(1200), Do::dialogue(), {},
        "We do not fear what you call death.\nWe shall defend this temple to the end!" },
    { C1, On::enemyWithin(1200), Do::spawnUnits(1, 141, 1, 48, 0, 15), { .delay = 1 } },
    { C1, On::enemyWithin(1200), Do::spawnUnits(1, 145, 1, 48, 0, 12), { .delay = 1 } },
    { C1, On::enemyWithin(1200), Do::spawnUnits(1, 146, 1, 48, 0, 9), { .delay = 1 } },
    { P, On::started(C1), Do::squadsOn(), {} },
    { P, On::started(C1), Do::releaseSquads(ALL_RANKS), { .delay = 1 } },
};
constexpr Mission QUARTINE_TEMPLE { 24, 2, KEEP, KEEP, 7399, QUARTINE_TEMPLE_COMMANDERS, QUARTINE_TEMPLE_RECORDS };

// "Waterways of Ka'tat"
constexpr MissionUnit WATERWAYS_OF_KATAT_C1_UNITS[]
    = { unitType(140, 1, RANK_LEVEL, { 109, 116 }), unitType(140, 2, RANK_LEVEL, { 110, 115, 109 }) };
// unitType fills the slots a list leaves open with NO_EQUIPMENT, so { 109, 115 } is stored as 109,
// 115, -1, -1.
constexpr MissionUnit WATERWAYS_OF_KATAT_C2_UNITS[] = { unitType(140, 1, RANK_LEVEL, { 109, 115 }),
    unitType(140, 2, RANK_LEVEL, { 108, 104, 117 }), unitType(140, 2, 3, { 112, 115, 123 }) };
// C2 begins where C1's tech ends: C1 goes from 1 to 2, C2 from 2 to 3, and its hero is level 4
// instead of 1.
constexpr MissionCommander WATERWAYS_OF_KATAT_COMMANDERS[] = {
    { 4, 25, 1, 1, 2, 180, 11441, WATERWAYS_OF_KATAT_C1_UNITS, NO_BARRACKS_FACING },
    { 4, 24, 4, 2, 3, 180, 11445, WATERWAYS_OF_KATAT_C2_UNITS, NO_BARRACKS_FACING },
};
// C1's defeat starts C2, whose start opens the region and raises the tech maximum for P. The cells
// lie 4 apart along x at z 21: three from 27 to 35 for C1's start, five from 19 to 35 for its 1200
// threshold and again for C2's start, eight from 7 to 35 for C2's 1500 threshold. With two more at
// base, that last set makes 10 units of type 142, level 2 on the cells and level 3 at base.
constexpr MissionRecord WATERWAYS_OF_KATAT_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "These waterways have nourished our planet for longer than you can imagine...\n...and we will make sure they "
        "continue for eons more. Attack!" },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::started(C1), Do::spawnUnits(1, 141, 1, 27, 0, 21), { .delay = 1, .every = 1 } },
    { C1, On::started(C1), Do::spawnUnits(1, 141, 1, 31, 0, 21), { .delay = 1, .every = 1 } },
    { C1, On::started(C1), Do::spawnUnits(1, 141, 1, 35, 0, 21), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::dialogue(), {},
        "This is not the end for us... It is your time in this world that grows short!" },
    { C1, On::barracksHpAtMost(1200), Do::respawnHero(), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 143, 1, 19, 0, 21), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 143, 1, 23, 0, 21), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 143, 1, 27, 0, 21), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 143, 1, 31, 0, 21), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 143, 1, 35, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 1 },
        "Water is the life blood of this planet... We will not allow you to corrupt this ancient system.\nPrepare for "
        "the end!" },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::started(C2), Do::spawnUnits(1, 142, 2, 19, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 142, 2, 23, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 142, 2, 27, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 142, 2, 31, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 142, 2, 35, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::pause(25), { .delay = 5 } },
    { C2, On::barracksHpAtMost(1500), Do::dialogue(), {}, "You shall not prevail...\nSummon the remaining guardians!" },
    { C2, On::barracksHpAtMost(1500), Do::releaseSquads(ALL_RANKS), {} },
    { C2, On::barracksHpAtMost(1500), Do::respawnHero(), {} },
    { C2, On::barracksHpAtMost(1500), Do::spawnAtBase(2, 142, 3), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 7, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 11, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 15, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 19, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 23, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 27, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 31, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1500), Do::spawnUnits(1, 142, 2, 35, 0, 21), { .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::pause(-100), {} },
    { C2, On::started(C2), Do::pause(35), { .delay = 5 } },
    { P, On::started(C2), Do::addMaxTech(1), {} },
    { P, On::started(C2), Do::setRegion(0, 1000), {} },
};
// Columns end at 58 until C2's start replaces both edges with 0 and 1000. The 2 plus addMaxTech(1)
// gives 3, C2's own maximum.
constexpr Mission WATERWAYS_OF_KATAT { 25, 2, KEEP, 58, 11440, WATERWAYS_OF_KATAT_COMMANDERS,
    WATERWAYS_OF_KATAT_RECORDS };

// "Qua'zi Shrine"
constexpr MissionUnit QUAZI_SHRINE_C1_UNITS[]
    = { unitType(140, 1, 2, { 109, 110 }), unitType(140, 2, 4, { 108, 117, 107 }) };
// The rows match WATERWAYS_OF_KATAT_C2_UNITS but are a separate array, so an edit here leaves that
// mission as it is.
constexpr MissionUnit QUAZI_SHRINE_C2_UNITS[] = { unitType(140, 1, RANK_LEVEL, { 109, 115 }),
    unitType(140, 2, RANK_LEVEL, { 108, 104, 117 }), unitType(140, 2, 3, { 112, 115, 123 }) };
// C1's hero type, 25, returns in the records as a unit that C2 spawns at base, so a change of hero
// here does not change that spawn.
constexpr MissionCommander QUAZI_SHRINE_COMMANDERS[] = {
    { 4, 25, 1, 1, 2, 160, 14494, QUAZI_SHRINE_C1_UNITS, NO_BARRACKS_FACING },
    { 4, 24, 5, 2, 3, 120, 14483, QUAZI_SHRINE_C2_UNITS, NO_BARRACKS_FACING },
};
// C2's opening units, 5, 3 and 2 at x 50, 54 and 57, come with no delay, each record placing its
// whole count in one run. At 1800 hit points (58, 0, 20) gets one unit in each of 5 runs instead,
// at 1 to 5 seconds, beside four single units at 3 seconds and three at base. C1's 1000 threshold
// makes 8 units: two cells with 2 runs each, then two pairs at base a second apart.
constexpr MissionRecord QUAZI_SHRINE_RECORDS[] = {
    { C1, On::time(20), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "We have studied the art of war for millenia.\nWhat arrogance you must have to attack this place!" },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::barracksHpAtMost(1000), Do::dialogue(), {},
        "Our warriors have trained for longer than you have been in existence.\nNow, you will see why it was folly to "
        "come here!" },
    { C1, On::barracksHpAtMost(1000), Do::spawnUnits(1, 143, 1, 19, 0, 6), { .runs = 2, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1000), Do::spawnUnits(1, 143, 1, 18, 0, 5), { .runs = 2, .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1000), Do::spawnAtBase(2, 141, 2), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1000), Do::spawnAtBase(2, 142, 2), { .delay = 2 } },
    { C1, On::barracksHpAtMost(1000), Do::respawnHero(), {} },
    { C1, On::barracksHpAtMost(1000), Do::pause(60), { .delay = 5 } },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 1 },
        "You are a crude, but determined species...\nWe may have underestimated you in the past, but we will not make "
        "that same mistake now.\nTo arms, brethren!" },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::spawnUnits(5, 143, 3, 50, 0, 13), {} },
    { C2, On::started(C2), Do::spawnUnits(3, 141, 2, 54, 0, 12), {} },
    { C2, On::started(C2), Do::spawnUnits(2, 147, 2, 57, 0, 11), {} },
    { C2, On::started(C2), Do::pause(45), { .delay = 5 } },
    { C2, On::barracksHpAtMost(1800), Do::dialogue(), {},
        "This cannot be happening...\nWe cannot be defeated by such a primitive species.\nUnlock the ancient armor! "
        "Show them the true wrath of Qua'zi!" },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 143, 3, 58, 0, 20), { .runs = 5, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 142, 2, 58, 0, 5), { .delay = 3 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 147, 2, 61, 0, 5), { .delay = 3 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 147, 2, 64, 0, 5), { .delay = 3 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnUnits(1, 142, 2, 67, 0, 5), { .delay = 3 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnAtBase(2, 148, 6), { .delay = 2 } },
    { C2, On::barracksHpAtMost(1800), Do::spawnAtBase(1, 25, 3), { .delay = 1 } },
    { C2, On::barracksHpAtMost(1800), Do::pause(-100), {} },
    { C2, On::barracksHpAtMost(1800), Do::pause(80), { .delay = 5 } },
    { P, On::started(C2), Do::addMaxTech(1), {} },
    { P, On::started(C2), Do::setRegion(0, 1000), {} },
};
// The last playable column is 47 at first, while C2's scripted units appear at x 50 to 67. Without
// P's setRegion(0, 1000) on C2's start they would stand outside the playable columns.
constexpr Mission QUAZI_SHRINE { 26, 2, KEEP, 47, 16420, QUAZI_SHRINE_COMMANDERS, QUAZI_SHRINE_RECORDS };

// "Palace of Kor'at"
constexpr MissionUnit PALACE_OF_KORAT_C1_UNITS[]
    = { unitType(140, 1, RANK_LEVEL, { 109, 114 }), unitType(140, 2, RANK_LEVEL, { 108, 104, 117 }) };
constexpr MissionUnit PALACE_OF_KORAT_C2_UNITS[] = { unitType(140, 1, RANK_LEVEL, { 109, 110 }),
    unitType(140, 2, RANK_LEVEL, { 109, 111, 118 }), unitType(140, 2, 3, { 112, 115, 104 }) };
// The last list fills all four equipment slots; unitType would drop a fifth id without an error.
constexpr MissionUnit PALACE_OF_KORAT_C3_UNITS[] = { unitType(140, 1, RANK_LEVEL, { 109, 115 }),
    unitType(140, 2, RANK_LEVEL, { 108, 104, 117 }), unitType(140, 2, 3, { 112, 111, 123, 113 }) };
// Tech rises from one commander to the next: 1 of 2, 2 of 3, then 3 of 3. C3 starts at its
// maximum, which fits its 0 level-up points. Keep the order, since the records chain C1, C2 and C3
// by position.
constexpr MissionCommander PALACE_OF_KORAT_COMMANDERS[] = {
    { 4, 26, 1, 1, 2, 160, 16230, PALACE_OF_KORAT_C1_UNITS, NO_BARRACKS_FACING },
    { 4, 25, 3, 2, 3, 180, 13400, PALACE_OF_KORAT_C2_UNITS, NO_BARRACKS_FACING },
    { 4, 24, 10, 3, 3, 0, 13399, PALACE_OF_KORAT_C3_UNITS, NO_BARRACKS_FACING },
};
// Each defeat starts the next commander through a start record owned by the later one; without
// C3's, the chain would end at C2. At 2000 hit points C3's hero and squads are turned off after 1
// second, then types 25, 26 and 24 come at base at 2, 3 and 4 seconds, with levels 70, 70 and 80.
// These are the hero types of C2, C1 and C3, spawned here as units. The delays keep the switch-off
// ahead of the spawns.
constexpr MissionRecord PALACE_OF_KORAT_RECORDS[] = {
    { C1, On::time(15), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "Since the dawn of creation, no enemy has been foolish enough to attack this place...\nYou would be wise to "
        "leave." },
    { C1, On::started(C1), Do::releaseSquads(ALL_RANKS), {} },
    { C1, On::barracksHpAtMost(1200), Do::dialogue(), {},
        "There can be no victory for you here.\nEven if you destroy me, the Kor'at Elders will snuff out your "
        "existence as water does to fire." },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 147, 3, 25, 0, 19), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnUnits(1, 147, 3, 25, 0, 5), { .delay = 1, .every = 1 } },
    { C1, On::barracksHpAtMost(1200), Do::spawnAtBase(4, 143, 3), { .delay = 1, .every = 1 } },
    { C2, On::defeated(C1), Do::dialogue(), { .delay = 1 },
        "You should not have come here.\nYou have asked for an end to your existence, and we will answer!\nKan'meh! "
        "Attack!" },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::spawnUnits(4, 143, 3, 50, 0, 12), {} },
    { C2, On::started(C2), Do::spawnUnits(2, 141, 2, 53, 0, 12), {} },
    { C2, On::started(C2), Do::spawnUnits(2, 142, 2, 55, 0, 12), {} },
    { C3, On::defeated(C2), Do::dialogue(), { .delay = 1 },
        "We are the Kor'at Elders.\nWe have lived longer than you can imagine.\nWe have fought countless battles "
        "against creatures a thousand times more formidable than you.\nYour attack on this place is bold... but "
        "foolish." },
    { C3, On::defeated(C2), Do::start(), {} },
    { C3, On::started(C3), Do::spawnUnits(5, 143, 3, 74, 0, 12), {} },
    { C3, On::started(C3), Do::spawnUnits(3, 141, 2, 77, 0, 12), {} },
    { C3, On::started(C3), Do::spawnUnits(2, 147, 2, 80, 0, 12), {} },
    { C3, On::barracksHpAtMost(2000), Do::dialogue(), { .delay = 1 },
        "We will not allow you to harm any more of our bretheren.\nWe will end this ourselves...\nPrepare yourself! "
        "Your existence in this dimension draws to a close!" },
    { C3, On::barracksHpAtMost(2000), Do::spawnAtBase(1, 25, 70), { .delay = 2 } },
    { C3, On::barracksHpAtMost(2000), Do::spawnAtBase(1, 26, 70), { .delay = 3 } },
    { C3, On::barracksHpAtMost(2000), Do::spawnAtBase(1, 24, 80), { .delay = 4 } },
    { C3, On::barracksHpAtMost(2000), Do::heroOff(), { .delay = 1 } },
    { C3, On::barracksHpAtMost(2000), Do::squadsOff(), { .delay = 1 } },
    { P, On::started(C2), Do::addMaxTech(1), {} },
    { P, On::defeated(C1), Do::setRegion(0, 69), {} },
    { P, On::defeated(C2), Do::setRegion(0, 1000), {} },
};
// The region grows in two steps. It ends at column 48 at first; C1's defeat moves the end to 69,
// past C2's units at x 50 to 55 but short of C3's at 74 to 80; C2's defeat moves it to 1000. A
// spawn column that is changed should stay within the limit of its phase.
constexpr Mission PALACE_OF_KORAT { 27, 2, KEEP, 48, 15629, PALACE_OF_KORAT_COMMANDERS, PALACE_OF_KORAT_RECORDS };

// In id order, 23 to 27. The blockbots' file has a MISSIONS too; the unnamed namespace gives each
// file its own, so the two do not clash when linked.
constexpr Mission MISSIONS[]
    = { SHARKHAN_MONOLITH, QUARTINE_TEMPLE, WATERWAYS_OF_KATAT, QUAZI_SHRINE, PALACE_OF_KORAT };

} // namespace

// Hands out a view, not a copy: callers get const access to the one table and own nothing.
std::span<const Mission> blockoidMissions()
{
    // The conversion to a span is implicit and takes the length, five, from the array, whose
    // static storage outlives the call.
    return MISSIONS;
}
