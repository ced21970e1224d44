/*
 * Tests currencies at three levels: amounts with their arithmetic, the global values and player
 * wallets that are added to and spent from, and the text and labels made from amounts. The fixture
 * registers "minerals" for the match category and "rare_minerals" for the global one, and counts
 * change events. Registration order matters throughout, as texts, rows and labels follow it. The
 * registry, wallets and network object are process-wide and are reset around each test.
 */
#include "game/data/GameCurrency.h"

#include "GameDataTestSupport.h"
#include "engine/online/INetworking.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EventCounter : public ReferenceObject {
public:
    void hear(Event*) { ++heard; }
    int heard = 0;
};

class GameCurrencyTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        INetworking::instance().resetForTests();
        // The last two arguments are the starting value, 0, and the maximum, where -1 stands for
        // no maximum.
        GameCurrency* minerals = registerCurrency("minerals", "Minerals", "In-game currency", "", 0, -1);
        minerals->category = CURRENCY_CATEGORY_MATCH;
        minerals->prefix = "m: ";
        GameCurrency* rare = registerCurrency(
            "rare_minerals", "Rare Minerals", "Global currency", "ui_icon_resource_rare_blue", 0, -1);
        rare->category = CURRENCY_CATEGORY_GLOBAL;
        addCurrencyListener(CURRENCIES_CHANGED, Functor(&events, &EventCounter::hear));
    }
    void TearDown() override
    {
        resetCurrenciesForTests();
        INetworking::instance().resetForTests();
        GameDataTest::TearDown();
    }
    EventCounter events;
};

} // namespace

TEST_F(GameCurrencyTest, ACapacityLimitsWhatIsAdded)
{
    GameCurrencyAmount storage;
    storage.capacity = 250;
    storage.add("minerals", 240);
    // 240 + 50 would be 290; the sum is cut to the capacity of 250 and the rest is lost, not
    // refused as a whole.
    storage.add("minerals", 50);
    EXPECT_EQ(storage.get("minerals"), 250);
    storage.add("minerals", 50);
    EXPECT_EQ(storage.get("minerals"), 250);
}

TEST_F(GameCurrencyTest, AddHasNoFloorButSubtractStopsAtZero)
{
    GameCurrencyAmount amount;
    amount.add("minerals", 5);
    // A negative add is allowed to go below zero, 5 - 8 = -3, whereas subtract stops at 0 for 4 -
    // 10.
    amount.add("minerals", -8);
    EXPECT_EQ(amount.get("minerals"), -3);
    amount.set("minerals", 4);
    amount.subtract("minerals", 10);
    EXPECT_EQ(amount.get("minerals"), 0);
    // Subtracting a currency that the amount does not hold must not create an entry for it.
    amount.subtract("gold", 1);
    EXPECT_EQ(amount.amounts.count("gold"), 0u);
}

TEST_F(GameCurrencyTest, ScaleRoundsUpInSinglePrecision)
{
    GameCurrencyAmount amount;
    amount.set("minerals", 3);
    // 3 * 1.5 = 4.5, which is rounded up to 5.
    amount.scale(1.5f);
    EXPECT_EQ(amount.get("minerals"), 5);
}

TEST_F(GameCurrencyTest, SumsSaturateInsteadOfOverflowing)
{
    GameCurrencyAmount amount;
    amount.set("minerals", 2000000000);
    amount.set("rare_minerals", 2000000000);
    // The true sum is 4000000000, beyond a signed 32-bit integer, so the total stays at its
    // largest value, 2147483647. Adding and scaling hold to the same limit.
    EXPECT_EQ(amount.getTotal(), 2147483647);
    amount.add("minerals", 2000000000);
    EXPECT_EQ(amount.get("minerals"), 2147483647);
    amount.scale(4.0f);
    EXPECT_EQ(amount.get("rare_minerals"), 2147483647);
    addPlayerCurrency("rare_minerals", 2147483647, -1);
    // The balance is already at the limit, so five more must leave it there and not wrap to a
    // negative number.
    addPlayerCurrency("rare_minerals", 5, -1);
    EXPECT_EQ(getPlayerCurrency("rare_minerals", -1), 2147483647);
}

TEST_F(GameCurrencyTest, AnEmptyAmountIsAffordableAndContained)
{
    GameCurrencyAmount empty;
    GameCurrencyAmount some;
    some.set("minerals", 3);
    // Nothing has been added to the balances, so an amount of 3 cannot be paid, but an amount
    // without entries asks for nothing and passes.
    EXPECT_TRUE(empty.isAffordable());
    EXPECT_TRUE(some.containsAll(empty));
    EXPECT_FALSE(some.isAffordable());
}

