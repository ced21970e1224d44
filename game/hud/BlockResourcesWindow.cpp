/*
 * Turns slider positions into a transfer request for a storage block. setBlock takes a snapshot of
 * the stored total and clears old slider values, then setBlockAction builds one row per stored
 * currency and sets each range for the direction of the action. While the window is shown, a frame
 * listener keeps the pending total of a deposit up to date. The button leads to applyTransfer,
 * which rechecks a deposit as a whole, because the sliders are limited one by one and not
 * together.
 */
#include "game/hud/BlockResourcesWindow.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Sprite.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIPanel.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/flow/GameState.h"
#include "game/multiplayer/GameAction.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/world/StorageBlock.h"

#include <cmath>

namespace {

constexpr const char* gameFont = "CharriotDeluxe.ttf";
constexpr const char* statusStyle = "tinyText";
constexpr std::int32_t headingSize = 6;
constexpr std::int32_t styleSize = 10;
constexpr std::int32_t gridRows = 8;
constexpr std::int32_t gridColumns = 9;
constexpr float textInset = 40.0f;
constexpr float edgeInset = 30.0f;
constexpr float headingDrop = 20.0f;
constexpr float statusY = 34.0f;
constexpr float doItY = 24.0f;
constexpr std::int32_t doItColour = 0xBBFFF7;
constexpr float doItWidth = 60.0f;
constexpr float doItHeight = 25.0f;
constexpr float doItAlpha = 0.3f;
constexpr float playerIconsX = 70.0f;
constexpr float blockIconsX = 320.0f;
constexpr float firstRowY = 160.0f;
constexpr float rowStep = 35.0f;
constexpr float sliderX = 140.0f;
constexpr float iconRise = 4.0f;
constexpr float shadowAlpha = 0.6f;
constexpr float headingShadowOffset = -1.0f;
constexpr float valueShadowOffset = -1.5f;
constexpr std::int32_t endLabelSize = 5;
constexpr std::int32_t valueLabelSize = 6;
constexpr float headingLineSpacing = -2.0f;
constexpr int centrePivot = 6;
constexpr const char* takeHeading = "Take resources from this block:";
constexpr const char* storeHeading = "Store resources in this block:";

// Drops the fraction, so 12.9 becomes 12 and a player is not charged for part of a unit. NaN and
// infinity become 0, since converting them to an integer is undefined.
std::int32_t truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int32_t>(std::trunc(value));
}

// The most of a currency a player may hold: the registered maximum when it caps the value
// (1 or more), else no limit (-1).
std::int32_t currencyLimit(std::string_view currency)
{
    const std::int32_t maximum = getCurrencyMaximum(currency);
    return maximum >= 1 ? maximum : -1;
}

TopLayer* topLayer()
{
    return CorvaneApplication::topLayer();
}

} // namespace

BlockResourcesWindow::BlockResourcesWindow()
{
    className = "BlockResourcesWindow";
    // Read once at construction; the balances, limits and affordability checks below all use this
    // number.
    playerNumber = gameState().localPlayerNumber;
    auto* panel = new UIPanel(UIPanel::skinBig, UIPanel::windowColor);
    addChildAt(panel, 0);
    setChildColorAlpha(WindowChild::background, 0x000000, 0.0f, panel->width, panel->height);
    const float w = width;
    const float h = height;
    if (Button* close = getCloseButton(); close != nullptr) {
        close->clickSound = "button_click.wav";
        close->setChildTexture(WindowChild::background, "ui_button_close_new");
        close->setPosition(w - close->width, h + 2.0f, close->z);
    }
    // The heading gets no position here: that depends on the height of its text, which
    // setBlockAction sets.
    heading = new TextField(gameFont, headingSize, gridRows, gridColumns);
    heading->setWidth(w - textInset);
    heading->setWordWrap(true);
    heading->setLineSpacing(headingLineSpacing);
    heading->setShadow(0x000000, shadowAlpha, headingShadowOffset, headingShadowOffset);
    addChild(heading);
    statusText = new TextField(statusStyle, styleSize, gridRows, gridColumns);
    statusText->setWidth(w - textInset);
    statusText->setPosition(edgeInset, statusY, 0.0f);
    addChild(statusText);
    doItButton = new SolidButton("DO IT!", doItColour, doItWidth, doItHeight, doItAlpha);
    doItButton->setPosition(w - doItButton->width - edgeInset, doItY, 0.0f);
    doItButton->addEventListener(ButtonEventType::click, Functor(this, &BlockResourcesWindow::onDoItButton));
    addChild(doItButton);
    // The two icon columns stay empty until setBlockAction adds the rows. They sit at y 0, so an
    // icon can use the same row height as its slider.
    playerIcons = new Sprite();
    playerIcons->setPosition(playerIconsX, 0.0f, 0.0f);
    addChild(playerIcons);
    blockIcons = new Sprite();
    blockIcons->setPosition(blockIconsX, 0.0f, 0.0f);
    addChild(blockIcons);
}

