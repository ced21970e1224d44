/*
 * Restyles the help window that its base class fills. The constructor swaps the frame and close
 * button, hides the title and lays out the topic list and content pane side by side, each measured
 * from the one before. During play, createPromptButton() builds a hint button, and
 * pauseForPrompt() and resumeAfterPrompt() bracket the time a hint is open. refreshDoneFlags()
 * re-reads which tips are done into the entries the base class holds.
 */
#include "game/hud/TutorialWindowRZ.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/SolidToggleButton.h"
#include "engine/ui/UIPanel.h"
#include "game/data/InputAction.h"
#include "game/flow/GameFlow.h"
#include "game/hud/Controls.h"

namespace {

constexpr std::int32_t closeColour = 0xFF9A7B;
constexpr float closeSize = 25.0f;
constexpr float closeAlpha = 0.6f;
constexpr float closeInset = 4.0f;
constexpr std::int32_t closeHotKey = 75;
constexpr float listWidth = 150.0f;
constexpr float listInset = 23.0f;
constexpr float listHeightInset = 46.0f;
constexpr std::int32_t columnColour = 0x333333;
constexpr float listSpacing = 5.0f;
constexpr float listMargin = 8.0f;
constexpr std::int32_t dividerColour = 0x6DFFF0;
constexpr float dividerAlpha = 0.1f;
constexpr float dividerOverhang = 5.0f;
constexpr float dividerGap = 2.0f;
constexpr float paneGap = 7.0f;
constexpr float rzSectionGap = 20.0f;
constexpr std::int32_t toggleColour = 0xBBFFF7;
constexpr float toggleWidth = 135.0f;
constexpr float toggleHeight = 30.0f;
constexpr float toggleAlpha = 0.4f;
constexpr std::int32_t centreAlignment = 6;
constexpr float glowSeconds = 1.0f;
constexpr float promptTitleGap = 5.0f;
constexpr float promptTitleY = 13.0f;
constexpr std::int32_t promptTitleSize = 10;

} // namespace

TutorialWindowRZ::TutorialWindowRZ()
{
    className = "TutorialWindowRZ";
    desktopScaling = true;
    auto* frame = new UIPanel(UIPanel::skinBig, UIPanel::windowColor);
    addChildAt(frame, 0);
    // The window's own background stays as a fully transparent box of the frame's size, so only
    // the frame at index 0 is seen. The window's width and height are read after this, and every
    // later position depends on them.
    setChildColorAlpha(WindowChild::background, 0, 0.0f, frame->width, frame->height);
    const float w = width;
    const float h = height;

    // The inherited button is detached and destroyed before the replacement goes in under the same
    // child id. The new one calls the same Window::onCloseButtonClicked handler, so closing still
    // runs through the base class.
    if (Button* old = getCloseButton(); old != nullptr) {
        old->removeFromParent();
        old->destroy(true);
    }
    auto* close = new SolidButton("X", closeColour, closeSize, closeSize, closeAlpha);
    close->setHotKey(closeHotKey, true, false, false);
    close->addEventListener(ButtonEventType::click, Functor(static_cast<Window*>(this), &Window::onCloseButtonClicked));
    close->setPosition(w - close->width - closeInset, h - close->height - closeInset, 0.0f);
    addChildWithId(WindowChild::closeButton, close);

    if (TextField* heading = getTitle(); heading != nullptr)
        heading->setAlpha(0.0f);

    List* list = topicList.get();
    ScrollPane* pane = contentPane.get();
    if (list != nullptr) {
        // The list keeps 23 units free at both ends, which is why the height loses 46, twice
        // listInset.
        list->setSize(listWidth, h - listHeightInset);
        list->setChildColorAlpha(WindowChild::background, columnColour, 0.0f, list->width, list->height);
        list->spacing = listSpacing;
        list->margin = listMargin;
        list->setPosition(listInset, listInset, list->z);
        auto* divider = new Fill(dividerColour, 1.0f, list->height + dividerOverhang, dividerAlpha, 1.0f,
            list->height + dividerOverhang);
        // With the list at x 23 and 150 wide, the divider lands at x 175 and the pane at x 180.
        // The divider takes the list's own child index, so it comes before the list in the child
        // order.
        divider->setPosition(list->x + list->width + dividerGap, list->y - dividerOverhang, 0.0f);
        addChildAt(divider, getChildIndex(list));
        if (pane != nullptr) {
            pane->setPosition(list->x + list->width + paneGap, list->y, pane->z);
            // The width is computed from pane->x, so setPosition() has to run first. With the pane
            // at x 180 it gets w - 203.
            pane->setSize(w - pane->x - listInset, list->height);
            pane->setChildColorAlpha(WindowChild::background, columnColour, 0.0f, pane->width, pane->height);
        }
    }
    if (Layout* content = contentLayout.get(); content != nullptr)
        content->margin = listMargin;
    sectionGap = rzSectionGap;
    topicLabelStyle = "header";
    headingStyle = "subheader";
    bodyStyle = "tinyText";
}

TutorialWindowRZ::~TutorialWindowRZ() = default;

void TutorialWindowRZ::refreshContent()
{
    TutorialListWindow::refreshContent();
}

ToggleButton* TutorialWindowRZ::createTopicButton(const std::string& name)
{
    return new SolidToggleButton(name, centreAlignment, toggleColour, toggleWidth, toggleHeight, toggleAlpha);
}

void TutorialWindowRZ::refreshDoneFlags()
{
    // Each flag is overwritten rather than only switched on, so an entry goes back to not done if
    // its tip is no longer recorded as done.
    for (auto& [id, entries] : tutorialEntries)
        for (TutorialEntry& entry : entries)
            entry.done = isTutorialTipDone(entry.tutorialId, -1);
}

void TutorialWindowRZ::pauseForPrompt()
{
    pauseAnimationsNamed(promptAnimationName);
    pauseGame();
}

void TutorialWindowRZ::resumeAfterPrompt()
{
    resumeAnimationsNamed(promptAnimationName);
    // With controls on screen, the game resumes only through their own check, since something else
    // may still be blocking it. Without controls nothing can object, and it resumes directly.
    if (Controls* controls = Controls::current(); controls != nullptr)
        controls->resumeIfUnblocked();
    else
        resumeGame();
}

Button* TutorialWindowRZ::createPromptButton(std::int32_t tutorialId)
{
    auto* button = new Button();
    button->setPassesTouches(false);
    button->setChildTexture(WindowChild::background, "ui_button_prompt");
    auto* glow = new Sprite("ui_button_prompt_highlight", 0.0f, 0.0f);
    button->addChild(glow);
    // The sprite's own alpha is saved before it is zeroed, because it is the peak the pulse rises
    // to. The glow climbs from 0 to that value in one second, then swings back and forth without
    // end.
    const float glowAlpha = glow->alpha;
    glow->setAlpha(0.0f);
    if (Animation* pulse = AnimatorObject::animateAlpha(
            defaultAnimator(), glow, 0, &glow->alpha, AnimatorObject::START_CANCEL_NOW, glowSeconds, glowAlpha, 0.0f);
        pulse != nullptr)
        pulse->setYoyo(0, -1, glowSeconds, 0.0f);
    // A tutorial without entries has no title to show.
    const TutorialEntry* first = getFirstEntry(tutorialId);
    auto* label = new TextField("tinyText", promptTitleSize);
    label->setText(first != nullptr ? first->title : std::string());
    label->setPosition(button->width + promptTitleGap, promptTitleY, 0.0f);
    button->addChild(label);
    button->setHotKey(promptHotKey, false, false, false);
    return button;
}
