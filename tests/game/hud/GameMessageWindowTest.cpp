// The quick-chat panel: the table with its edges and outside indexes, the two lists by game
// phase, the press highlight, a preset sent as a reliable chat line, the free message's
// text-entry window with its flags, and the ping through the controls' targeting.
#include "game/hud/GameMessageWindow.h"

#include "HudWindowFixture.h"
#include "engine/display/Fill.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/List.h"
#include "game/flow/GameFlow.h"
#include "game/hud/Controls.h"
#include "game/hud/InputTextFieldWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TargetingControls : public Controls {
public:
    void startTargeting(int actionType, int targetMode, int targetTeam) override
    {
        started.push_back({ actionType, targetMode, targetTeam });
    }
    std::vector<std::array<int, 3>> started;
};

class GameMessageWindowTest : public HudWindowFixture {
protected:
    GameMessageWindow* openPanel()
    {
        // The top layer receives the window as a raw pointer. Half a second is advanced after the
        // opening so that the tests work on a settled panel.
        auto* window = new GameMessageWindow();
        top->addWindow(window);
        window->open(true, -1);
        advance(0.5f);
        return window;
    }
    static std::vector<std::int32_t> ids(GameMessageWindow& window)
    {
        std::vector<std::int32_t> result;
        // The unchecked cast holds as long as the list contains nothing but buttons.
        for (DisplayObject* item : window.getMessageList()->getItems())
            result.push_back(static_cast<Button*>(item)->buttonId);
        return result;
    }
    static LabelButton* item(GameMessageWindow& window, std::int32_t id)
    {
        // Gives null when no entry has the id. The tests dereference the result at once, so they
        // ask just for ids that the current phase lists.
        for (DisplayObject* entry : window.getMessageList()->getItems())
            if (static_cast<Button*>(entry)->buttonId == id)
                return static_cast<LabelButton*>(entry);
        return nullptr;
    }
    static void click(Button& button, std::int32_t type = ButtonEventType::click)
    {
        ButtonEvent event(type, &button);
        button.dispatchEvent(&event);
    }
    // Both ends are included: range(30, 41) gives twelve values.
    static std::vector<std::int32_t> range(std::int32_t from, std::int32_t to)
    {
        std::vector<std::int32_t> values;
        for (std::int32_t i = from; i <= to; ++i)
            values.push_back(i);
        return values;
    }
};

} // namespace

TEST_F(GameMessageWindowTest, TheTableAnswersEmptyOutsideItsRows)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The index is a double, so the table must reject values that do not fit an integer before
    // narrowing them. 4294967297 would wrap to 1 in 32 bits and wrongly find a row, and NaN fails
    // every ordered comparison. 21 to 29 is a gap between the two message ranges.
    const struct {
        double index;
        const char* text;
    } cases[] = {
        { -3, "" }, { -2, "Ping location..." }, { -1, "Input message..." }, { 0, "Hello" }, { 20, "Capture" },
        { 21, "" }, { 29, "" }, { 30, "Hello" }, { 41, "No" }, { 42, "" }, { nan, "" }, { inf, "" }, { -inf, "" },
        { 3.0e9, "" }, { -3.0e9, "" }, { 4294967296.0 + 1.0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameMessageWindow::getQuickChatMessage(c.index), c.text) << c.index;
}

