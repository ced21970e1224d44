// A scripted sequence of edits on a small live terrain, with the golden ">> " lines, events
// and indexes after each step.
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "tests/game/world/WorldTestHarness.h"

#include <functional>

namespace {

// The indexes as text: "team T: ids" and "kind K: ids" for every list that holds a block.
std::string indexes(const Terrain& terrain)
{
    std::string out;
    auto add = [&out](const char* name, std::int32_t key, const std::vector<Block*>& list) {
        if (list.empty()) {
            return;
        }
        out += formatString("%s%s %d:", out.empty() ? "" : " | ", name, key);
        for (const Block* block : list) {
            out += formatString(" %d", block->id);
        }
    };
    for (const auto& [team, list] : terrain.blocksByTeam) {
        add("team", team, list);
    }
    for (const auto& [kind, list] : terrain.blocksByKind) {
        add("kind", kind, list);
    }
    return out;
}

struct Step {
    const char* name;
    std::function<void(Terrain&)> edit;
    std::vector<std::string> lines;
    std::vector<std::string> events;
    std::string indexes;
};

} // namespace

class TerrainEditSequenceTest : public WorldTest { };

TEST_F(TerrainEditSequenceTest, EachStepGivesItsGoldenLinesEventsAndIndexes)
{
    SeamRecorder seams;
    seams.checksum = 3;
    LockstepCapture capture;
    // A 4 x 3 x 4 terrain with a rock floor: ids 101 to 116.
    auto terrain = floorTerrain(4, 3, 4);
    HudRecorder hud(*terrain);
    const Step steps[] = {
        { "a wall on the floor", [](Terrain& t) { t.createBlockAt(54, 1, 1, 1, 1, 0); }, {}, { "7283 117 1 1 1" },
            "team 1: 117 | kind 5: 117" },
        { "a deposit", [](Terrain& t) { t.createBlockAt(52, 2, 1, 2, 0, -1); }, {}, { "7283 118 2 1 2" },
            "team 0: 118 | team 1: 117 | kind 2: 118 | kind 5: 117" },
        { "a wall in the air is refused", [](Terrain& t) { t.createBlockAt(54, 0, 2, 0, 1, 0); }, {}, {},
            "team 0: 118 | team 1: 117 | kind 2: 118 | kind 5: 117" },
        { "half-piercing damage", [](Terrain& t) { t.blockAt(1, 1, 1)->takeDamage(150.0f, 0, 0.5f); },
            { ">> 117: take 150.000000 damage (type = 0, piercing = 0.500000) -- srands = 1, checksum = 3" }, {},
            "team 0: 118 | team 1: 117 | kind 2: 118 | kind 5: 117" },
        { "a wall on the wall", [](Terrain& t) { t.createBlockAt(54, 1, 2, 1, 1, 0); }, {}, { "7283 120 1 2 1" },
            "team 0: 118 | team 1: 117 120 | kind 2: 118 | kind 5: 117 120" },
        { "the lower wall is destroyed", [](Terrain& t) { t.blockAt(1, 1, 1)->takeDamage(100.0f, 54, 0.0f); },
            { ">> 117: take 100.000000 damage (type = 54, piercing = 0.000000) -- srands = 1, checksum = 3" },
            { "7284 117 1 1 1" }, "team 0: 118 | team 1: 120 | kind 2: 118 | kind 5: 120" },
        { "the deposit is removed", [](Terrain& t) { t.removeBlockAt(2, 1, 2); }, {}, { "7284 118 2 1 2" },
            "team 1: 120 | kind 5: 120" },
        { "ice, then its removal",
            [](Terrain& t) {
                t.createBlockAt(36, 3, 1, 3, 0, -1);
                t.removeBlockAt(3, 1, 3);
            },
            {}, { "7283 121 3 1 3", "7283 122 3 1 3", "7284 121 3 1 3" }, "team 1: 120 | kind 5: 120" },
        { "the floor under the water is damaged", [](Terrain& t) { t.blockAt(3, 0, 3)->takeDamage(499.0f, 0, 0.0f); },
            { ">> 116: take 499.000000 damage (type = 0, piercing = 0.000000) -- srands = 1, checksum = 3" }, {},
            "team 1: 120 | kind 5: 120" },
    };
    for (const Step& step : steps) {
        step.edit(*terrain);
        EXPECT_EQ(capture.take(), step.lines) << step.name;
        EXPECT_EQ(hud.take(), step.events) << step.name;
        EXPECT_EQ(indexes(*terrain), step.indexes) << step.name;
    }
    // Four blocks were queued during the sequence (the refused wall, the destroyed wall,
    // the deposit, the ice), each once, and go at the end of the turn.
    EXPECT_EQ(deferredBlocks().size(), 4u);
    deleteDeferredBlocks();
    EXPECT_TRUE(deferredBlocks().empty());
    EXPECT_EQ(terrain->blockAt(3, 1, 3)->typeCode, 32);
}
