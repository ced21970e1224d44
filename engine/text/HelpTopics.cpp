/*
 * Holds the help prose as compile-time constants and hands it to the help window in one pass. The
 * topic table ties each id to a category, a title and two texts, one for pointer devices and one
 * for the rest. registerHelpTopics sends the categories first, then the topics, choosing one of
 * the two texts for each by the device class. No state is kept between calls, so a second call
 * sends everything again.
 */
#include "engine/text/HelpTopics.h"

#include <iterator>

namespace {

constexpr int DEVICE_CLASS_POINTER = 2;

// One row of the help. The category is an index into categoryNames, and title and texts must not
// be null, because each becomes a std::string on its way to the window.
struct Topic {
    int id;
    int category;
    const char* title;
    // The text on a device navigated by pointer and keys, and on every other device (the
    // same text where the topic has one only).
    const char* pointerText;
    const char* touchText;
};

// The position of a name is its category id, which the topic rows repeat as a number: "Tactics"
// stands at 2 and topic 14 carries 2. Inserting or reordering names therefore means renumbering
// the rows.
constexpr const char* categoryNames[] = { "Gameplay", "Stats", "Tactics", "Campaign Mode", "Versus Mode" };

// clang-format off
constexpr const char* text8 = "Two armies face each other in Krellmark War, and each tries to destroy the other's barracks. You lead one hero, an army of units that fight on their own, and the blocks you build to defend your base.";
// The pointer version of topic 9. It has the same seven points in the same order as text9t, so a
// change to a game rule belongs in both; the point about capturing blocks names no gesture and is
// worded alike.
constexpr const char* text9c = "Select your hero with the hero button, then:\n\n- Right-click the ground to move your hero there.\n\n- Move your hero next to a resource block to capture it for your side; captured blocks take your color.\n\n- Right-click an enemy unit, turret or block to target it; your hero keeps attacking it until it is destroyed.\n\n- Hold the A key and right-click the ground to attack-move: your hero walks there and fights every enemy on the way.\n\n- Click an ability button, then click a target or a location to use that ability.\n\n- Click the weapon button to switch between your hero's weapons.\n\n- Click an item button to use the item; some items need a target first.";
// The touch version of topic 9. Attack-move is a long press here, where the pointer version
// combines a held key with a right-click.
constexpr const char* text9t = "Select your hero with the hero button, then:\n\n- Tap the ground to move your hero there.\n\n- Move your hero next to a resource block to capture it for your side; captured blocks take your color.\n\n- Tap an enemy unit, turret or block to target it; your hero keeps attacking it until it is destroyed.\n\n- Press and hold the ground to attack-move: your hero walks there and fights every enemy on the way.\n\n- Tap an ability button, then tap a target or a location to use that ability.\n\n- Tap the weapon button to switch between your hero's weapons.\n\n- Tap an item button to use the item; some items need a target first.";
// Names no click, tap or key, so one string serves both columns of topic 10. The link between
// captured blocks and barracks growth is stated again in the general tactics texts.
constexpr const char* text10 = "Units spawn from your barracks all the time and march against the enemy on their own. They level up together with your barracks, and the more resource blocks you have captured, the faster your barracks levels up.\n\nYou can give your units equipment from the pause window. Units of a higher level can carry more equipment, but every piece of equipment adds to the time it takes a unit to spawn, so choose with care and think about which units need it most.";
// Building takes two clicks on the map, one to pick the spot and one to confirm it; a right-click
// cancels in between.
constexpr const char* text11c = "Blocks can only be built around the mineral nodes that you have captured, and each race has many kinds of them: walls, turrets, mines and more. To place one, click the build button, choose a block from the list, then click a highlighted spot near one of your nodes. Click again to build it there, or right-click to cancel. Blocks cost minerals, shown on the button.";
// Follows text11c sentence by sentence, but stops the placement with a cancel control, as a tap
// has no second button.
constexpr const char* text11t = "Blocks can only be built around the mineral nodes that you have captured, and each race has many kinds of them: walls, turrets, mines and more. To place one, tap the build button, choose a block from the list, then tap a highlighted spot near one of your nodes. Tap again to build it there, or tap cancel to stop. Blocks cost minerals, shown on the button.";
// Left-click selects and right-click assigns the turret's target, so no step is needed between the
// two.
constexpr const char* text12c = "Left-click an object to select it. Some blocks have special actions, shown as buttons while they are selected. Select a turret and right-click an enemy to assign it a target.";
// A tap already means select, so assigning a target needs an extra step: the pointer icon is
// tapped before the enemy.
constexpr const char* text12t = "Tap an object to select it. Some blocks have special actions, shown as buttons while they are selected. To assign a target, select a turret, tap the pointer icon beside its name, then tap the enemy that it should attack first.";
// Eight stats, one paragraph each, in the form of a name, a colon and an explanation. The blank
// lines are part of the string, so the layout travels with the text.
constexpr const char* text13 = "HP: the health of a unit, turret or block. When it reaches zero, the object is destroyed.\n\nSpeed: how fast a unit moves across the terrain, and how quickly it reaches a fight.\n\nAttack: the damage that each hit deals before armor takes its share.\n\nPiercing: how much of the target's armor an attack ignores.\n\nRange: how far away a target can be for an attack to reach it.\n\nArmor: how much damage is taken off every hit that strikes the object.\n\nDodge: the chance to avoid a hit completely, so that it deals no damage.\n\nBlock: the chance to stop part of a hit with a shield, so that less damage gets through to it.";
// The pointer version of topic 14. Of its eight tips only the sixth differs in substance from
// text14b: the range indicator is shown by holding Shift.
constexpr const char* text14s = "- Units behind blocks are covered: attacks must have a line of sight to hit them, so build walls in front of your turrets and keep your hero behind cover.\n\n- Units and turrets standing higher than their target deal more damage and reach farther. Build turrets on top of walls to give them the height bonus.\n\n- Your hero heals slowly while standing near your barracks or one of your captured mineral nodes, so step back to heal between fights.\n\n- Use the TARGET command to focus your turrets on the most dangerous enemy, such as a hero or a turret that is hurting your army.\n\n- Many blocks have special actions. Select a block to see what it can do: some open gates, some repair, some fire a strong shot once in a while.\n\n- Hold the Shift key while a block or turret is selected to show its range indicator, and place new turrets so that their ranges overlap.\n\n- Capture resource blocks early: they speed up your barracks and bring in the minerals you need to build more blocks.\n\n- Keep an eye on the enemy's heroes. A hero that breaks into your base can destroy many blocks before your units arrive, so keep a few turrets near your barracks.";
// The touch version of topic 14, where pressing the select button twice shows the range indicator.
// The last tip also ends in slightly different words, so the two strings cannot be merged by
// swapping the sixth tip alone.
constexpr const char* text14b = "- Units behind blocks are covered: attacks must have a line of sight to hit them, so build walls in front of your turrets and keep your hero behind cover.\n\n- Units and turrets standing higher than their target deal more damage and reach farther. Build turrets on top of walls to give them the height bonus.\n\n- Your hero heals slowly while standing near your barracks or one of your captured mineral nodes, so step back to heal between fights.\n\n- Use the TARGET command to focus your turrets on the most dangerous enemy, such as a hero or a turret that is hurting your army.\n\n- Many blocks have special actions. Select a block to see what it can do: some open gates, some repair, some fire a strong shot once in a while.\n\n- Press the select button twice while a block or turret is selected to show its range indicator, and place new turrets so that their ranges overlap well.\n\n- Capture resource blocks early: they speed up your barracks and bring in the minerals you need to build more blocks.\n\n- Keep an eye on the enemy's heroes. A hero that breaks into your base can destroy many blocks before your units arrive, so keep a few turrets near your barracks at all times.";
constexpr const char* text15 = "Campaign mode is a series of increasingly difficult missions that take you across the planets of the game's universe.";
// Rare minerals are the reward spent between missions, distinct from the minerals that pay for
// blocks in text11c and text11t.
constexpr const char* text16 = "Every mission you win rewards you with rare minerals; harder missions give more. Spend them at your home planet to unlock new heroes, blocks, turrets, items and equipment for the missions ahead. Replaying a mission you have already won gives fewer rare minerals than the first victory, so it pays to play the easier missions first and build up your strength before taking on the hardest ones.";
constexpr const char* text17 = "Play against two or four players over Game Center, a local network or a Bluetooth link.";
// Lists exceptions to what the other topics say. Point 4, for example, limits the healing
// described in text14s and text14b, so a change to either rule touches both places.
constexpr const char* text18 = "Versus matches play like the campaign, with a few differences:\n\n1. Heroes are tougher: they have more health and armor, so fights between heroes last longer.\n\n2. Resource blocks give an endless stream of minerals to the side that holds them.\n\n3. Captured resource blocks can be taken back by the other side at any time.\n\n4. Heroes do not heal near their barracks or their mineral nodes while they are in combat.";
// clang-format on

constexpr Topic topics[] = {
    { 8, 0, "General Gameplay", text8, text8 },
    { 9, 0, "Hero Control", text9c, text9t },
    { 10, 0, "Units", text10, text10 },
    { 11, 0, "Blocks", text11c, text11t },
    { 12, 0, "Selecting", text12c, text12t },
    { 13, 1, "Stats", text13, text13 },
    { 14, 2, "General Tactics", text14s, text14b },
    { 15, 3, "About Campaign Mode", text15, text15 },
    { 16, 3, "Progression", text16, text16 },
    { 17, 4, "About Versus Mode", text17, text17 },
    { 18, 4, "Gameplay", text18, text18 },
};

} // namespace

// Titles and texts reach the window as temporary strings that live only for the call, so an
// implementation that keeps them has to copy them.
void HelpTopics::registerHelpTopics(IHelpTopicList& window, int deviceClass)
{
    // Categories go in before any topic, so the window knows a category by the time an entry names
    // it.
    for (int index = 0; index < static_cast<int>(std::size(categoryNames)); ++index)
        window.addTopic(index, categoryNames[index]);
    // With class 2, topic 9 arrives with text9c; with 0 or an unknown value it arrives with
    // text9t. Topic 10 is the same either way, as both its columns hold text10.
    const bool pointer = deviceClass == DEVICE_CLASS_POINTER;
    for (const Topic& topic : topics)
        window.addEntry(topic.id, topic.category, topic.title, pointer ? topic.pointerText : topic.touchText, "");
    // No help-button object exists to be told.
}

void HelpTopics::showHelpButton() { }

void HelpTopics::setHelpButtonPosition(float, float) { }
