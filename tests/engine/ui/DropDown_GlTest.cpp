// An open drop-down drawn on llvmpipe: the closed box showing the chosen option's text, and
// under it the faded-in list of four options with the chosen one highlighted.
#include "UIPictureTest.h"
#include "engine/text/TextField.h"
#include "engine/ui/DropDown.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"

#include <string>

namespace {

// Parameterised by GL version, so each picture is drawn in both contexts listed at the end.
class DropDownGl : public uipicture::UIPictureTest { };

// Sets both labels, since which one shows depends on the toggle's state.
void setLabelFont(LabelToggle& toggle)
{
    for (TextField* label : { toggle.getOnLabel(), toggle.getOffLabel() }) {
        label->setFont("Arial.ttf", 20);
        label->setTextColor(0xFFFFFF);
    }
}

LabelToggle* makeOption(const std::string& text)
{
    auto* option = new LabelToggle();
    option->setName(text);
    option->setChildColorAlpha(Button::backgroundId, 0x3060A0, 1.0f, 160.0f, 32.0f);
    // The off colour equals the background colour set above, so only the chosen option stands out.
    option->setOnOffColor(0xD08020, 0x3060A0);
    option->setSize(160.0f, 32.0f);
    setLabelFont(*option);
    option->setOnLabelText(text);
    option->setOffLabelText(text);
    return option;
}

TEST_P(DropDownGl, AnOpenDropDownShowsItsOptionsUnderItself)
{
    DisplayObject& top = root(480.0f);
    auto* dropDown = new DropDown();
    dropDown->setChildColorAlpha(Button::backgroundId, 0x505050, 1.0f, 160.0f, 36.0f);
    dropDown->setSize(160.0f, 36.0f);
    setLabelFont(*dropDown);
    dropDown->setPosition(60.0f, 250.0f, 0.0f);
    top.addChild(dropDown);
    List* list = dropDown->getOptionList();
    // Four options of 32 with three gaps of 4 make 140, exactly the list's height, so the picture
    // needs no scrolling.
    list->spacing = 4.0f;
    list->setSize(160.0f, 140.0f);
    list->setChildColorAlpha(ScrollPaneChild::background, 0x202020, 1.0f, 160.0f, 140.0f);
    for (const char* text : { "Newest", "Oldest", "Name", "Size" })
        dropDown->addOption(makeOption(text), true);
    // Chosen before opening, so the closed box reads "Oldest" and the second row is highlighted.
    dropDown->selectOptionByIndex(1, false);
    dropDown->setSelected(true);
    // Runs enough frames for the list to be faded in before the picture is compared.
    step(10);
    expectPicture("ui_drop_down_open");
}

INSTANTIATE_TEST_SUITE_P(Contexts, DropDownGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