// The listener holds a pointer to this window, so it has to go before the window does, even if the
// window is destroyed while shown.
BlockResourcesWindow::~BlockResourcesWindow()
{
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &BlockResourcesWindow::updateStatus));
}

// Null both when there is no block and when the block is of another kind, so callers need a single
// check.
StorageBlock* BlockResourcesWindow::storage() const
{
    return dynamic_cast<StorageBlock*>(getBlock());
}

// Uses find rather than the subscript operator, which would add an empty entry for an unknown
// currency. Null means that no row was ever made for it.
Slider* BlockResourcesWindow::getSlider(const std::string& currency) const
{
    const auto found = sliders.find(currency);
    return found != sliders.end() ? found->second : nullptr;
}

void BlockResourcesWindow::setBlock(Block* newBlock)
{
    GameObjectReferenceWindow::setBlock(newBlock);
    const StorageBlock* kept = storage();
    const GameCurrencyAmount* contents = kept != nullptr ? kept->getStored() : nullptr;
    // updateStatus adds the pending amounts to this snapshot, which is taken again only when a
    // block is set.
    storedTotal = contents != nullptr ? contents->getTotal() : 0;
    // Hidden sliders keep no amount from an earlier block: their values join the parameters
    // and the pending total.
    for (auto& [name, slider] : sliders) {
        slider->setAlpha(0.0f);
        slider->setValue(true, 0.0);
    }
}

// The range of 0 to 1 is a placeholder that setBlockAction replaces. The caller must store the
// result in sliders, or the slider could not be found again for reading or reuse.
Slider* BlockResourcesWindow::makeSlider()
{
    auto* slider = new Slider(0.0, 1.0, 0.0);
    slider->valueLabelPrefix = "+";
    slider->valueLabelGap = 0.0f;
    slider->transferLabels = true;
    slider->setChildTexture(SliderChild::track, "ui_slider_bar");
    slider->setChildTexture(SliderChild::handle, "ui_slider_handle");
    slider->setChildText(SliderChild::maximumLabel, "", gameFont, endLabelSize, -1);
    slider->setChildText(SliderChild::minimumLabel, "", gameFont, endLabelSize, -1);
    slider->setChildText(SliderChild::valueLabel, "", gameFont, valueLabelSize, -1);
    if (TextField* value = slider->label(SliderChild::valueLabel); value != nullptr)
        value->setShadow(0x000000, shadowAlpha, valueShadowOffset, valueShadowOffset);
    addChild(slider);
    return slider;
}

