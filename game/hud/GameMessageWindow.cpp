/*
 * Fills a panel with a scrolling list of ready-made chat lines and acts on the row clicked. Each
 * row carries its table index as buttonId, and clickedIndex decides by it: send the line, open a
 * text entry or start targeting. Sending a line closes the window at once; after a text entry it
 * closes when the entry does. The list depends on the game phase and is rebuilt at show only when
 * that has changed. A single highlight frame is shared by the rows and hangs on one of them while
 * it is pressed.
 */
#include "game/hud/GameMessageWindow.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/List.h"
#include "engine/ui/TopLayer.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/hud/InputTextFieldWindow.h"
#include "game/multiplayer/LockstepQueue.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// The quick-chat table from index -2 on; the empty rows end a list.
constexpr std::array<const char*, 44> quickChatTexts = {
    "Ping location...", "Input message...", "Hello", "Okay", "No", ":)", ":(", "?", "Nice", "Not good", "Look",
    "Attack", "Defend", "Move", "Follow me", "Watch out", "Help", "I need minerals", "My hero is dead",
    "The barracks...", "Build walls", "Build turrets", "Capture", "", "", "", "", "", "", "", "", "", "Hello", "Bye",
    ":)", ":(", "Nice", "Friend me", "Good game", "Tough game", "Bad game...", "Play again?", "Okay", "No",
};

constexpr std::int32_t borderColour = 0x666666;
constexpr std::int32_t faceColour = 0x444444;
constexpr std::int32_t closeColour = 0x440000;
constexpr std::int32_t itemColour = 0x222222;
constexpr std::int32_t highlightColour = 0xFFFFFF;
constexpr float panelInset = 10.0f;
constexpr float closeHeight = 50.0f;
constexpr float edgeGap = 5.0f;
constexpr float specialItemHeight = 50.0f;
constexpr float itemHeight = 30.0f;
constexpr float itemSpacing = 5.0f;
constexpr float listMargin = 1.0f;
constexpr float labelX = 6.0f;
constexpr float labelY = 3.0f;
constexpr float keyHintX = -8.0f;
constexpr float keyHintY = 3.0f;
// The hot key of a special row is its index + 34: "1" for the ping, "2" for the free message.
constexpr std::int32_t hotKeyBase = 34;
constexpr std::int32_t leftAlignment = 2;
constexpr float closeIconX = 6.0f;
constexpr float closeIconY = 16.0f;
constexpr float closeLabelGap = 6.0f;
constexpr float closeLabelRise = 8.0f;
constexpr float jumpDistance = 80.0f;
constexpr float glideSeconds = 0.5f;
constexpr float slideSeconds = 0.3f;
constexpr float hideDelay = 0.4f;
constexpr int quinticOut = 5;
constexpr float messageEntryAlpha = 0.85f;
constexpr const char* itemStyle = "tinyButtonText";
constexpr std::int32_t closeLabelSize = 10;

std::int32_t buttonIdOf(const Event* event)
{
    const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    return button != nullptr ? button->buttonId : Button::noCode;
}

} // namespace

GameMessageWindow::GameMessageWindow()
{
    className = "GameMessageWindow";
    level = 0;
    setChildColorAlpha(WindowChild::background, borderColour, 1.0f, panelWidth,
        screenMetrics().baseStageHeight - panelInset);
    const float w = width;
    const float h = height;
    auto* face = new Fill(faceColour, w - 2.0f, h - 2.0f, 1.0f, w - 2.0f, h - 2.0f);
    face->setPosition(1.0f, 1.0f, 0.0f);
    addChild(face);

    // Holds when there is no close button. The list below spans from 5 to closeY - 5: for a height
    // of 310, closeY is 255 and the list is 245 long.
    float closeY = h - closeHeight - edgeGap;
    if (Button* close = getCloseButton(); close != nullptr) {
        close->setChildColorAlpha(WindowChild::background, closeColour, 1.0f, w - panelInset, closeHeight);
        close->setPosition(edgeGap, h - close->height - edgeGap, close->z);
        closeY = close->y;
        // Added again so that it comes after the face in child order; otherwise the face would be
        // drawn over it.
        close->removeFromParent();
        addChild(close);
        auto* icon = new Sprite("ui_button_close", 0.0f, 0.0f);
        icon->setPosition(closeIconX, closeIconY, 0.0f);
        close->addChild(icon);
        auto* label = new TextField(itemStyle, closeLabelSize);
        label->setAlignment(leftAlignment, -1);
        label->setText("Close");
        label->setPosition(icon->x + icon->width + closeLabelGap, icon->y + closeLabelRise, 0.0f);
        close->addChild(label);
    }

    // The owner keeps the frame alive while it has no parent. The size of 10 is a start value,
    // replaced at each press.
    highlightFrameOwner_ = std::make_unique<Fill>(highlightColour, 10.0f, 10.0f, 1.0f, 10.0f, 10.0f);
    highlightFrame = highlightFrameOwner_.get();

    auto* list = new List(0, w - panelInset, closeY - panelInset);
    list->spacing = itemSpacing;
    list->margin = listMargin;
    list->setPosition(edgeGap, edgeGap, 0.0f);
    addChild(list);
    // Has to be set before rebuildMessageList, which returns at once without a list.
    messageList = list;
    rebuildMessageList();
}

