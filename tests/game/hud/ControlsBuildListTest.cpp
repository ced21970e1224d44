// The build list and costs: the filter by game type, mode and race, the list order, the hot
// keys, the selection and the counters' text and colours.
#include "tests/game/hud/ControlsFixture.h"

#include "engine/text/TextField.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/BuildableActionToggle.h"

namespace {

// Checks the build list in two layers. The rules for filtering, ordering and hot keys are static
// functions of Controls, so they run on hand-made entries without a HUD. The remaining tests build
// the whole layer over the real catalogue in the sandbox and follow a selection through to the
// tool, the reported id and the cost labels. Those tests fill the catalogue and set the game type
// and the unrestricted flag before build(), because the list is made there.
class ControlsBuildListTest : public ControlsFixture { };

// Makes a block entry with only the fields that the list rules read; the caller owns it. The
// filter test overwrites the kind and both flags afterwards.
std::unique_ptr<BuildableObject> entry(
    std::int32_t id, std::int32_t category, std::int32_t level, std::int32_t race = RACE_ANY)
{
    auto made = std::make_unique<BuildableObject>(id);
    made->id = id;
    made->kind = BUILDABLE_BLOCK;
    made->category = category;
    made->requiredLevel = level;
    made->race = race;
    return made;
}

// The rows hold plain numbers. By their labels, game type 0 is a campaign, 2 the sandbox and 3 the
// editor; kind 0 is a structure, 1 a face add-on and 6 a unit type.
struct FilterCase {
    const char* what;
    std::int32_t category;
    bool editorOnly;
    bool unlocked;
    std::int32_t race;
    std::int32_t kind;
    std::int32_t gameType;
    bool allBuildables;
    bool listed;
};

// Needs no HUD fixture, since isListed() takes everything it depends on as arguments.
class ControlsFilterTest : public testing::TestWithParam<FilterCase> { };

TEST_P(ControlsFilterTest, AnEntryIsListedOnlyWhereItsGroupRaceAndLockAllowIt)
{
    const FilterCase& row = GetParam();
    std::unique_ptr<BuildableObject> made = entry(50, row.category, 1, row.race);
    made->editorOnly = row.editorOnly;
    made->unlocked = row.unlocked;
    made->kind = row.kind;
    // The commander's race is fixed to RACE_GOBLOCKS, so the race rows vary the entry's side only.
    EXPECT_EQ(Controls::isListed(*made, row.gameType, row.allBuildables, RACE_GOBLOCKS), row.listed) << row.what;
}

// Neighbouring rows isolate a rule. Both marker rows have every buildable switched on and differ
// in game type, so that flag alone does not reveal a marker. Both editor-only rows in the editor
// differ in group, 5 against 3, and only group 5 passes. A locked entry or one of no race gets in
// when every buildable is allowed.
INSTANTIATE_TEST_SUITE_P(Entries, ControlsFilterTest,
    testing::Values(FilterCase { "a structure in a campaign", 3, false, true, RACE_ANY, 0, 0, false, true },
        FilterCase { "a face add-on", 3, false, true, RACE_ANY, 1, 0, false, true },
        FilterCase { "a unit type", 3, false, true, RACE_ANY, 6, 0, false, false },
        FilterCase { "a locked entry in a campaign", 3, false, false, RACE_ANY, 0, 0, false, false },
        FilterCase { "a locked entry in the editor", 3, false, false, RACE_ANY, 0, 3, true, true },
        FilterCase { "terrain in a campaign", 0, false, true, RACE_ANY, 0, 0, false, false },
        FilterCase { "terrain with every buildable", 0, false, true, RACE_ANY, 0, 2, true, true },
        FilterCase { "a marker in the sandbox", 1, false, true, RACE_ANY, 0, 2, true, false },
        FilterCase { "a marker in the editor", 1, false, true, RACE_ANY, 0, 3, true, true },
        FilterCase { "editor-only in the editor", 5, true, true, RACE_ANY, 0, 3, true, true },
        FilterCase { "editor-only in a campaign", 5, true, true, RACE_ANY, 0, 0, false, false },
        FilterCase { "editor-only outside group 5", 3, true, true, RACE_ANY, 0, 3, true, false },
        FilterCase { "the commander's race", 3, false, true, RACE_GOBLOCKS, 0, 0, false, true },
        FilterCase { "another race", 3, false, true, RACE_HUMANS, 0, 0, false, false },
        FilterCase { "no race without every buildable", 3, false, true, RACE_NONE, 0, 0, false, false },
        FilterCase { "no race with every buildable", 3, false, true, RACE_NONE, 0, 2, true, true }));

// Inserts the entries in catalogue order and reads the ids back in list order.
std::vector<std::int32_t> ordered(const std::vector<std::unique_ptr<BuildableObject>>& catalogue)
{
    // The list borrows its pointers from the catalogue, which must outlive it. Each index is
    // computed against the list as it stands before that insertion, so the catalogue order affects
    // the result.
    std::vector<BuildableObject*> list;
    for (const std::unique_ptr<BuildableObject>& made : catalogue)
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(Controls::insertionIndex(list, *made)), made.get());
    std::vector<std::int32_t> ids;
    for (const BuildableObject* listed : list)
        ids.push_back(listed->id);
    return ids;
}

