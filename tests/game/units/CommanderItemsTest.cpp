// The usable items acting on their commander through the item records: each of the six items
// on the commander of the record's player, its refusals (the use kept, the refusal shown), and
// the use and the refresh of the item buttons when it acts.
#include "game/units/CommanderItems.h"

#include "game/data/GameCurrency.h"
#include "game/data/UsableItemObject.h"
#include "game/units/CommanderWorld.h"
#include "tests/game/units/NPCHeroFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace {

constexpr std::int32_t LOCAL = 1;
constexpr std::int32_t REMOTE = 2;
constexpr std::int32_t GENERAL = 0;
constexpr std::int32_t FIRST_HERO_TYPE = 0;
constexpr std::int32_t BASIC_HUMAN_UNIT = 100;

class CommanderItemsTest : public HeroTest {
public:
    void SetUp() override
    {
        HeroTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        for (const std::int32_t player : { LOCAL, REMOTE })
            createPlayerWallet(player, nullptr);
        makeTerrain(10, 4, 10);
        local = &side(LOCAL, LOCAL);
        remote = &side(REMOTE, REMOTE);
        characterWorld().localCommander = [this] { return local; };
        commanderWorld().refreshItemButtons = [this] { ++itemRefreshes; };
        localPlayer = LOCAL;
        installCommanderItemUser();
    }
    void TearDown() override
    {
        setItemCommanderLookup({});
        for (PlayerCommander* commander : { local, remote })
            commander->hero = nullptr;
        HeroTest::TearDown();
        clearPlayerWallets();
        resetCurrenciesForTests();
    }

    // The commander's General on the floor, as its hero, with a hero type to come back as.
    NPCHero& fieldHero(PlayerCommander& commander, std::int32_t x)
    {
        NPCHero& hero = heroOf(GENERAL, commander.playerNumber, x, 2);
        commander.hero = &hero;
        EXPECT_NE(commander.setHeroType(FIRST_HERO_TYPE), nullptr);
        return hero;
    }
    static CommanderRecord useOf(std::int32_t item, std::int32_t player)
    {
        CommanderRecord record;
        record.actionType = CommanderActionType::useItem;
        record.player = player;
        record.params = { static_cast<float>(item), 0.0f, 0.0f, 0.0f, 0.0f };
        return record;
    }

    PlayerCommander* local = nullptr;
    PlayerCommander* remote = nullptr;
    std::int32_t itemRefreshes = 0;
};

struct ItemCase {
    const char* what;
    std::int32_t item;
    // Sets the commander up before the use; the hero is on the field unless it removes it.
    std::function<void(PlayerCommander&, NPCHero&)> before;
    bool acts;
    // What the use changed on the commander (checked only when it acts).
    std::function<void(const PlayerCommander&, const NPCHero&)> after;
};

class CommanderItemCaseTest : public CommanderItemsTest, public testing::WithParamInterface<ItemCase> { };

TEST_P(CommanderItemCaseTest, AnItemActsOnItsCommanderOrIsRefusedWithItsUseKept)
{
    const ItemCase& row = GetParam();
    NPCHero& hero = fieldHero(*local, 3);
    NPCHero& other = fieldHero(*remote, 7);
    const float otherHp = other.hp;
    row.before(*local, hero);
    local->addItemCount(row.item, 2, false);
    UsableItemObject* item = local->findItem(row.item);
    ASSERT_NE(item, nullptr);
    const std::int32_t minerals = getPlayerCurrency("minerals", LOCAL);

    EXPECT_TRUE(local->performAction(useOf(row.item, LOCAL)));
    EXPECT_EQ(item->getUsesLeft(), row.acts ? 1 : 2);
    EXPECT_EQ(itemRefreshes, row.acts ? 1 : 0);
    if (row.acts) {
        EXPECT_TRUE(messages.empty()) << messages.front();
        row.after(*local, hero);
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Couldn't use " + item->name + "!");
        EXPECT_EQ(getPlayerCurrency("minerals", LOCAL), minerals);
    }
    // The other side's hero and wallet are not the item's.
    EXPECT_FLOAT_EQ(other.hp, otherHp);
    EXPECT_EQ(getPlayerCurrency("minerals", REMOTE), 0);
}

const auto nothing = [](PlayerCommander&, NPCHero&) {};