TEST_F(GameCurrencyTest, GlobalAddsSendOneEventPerCurrencyAndOneAtTheEnd)
{
    addPlayerCurrency("rare_minerals", 500, -1);
    EXPECT_EQ(getPlayerCurrency("rare_minerals", -1), 500);
    EXPECT_EQ(events.heard, 1);
    GameCurrencyAmount both;
    both.set("minerals", 1);
    both.set("rare_minerals", 2);
    addPlayerCurrencyAmount(both, -1);
    // One event came from the single add. The amount with two currencies adds one for each and one
    // at the end: 1 + 2 + 1 = 4.
    EXPECT_EQ(events.heard, 4);
    addPlayerCurrency("gold", 5, -1);
    EXPECT_EQ(events.heard, 4) << "an unregistered currency changes nothing";
}

TEST_F(GameCurrencyTest, SpendingSendsTheEventOnlyOnSuccess)
{
    addPlayerCurrency("minerals", 10, -1);
    // The add above sent an event of its own, so the count restarts before spending.
    events.heard = 0;
    // One more than the balance is refused outright; the later result, 10 - 4 = 6, shows that
    // nothing was taken by the failed attempt.
    EXPECT_FALSE(spendPlayerCurrency("minerals", 11, -1));
    EXPECT_EQ(events.heard, 0);
    EXPECT_TRUE(spendPlayerCurrency("minerals", 4, -1));
    EXPECT_EQ(events.heard, 1);
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 6);
}

TEST_F(GameCurrencyTest, WalletsAreReachedByPlayerIdAndFreeBuildIgnoresEveryWallet)
{
    GameCurrencyAmount start;
    start.set("minerals", 100);
    createPlayerWallet(0, &start);
    createPlayerWallet(3, &start);
    // Player -1 addresses the global value, so this add leaves the wallets of players 0 and 3 at
    // 100.
    addPlayerCurrency("minerals", 50, -1);
    EXPECT_EQ(getPlayerCurrency("minerals", 0), 100);
    EXPECT_EQ(getPlayerCurrency("minerals", 7), 50) << "a player without a wallet reaches the global value";
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 50);
    // The sum covers the two wallets, 100 + 100, and leaves out the global 50.
    EXPECT_EQ(getPlayerCurrency("minerals", EVERY_WALLET), 200);

    setCurrencyFreeBuild(true);
    // Under free build a player's balance reads as a fixed amount and spending succeeds without
    // taking anything: wallet 3 still holds 100.
    EXPECT_EQ(getPlayerCurrency("minerals", 3), FREE_BUILD_AMOUNT);
    EXPECT_TRUE(spendPlayerCurrency("minerals", 500, 3));
    EXPECT_EQ(getPlayerWallet(3)->get("minerals"), 100);
    // The sum over the wallets is not affected by free build. It still reads 200, and so spending
    // 500 from it fails.
    EXPECT_EQ(getPlayerCurrency("minerals", EVERY_WALLET), 200);
    EXPECT_FALSE(spendPlayerCurrency("minerals", 500, EVERY_WALLET));
}

TEST_F(GameCurrencyTest, RegisteringAgainKeepsOneEntryAtTheEnd)
{
    // The starting value 7 is above the maximum 5 and is cut to 5. The second registration also
    // moves the name behind "rare_minerals".
    registerCurrency("minerals", "Minerals", "", "", 7, 5);
    EXPECT_EQ(registeredCurrencyNames(), (std::vector<std::string> { "rare_minerals", "minerals" }));
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 5);
    EXPECT_EQ(getCurrencyMaximum("minerals"), 5);
    // An unknown name gives -1, the same answer as a currency registered without a maximum.
    EXPECT_EQ(getCurrencyMaximum("gold"), -1);
}

TEST_F(GameCurrencyTest, TextFollowsRegistrationOrderAndItsFlags)
{
    GameCurrencyAmount amount;
    amount.set("rare_minerals", 20);
    amount.set("minerals", 100);
    // The amounts were set in the opposite order, but the text follows registration. The three
    // flags turn on zero amounts, prefixes and names, in that order; the last argument limits the
    // category, with -1 for no limit.
    EXPECT_EQ(amount.toText(", ", false, true, false, -1), "m: 100, 20");
    EXPECT_EQ(amount.toText(", ", false, false, true, CURRENCY_CATEGORY_GLOBAL), "20 Rare Minerals");
    amount.set("minerals", 0);
    EXPECT_EQ(amount.toText("/", false, false, false, -1), "20");
    EXPECT_EQ(amount.toText("/", true, false, false, -1), "0/20");
}