// A window destroyed during a press still has the frame on a row. It must leave the row before its
// owner deletes it, or the row would keep a dead child.
GameMessageWindow::~GameMessageWindow()
{
    // The frame lives outside the display tree between presses.
    if (Fill* frame = highlightFrame.get(); frame != nullptr)
        frame->removeFromParent();
}

// Takes a double, so NaN, infinities and values outside 32 bits are refused before the cast, which
// is undefined for values the integer can't hold. Fractions are cut towards zero: 1.9 reads row 1,
// "Okay", at table position 1 - (-2) = 3. An index outside the table gives an empty text, as the
// empty rows do.
std::string GameMessageWindow::getQuickChatMessage(double index)
{
    if (!std::isfinite(index) || index < static_cast<double>(std::numeric_limits<std::int32_t>::min())
        || index > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return {};
    const auto row = static_cast<std::int64_t>(index);
    if (row < firstIndex || row > lastIndex)
        return {};
    return quickChatTexts[static_cast<std::size_t>(row - firstIndex)];
}

// Does nothing while the phase is the one the list was built for. During a match the rows run -2,
// -1, 0 and on to the empty text after "Capture"; once it is over they start at inputIndex,
// without the ping, and jump from there to afterMatchIndex.
void GameMessageWindow::rebuildMessageList()
{
    const std::int32_t phase = gamePhase();
    List* list = messageList.get();
    if (list == nullptr || listPhase == phase)
        return;
    listPhase = phase;
    // Taken off its row first, so that it doesn't go together with the items.
    if (Fill* frame = highlightFrame.get(); frame != nullptr)
        frame->removeFromParent();
    list->removeAllItems();
    const bool ended = phase == GAME_PHASE_OVER;
    std::int32_t index = ended ? inputIndex : pingIndex;
    const float itemWidth = list->width - 2.0f * list->margin;
    for (std::string text = getQuickChatMessage(index); !text.empty(); text = getQuickChatMessage(index)) {
        auto* item = new LabelButton();
        item->buttonId = index;
        item->labelOffsetX = labelX;
        item->labelOffsetY = labelY;
        // The two rows below zero get a hot key and the greater height: the ping has -2 + 34 = 32,
        // the free message 33.
        if (index < 0) {
            item->keyHintOffsetX = keyHintX;
            item->keyHintOffsetY = keyHintY;
            item->setHotKey(index + hotKeyBase, true, false, false);
        }
        item->setChildColorAlpha(WindowChild::background, itemColour, 1.0f, itemWidth,
            index < 0 ? specialItemHeight : itemHeight);
        item->setChildText(LabelButton::labelId, text, itemStyle, 0.0f, -1);
        item->setLabelAlignment(leftAlignment);
        item->addEventListener(ButtonEventType::press, Functor(this, &GameMessageWindow::onItemPressed));
        item->addEventListener(ButtonEventType::release, Functor(this, &GameMessageWindow::onItemReleased));
        // Leaving the row counts as a release; otherwise the frame would stay on a row the finger
        // has slid off.
        item->addEventListener(ButtonEventType::left, Functor(this, &GameMessageWindow::onItemReleased));
        item->addEventListener(ButtonEventType::click, Functor(this, &GameMessageWindow::onItemClicked));
        list->addItem(item, true);
        index = index == inputIndex ? (ended ? afterMatchIndex : 0) : index + 1;
    }
}

// The frame is 2 larger than the row each way and its pivot lies 1 inside, so it juts out by 1 on
// every side: 190 by 32 around a row of 188 by 30. As child 0 it lies beneath the row's other
// children, which leaves this rim to be seen.
void GameMessageWindow::onItemPressed(Event* event)
{
    auto* item = event != nullptr ? static_cast<DisplayObject*>(event->data) : nullptr;
    Fill* frame = highlightFrame.get();
    if (item == nullptr || frame == nullptr)
        return;
    frame->removeFromParent();
    frame->setWidth(item->width + 2.0f);
    frame->setHeight(item->height + 2.0f);
    frame->setPivot(1.0f, 1.0f, frame->pivot.z);
    item->addChildAt(frame, 0);
}

void GameMessageWindow::onItemReleased(Event* event)
{
    (void)event;
    if (Fill* frame = highlightFrame.get(); frame != nullptr)
        frame->removeFromParent();
}

void GameMessageWindow::onItemClicked(Event* event)
{
    clickedIndex(buttonIdOf(event));
    if (Fill* frame = highlightFrame.get(); frame != nullptr)
        frame->removeFromParent();
}

void GameMessageWindow::clickedIndex(std::int32_t index)
{
    if (index == inputIndex) {
        TopLayer* top = CorvaneApplication::topLayer();
        Window* entry = top != nullptr
            ? top->showTextInputWindow(
                  "Send a message:", Functor(this, &GameMessageWindow::onMessageEntered), 0, -1)
            : nullptr;
        if (entry == nullptr)
            return;
        // Closing is tied to the entry being closed and not to a message, so a cancelled entry
        // closes this window too.
        entry->addEventListener(WindowEvent::closed, Functor(this, &GameMessageWindow::onTextInputClosed));
        if (Sprite* cover = entry->getBackground(); cover != nullptr)
            cover->setAlpha(messageEntryAlpha);
        if (auto* input = dynamic_cast<InputTextFieldWindow*>(entry); input != nullptr) {
            input->maxLength = customMessageLength;
            input->censorText = true;
            input->rejectOffensive = false;
            // Blank input is let through here and dropped by onMessageEntered.
            input->allowBlank = true;
        }
        return;
    }
    if (index == pingIndex) {
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->startTargeting(pingActionType, pingTargetMode, pingTargetTeam);
        return;
    }
    const std::string text = getQuickChatMessage(index);
    // An index in the gap or outside the table sends nothing and leaves the window open.
    if (text.empty())
        return;
    sendChat(text, true);
    close(true);
}

void GameMessageWindow::onMessageEntered(Event* event)
{
    const std::string text = dataEventString(event, "text");
    if (!text.empty())
        sendChat(text, true);
}

void GameMessageWindow::onTextInputClosed(Event* event)
{
    (void)event;
    close(true);
}

void GameMessageWindow::onShow()
{
    Window::onShow();
    rebuildMessageList();
    if (List* list = messageList.get(); list != nullptr) {
        // A jump without duration, then a glide back over 0.5 s. The order matters: swapped, the
        // list would not come to rest at its start.
        list->scrollToPosition(0.0f, jumpDistance, 0.0f, 0.0f);
        list->scrollToPosition(0.0f, 0.0f, glideSeconds, 0.0f);
    }
}

void GameMessageWindow::playOpenAnimation()
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const float restX = bounds.width - width - edgeGap;
    setPosition(restX, bounds.height - height - edgeGap, z);
    // playCloseAnimation leaves alpha at 0, so a window shown again would stay invisible without
    // this.
    setAlpha(1.0f);
    x = screenMetrics().baseStageWidth + edgeGap;
    Animation* slide = AnimatorObject::animateX(
        defaultAnimator(), this, quinticOut, &x, AnimatorObject::START_CANCEL_NOW, slideSeconds, restX, 0.0f);
    if (slide != nullptr)
        slide->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Window::onOpenAnimationDone));
    else
        onOpenAnimationDone(nullptr);
}

// The end is tied to the alpha tween and not to the slide: after hideDelay it drops alpha to 0
// without a fade, and its completion calls onCloseAnimationDone. At 0.4 s that is 0.1 s after the
// slide ends, so hideDelay must stay above slideSeconds or the window vanishes on its way. Without
// the tween, the close is reported at once.
void GameMessageWindow::playCloseAnimation()
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    AnimatorObject& animator = defaultAnimator();
    AnimatorObject::animateX(animator, this, quinticOut, &x, AnimatorObject::START_CANCEL_NOW, slideSeconds,
        screenMetrics().baseStageWidth - bounds.x + edgeGap, 0.0f);
    Animation* hide
        = AnimatorObject::animateAlpha(animator, this, 0, &alpha, AnimatorObject::START_CANCEL_NOW, 0.0f, 0.0f, hideDelay);
    if (hide != nullptr)
        hide->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Window::onCloseAnimationDone));
    else
        onCloseAnimationDone(nullptr);
}