INSTANTIATE_TEST_SUITE_P(Items, CommanderItemCaseTest,
    testing::Values(
        ItemCase { "heal", ITEM_HEAL, [](PlayerCommander&, NPCHero& hero) { hero.hp = hero.maxHp - 600.0f; }, true,
            [](const PlayerCommander&, const NPCHero& hero) { EXPECT_FLOAT_EQ(hero.hp, hero.maxHp - 100.0f); } },
        ItemCase { "heal at full health", ITEM_HEAL, nothing, false, nullptr },
        ItemCase {
            "heal without a hero", ITEM_HEAL, [](PlayerCommander& c, NPCHero&) { c.hero = nullptr; }, false, nullptr },
        ItemCase { "ability points", ITEM_ABILITY_POINTS,
            [](PlayerCommander&, NPCHero& hero) {
                hero.abilityPointCap = 60.0f;
                hero.abilityPoints = 3.0f;
            },
            true, [](const PlayerCommander&, const NPCHero& hero) { EXPECT_FLOAT_EQ(hero.abilityPoints, 60.0f); } },
        ItemCase { "ability points at their cap", ITEM_ABILITY_POINTS,
            [](PlayerCommander&, NPCHero& hero) { hero.abilityPoints = hero.abilityPointCap; }, false, nullptr },
        ItemCase { "revive while the hero lives", ITEM_REVIVE, nothing, false, nullptr },
        ItemCase { "revive", ITEM_REVIVE, [](PlayerCommander& c, NPCHero&) { c.hero = nullptr; }, true,
            [](const PlayerCommander& c, const NPCHero&) {
                EXPECT_FLOAT_EQ(c.heroTypes.front()->spawnTimer, SPAWN_NOW_TIMER);
            } },
        ItemCase { "revive with the hero switched off", ITEM_REVIVE,
            [](PlayerCommander& c, NPCHero&) {
                c.hero = nullptr;
                c.heroEnabled = 0;
            },
            false, nullptr },
        ItemCase { "revive with only the squads switched off", ITEM_REVIVE,
            [](PlayerCommander& c, NPCHero&) {
                c.hero = nullptr;
                c.squadsEnabled = 0;
            },
            true,
            [](const PlayerCommander& c, const NPCHero&) {
                EXPECT_FLOAT_EQ(c.heroTypes.front()->spawnTimer, SPAWN_NOW_TIMER);
            } },
        ItemCase { "invulnerable", ITEM_INVULNERABLE, nothing, true,
            [](const PlayerCommander&, const NPCHero& hero) {
                EXPECT_FLOAT_EQ(hero.getInvulnerableTime(), INVULNERABLE_ITEM_SECONDS);
            } },
        ItemCase { "reinforce", ITEM_REINFORCE,
            [](PlayerCommander& c, NPCHero&) {
                c.techLevel = 2;
                for (const std::int32_t rank : { 1, 2, 3 })
                    c.addUnitType(BASIC_HUMAN_UNIT, rank, 0, -1, -1, -1, -1);
            },
            true,
            [](const PlayerCommander& c, const NPCHero&) {
                ASSERT_EQ(c.unitTypes.size(), 3u);
                EXPECT_FLOAT_EQ(c.unitTypes[0]->spawnTimer, SPAWN_NOW_TIMER);
                EXPECT_FLOAT_EQ(c.unitTypes[1]->spawnTimer, SPAWN_NOW_TIMER);
                EXPECT_FLOAT_EQ(c.unitTypes[2]->spawnTimer, 0.0f) << "above the tech level";
            } },
        ItemCase { "reinforce with the squads switched off", ITEM_REINFORCE,
            [](PlayerCommander& c, NPCHero&) { c.squadsEnabled = 0; }, false, nullptr },
        ItemCase {
            "reinforce while held", ITEM_REINFORCE, [](PlayerCommander& c, NPCHero&) { c.held = 1; }, false, nullptr },
        ItemCase { "minerals", ITEM_MINERALS, nothing, true,
            [](const PlayerCommander&, const NPCHero&) {
                EXPECT_EQ(getPlayerCurrency("minerals", LOCAL), MINERALS_ITEM_AMOUNT);
            } }),
    [](const testing::TestParamInfo<ItemCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// A remote player's record uses that player's own item on its own hero; the local commander's
// items and hero are untouched, and nothing is shown on this device.
TEST_F(CommanderItemsTest, ARemotePlayersItemHealsThatPlayersHeroOnly)
{
    NPCHero& mine = fieldHero(*local, 3);
    NPCHero& theirs = fieldHero(*remote, 7);
    mine.hp = mine.maxHp - 600.0f;
    theirs.hp = theirs.maxHp - 600.0f;
    remote->addItemCount(ITEM_HEAL, 1, false);
    local->addItemCount(ITEM_HEAL, 1, false);
    EXPECT_TRUE(remote->performAction(useOf(ITEM_HEAL, REMOTE)));
    EXPECT_FLOAT_EQ(theirs.hp, theirs.maxHp - 100.0f);
    EXPECT_FLOAT_EQ(mine.hp, mine.maxHp - 600.0f);
    EXPECT_EQ(remote->findItem(ITEM_HEAL)->getUsesLeft(), 0);
    EXPECT_EQ(local->findItem(ITEM_HEAL)->getUsesLeft(), 1);
    EXPECT_TRUE(messages.empty());
}

} // namespace

namespace {

// In a match of several players the uses of a player's items are known on that player's device
// only, so an item record is refused on every peer alike: the owner's peer keeps the use and
// shows the refusal, another peer (whose copy of the commander holds no use) changes nothing.
TEST_F(CommanderItemsTest, InAMatchOfSeveralPlayersEveryPeerRefusesTheItemAlike)
{
    commanderWorld().isMultiplayerGame = [] { return true; };
    NPCHero& mine = fieldHero(*local, 3);
    mine.hp = mine.maxHp - 600.0f;
    local->addItemCount(ITEM_HEAL, 1, false);
    local->addItemCount(ITEM_MINERALS, 1, false);
    EXPECT_TRUE(local->performAction(useOf(ITEM_HEAL, LOCAL)));
    EXPECT_TRUE(local->performAction(useOf(ITEM_MINERALS, LOCAL)));
    EXPECT_FLOAT_EQ(mine.hp, mine.maxHp - 600.0f);
    EXPECT_EQ(getPlayerCurrency("minerals", LOCAL), 0);
    EXPECT_EQ(local->findItem(ITEM_HEAL)->getUsesLeft(), 1);
    EXPECT_EQ(local->findItem(ITEM_MINERALS)->getUsesLeft(), 1);
    EXPECT_EQ(messages, (std::vector<std::string> { "Couldn't use Heal!", "Couldn't use Minerals!" }));
    EXPECT_EQ(itemRefreshes, 0);
    commanderWorld().isMultiplayerGame = nullptr;
    EXPECT_TRUE(local->performAction(useOf(ITEM_MINERALS, LOCAL)));
    EXPECT_EQ(getPlayerCurrency("minerals", LOCAL), MINERALS_ITEM_AMOUNT) << "a match of one player uses it";
}

// The program of the item's player holds its uses, another program's copy of that commander
// none: both try the item and log the same refusal in the record's turn, neither changing a use.
TEST_F(CommanderItemsTest, InAMatchOfSeveralPlayersAProgramWithTheUsesAndOneWithoutLogTheSameRefusal)
{
    commanderWorld().isMultiplayerGame = [] { return true; };
    NPCHero& hero = fieldHero(*remote, 7);
    hero.hp = hero.maxHp - 600.0f;
    UsableItemObject* item = remote->findItem(ITEM_HEAL);
    ASSERT_NE(item, nullptr);
    std::vector<std::vector<std::string>> logged;
    for (const std::int32_t uses : { 2, 0 }) {
        SCOPED_TRACE(uses);
        item->setUses(uses, true);
        lines.clear();
        EXPECT_TRUE(remote->performAction(useOf(ITEM_HEAL, REMOTE)));
        EXPECT_EQ(item->getUsesLeft(), uses);
        EXPECT_FLOAT_EQ(hero.hp, hero.maxHp - 600.0f);
        logged.push_back(lines);
    }
    ASSERT_FALSE(logged[0].empty());
    EXPECT_EQ(logged[0].back(), ">> player 2 couldn't use item 0");
    EXPECT_EQ(logged[1], logged[0]);
    EXPECT_TRUE(messages.empty()) << "the refusal is shown to the local player only";
    commanderWorld().isMultiplayerGame = nullptr;
}

} // namespace
