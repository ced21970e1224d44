// The options list's rows: each builder's row with its caption and control, the values the
// setting toggles and sliders write back, and the option rows over option sets (an empty or
// unknown set makes no row and is left as it was).
#include "engine/ui/GameOptionsList.h"

#include "FocusTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/OptionSet.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Slider.h"

#include <map>
#include <memory>
#include <string>

namespace {

// The list hangs under the root, and the option sets belong to the map in the fixture. The list
// reaches them only through optionSource, so a test can add, empty or remove sets after the list
// is made.
class GameOptionsListTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        list = new GameOptionsList(ListOrientation::vertical, 300.0f, 200.0f);
        root->addChild(list);
        // Looks the name up on each call and returns a borrowed pointer, or null for an unknown
        // name. It captures the fixture, so the list must be gone before the fixture is.
        list->optionSource = [this](const std::string& name) -> OptionSet* {
            const auto found = sets.find(name);
            return found != sets.end() ? found->second.get() : nullptr;
        };
        OptionSet& shadows = addSet("shadows_mode", "Shadows");
        shadows.addOption("Off", "0");
        shadows.addOption("Low", "1");
        // Built from text ids instead of strings: 7 is the label and 8 the description. The source
        // below turns 7 into "High" and every other id into "Sharp".
        shadows.addOption(7, "2", 8);
        setOptionTextSource([](std::int32_t id) { return id == 7 ? std::string("High") : std::string("Sharp"); });
    }
    void TearDown() override
    {
        setOptionTextSource({});
        // Destroys the list while sets, which its rows look up, is still alive; the queued
        // deletions then run before the base takes the root away.
        root->destroyAllChildren();
        Object::runPendingDeletions();
        FocusTest::TearDown();
    }
    OptionSet& addSet(const std::string& name, const std::string& label)
    {
        // Adding a name a second time destroys the earlier set, so references returned for it
        // before then dangle.
        sets[name] = std::make_unique<OptionSet>(name, label);
        return *sets[name];
    }
    // Climbs from the control to its row and asks the list for that row's caption. A missing
    // caption becomes "-", so the comparison fails with readable text and no null is dereferenced.
    static std::string captionOf(const DisplayObject* control)
    {
        const TextField* caption = GameOptionsList::rowCaption(control->getParent());
        return caption != nullptr ? caption->getText() : "-";
    }
    // Sends the click event directly, with no touch record, so neither the touch region nor the
    // layout matters.
    static void click(Button* button) { button->dispatchButtonEvent(ButtonEventType::click, nullptr); }

    GameOptionsList* list = nullptr;
    std::map<std::string, std::unique_ptr<OptionSet>> sets;
};

// addHeaderRow() returns the row itself, while the other builders return the control whose parent
// is the row. That is why the header is compared with item 0 directly and the rest through
// getParent().
TEST_F(GameOptionsListTest, EveryRowIsAnItemHoldingItsCaptionAndItsControl)
{
    float volume = 0.5f;
    bool music = true;
    const DisplayObject* header = list->addHeaderRow("Display", 10.0f);
    const DisplayObject* button = list->addButtonRow("Controls", "Edit");
    const DisplayObject* toggle = list->addToggleRow("Sound", "Off", "On", false);
    const DisplayObject* setting = list->addSettingToggleRow("Music", "Off", "On", &music);
    const DisplayObject* slider = list->addSliderRow("Volume", 0.0f, 1.0f, &volume);
    const DisplayObject* option = list->addOptionRow("shadows_mode");
    for (const DisplayObject* made : { button, toggle, setting, slider, option })
        ASSERT_NE(made, nullptr);
    EXPECT_EQ(GameOptionsList::rowCaption(header)->getText(), "Display");
    const std::pair<const DisplayObject*, const char*> captions[] = {
        { button, "Controls" },
        { toggle, "Sound" },
        { setting, "Music" },
        { slider, "Volume" },
        { option, "Shadows" },
    };
    for (const auto& [made, caption] : captions)
        EXPECT_EQ(captionOf(made), caption);
    ASSERT_EQ(list->getItemCount(), 6);
    EXPECT_EQ(list->getItemAt(0), header);
    EXPECT_EQ(list->getItemAt(1), button->getParent());
    EXPECT_EQ(list->getItemAt(5), option->getParent());
    // A row is narrower than the 300 wide list by rowInset.
    EXPECT_FLOAT_EQ(button->getParent()->width, 300.0f - GameOptionsList::rowInset);
    EXPECT_EQ(static_cast<const LabelButton*>(button)->getLabelText(), "Edit");
}

// The child ids run against the argument order: the first text, "Off", is on child 1 and the
// second, "On", is on child 0. Swapping them would show the wrong word for the state.
TEST_F(GameOptionsListTest, AToggleRowShowsTheFirstTextOnLabelOneAndTheSecondOnLabelZero)
{
    LabelToggle* toggle = list->addToggleRow("Sound", "Off", "On", true);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(dynamic_cast<TextField*>(toggle->getChildById(1))->getText(), "Off");
    EXPECT_EQ(dynamic_cast<TextField*>(toggle->getChildById(0))->getText(), "On");
    EXPECT_TRUE(toggle->isSelected());
}