// Builds the rows from the block's contents. Without an action or stored contents it blanks both
// texts and stops before touching the rows.
void BlockResourcesWindow::setBlockAction(Block* newBlock, GameAction* newAction)
{
    GameObjectReferenceWindow::setBlockAction(newBlock, newAction);
    const StorageBlock* kept = storage();
    const GameCurrencyAmount* contents = kept != nullptr ? kept->getStored() : nullptr;
    GameAction* offered = getAction();
    if (offered == nullptr || contents == nullptr) {
        heading->setText("");
        statusText->setText("");
        return;
    }
    const std::int32_t total = contents->getTotal();
    const std::int32_t type = offered->actionType;
    if (type == getActionType || type == putActionType) {
        heading->setTextFormat("%s", type == getActionType ? takeHeading : storeHeading);
        statusText->setText("");
    }
    // Measured after the text is set, because a wrapped heading is taller and must still hang from
    // the top edge.
    heading->setPosition(edgeInset, height - heading->getTextHeight(false) - headingDrop, heading->z);

    // Rows run downwards as y shrinks: 160, 125, 90 and so on.
    float y = firstRowY;
    for (const auto& [currency, inBlock] : contents->amounts) {
        const std::int32_t held = getPlayerCurrency(currency, playerNumber);
        // A reference into the map: a currency seen for the first time gets a null entry that the
        // next lines fill, and a later opening finds the same slider again.
        Slider*& slider = sliders[currency];
        if (slider == nullptr)
            slider = makeSlider();
        const GameCurrency* registered = findCurrency(currency);
        const std::string label = registered != nullptr ? registered->prefix : std::string();
        slider->minimumLabelPrefix = label;
        slider->maximumLabelPrefix = label;
        if (type == putActionType) {
            slider->reversed = false;
            // A negative capacity means no limit, so the player's holding is the only bound. With
            // capacity 100, 70 stored and 50 held, the most is min(30, 50) = 30. Every slider gets
            // this same free room, so two of them together can ask for more than fits;
            // applyTransfer catches that.
            const std::int32_t room = contents->capacity < 0 ? held : std::min(contents->capacity - total, held);
            slider->setRange(0.0, room);
            // transferTotal is what the giving side has and transferBase what the receiving side
            // has; a "Get" swaps the two and reverses the slider.
            slider->transferTotal = static_cast<float>(held);
            slider->transferBase = static_cast<float>(inBlock);
        } else if (type == getActionType) {
            slider->reversed = true;
            const std::int32_t limit = currencyLimit(currency);
            // Bounded by what the player may still receive: with a limit of 100, 80 held and 50 in
            // the block, the most is min(20, 50) = 20.
            const std::int32_t most = limit < 0 ? inBlock : std::min(limit - held, inBlock);
            slider->setRange(0.0, most);
            slider->transferTotal = static_cast<float>(inBlock);
            slider->transferBase = static_cast<float>(held);
        }
        slider->setPosition(sliderX, y, slider->z);
        // A row where nothing can move, because the source is empty or the receiver is full, is
        // made invisible. Its value stays at the zero that setBlock gave it.
        const bool usable = slider->getMaximum() > 0.0;
        slider->setAlpha(usable ? 1.0f : 0.0f);
        if (usable) {
            slider->setValue(true, 0.0);
            slider->updateLayout();
        }
        const std::string icon = registered != nullptr ? registered->icon : std::string();
        // One icon for the player's column and one for the block's, at the same height. onHide
        // destroys them, so a reopened window does not stack new icons on old ones.
        for (Sprite* column : { playerIcons, blockIcons }) {
            auto* sprite = new Sprite(icon, 0.0f, 0.0f);
            sprite->alignPivot(centrePivot, centrePivot, -1);
            sprite->setPosition(0.0f, y + iconRise, 0.0f);
            column->addChild(sprite);
        }
        y -= rowStep;
    }
}

void BlockResourcesWindow::onDoItButton(Event* event)
{
    (void)event;
    applyTransfer();
}

// Fills the slots by registration order, not by the order of the rows. Sliders at 12.7 and 3.0 for
// the first and third currency give (12, 0, 3, 0, 0); currencies beyond the fifth are left out.
std::array<float, BlockResourcesWindow::parameterCount> BlockResourcesWindow::transferParameters() const
{
    std::array<float, parameterCount> values {};
    std::size_t next = 0;
    // The storage block reads its parameters in this order.
    for (const std::string& currency : StorageBlock::storedCurrencyNames()) {
        if (next >= parameterCount)
            break;
        const Slider* slider = getSlider(currency);
        // The slot is used up even when the currency has no slider, otherwise later amounts would
        // move to the wrong currency.
        values[next++] = slider != nullptr ? static_cast<float>(truncated(slider->getValue())) : 0.0f;
    }
    return values;
}

