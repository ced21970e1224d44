// The cost confirmation a turret's reload asks, laid out with the fonts of the picture tests as
// the game's top layer makes it: the message's text in the middle of the window (its field is
// centred and wider than the text), raised over the amount in minerals and rare minerals.
#include "TopLayerPictureTest.h"
#include "engine/core/ReferenceObject.h"
#include "engine/text/TextField.h"
#include "engine/ui/AlertWindow.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"

namespace {

class CostAlertsGl : public TopLayerPictureTest {
protected:
    void SetUp() override
    {
        TopLayerPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetCurrenciesForTests();
        GameCurrency* minerals = registerCurrency("minerals", "Minerals", "", "", 0, -1);
        minerals->prefix = "m: ";
        registerCurrency("rare_minerals", "Rare Minerals", "", "ui_icon_resource_rare_blue", 0, -1);
    }
    void TearDown() override
    {
        if (!IsSkipped())
            resetCurrenciesForTests();
        TopLayerPictureTest::TearDown();
    }
};

// Hears the confirmation's answer (none in a picture).
class Answer : public ReferenceObject {
public:
    void hear(Event*) { }
};

TEST_P(CostAlertsGl, TheCostConfirmationCentresItsMessageAndItsAmount)
{
    TopLayerRZ& layer = topLayer(root(unitsWide));
    GameCurrencyAmount cost;
    cost.set("minerals", 50);
    cost.set("rare_minerals", 2);
    Answer answer;
    HostedWindow* confirm = layer.showCostConfirm("Reload this turret?", cost, Functor(&answer, &Answer::hear), 0);
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->getChildByName("costLayout"), nullptr);
    confirm->setPosition((unitsWide - confirm->width) / 2.0f, (unitsHigh - confirm->height) / 2.0f, 0.0f);
    step(30);
    // The message's text stands in the middle of the window.
    auto* message = dynamic_cast<TextField*>(confirm->getChildById(AlertChild::message));
    ASSERT_NE(message, nullptr);
    EXPECT_NEAR(message->getTextCenterX(), confirm->width / 2.0f, 0.5f);
    // The amount is centred under it.
    DisplayObject* amount = confirm->getChildByName("costLayout");
    EXPECT_NEAR(amount->x + amount->width / 2.0f, confirm->width / 2.0f, 0.5f);
    // The panel is as large as the window and every part stays inside it.
    const DisplayObject* panel = confirm->getChildAt(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->x, 0.0f);
    EXPECT_EQ(panel->width, confirm->width);
    for (int i = 0; i < confirm->getNumChildren(); ++i) {
        const DisplayObject* part = confirm->getChildAt(i);
        EXPECT_GE(part->x, 0.0f) << i;
        EXPECT_LE(part->x + part->width * part->scaleX, confirm->width + 0.5f) << i;
    }
    expectPicture("hud_cost_confirm");
}

INSTANTIATE_TEST_SUITE_P(Contexts, CostAlertsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