TEST_F(GameMessageWindowTest, ListsByPhaseAndRebuildsOnlyWhenThePhaseChanged)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    GameMessageWindow* window = openPanel();
    // The ping and the free message come before the presets 0 to 20, which makes 23 items in this
    // order.
    std::vector<std::int32_t> inMatch { -2, -1 };
    for (std::int32_t i : range(0, 20))
        inMatch.push_back(i);
    EXPECT_EQ(ids(*window), inMatch);
    DisplayObject* first = window->getMessageList()->getItemAt(0);
    window->close(false);
    window->open(false, -1);
    // Compares the pointer rather than the id, since a rebuilt list would show the same ids.
    EXPECT_EQ(window->getMessageList()->getItemAt(0), first) << "same phase: the same items";

    window->close(false);
    // The phase changes while the panel is closed, and the next opening picks it up. The list then
    // has no ping.
    storeGamePhase(GAME_PHASE_OVER);
    window->open(false, -1);
    std::vector<std::int32_t> afterMatch { -1 };
    for (std::int32_t i : range(30, 41))
        afterMatch.push_back(i);
    EXPECT_EQ(ids(*window), afterMatch);
    EXPECT_EQ(item(*window, -1)->getLabelText(), "Input message...");
}

TEST_F(GameMessageWindowTest, APresetIsSentReliablyAndClosesThePanel)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    GameMessageWindow* window = openPanel();
    click(*item(*window, 14));
    // Comparing the whole vector also proves that the click sent one line and no more.
    EXPECT_EQ(chat, std::vector<std::string> { "Help (reliable)" });
    EXPECT_FALSE(window->isOpen());
}

TEST_F(GameMessageWindowTest, PressingAndDraggingOffRemovesTheHighlightWithoutSending)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    GameMessageWindow* window = openPanel();
    LabelButton* hello = item(*window, 0);
    click(*hello, ButtonEventType::press);
    EXPECT_EQ(window->getHighlightFrame()->getParent(), hello);
    // The frame is two units wider than the button it is attached to, so a width of 100 gives 102.
    EXPECT_FLOAT_EQ(window->getHighlightFrame()->width, hello->width + 2.0f);
    click(*hello, ButtonEventType::left);
    EXPECT_EQ(window->getHighlightFrame()->getParent(), nullptr);
    EXPECT_TRUE(chat.empty());
    EXPECT_TRUE(window->isOpen());
}

TEST_F(GameMessageWindowTest, TheFreeMessageOpensATextEntryThatCensorsAndAllowsBlanks)
{
    // The hook has to be in place before the click, because the cast below expects the window this
    // factory makes.
    topLayerHooks().createTextInputWindow = &InputTextFieldWindow::createForTopLayer;
    storeGamePhase(GAME_PHASE_PLAYING);
    GameMessageWindow* window = openPanel();
    click(*item(*window, -1));
    auto* entry = dynamic_cast<InputTextFieldWindow*>(top->getTopWindow());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->maxLength, GameMessageWindow::customMessageLength);
    EXPECT_TRUE(entry->censorText);
    EXPECT_FALSE(entry->rejectOffensive);
    EXPECT_TRUE(entry->allowBlank);
    EXPECT_FLOAT_EQ(entry->getBackground()->alpha, 0.85f);
    // The event is built by hand in place of typing; the panel reads the message under the key
    // "text". The line is sent on this event, before the entry closes.
    DataEvent typed(TopLayerEvent::textEntered, entry);
    typed.strings["text"] = "gg";
    entry->dispatchEvent(&typed);
    EXPECT_EQ(chat, std::vector<std::string> { "gg (reliable)" });
    entry->close(false);
    EXPECT_FALSE(window->isOpen()) << "the panel closes with the text entry";
}

TEST_F(GameMessageWindowTest, ThePingStartsTargetingAndKeepsThePanelOpen)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    GameMessageWindow* window = openPanel();
    click(*item(*window, -2));
    EXPECT_TRUE(window->isOpen()) << "no controls layer: nothing";
    {
        // The panel is never handed this object: constructing it is enough for the next click to
        // reach it. The inner scope ends it before the final checks.
        TargetingControls controls;
        click(*item(*window, -2));
        ASSERT_EQ(controls.started.size(), 1u);
        // Action type 3, target mode 0 and target team -1, in the order of the override's
        // parameters.
        EXPECT_EQ(controls.started[0], (std::array<int, 3> { 3, 0, -1 }));
    }
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(chat.empty());
}
