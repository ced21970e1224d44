// The cost confirmation a turret's reload asks, laid out with the fonts of the picture tests as
// the game's top layer makes it: the message's text in the middle of the window (its field is
// centred and wider than the text), raised over the amount in minerals and rare minerals.
#include "StartupAtlasTestRegions.h"
#include "engine/core/ReferenceObject.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/display/UIBounds.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/AlertWindow.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Window.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/hud/TopLayerRZ.h"
#include "tests/engine/ui/UIPictureTest.h"

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;

class CostAlertsGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        uipicture::freshWindowsOnStage(unitsWide, unitsHigh);
        corvane::uiBounds().publishInsetRect();
        registerStartupAtlasTestRegions();
        for (const char* style : { "tinyText", "tinyButtonText", "smallButtonText" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
        resetCurrenciesForTests();
        GameCurrency* minerals = registerCurrency("minerals", "Minerals", "", "", 0, -1);
        minerals->prefix = "m: ";
        registerCurrency("rare_minerals", "Rare Minerals", "", "ui_icon_resource_rare_blue", 0, -1);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CorvaneApplication::setTopLayerForTests(nullptr);
            root_.reset();
            Object::runPendingDeletions();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
            resetCurrenciesForTests();
        }
        Base::TearDown();
    }
    // The game's top layer under the picture's root, so that its windows are drawn.
    TopLayerRZ& topLayer()
    {
        DisplayObject& top = root(unitsWide);
        auto* layer = new TopLayerRZ();
        top.addChild(layer);
        CorvaneApplication::setTopLayerForTests(layer);
        return *layer;
    }
};

// Hears the confirmation's answer (none in a picture).
class Answer : public ReferenceObject {
public:
    void hear(Event*) { }
};

TEST_P(CostAlertsGl, TheCostConfirmationCentresItsMessageAndItsAmount)
{
    TopLayerRZ& layer = topLayer();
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