TEST_F(GameCurrencyTest, LayoutRowsCarryTheIconAndTheGroupedOrPluralText)
{
    GameCurrencyAmount amount;
    amount.set("rare_minerals", 2500);
    amount.set("minerals", 1);
    // With icons the digits are grouped and the name is left out, as the icon stands for it.
    // Without them the row reads "2500 Rare Minerals". The given "x" goes before the currency's
    // own prefix.
    const std::vector<CurrencyLabelRow> withIcon = amountLayoutRows(amount, false, true, "x", -1);
    ASSERT_EQ(withIcon.size(), 2u);
    EXPECT_EQ(withIcon[0].name, "minerals");
    EXPECT_EQ(withIcon[0].text, "xm: 1");
    EXPECT_EQ(withIcon[1].icon, "ui_icon_resource_rare_blue");
    EXPECT_EQ(withIcon[1].text, "x2,500");
    const std::vector<CurrencyLabelRow> plain = amountLayoutRows(amount, false, false, "", -1);
    EXPECT_EQ(plain[0].text, "m: 1 Minerals");
    EXPECT_EQ(plain[1].text, "2500 Rare Minerals");
    // Both global balances are 0, but zeros are asked for here, so the one row comes from the
    // category filter.
    EXPECT_EQ(globalCurrencyLayoutRows(true, false, "", CURRENCY_CATEGORY_MATCH).size(), 1u);
}

TEST_F(GameCurrencyTest, AmountLayoutsHoldOneLabelPerCurrencyInRegistrationOrder)
{
    // Registering "minerals" again moves it after "rare_minerals": registration order is no
    // longer name order.
    GameCurrency* minerals = registerCurrency("minerals", "Minerals", "In-game currency", "", 0, -1);
    // Set on the entry just registered, since the labels below are expected to show the prefix.
    minerals->prefix = "m: ";
    GameCurrencyAmount amount;
    amount.set("minerals", 1200);
    amount.set("rare_minerals", 7);
    amount.set("unregistered", 5);
    // The caller owns the returned layout, hence the unique_ptr.
    std::unique_ptr<Layout> layout(
        amount.createAmountLayout(true, "tinyText", 9.0f, 0xFFFFFF, false, true, "", -4.0f, 3.0f, 0.0f, -1));
    // Three amounts give two labels: the unregistered name gets none.
    ASSERT_EQ(layout->getNumChildren(), 2);
    auto* first = dynamic_cast<LabelBox*>(layout->getChildAt(0));
    auto* second = dynamic_cast<LabelBox*>(layout->getChildAt(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getName(), "rare_minerals");
    EXPECT_EQ(first->label()->getText(), "7");
    EXPECT_EQ(first->iconOffsetX, -4.0f);
    EXPECT_EQ(first->iconOffsetY, 3.0f);
    EXPECT_EQ(first->iconGap, 0.0f);
    EXPECT_EQ(second->getName(), "minerals");
    EXPECT_EQ(second->label()->getText(), "m: 1,200");
    EXPECT_EQ(second->paddingTop, 0.0f);
    EXPECT_EQ(second->paddingLeft, 0.0f);

    // Filling again replaces the labels; zero amounts show only when asked for.
    amount.set("rare_minerals", 0);
    // With zeros hidden, "rare_minerals" drops out. If filling added to the old labels, there
    // would be three children instead of one.
    fillAmountLayout(*layout, amount, "Font.ttf", 9.0f, 0xFFFFFF, false, false, "", 0.0f, 0.0f, 0.0f, -1);
    ASSERT_EQ(layout->getNumChildren(), 1);
    auto* only = dynamic_cast<LabelBox*>(layout->getChildAt(0));
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->label()->getText(), "m: 1200 Minerals");
    // Zeros are shown again, but the category filter leaves out "minerals" although it holds 1200.
    fillAmountLayout(*layout, amount, "tinyText", 0.0f, -1, true, true, "", 0.0f, 0.0f, 0.0f, CURRENCY_CATEGORY_GLOBAL);
    ASSERT_EQ(layout->getNumChildren(), 1);
    EXPECT_EQ(layout->getChildAt(0)->getName(), "rare_minerals");
}

TEST_F(GameCurrencyTest, BundlesGrantTheirAmount)
{
    registerCurrencyBundle("shop.minerals1", "rare_minerals", 2500);
    EXPECT_TRUE(grantCurrencyBundle("shop.minerals1"));
    EXPECT_FALSE(grantCurrencyBundle("shop.none"));
    EXPECT_EQ(getPlayerCurrency("rare_minerals", -1), 2500);
}

TEST_F(GameCurrencyTest, ARedeemReplyAddsTruncatedFiniteNonNegativeAmounts)
{
    // Starting at 10 makes the add visible at the limit: 10 plus the oversized amount ends at
    // 2147483647.
    registerCurrency("gems", "Gems", "", "", 10, -1);
    Data& reply = INetworking::instance().replyData();
    // reply is a reference, so this fills the networking object's own data, which is then passed
    // on with the event.
    reply = Data::fromJson(R"({"redeem": {"data": {"rare_minerals": 250.7, "minerals": -5, "gems": 99999999999}}})");
    INetworking::instance().dispatch(INetworking::REDEEM_SUCCEEDED, &reply);
    // 250.7 is cut to 250, not rounded to 251, and the negative amount is skipped, leaving the
    // minerals at 0.
    EXPECT_EQ(getPlayerCurrency("rare_minerals", -1), 250);
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 0);
    EXPECT_EQ(getPlayerCurrency("gems", -1), 2147483647);
}