// The row keeps the pointer it is given, so the bool must live as long as the toggle is used.
// toggle() writes through it, while setSelected() changes only what is shown.
TEST_F(GameOptionsListTest, ASettingToggleShowsAndWritesItsSetting)
{
    bool setting = true;
    LabelToggle* toggle = list->addSettingToggleRow("Music", "Off", "On", &setting);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isSelected());
    toggle->toggle();
    EXPECT_FALSE(setting);
    toggle->toggle();
    EXPECT_TRUE(setting);
    // A quiet state change is no player's choice.
    toggle->setSelected(false);
    EXPECT_TRUE(setting);
}

TEST_F(GameOptionsListTest, ASliderRowStartsAtTheValueAndWritesEveryChange)
{
    float volume = 0.25f;
    Slider* slider = list->addSliderRow("Volume", 0.0f, 2.0f, &volume);
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.25);
    EXPECT_DOUBLE_EQ(slider->getMaximum(), 2.0);
    slider->setValue(false, 1.5);
    EXPECT_FLOAT_EQ(volume, 1.5f);
    slider->setValue(false, 9.0);
    EXPECT_FLOAT_EQ(volume, 2.0f);
}

// A null value pointer is refused before anything is added, so the item count stays 0 and no
// captioned row without a control is left behind.
TEST_F(GameOptionsListTest, RowsWithoutTheirValueAreNotMade)
{
    EXPECT_EQ(list->addSettingToggleRow("Music", "Off", "On", nullptr), nullptr);
    EXPECT_EQ(list->addSliderRow("Volume", 0.0f, 1.0f, nullptr), nullptr);
    EXPECT_EQ(list->getItemCount(), 0);
}

TEST_F(GameOptionsListTest, AnOptionRowShowsTheChosenOptionAndAClickMovesToTheNext)
{
    OptionSet& shadows = *sets["shadows_mode"];
    // Chosen before the row is made, so the row has to start from the set's selection, "Low", and
    // not from its first option.
    shadows.selectIndex(1);
    LabelButton* button = list->addOptionRow("shadows_mode");
    ASSERT_NE(button, nullptr);
    // Finds the text through the row on each call, so it reads what is shown after the latest
    // click.
    const auto description = [button] {
        return dynamic_cast<TextField*>(button->getParent()->getChildByName(OptionRowChild::description))->getText();
    };
    EXPECT_EQ(button->getLabelText(), "Low");
    EXPECT_EQ(description(), "");
    // Cleared once before the loop, so the first click has to set it and the later ones have to
    // leave it set.
    shadows.changed = false;
    const char* shown[] = { "High", "Off", "Low" };
    const char* values[] = { "2", "0", "1" };
    // From index 1 the clicks go to 2 ("High"), wrap round to 0 ("Off") and come back to 1
    // ("Low").
    for (int i = 0; i < 3; ++i) {
        click(button);
        EXPECT_EQ(button->getLabelText(), shown[i]);
        EXPECT_EQ(shadows.getSelected()->value, values[i]);
        EXPECT_TRUE(shadows.changed);
        // Only "High", reached by the first click, was added with a description id. The others
        // must blank the text, or "Sharp" would linger.
        EXPECT_EQ(description(), i == 0 ? "Sharp" : "");
    }
    // The current option stays the base.
    EXPECT_EQ(shadows.current()->value, "1");
}

// Covers two ways to have nothing to show: a set that exists without options, and a name the
// source answers with null. With no options, current(), chosen() and getSelected() are all null,
// so callers check before dereferencing.
TEST_F(GameOptionsListTest, AnEmptyOrUnknownSetMakesNoRowAndStaysAsItWas)
{
    OptionSet& empty = addSet("fog", "Fog");
    empty.changed = false;
    EXPECT_EQ(list->addOptionRow("fog"), nullptr);
    EXPECT_EQ(list->addOptionRow("nothing"), nullptr);
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(empty.current(), nullptr);
    EXPECT_EQ(empty.chosen(), nullptr);
    EXPECT_FALSE(empty.changed);
    EXPECT_EQ(empty.getSelected(), nullptr);
}

TEST_F(GameOptionsListTest, WithoutASourceOrGraphicsThereAreNoOptionRows)
{
    // Empties the std::function itself. Calling an empty one throws, so findOptionSet() has to
    // test it first and return null.
    list->optionSource = nullptr;
    EXPECT_EQ(list->findOptionSet("shadows_mode"), nullptr);
    EXPECT_EQ(list->addOptionRow("shadows_mode"), nullptr);
}

// Clearing the map destroys the OptionSet, so the click cannot use a pointer kept from when the
// row was made. The lookup by name now gives null, and the label stays as it was.
TEST_F(GameOptionsListTest, AClickAfterTheSetWentAwayChangesNothing)
{
    LabelButton* button = list->addOptionRow("shadows_mode");
    ASSERT_NE(button, nullptr);
    const std::string before = button->getLabelText();
    sets.clear();
    click(button);
    EXPECT_EQ(button->getLabelText(), before);
}

} // namespace
