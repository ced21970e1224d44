// The missions on the goblocks' planet, ids 8 to 12: goblock commanders with unit type 110 and hero types 6 to 8;
// the first of them, "Tribal Skirmish", carries the tutorial.
#include "engine/platform/Device.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/flow/GameScenario.h"
#include "game/flow/MissionSetUp.h"

using namespace mission;

namespace {

// Tables: commanders as race, hero type, hero level, tech start, tech maximum, level-up points, start block,
// unit types (and barracks facing where turned); missions as id, maximum tech level, first and last playable
// column, local start block, commanders, records.
// "Tribal Skirmish"
constexpr MissionUnit TRIBAL_SKIRMISH_C1_UNITS[]
    = { unitType(110, 1, RANK_LEVEL, { 29 }), unitType(110, 2, RANK_LEVEL, { 32, 37 }) };
// Read against the column list above, the row gives race 1, hero type 6 at level 1, tech from 1 up
// to 2, 180 level-up points and start block 9704. Here and in the later tables a commander's unit
// list has as many entries as its tech maximum (two for a maximum of 2), so change both together.
constexpr MissionCommander TRIBAL_SKIRMISH_COMMANDERS[] = {
    { 1, 6, 1, 1, 2, 180, 9704, TRIBAL_SKIRMISH_C1_UNITS, NO_BARRACKS_FACING },
};
// The record list is empty because setUpTribalSkirmish adds the records at run time, depending on
// the tutorial. Taken from this table alone, the mission has no record that starts C1.
constexpr Mission TRIBAL_SKIRMISH { 8, 2, KEEP, KEEP, 9398, TRIBAL_SKIRMISH_COMMANDERS, {} };

// Shown on touch devices whose camera moves by the on-screen stick, in place of the first tutorial text.
constexpr const char* TUTORIAL_JOYSTICK_TEXT
    = "Press and hold the joystick at the bottom-left to move the camera.\nDrag your finger across the screen to look "
      "around.\nFor alternate camera controls, look in the options screen.";

// A tutorial record of the local player whose text depends on how the player handles the device.
struct TutorialRecord {
    // Trigger, action and timing go unchanged into a MissionRecord owned by P; just the text is
    // chosen at set-up.
    MissionTrigger trigger;
    MissionAction action;
    MissionTiming timing;
    // Used when the device type is the pointer type. For a moveMarker action the text is the short
    // marker label instead of a dialogue.
    const char* pointerText;
    // Used on any device that is not of the pointer type, so it must not mention keys or mouse
    // buttons. On the first entry the joystick text can replace it.
    const char* touchText;
};
// The first entry must stay the camera explanation: set-up swaps in the joystick text by position,
// not by trigger. The four dialogues on C1's start are spaced by their delays, 2, 8, 16 and 24, so
// that they follow one another; the common records continue at 60 and 75. Keep both texts of an
// entry in step when the wording changes.
constexpr TutorialRecord TUTORIAL_INPUT_RECORDS[] = {
    { On::time(1), Do::dialogue(), {},
        "Use the arrow keys, left click and drag, or mouse to the edge of the screen to move the camera.\nHold down "
        "the right mouse button and move the mouse to look around.\nUse the mouse wheel to zoom.",
        "Drag your finger across the screen to move the camera.\nDrag with two fingers to look around and pinch to "
        "zoom.\nFor alternate camera controls, look in the options screen." },
    { On::time(5), Do::dialogue(), {},
        "Look near your barracks - your hero just spawned.\nRight click on the ground to move him.",
        "Look near your barracks - your hero just spawned.\nTap on the ground to move him." },
    { On::time(10), Do::dialogue(), {}, "Right click on a resource block to capture it - this will take a few seconds.",
        "Tap on a resource block to capture it - this will take a few seconds." },
    { On::time(11), Do::moveMarker(15, 5, 19, 0), {}, "Right click\nhere", "Tap\nhere" },
    { On::resourceCaptured(9792), Do::dialogue(), { .delay = 1 },
        "Capturing a resource block gives you minerals, which can be used to buy blocks.\nClick the build button at "
        "the bottom-right (or press B), and build your defenses around the captured resource node.",
        "Capturing a resource block gives you minerals, which can be used to buy blocks.\nTap the build button at the "
        "bottom-right, and build your defenses around the captured resource node." },
    { On::anyBlockBuilt(), Do::moveMarker(30, 5, 7, 0), { .delay = 1 }, "Right click\nhere", "Tap\nHere" },
    { On::started(C1), Do::dialogue(), { .delay = 2 },
        "An enemy has been spotted!\nYour barracks will automatically spawn troops to help you fight.\nClick the pause "
        "button at the top right (or press ESC) to equip your troops.",
        "An enemy has been spotted!\nYour barracks will automatically spawn troops to help you fight.\nTap the pause "
        "button at the top right to equip your troops." },
    { On::started(C1), Do::dialogue(), { .delay = 8 },
        "Controlling your hero in battle is important to achieve victory.\nWhen your hero is selected, right click on "
        "an enemy unit or block to attack it.\nPress the A key and click the ground to move your hero and "
        "automatically attack enemies on the way.",
        "Controlling your hero in battle is important to achieve victory.\nWhen your hero is selected, tap on an enemy "
        "unit or block to attack it.\nPress and hold the ground to move your hero and automatically attack enemies on "
        "the way." },
    { On::started(C1), Do::dialogue(), { .delay = 16 },
        "You can also change the primary weapon of your hero.\nWith your hero selected, click the sword at the bottom "
        "of the screen (or press W).\nThis will toggle your hero's preferred weapon to his gun.\nNote that most units "
        "can't shoot while tied up in close-range melee combat.",
        "You can also change the primary weapon of your hero.\nWith your hero selected, tap the sword at the bottom of "
        "the screen.\nThis will toggle your hero's preferred weapon to his gun.\nNote that most units can't shoot "
        "while tied up in close-range melee combat." },
    { On::started(C1), Do::dialogue(), { .delay = 24 },
        "Heroes have several special abilities that you can use in battle.\nYou can see your abilities at the right "
        "side of the screen.\nHover the mouse over an ability button to see what it does. Click the button (or press "
        "the 1-3 keys) to use the ability.\nEach ability takes up a certain amount of ability points, which recharge "
        "over time.",
        "Heroes have several special abilities that you can use in battle.\nYou can see your abilities at the right "
        "side of the screen.\nPress and hold an ability button to see what it does. Tap the button to use the "
        "ability.\nEach ability takes up a certain amount of ability points, which recharge over time." },
};
// These records drive the tutorial's progress, the same on all devices. Capturing block 9792 moves
// the region limit from 23 to 35; capturing 9396 moves it to 1000 and, with a delay of 5, starts
// C1. No other tutorial record starts C1, so the lessons that wait for On::started(C1) depend on
// that capture. The pause amounts, 10000 at time 1 and -10000 at C1's start, add up to zero, so a
// change to one needs the same change to the other.
constexpr MissionRecord TUTORIAL_COMMON_RECORDS[] = {
    { P, On::time(4), Do::heroOn(), {} },
    { P, On::resourceCaptured(9792), Do::setRegion(0, 35), {} },
    { P, On::resourceCaptured(9792), Do::screenArrow(-23, 36), { .delay = 2 } },
    { P, On::resourceCaptured(9396), Do::setRegion(0, 1000), {} },
    { P, On::resourceCaptured(9396), Do::dialogue(), { .delay = 1 },
        "Make sure to protect your resource nodes - in campaign mode, you will not be able to recapture them if they "
        "are destroyed!" },
    { C1, On::resourceCaptured(9396), Do::start(), { .delay = 5 } },
    { P, On::time(1), Do::pause(10000), {} },
    { P, On::started(C1), Do::pause(-10000), {} },
    { P, On::started(C1), Do::squadsOn(), {} },
    { P, On::started(C1), Do::screenArrow(-23, -36), { .delay = 3 } },
    { P, On::started(C1), Do::dialogue(), { .delay = 60 },
        "Your barracks automatically upgrades over time to produce more advanced troops.\nThe more resources you have "
        "captured, the faster it upgrades." },
    { P, On::started(C1), Do::dialogue(), { .delay = 75 },
        "If your hero dies, he will automatically respawn.\nThe higher your hero's level, the longer it will take to "
        "respawn.\nYou can also move your hero near your barracks or a captured resource node to rapidly heal him." },
};

// "Supply Depot"
constexpr MissionUnit SUPPLY_DEPOT_C1_UNITS[]
    = { unitType(110, 1, RANK_LEVEL, { 29, 27 }), unitType(110, 2, RANK_LEVEL, { 32, 41 }) };
// Same hero, level and tech range as in Tribal Skirmish, but with 200 level-up points instead of
// 180 and a start at block 3708.
constexpr MissionCommander SUPPLY_DEPOT_COMMANDERS[] = {
    { 1, 6, 1, 1, 2, 200, 3708, SUPPLY_DEPOT_C1_UNITS, NO_BARRACKS_FACING },
};
// C1 has two start records, one for an enemy within 1750 and one for time 30, so waiting does not
// hold the battle off. The alarm at 750 is one trigger shared by several records and ordered by
// delay: dialogue at once, squads released and hero respawned at 1, then spawns at 2, 3 and 4, and
// the pause of 60 at 5, after the first of each spawn.
constexpr MissionRecord SUPPLY_DEPOT_RECORDS[] = {
    { C1, On::enemyWithin(1750), Do::start(), {} },
    { C1, On::time(30), Do::start(), {} },
    { C1, On::started(C1), Do::dialogue(), {},
        "Hey! Wat's that over there...?\nYou tryin' to bust in here?!\nYou should know better than to fight us "
        "Gobs!\nAttaaaaaack!!!" },
    { C1, On::started(C1), Do::releaseSquads(1), { .delay = 2 } },
    { C1, On::resourceCaptured(4855), Do::dialogue(), {}, "Now! Get outta the caves and kill 'em!" },
    { C1, On::resourceCaptured(4855), Do::spawnUnits(4, 111, 2, 22, 0, 5), { .runs = 0, .delay = 1, .every = 60 } },
    { C1, On::enemyWithin(750), Do::dialogue(), {}, "Wake up ya Gobs! They're inside the base!!!" },
    { C1, On::enemyWithin(750), Do::spawnAtBase(4, 113, 4), { .delay = 2 } },
    { C1, On::enemyWithin(750), Do::spawnAtBase(4, 118, 4), { .delay = 3 } },
    { C1, On::enemyWithin(750), Do::spawnAtBase(1, 111, 2), { .runs = 4, .delay = 4 } },
    { C1, On::enemyWithin(750), Do::releaseSquads(ALL_RANKS), { .delay = 1 } },
    { C1, On::enemyWithin(750), Do::respawnHero(), { .delay = 1 } },
    { C1, On::enemyWithin(750), Do::pause(60), { .delay = 5 } },
    { P, On::started(C1), Do::squadsOn(), {} },
    { P, On::started(C1), Do::releaseSquads(1), { .delay = 2 } },
};
// Both columns are KEEP and no record calls setRegion, so this mission sets no playable limit of
// its own, unlike the three that follow.
constexpr Mission SUPPLY_DEPOT { 9, 2, KEEP, KEEP, 9758, SUPPLY_DEPOT_COMMANDERS, SUPPLY_DEPOT_RECORDS };

// "The Mines of Gobbs-Grimm"
constexpr MissionUnit THE_MINES_OF_GOBBS_GRIMM_C1_UNITS[]
    = { unitType(110, 1, RANK_LEVEL, { 29, 27 }), unitType(110, 2, RANK_LEVEL, { 30, 25, 26 }) };
// C2 has a third unit type because its tech maximum is 3, where C1's is 2.
constexpr MissionUnit THE_MINES_OF_GOBBS_GRIMM_C2_UNITS[] = { unitType(110, 1, RANK_LEVEL, { 29, 27 }),
    unitType(110, 2, RANK_LEVEL, { 30, 27, 36 }), unitType(110, 3, RANK_LEVEL, { 31, 28, 25 }) };
// Rows stand in the order C1, C2, matching the names of their unit tables. A new row belongs at
// the end, since commanders are added by index (see addCommander(0) below) and the records name
// them by number.
constexpr MissionCommander THE_MINES_OF_GOBBS_GRIMM_COMMANDERS[] = {
    { 1, 6, 1, 1, 2, 180, 17155, THE_MINES_OF_GOBBS_GRIMM_C1_UNITS, NO_BARRACKS_FACING },
    { 1, 7, 5, 2, 3, 180, 25985, THE_MINES_OF_GOBBS_GRIMM_C2_UNITS, NO_BARRACKS_FACING },
};
// The battle has two stages. C1 brings out its hero once its barracks is down to 1300; its defeat
// starts C2, and C2's start also lifts the region limit and raises the local player's maximum tech
// from the mission's 2 to 3, the same maximum C2 has. At 2000 on C2's barracks the large wave
// follows, its parts spread over delays 1 to 5 and the pause coming last at 10. Type 7 in that
// wave is a hero type, spawned here like an ordinary unit.
constexpr MissionRecord THE_MINES_OF_GOBBS_GRIMM_RECORDS[] = {
    { C1, On::barracksHpAtMost(1300), Do::dialogue(), {},
        "Wat's goin on over here...?\nYou guys tryin' to take our shiny rocks?!? Well, you gotta get through me "
        "first!" },
    { C1, On::barracksHpAtMost(1300), Do::heroOn(), {} },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::dialogue(), { .delay = 1 }, "They's broken through the walls! Get 'em!!!" },
    { C2, On::started(C2), Do::spawnUnits(4, 116, 3, 40, 0, 12), { .delay = 1 } },
    { C2, On::started(C2), Do::spawnUnits(6, 113, 5, 36, 0, 12), {} },
    { C2, On::barracksHpAtMost(2000), Do::dialogue(), {}, "Quick ya Gobs! Get outta the mines and HELP!!!" },
    { C2, On::barracksHpAtMost(2000), Do::spawnUnits(1, 7, 6, 68, 0, 12), { .delay = 1 } },
    { C2, On::barracksHpAtMost(2000), Do::spawnUnits(4, 114, 5, 68, 0, 12), { .delay = 2 } },
    { C2, On::barracksHpAtMost(2000), Do::spawnUnits(2, 113, 4, 68, 0, 12), { .runs = 4, .delay = 3, .every = 1 } },
    { C2, On::barracksHpAtMost(2000), Do::spawnUnits(1, 116, 3, 68, 0, 12), { .runs = 4, .delay = 4, .every = 1 } },
    { C2, On::barracksHpAtMost(2000), Do::spawnUnits(1, 121, NO_LEVEL, 68, 0, 12), { .delay = 5, .every = 1 } },
    { C2, On::barracksHpAtMost(2000), Do::releaseSquads(1), { .delay = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(2000), Do::releaseSquads(2), { .delay = 3, .every = 1 } },
    { C2, On::barracksHpAtMost(2000), Do::respawnHero(), { .delay = 1 } },
    { C2, On::barracksHpAtMost(2000), Do::pause(45), { .delay = 10, .every = 1 } },
    { P, On::started(C2), Do::setRegion(0, 1000), {} },
    { P, On::started(C2), Do::addMaxTech(1), {} },
};
// The last playable column is 33 until C2 starts; the record setRegion(0, 1000) then opens the
// rest. Without that record the player would stay shut off from the columns beyond 33 in the
// second stage.
constexpr Mission THE_MINES_OF_GOBBS_GRIMM { 10, 2, KEEP, 33, 12977, THE_MINES_OF_GOBBS_GRIMM_COMMANDERS,
    THE_MINES_OF_GOBBS_GRIMM_RECORDS };

// "The Block Gate"
constexpr MissionUnit THE_BLOCK_GATE_C1_UNITS[]
    = { unitType(110, 1, RANK_LEVEL, { 29, 27 }), unitType(110, 2, RANK_LEVEL, { 31, 25, 26 }) };
// The second unit type has the fixed level 3, while the others use RANK_LEVEL.
constexpr MissionUnit THE_BLOCK_GATE_C2_UNITS[] = { unitType(110, 1, RANK_LEVEL, { 30, 27 }),
    unitType(110, 2, 3, { 32, 41, 37 }), unitType(110, 3, RANK_LEVEL, { 31, 28, 25, 26 }) };
// Both commanders use hero type 6. C2 is the stronger second stage: hero level 5 instead of 1 and
// tech from 2 to 3 instead of 1 to 2, though with 120 level-up points against 180.
constexpr MissionCommander THE_BLOCK_GATE_COMMANDERS[] = {
    { 1, 6, 1, 1, 2, 180, 14216, THE_BLOCK_GATE_C1_UNITS, NO_BARRACKS_FACING },
    { 1, 6, 5, 2, 3, 120, 13207, THE_BLOCK_GATE_C2_UNITS, NO_BARRACKS_FACING },
};
// C1 calls for help twice, at 1400 and at 600, with the same pair of spawns; delays 1 and 2 with a
// shared interval of 2 make types 118 and 113 take turns. C1's defeat starts C2, whose last stand
// begins at 1000. There the hero and squads are switched off at delay 5, while the listed spawns,
// some delayed up to 10, carry the fight. Types 6 and 8 among them are hero types placed as units.
constexpr MissionRecord THE_BLOCK_GATE_RECORDS[] = {
    { C1, On::time(1), Do::dialogue(), {}, "HA! You can't bust in here!! Nobody's eva gotten through these walls!!" },
    { C1, On::time(30), Do::heroOn(), {} },
    { C1, On::barracksHpAtMost(1400), Do::dialogue(), {}, "Oi! We need help out here!!! Send out some moar Gobs!!!" },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 118, 3, 35, 0, 11), { .runs = 3, .delay = 1, .every = 2 } },
    { C1, On::barracksHpAtMost(1400), Do::spawnUnits(1, 113, 3, 35, 0, 11), { .runs = 3, .delay = 2, .every = 2 } },
    { C1, On::barracksHpAtMost(600), Do::dialogue(), {}, "Dey's goin' to bust in!!! We need moar Gobs!!!" },
    { C1, On::barracksHpAtMost(600), Do::spawnUnits(1, 118, 3, 35, 0, 11), { .runs = 3, .delay = 1, .every = 2 } },
    { C1, On::barracksHpAtMost(600), Do::spawnUnits(1, 113, 3, 35, 0, 11), { .runs = 3, .delay = 2, .every = 2 } },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::dialogue(), { .delay = 1 },
        "How'd you get in here?!? Nobody can bust in to this place!!!\nWell now yer gonna get it! Send out 'da big "
        "Gobs!!!" },
    { C2, On::started(C2), Do::spawnUnits(1, 121, 6, 35, 0, 11), { .delay = 1 } },
    { C2, On::started(C2), Do::spawnUnits(4, 120, 4, 34, 0, 11), { .delay = 2 } },
    { C2, On::started(C2), Do::spawnUnits(4, 115, 4, 32, 0, 11), { .delay = 3 } },
    { C2, On::started(C2), Do::spawnUnits(1, 116, 3, 14, 0, 8), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 113, 6, 14, 0, 14), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::started(C2), Do::pause(30), { .delay = 10, .every = 1 } },
    { C2, On::barracksHpAtMost(1000), Do::dialogue(), {},
        "Dey's gonna kill us!\nAll da rest of ya Gobs get out here and FIGHT!!!" },
    { C2, On::barracksHpAtMost(1000), Do::spawnAtBase(1, 8, 8), { .delay = 6 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnAtBase(1, 6, 10), {} },
    { C2, On::barracksHpAtMost(1000), Do::spawnAtBase(2, 120, 3), { .runs = 2, .every = 1 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnAtBase(1, 116, 3), { .runs = 6, .delay = 5, .every = 1 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnAtBase(4, 119, 5), { .delay = 2, .every = 8 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnUnits(1, 114, 6, 14, 0, 8), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnUnits(1, 114, 6, 14, 0, 14), { .runs = 4, .delay = 1, .every = 1 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnUnits(1, 113, 8, 14, 0, 8), { .runs = 4, .delay = 5, .every = 1 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnUnits(1, 113, 8, 14, 0, 14), { .runs = 4, .delay = 5, .every = 1 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnUnits(1, 121, 1, 14, 0, 8), { .delay = 10 } },
    { C2, On::barracksHpAtMost(1000), Do::spawnUnits(1, 121, 1, 14, 0, 14), { .delay = 10 } },
    { C2, On::barracksHpAtMost(1000), Do::squadsOff(), { .delay = 5 } },
    { C2, On::barracksHpAtMost(1000), Do::heroOff(), { .delay = 5 } },
    { P, On::started(C2), Do::setRegion(0, 1000), {} },
    { P, On::started(C2), Do::addMaxTech(1), {} },
};
// Here the first column is limited, to 34, and the last is left at KEEP. The setRegion(0, 1000)
// record on C2's start therefore matters for its first argument: 0 replaces 34 and opens the low
// side of the map.
constexpr Mission THE_BLOCK_GATE { 11, 2, 34, KEEP, 20085, THE_BLOCK_GATE_COMMANDERS, THE_BLOCK_GATE_RECORDS };

// "Cave City"
constexpr MissionUnit CAVE_CITY_C1_UNITS[]
    = { unitType(110, 1, RANK_LEVEL, { 29, 27 }), unitType(110, 2, RANK_LEVEL, { 33, 25, 26 }) };
// Three unit types for a tech maximum of 3, all at RANK_LEVEL.
constexpr MissionUnit CAVE_CITY_C2_UNITS[] = { unitType(110, 1, RANK_LEVEL, { 30, 27 }),
    unitType(110, 2, RANK_LEVEL, { 34, 41 }), unitType(110, 3, RANK_LEVEL, { 31, 28, 25, 26 }) };
// Fixed levels 2 and 4 for the first and third unit types; the second keeps RANK_LEVEL.
constexpr MissionUnit CAVE_CITY_C3_UNITS[] = { unitType(110, 1, 2, { 30, 40 }),
    unitType(110, 2, RANK_LEVEL, { 33, 37, 46 }), unitType(110, 3, 4, { 31, 28, 25, 40 }) };
// Three commanders fought in turn, with hero levels 3, 6 and 12. C3's tech starts at 3 and its
// maximum is 3, so it has its full range from the beginning, while C1 and C2 each have one level
// to climb.
constexpr MissionCommander CAVE_CITY_COMMANDERS[] = {
    { 1, 7, 3, 1, 2, 160, 18178, CAVE_CITY_C1_UNITS, NO_BARRACKS_FACING },
    { 1, 8, 6, 2, 3, 180, 22419, CAVE_CITY_C2_UNITS, NO_BARRACKS_FACING },
    { 1, 6, 12, 3, 3, 120, 18176, CAVE_CITY_C3_UNITS, NO_BARRACKS_FACING },
};
// Each defeat starts the next commander: C1, then C2, then C3. The region limit grows with it,
// from the mission's 36 to 69 at C2 and 10000 at C3. The player's maximum tech rises once, at C2,
// from 2 to 3, and C3 adds nothing more. C3 reacts at two barracks levels: at 1200 it respawns its
// hero and sends the last waves, at 200 it turns hero and squads off and concedes. Rows are
// grouped by owner, so their order is not the order of events.
constexpr MissionRecord CAVE_CITY_RECORDS[] = {
    { C1, On::time(15), Do::dialogue(), {},
        "Hey!\nHow'd you find this place?!?\nWell it don't really matter, cause now you gonna die!" },
    { C1, On::time(15), Do::heroOn(), {} },
    { C1, On::barracksHpAtMost(1000), Do::dialogue(), {},
        "Oi! Quit hidin' and get out here, ya Gobs!!! We're under attack!!!" },
    { C1, On::barracksHpAtMost(1000), Do::spawnUnits(1, 121, 2, 17, 0, 21), { .delay = 1 } },
    { C1, On::barracksHpAtMost(1000), Do::spawnUnits(1, 113, 3, 17, 0, 21), { .runs = 4, .delay = 2, .every = 2 } },
    { C1, On::barracksHpAtMost(1000), Do::spawnUnits(1, 115, 3, 17, 0, 21), { .runs = 4, .delay = 3, .every = 2 } },
    { C1, On::barracksHpAtMost(1000), Do::respawnHero(), {} },
    { C1, On::barracksHpAtMost(1000), Do::pause(15), { .delay = 12 } },
    // Kept on C1 as the mission has it, with the number C2 receives. C2 starts only after C1 is
    // defeated, and a defeated commander runs no records, so this one never takes effect: the
    // most conservative reading of a record whose owner is unclear.
    { C1, On::started(C2), Do::spawnUnits(1, 121, 6, 17, 0, 21), { .delay = 2 } },
    { C2, On::defeated(C1), Do::start(), {} },
    { C2, On::started(C2), Do::dialogue(), { .delay = 1 },
        "Wat's going on over there?\n...\nHA! We's gettin' attacked, that's wat!!\nYou Gobs get outta da caves and go "
        "kill those guys!!!" },
    { C2, On::started(C2), Do::spawnUnits(1, 114, 4, 17, 0, 21), { .runs = 4, .delay = 3, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 113, 6, 42, 0, 17), { .runs = 4, .delay = 2, .every = 1 } },
    { C2, On::started(C2), Do::spawnUnits(1, 113, 6, 36, 0, 3), { .runs = 4, .delay = 2, .every = 1 } },
    { C3, On::defeated(C2), Do::start(), {} },
    { C3, On::started(C3), Do::dialogue(), { .delay = 1 },
        "Mmmmm... I've been waitin' a long time for a good fight!\nIt must be my lucky day!!! Attaaaaaack!!!!" },
    { C3, On::started(C3), Do::releaseSquads(ALL_RANKS), { .delay = 2 } },
    { C3, On::started(C3), Do::spawnUnits(1, 114, 3, 17, 0, 21), { .runs = 4, .delay = 3, .every = 1 } },
    { C3, On::started(C3), Do::spawnUnits(1, 7, 3, 17, 0, 21), { .delay = 2, .every = 1 } },
    { C3, On::started(C3), Do::spawnUnits(1, 114, 3, 77, 0, 16), { .runs = 5, .delay = 3, .every = 1 } },
    { C3, On::started(C3), Do::spawnUnits(1, 7, 3, 77, 0, 16), { .delay = 2, .every = 1 } },
    { C3, On::started(C3), Do::spawnUnits(1, 120, 2, 36, 0, 3), { .runs = 5, .delay = 2, .every = 1 } },
    { C3, On::started(C3), Do::spawnAtBase(3, 117, 2), { .runs = 0, .delay = 60, .every = 90 } },
    { C3, On::barracksHpAtMost(1200), Do::dialogue(), { .delay = 1 },
        "You guys are good at fightin'...\nBut we're better!! Get 'em ya Gobs!!!" },
    { C3, On::barracksHpAtMost(1200), Do::spawnUnits(1, 114, 4, 17, 0, 21), { .runs = 5, .delay = 4, .every = 1 } },
    { C3, On::barracksHpAtMost(1200), Do::spawnUnits(1, 7, 5, 17, 0, 21), { .delay = 2, .every = 1 } },
    { C3, On::barracksHpAtMost(1200), Do::spawnUnits(1, 121, 1, 17, 0, 21), { .delay = 3, .every = 1 } },
    { C3, On::barracksHpAtMost(1200), Do::spawnUnits(1, 114, 4, 77, 0, 16), { .runs = 5, .delay = 3, .every = 1 } },
    { C3, On::barracksHpAtMost(1200), Do::spawnUnits(1, 7, 5, 86, 0, 22), { .delay = 2, .every = 1 } },
    { C3, On::barracksHpAtMost(1200), Do::spawnUnits(1, 114, 4, 86, 0, 22), { .runs = 5, .delay = 2, .every = 1 } },
    { C3, On::barracksHpAtMost(1200), Do::spawnAtBase(4, 120, 3), { .delay = 2, .every = 1 } },
    { C3, On::barracksHpAtMost(1200), Do::respawnHero(), {} },
    { C3, On::barracksHpAtMost(1200), Do::pause(30), { .delay = 10 } },
    { C3, On::barracksHpAtMost(200), Do::dialogue(), { .delay = 1 },
        "Looks like we're done...\nIt was good fightin' with ya!" },
    { C3, On::barracksHpAtMost(200), Do::heroOff(), {} },
    { C3, On::barracksHpAtMost(200), Do::squadsOff(), {} },
    { P, On::started(C2), Do::setRegion(0, 69), {} },
    { P, On::started(C3), Do::setRegion(0, 10000), {} },
    { P, On::started(C2), Do::addMaxTech(1), {} },
};
// The last playable column, 36, holds for the fight with C1 and is replaced when C2 starts.
constexpr Mission CAVE_CITY { 12, 2, KEEP, 36, 18280, CAVE_CITY_COMMANDERS, CAVE_CITY_RECORDS };

// In order of id, 8 to 12. The elements are copies of the constants above, and the Tribal Skirmish
// entry has no records, so that mission relies on setUpTribalSkirmish.
constexpr Mission MISSIONS[] = { TRIBAL_SKIRMISH, SUPPLY_DEPOT, THE_MINES_OF_GOBBS_GRIMM, THE_BLOCK_GATE, CAVE_CITY };

// Without the tutorial: the whole map, C1 starting at 10 seconds.
constexpr MissionRecord TRIBAL_SKIRMISH_START_RECORD { C1, On::time(10), Do::start(), {} };
// C1's dialogue comes last, with the tutorial or without it.
constexpr MissionRecord TRIBAL_SKIRMISH_DIALOGUE_RECORD { C1, On::started(C1), Do::dialogue(), {},
    "Well, well, well...\nLookie wat we got here...\nSomething to kill!\nWake up ya Gobs! It's time for fightin'!" };
// Starting limit of the tutorial, low enough to keep the player near the first lesson;
// TUTORIAL_COMMON_RECORDS raise it to 35 and then to 1000.
constexpr int32_t TUTORIAL_REGION_MAX_X = 23;
// Value of Player::moveScheme that selects the joystick text. It is looked at on touch devices
// alone.
constexpr int32_t MOVE_SCHEME_STICK = 1;

} // namespace

// The span is a view of a namespace-scope constant array, so it stays valid for the life of the
// program and the caller has nothing to free.
std::span<const Mission> goblockMissions()
{
    return MISSIONS;
}

// Builds the mission in code because its records depend on the player and the device. The order is
// settings, commander, region and tutorial flag, then records, with C1's dialogue last. It changes
// the scenario and may also clear the player's replay request.
void setUpTribalSkirmish(GameScenario& scenario)
{
    MissionSetUp setUp(scenario, TRIBAL_SKIRMISH);
    // Runs before the region limit is set below, so that the value assigned in either branch is
    // the one that stands.
    setUp.applySettings();
    // Index 0 is the single row of TRIBAL_SKIRMISH_COMMANDERS; the records below refer to it as
    // C1.
    setUp.addCommander(0);
    // May be null, so each later use of the pointer is guarded.
    Player* player = currentPlayer();
    // A player never seen (no profile) has not completed the tutorial either.
    const bool tutorial = player == nullptr || player->tutorialComplete == 0 || player->replayTutorial;
    // The scenario outlives the battle: a tutorial played before must not mark this one.
    scenario.isTutorial = false;
    // Example: a player who completed the tutorial and asked for a replay enters this branch now
    // and, with the request cleared, takes the other one next time. A player who has not completed
    // it comes here regardless of the request.
    if (tutorial) {
        // The replay request is good for one run. Left set, it would bring the tutorial back at
        // each later set-up. tutorialComplete is not touched here.
        if (player != nullptr)
            player->replayTutorial = false;
        scenario.isTutorial = true;
        // Overrides the limit for the tutorial. The scenario keeps this value after the battle,
        // which is why the other branch writes the default explicitly.
        scenario.regionMaxX = TUTORIAL_REGION_MAX_X;
        // Any device type other than the pointer type is treated as touch.
        const bool pointer = Device::deviceType() == Device::DEVICE_TYPE_POINTER;
        // Needs a touch device and a known player with the stick scheme. Without a player the
        // scheme is unknown, and the ordinary touch text is used.
        const bool stick = !pointer && player != nullptr && player->moveScheme == MOVE_SCHEME_STICK;
        // Marks the first table entry, the one that explains the camera.
        bool first = true;
        for (const TutorialRecord& entry : TUTORIAL_INPUT_RECORDS) {
            // For the entry at time 5, a pointer device gets "Right click on the ground to move
            // him." and a touch device "Tap on the ground to move him."
            const char* text = pointer ? entry.pointerText : entry.touchText;
            // stick is false on pointer devices, so this can replace a touch text but never a
            // pointer text.
            if (first && stick)
                text = TUTORIAL_JOYSTICK_TEXT;
            // Cleared after the first pass whether or not the text was replaced; otherwise the
            // joystick text would overwrite the later lessons too.
            first = false;
            // P makes the local player the owner. The text points to a string literal, which
            // outlives this function.
            setUp.addRecord({ P, entry.trigger, entry.action, entry.timing, text });
        }
        // Added after the input records and the same for both kinds of device. C1's start record
        // is among them, so the tutorial needs none of its own here.
        for (const MissionRecord& record : TUTORIAL_COMMON_RECORDS)
            setUp.addRecord(record);
    } else {
        // Needed even though nothing was narrowed in this call: an earlier tutorial may have left
        // its limit of 23 in the same scenario.
        scenario.regionMaxX = SCENARIO_DEFAULT_REGION_MAX_X;
        // Takes the place of the tutorial's start on capturing block 9396. It must stay out of the
        // tutorial branch, where C1 would otherwise start at 10 seconds, in the middle of the
        // first lessons.
        setUp.addRecord(TRIBAL_SKIRMISH_START_RECORD);
    }
    // Added outside the branches because both ways of starting C1 lead to On::started(C1).
    setUp.addRecord(TRIBAL_SKIRMISH_DIALOGUE_RECORD);
}