// Builds the amount from the same truncated values that are queued, so the checks judge exactly
// what will be sent. A refused deposit returns before the queue call and leaves the window open
// with its sliders as they were.
void BlockResourcesWindow::applyTransfer()
{
    GameAction* offered = getAction();
    const StorageBlock* kept = storage();
    if (offered == nullptr || kept == nullptr)
        return;
    const std::array<float, parameterCount> values = transferParameters();
    GameCurrencyAmount amount;
    std::size_t next = 0;
    for (const std::string& currency : StorageBlock::storedCurrencyNames())
        if (next < parameterCount)
            amount.add(currency, static_cast<std::int32_t>(values[next++]));
    // A "Get" has no check of its own here and relies on the slider ranges.
    if (offered->actionType == putActionType) {
        const GameCurrencyAmount* contents = kept->getStored();
        if (contents == nullptr)
            return;
        if (!canPlayerAfford(amount, playerNumber)) {
            if (TopLayer* top = topLayer(); top != nullptr)
                top->showAlert(notEnoughResources, -1);
            return;
        }
        // Summed in 64 bits so that two large totals cannot overflow. With capacity 100 and 70
        // stored, two sliders at 20 make 110 and are refused, though each is within its own range
        // of 30.
        if (contents->capacity >= 0
            && static_cast<std::int64_t>(amount.getTotal()) + contents->getTotal() > contents->capacity) {
            if (TopLayer* top = topLayer(); top != nullptr)
                top->showAlert(notEnoughRoom, -1);
            return;
        }
    }
    // Lists the five values by hand, so a change of parameterCount has to be matched here.
    offered->queue(QUEUE_FORCED, ActionParams { values[0], values[1], values[2], values[3], values[4] });
    close(true);
}

void BlockResourcesWindow::updateStatus(Event* event)
{
    (void)event;
    // Resets the colour first, so the warning from an earlier frame goes away once the total fits
    // again.
    statusText->setColor(static_cast<std::int32_t>(statusColour), statusText->alpha);
    const StorageBlock* kept = storage();
    const GameCurrencyAmount* contents = kept != nullptr ? kept->getStored() : nullptr;
    GameAction* offered = getAction();
    if (offered == nullptr || contents == nullptr || offered->actionType != putActionType)
        return;
    // Truncating after each addition keeps the sum whole: 2.6 and 3.7 give 2, then 5, the same as
    // the separately truncated amounts that are sent. Hidden sliders are summed too, which is why
    // setBlock zeroes them.
    std::int32_t pending = 0;
    for (const auto& [name, slider] : sliders)
        pending = truncated(static_cast<double>(pending) + slider->getValue());
    const std::int32_t stored = storedTotal + pending;
    const std::int32_t capacity = contents->capacity;
    if (capacity < 0) {
        statusText->setTextFormat("Pending storage total: %d (infinite capacity)", stored);
        return;
    }
    statusText->setTextFormat("Pending storage total: %d (%d capacity)", stored, capacity);
    // A total equal to the capacity still fits, in line with the check in applyTransfer.
    if (stored > capacity)
        statusText->setColor(static_cast<std::int32_t>(overfullColour), statusText->alpha);
}

void BlockResourcesWindow::onShow()
{
    GameObjectReferenceWindow::onShow();
    // The flag keeps a repeated onShow from registering the frame listener twice.
    if (!listening_) {
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &BlockResourcesWindow::updateStatus));
        listening_ = true;
    }
}

// Undoes onShow and empties the icon columns, while the sliders stay for the next opening.
// Clearing the flag lets the next onShow register again.
void BlockResourcesWindow::onHide()
{
    GameObjectReferenceWindow::onHide();
    playerIcons->destroyAllChildren();
    blockIcons->destroyAllChildren();
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &BlockResourcesWindow::updateStatus));
    listening_ = false;
}