TEST(ControlsBuildOrderTest, TheListRunsByLevelInCatalogueOrderWithEntryOneBehindItsLevel)
{
    std::vector<std::unique_ptr<BuildableObject>> catalogue;
    catalogue.push_back(entry(1, 4, 1));
    catalogue.push_back(entry(20, 4, 2));
    catalogue.push_back(entry(21, 4, 1));
    catalogue.push_back(entry(22, 4, 1));
    catalogue.push_back(entry(23, 4, 3));
    catalogue.push_back(entry(24, 4, 2));
    // Step by step: 1; then 1, 20; 21 and 22 share level 1 with entry 1 but go before it, giving
    // 21, 22, 1, 20; 23 goes to the end; 24 follows 20, its equal in level, and stays ahead of 23.
    EXPECT_EQ(ordered(catalogue), (std::vector<std::int32_t> { 21, 22, 1, 20, 24, 23 }));
}

TEST(ControlsBuildOrderTest, AGroupThreeEntryIsNeverOvertakenByLevelAndGoesBeforeEntryOne)
{
    std::vector<std::unique_ptr<BuildableObject>> catalogue;
    catalogue.push_back(entry(1, 4, 1));
    catalogue.push_back(entry(30, 4, 3));
    // At level 5 this entry would come last if level alone decided. It arrives when the list is 1,
    // 30 and turns it into 31, 1, 30.
    catalogue.push_back(entry(31, 3, 5));
    catalogue.push_back(entry(32, 4, 2));
    // 31 (group 3) goes before entry 1 whatever its level; 32 goes before 30 (level 3) but
    // never before 31.
    EXPECT_EQ(ordered(catalogue), (std::vector<std::int32_t> { 31, 1, 32, 30 }));
}

TEST(ControlsBuildOrderTest, HotKeysRunOverTheDigitsThenZeroQWE)
{
    // Indices 0 to 8 give the digits 1 to 9, index 9 gives zero, and 10 to 12 give Q, W and E.
    // From index 13 on there is no key left and the result is -1.
    const std::vector<std::int32_t> expected { 32, 33, 34, 35, 36, 37, 38, 39, 40, 31, 21, 27, 9, -1, -1 };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Controls::buildHotKey(i), expected[i]) << i;
}

TEST_F(ControlsBuildListTest, TheSandboxListsTheCatalogueWithHotKeysAndRemoveIsR)
{
    buildBuildableCatalogue();
    gameState().gameType = GAME_TYPE_SANDBOX;
    setUnrestrictedBuild(true);
    Controls& layer = build();
    // More than 13 toggles are needed so that the loop below also reaches entries without a hot
    // key.
    ASSERT_GT(layer.buildListToggles.size(), 13u);
    // Toggles and entries run in parallel: the same index means the same buildable, which the next
    // test relies on.
    EXPECT_EQ(layer.buildListToggles.size(), layer.buildListEntries.size());
    for (std::size_t i = 0; i < layer.buildListToggles.size(); ++i)
        EXPECT_EQ(layer.buildListToggles[i]->getHotKey(), Controls::buildHotKey(i)) << i;
    // Key 22 is none of the codes handed to list entries, so removing does not clash with choosing
    // a buildable.
    EXPECT_EQ(layer.removeToggle->getHotKey(), 22);
    EXPECT_EQ(layer.buildToggles.getSelectedToggle(), layer.buildListToggles.front());
}

TEST_F(ControlsBuildListTest, ChoosingAListToggleSelectsItsBuildableAndShowsItsCost)
{
    buildBuildableCatalogue();
    gameState().gameType = GAME_TYPE_SANDBOX;
    setUnrestrictedBuild(true);
    // The wallet must exist before the currency of the local player is set below.
    createPlayerWallet(gameState().localPlayerNumber, nullptr);
    Controls& layer = build();
    layer.modeToggles.selectToggle(layer.buildToggle, true);
    // The first toggle is already selected after build(), so a later one makes the selection a
    // real change.
    const std::size_t priced = 2;
    BuildableObject* chosen = layer.buildListEntries[priced];
    const std::int32_t cost = 25;
    // The price is set before the toggle is selected, because the cost label is expected to show
    // it right after the selection.
    chosen->buildCost->set("minerals", cost);
    layer.buildToggles.selectToggle(layer.buildListToggles[priced], true);
    EXPECT_EQ(layer.selectedBuildable, chosen);
    EXPECT_EQ(Controls::currentTool(), Controls::toolPlace);
    // The fixture's hook collects the reported ids. The last one is read because building the
    // layer may have reported a selection too.
    EXPECT_EQ(selectedIds.back(), chosen->id);
    EXPECT_EQ(layer.mineralCost->getText(), std::to_string(cost));

    struct Held {
        std::int32_t minerals;
        std::uint32_t color;
    };
    // Holding exactly the cost, 25 of 25, counts as affordable; 24 turns the label to the other
    // colour. The mask leaves the alpha byte out of the comparison.
    for (const Held& held : { Held { cost, 0x99FF5Cu }, Held { cost - 1, 0xFF4F3Fu } }) {
        setPlayerCurrency("minerals", held.minerals, gameState().localPlayerNumber);
        layer.updateCurrencyCounters(nullptr);
        EXPECT_EQ(layer.mineralCounter->getText(), "m: " + std::to_string(held.minerals));
        EXPECT_EQ(layer.mineralCost->color & 0xFFFFFFu, held.color) << held.minerals;
    }

    // The wallet still holds 24, one too few, so the return to the affordable colour comes from
    // free building alone.
    setCurrencyFreeBuild(true);
    layer.updateCostLabels();
    EXPECT_EQ(layer.mineralCounter->getText(), "m: --");
    EXPECT_EQ(layer.mineralCost->getText(), "");
    EXPECT_EQ(layer.mineralCost->color & 0xFFFFFFu, 0x99FF5Cu);

    // Free building also blanks the cost. It is switched off first so that the empty label below
    // can only come from the lost selection.
    setCurrencyFreeBuild(false);
    layer.buildToggles.selectToggle(layer.removeToggle, true);
    EXPECT_EQ(Controls::currentTool(), Controls::toolRemove);
    EXPECT_EQ(layer.selectedBuildable, nullptr);
    EXPECT_EQ(layer.mineralCost->getText(), "");
}

} // namespace
