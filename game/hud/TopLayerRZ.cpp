/*
 * Covers screen changes with a falling wall of blocks and builds the game's alerts, messages and
 * cost displays. transitionOut builds and drops the wall, shows the backdrop, status text and
 * optional title, and schedules its completion; transitionIn later flings those same blocks away
 * and fades the rest. The list of blocks and the wall's size carry over between the two. While the
 * game is still preparing, transitionIn postpones itself through startTransition. `busy` holds
 * back touches from the start of a closing until it completes or the opening begins.
 */
#include "game/hud/TopLayerRZ.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Box.h"
#include "engine/display/Fill.h"
#include "engine/display/Light.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/AlertWindow.h"
#include "engine/ui/ConfirmWindowRZ.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Window.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/AlertWindowRZ.h"
#include "game/hud/TutorialWindowRZ.h"

#include <cmath>
#include <memory>

namespace {

// The screens that change without a wall: the start-up screen and the match restart.
constexpr int startUpScreen = 445;
constexpr int restartScreen = 446;

// The wall's light shades the blocks from above and in front.
constexpr float lightDirectionY = 0.5f;
constexpr float lightDirectionZ = 0.5f;

// The backdrop overlaps the screen by these margins.
constexpr float backdropExtraWidth = 20.0f;
constexpr float backdropExtraHeight = 10.0f;
constexpr float backdropAlpha = 0.75f;
constexpr float backdropFadeInSeconds = 1.0f;
constexpr float backdropFadeInDelay = 0.2f;
constexpr float backdropFadeOutSeconds = 0.4f;

// The status text: the small style at sizes 10, 8, 9, right-aligned 10 in and 15 up.
constexpr const char* statusStyle = "smallText";
constexpr std::int32_t statusSize = 10;
constexpr std::int32_t statusGridRows = 8;
constexpr std::int32_t statusGridColumns = 9;
constexpr std::int32_t alignRightCode = 3;
constexpr float statusInsetX = 10.0f;
constexpr float statusY = 15.0f;
constexpr float statusFadeSeconds = 0.2f;
constexpr float statusFadeInDelay = 0.2f;

// Block looks: three textures; the first is lighter and varies more.
constexpr std::int32_t wallTextureCount = 3;
// Base and spread add up to 255 for both looks: 170 + 85 and 187 + 68.
constexpr std::int32_t firstTextureGreyBase = 170;
constexpr std::int32_t otherTextureGreyBase = 187;
constexpr std::int32_t firstTextureGreySpread = 85;
constexpr std::int32_t otherTextureGreySpread = 68;
constexpr float rowJitter = 20.0f;
constexpr float depthJitter = 15.0f;
constexpr std::int32_t quarterTurns = 3;
constexpr float quarterTurnDegrees = 90.0f;
constexpr int wallEasing = 1;
constexpr float blockDropSeconds = 0.5f;
constexpr float rowDelaySeconds = 0.1f;
constexpr float dropDelaySpread = 0.1f;
constexpr float flingDelayLow = 0.2f;
constexpr float flingDelayHigh = 0.3f;
constexpr float flingExtraDistance = 100.0f;
constexpr float closingHoldSeconds = 0.8f;
constexpr float openingHoldSeconds = 1.0f;

// The title picture: 16 in and 12 up, fading 0.2 s after 0.4 s.
constexpr float titleX = 16.0f;
constexpr float titleY = 12.0f;
constexpr float titleFadeSeconds = 0.2f;
constexpr float titleFadeDelay = 0.4f;

// Floating messages: padding 13 on top and 12 elsewhere, black at 0.8, 30 high.
constexpr float messagePaddingTop = 13.0f;
constexpr float messagePaddingSides = 12.0f;
constexpr float messageLabelOffsetY = 2.0f;
constexpr float messageBackgroundAlpha = 0.8f;
constexpr float messageBoxHeight = 30.0f;
constexpr const char* messageStyle = "tinyText";

// The cost layout under an alert's message.
constexpr const char* costStyle = "tinyText";
constexpr std::int32_t costColour = 0xFFFFFF;
constexpr float costIconOffsetX = -4.0f;
constexpr float costIconOffsetY = 3.0f;
constexpr float costIconSpacing = 0.0f;
constexpr float costLayoutSpacing = 20.0f;
constexpr float costMessageRaise = 12.0f;
constexpr float costGapBelowMessage = 10.0f;

constexpr int linearEasing = 0;

// A part of a block counts as a whole one, so the wall never falls short: an extent of 450 with
// blocks of 100 gives 5.
std::int32_t wallCount(float extent, float blockSize)
{
    return static_cast<std::int32_t>(std::ceil(extent / blockSize));
}

} // namespace

TopLayerRZ::TopLayerRZ()
{
    className = "TopLayerRZ";
    const corvane::UIBounds& bounds = corvane::uiBounds();
    setWidth(bounds.getWidth());
    setHeight(bounds.getHeight());
    wallRows = wallCount(bounds.getScreenHeight(), wallBlockSize);
    wallColumns = wallCount(bounds.getScreenWidth(), wallBlockSize) + 2;

    // A directional light shines along its direction; its position plays no part.
    wallLight_ = std::make_unique<Light>(LightKind::directional);
    wallLight_->dirX = 0.0f;
    wallLight_->dirY = lightDirectionY;
    wallLight_->dirZ = lightDirectionZ;
    // The layer registers a plain pointer while wallLight_ keeps ownership, so the destructor has
    // to remove the light before the member is freed.
    addLight(wallLight_.get());

    auto fill = std::make_unique<Fill>(0x000000, 0.0f, 0.0f, 0.0f, bounds.getScreenWidth() + backdropExtraWidth,
        bounds.getScreenHeight() + backdropExtraHeight);
    fill->setAlpha(0.0f);
    fill->alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
    // With a centred pivot, the middle of the layer spreads the extra margins evenly over opposite
    // sides.
    fill->setPosition(width / 2.0f, height / 2.0f, 0.0f);
    backdrop = fill.get();
    addChild(fill.release());

    auto status = std::make_unique<TextField>(statusStyle, statusSize, statusGridRows, statusGridColumns);
    status->setText(loadingText);
    status->setAlignment(alignRightCode, -1);
    // Text and alignment must be set before this call, because it measures where the text ends.
    placeStatusText(*status);
    status->setAlpha(0.0f);
    statusText = status.get();
    addChild(status.release());

    auto window = std::make_unique<TutorialWindowRZ>();
    tutorialWindow = window.get();
    addWindow(window.release());
}

TopLayerRZ::~TopLayerRZ()
{
    // Both delayed calls point at this object and must not fire once it is gone.
    cancelPostponedOpening();
    cancelDelayedCall(Functor(static_cast<Layer*>(this), &Layer::transitionComplete), -1);
    if (wallLight_ != nullptr)
        removeLight(wallLight_.get());
}

bool TopLayerRZ::handleTouch(InputEvent* record)
{
    // The base class sees the record even while the wall is busy; only the result is held back.
    const bool passed = TopLayer::handleTouch(record);
    return passed && !busy;
}

// `opening` tells which end of the change to look at besides the current screen. One plain screen
// at either end is enough to skip the wall, and so is wallBetweenScreens being off.
bool TopLayerRZ::isTransitionlessScreen(bool opening) const
{
    if (!wallBetweenScreens)
        return true;
    const CorvaneApplication* application = CorvaneApplication::instance();
    // Without an application no screen can be compared, so the wall is used.
    if (application == nullptr)
        return false;
    // A change away from or into the start-up or restart screen: while closing the other end
    // is the requested screen, while opening the screen left.
    const auto plain = [](int screen) { return screen == startUpScreen || screen == restartScreen; };
    const int other = opening ? application->previousScreen : application->pendingScreen;
    return plain(application->getState()) || plain(other);
}

void TopLayerRZ::raiseToTop(DisplayObject* child)
{
    // Only direct children have an index in this layer; null and foreign objects are ignored.
    if (child != nullptr && child->getParent() == this)
        setChildIndex(child, getNumChildren() - 1);
}

void TopLayerRZ::placeStatusText(TextField& status) const
{
    // A right-aligned field ends its text at the right edge of its own box, which is wider
    // than the text: the text's right end is what stands 10 in from the layer's right edge.
    status.setPosition(status.x + (width - statusInsetX) - status.getTextRight(), statusY, status.z);
}

void TopLayerRZ::cancelPostponedOpening()
{
    // The functor must match the one transitionIn passes to callLater.
    cancelDelayedCall(Functor(this, &TopLayerRZ::startTransition), -1);
}

// Returns true when a wall was started and its completion scheduled. False means no wall: nothing
// has been changed and no completion is scheduled here.
bool TopLayerRZ::transitionOut()
{
    if (isTransitionlessScreen(false))
        return false;
    // A postponed opening of the previous screen must not open this wall.
    cancelPostponedOpening();
    busy = true;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const float uiWidth = bounds.getScreenWidth();
    const float uiHeight = bounds.getScreenHeight();
    // The size is worked out afresh, as the screen may have changed since the constructor. With a
    // height of 450 and blocks of 100 this gives 5 + 1 = 6 rows.
    wallRows = wallCount(uiHeight, wallBlockSize) + 1;
    wallColumns = wallCount(uiWidth, wallBlockSize) + 2;

    // The cosmetic generator draws in this order so that one seed gives one wall.
    const std::int32_t texture = randomInt(1, wallTextureCount);
    const std::string textureName = wallTexturePrefix + std::to_string(texture);
    const std::int32_t greyBase = texture == 1 ? firstTextureGreyBase : otherTextureGreyBase;
    const std::int32_t greySpread = texture == 1 ? firstTextureGreySpread : otherTextureGreySpread;
    // Half of the difference centres the wall. In the same example (450 - 600) / 2 = -75, so the
    // grid starts below the screen's edge.
    const float rowOffset = (uiHeight - wallBlockSize * static_cast<float>(wallRows)) / 2.0f;
    const float columnOffset = (uiWidth - wallBlockSize * static_cast<float>(wallColumns)) / 2.0f;
    // Every block starts this far above its resting place, one block more than the height of the
    // counted rows: 700 for 6 rows of 100.
    const float raise = wallBlockSize * static_cast<float>(wallRows + 1);

    for (std::int32_t r = 0; r <= wallRows; ++r) {
        // Drawn once per row, so a whole row shifts sideways together and the joints of
        // neighbouring rows do not line up.
        const float jitter = randomFloat(-rowJitter, rowJitter);
        for (std::int32_t c = 0; c <= wallColumns; ++c) {
            auto block = std::make_unique<Box>(textureName, Box::tiledLayout, false, wallBlockSize, wallBlockSize,
                wallBlockSize, 1.0f, 1.0f, 1.0f);
            block->alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
            // The interface draws without a depth test: only the faces turned to the viewer
            // are drawn, so that a block's far faces do not cover its near ones.
            block->faceCulling = true;
            block->applyFaceCulling();
            const float depth = randomFloat(-depthJitter, depthJitter);
            block->setPosition(jitter + columnOffset + wallBlockSize * static_cast<float>(c),
                rowOffset + wallBlockSize * static_cast<float>(r), depth);
            const float half = wallBlockSize / 2.0f;
            block->moveByVector(Vector3 { -half, -half, -half });
            const std::int32_t turns = randomInt(0, quarterTurns);
            block->setRotation(0.0f, 0.0f, quarterTurnDegrees * static_cast<float>(turns));
            // The shade follows the block's z, so nearer and farther blocks differ. With the first
            // texture, z 0 gives 0.5 * 85 + 170 = 212.5, cut to 212.
            const auto grey = static_cast<std::int32_t>(
                std::trunc((block->z + depthJitter) / (2.0f * depthJitter) * static_cast<float>(greySpread)
                    + static_cast<float>(greyBase)));
            block->setColorComponents(grey, grey, grey, block->alpha);
            DisplayObject* placed = block.get();
            addChild(block.release());
            // The child list owns the block; this entry only refers to it, and transitionIn skips
            // entries that have become null.
            wallBlocks.emplace_back(placed);
            // The resting height is read before the block is lifted, as it is where the drop must
            // end.
            const float restY = placed->y;
            placed->setPosition(placed->x, restY + raise, placed->z);
            // Rows fall one after another from the bottom up, with some scatter: row 3 starts
            // between 0.3 and 0.4 s.
            const float delay = rowDelaySeconds * static_cast<float>(r) + randomFloat(0.0f, dropDelaySpread);
            AnimatorObject::animateY(defaultAnimator(), placed, wallEasing, &placed->y, AnimatorObject::START_CANCEL_NOW,
                blockDropSeconds, restY, delay);
        }
    }

    if (Fill* fill = backdrop.get(); fill != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), fill, linearEasing, &fill->alpha,
            AnimatorObject::START_CANCEL_NOW, backdropFadeInSeconds, backdropAlpha, backdropFadeInDelay);
    if (TextField* status = statusText.get(); status != nullptr) {
        status->setText(isMultiplayerGame() ? waitingText : loadingText);
        // The new text can be wider or narrower than the old one, so the right edge has to be
        // lined up again.
        placeStatusText(*status);
        AnimatorObject::animateAlpha(defaultAnimator(), status, linearEasing, &status->alpha,
            AnimatorObject::START_CANCEL_NOW, statusFadeSeconds, 1.0f, statusFadeInDelay);
        // The blocks were added after the status text and would cover it.
        raiseToTop(status);
    }
    // The wait outlasts the slowest block. With wallRows 6 the last row starts by 0.7 s and lands
    // by 1.2 s, while completion comes at 0.6 + 0.8 = 1.4 s.
    scheduleTransitionComplete(rowDelaySeconds * static_cast<float>(wallRows) + closingHoldSeconds);

    if (showTitle) {
        Sprite* title = titlePicture.get();
        // A title left from an earlier closing is reused and only raised. A new one is added after
        // the blocks and is on top already.
        if (title == nullptr) {
            auto made = std::make_unique<Sprite>();
            made->setImage(titleImage, 0.0f, 0.0f);
            title = made.get();
            titlePicture = title;
            addChild(made.release());
        } else {
            raiseToTop(title);
        }
        title->setPosition(titleX, titleY, title->z);
        // The title's own alpha is passed as the end value, so the fade returns to it from 0.
        AnimatorObject::animateAlphaFromTo(defaultAnimator(), title, linearEasing, &title->alpha,
            AnimatorObject::START_CANCEL_NOW, titleFadeSeconds, 0.0f, title->alpha, titleFadeDelay);
    }
    return true;
}

// Returns true only when the opening has started. False covers two cases: no wall is used for this
// change, or the opening was postponed and will be tried again by itself.
bool TopLayerRZ::transitionIn()
{
    if (isTransitionlessScreen(true))
        return false;
    // At most one postponed opening waits: a second chain would end in its own completion.
    cancelPostponedOpening();
    if (gamePhase() == GAME_PHASE_PREPARING) {
        // Nothing has been touched yet, so the wall stays closed and showTitle keeps its value
        // until a retry gets through.
        callLater(Functor(this, &TopLayerRZ::startTransition), openingRetrySeconds);
        return false;
    }
    // Touches pass again from the start of the opening, not from its end.
    busy = false;
    const float uiHeight = corvane::uiBounds().getScreenHeight();
    // Keeps the division below from dividing by zero.
    const std::int32_t columns = wallColumns > 0 ? wallColumns : 1;
    for (std::size_t i = 0; i < wallBlocks.size(); ++i) {
        DisplayObject* block = wallBlocks[i].get();
        if (block == nullptr)
            continue;
        const auto row = static_cast<std::int32_t>(i) / columns;
        const float delay = rowDelaySeconds * static_cast<float>(row) + randomFloat(flingDelayLow, flingDelayHigh);
        // Blocks leave downwards, past the bottom of the screen. From y 300 on a 450 high screen
        // with blocks of 100, the goal is 300 - 450 - 100 - 100 = -350.
        Animation* fling = AnimatorObject::animateY(defaultAnimator(), block, wallEasing, &block->y,
            AnimatorObject::START_CANCEL_NOW, blockDropSeconds, block->y - uiHeight - flingExtraDistance - wallBlockSize,
            delay);
        // Each block deletes itself when its flight ends, as nothing refers to it after the list
        // is cleared.
        if (fling != nullptr)
            fling->removeTargetOnFinish = true;
    }
    // The blocks are still flying as children of the layer; only the list is emptied, so that a
    // new wall starts with its own blocks.
    wallBlocks.clear();
    if (Fill* fill = backdrop.get(); fill != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), fill, linearEasing, &fill->alpha,
            AnimatorObject::START_CANCEL_NOW, backdropFadeOutSeconds, 0.0f, 0.0f);
    if (TextField* status = statusText.get(); status != nullptr) {
        AnimatorObject::animateAlpha(defaultAnimator(), status, linearEasing, &status->alpha,
            AnimatorObject::START_CANCEL_NOW, statusFadeSeconds, 0.0f, 0.0f);
        raiseToTop(status);
    }
    if (Sprite* title = titlePicture.get(); title != nullptr) {
        Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), title, linearEasing, &title->alpha,
            AnimatorObject::START_CANCEL_NOW, titleFadeSeconds, 0.0f, titleFadeDelay);
        if (fade != nullptr)
            fade->removeTargetOnFinish = true;
        raiseToTop(title);
        // Let go while still fading, so the next closing makes a new title instead of reusing one
        // that is about to be removed.
        titlePicture.set(nullptr);
    }
    // Longer hold than for the closing: with wallRows 6 this is 0.6 + 1.0 = 1.6 s.
    scheduleTransitionComplete(rowDelaySeconds * static_cast<float>(wallRows) + openingHoldSeconds);
    // The title is asked for one change at a time; whoever wants it again must set the flag before
    // the next closing.
    showTitle = false;
    return true;
}

void TopLayerRZ::startTransition()
{
    // The result can be dropped: if the game is still preparing, transitionIn has already booked
    // the next try.
    transitionIn();
}

void TopLayerRZ::transitionComplete()
{
    // Cleared before the base class carries on, so that code run from there finds the layer free
    // for touches.
    busy = false;
    TopLayer::transitionComplete();
}

void TopLayerRZ::showWindow(HostedWindow* window, int windowLevel, bool animated)
{
    TopLayer::showWindow(window, windowLevel, animated);
}

// Returns null when an alert of that name already exists, so callers have to check. Unnamed alerts
// are never treated as duplicates and can stand side by side.
HostedWindow* TopLayerRZ::createAlert(const std::string& alertName, const std::string& text, std::int32_t kind)
{
    if (!alertName.empty() && getAlertByName(alertName) != nullptr)
        return nullptr;
    std::unique_ptr<AlertWindow> made;
    if (kind == AlertKind::confirm)
        made = std::make_unique<ConfirmWindowRZ>();
    else
        made = std::make_unique<AlertWindowRZ>();
    made->setName(alertName);
    made->setMessage(text);
    // Ownership goes to addWindow; the alerts_ entry and the returned pointer only refer to the
    // window.
    HostedWindow* window = made.release();
    addWindow(window);
    alerts_.emplace_back(window);
    return window;
}

UIWidget* TopLayerRZ::createMessageBox(const std::string& text)
{
    auto box = std::make_unique<LabelBox>();
    box->setPadding(messagePaddingTop, messagePaddingSides, messagePaddingSides, messagePaddingSides);
    box->labelOffsetY = messageLabelOffsetY;
    const LayoutBase* column = getMessageColumn();
    // Without a message column the default margin stands in, so the box still gets a sensible
    // width.
    const float margin = column != nullptr ? column->margin : messageColumnMargin;
    // The margin counts on both sides: a layer 480 wide with margin 10 gives a box of 460, and the
    // label inside is 460 - 2 * 12 = 436 wide.
    const float boxWidth = width - 2.0f * margin;
    box->setChildColorAlpha(LabelBoxChild::background, 0x000000, messageBackgroundAlpha, boxWidth, messageBoxHeight);
    if (TextField* label = box->label(); label != nullptr)
        label->setWidth(boxWidth - 2.0f * box->paddingLeft);
    box->setChildText(LabelBoxChild::label, text, messageStyle, 0.0f, -1);
    // The box has no parent yet; the caller takes it over.
    return box.release();
}

void TopLayerRZ::addCostLayout(HostedWindow* alert, const GameCurrencyAmount& amount)
{
    TextField* message = dynamic_cast<TextField*>(alert->getChildById(AlertChild::message));
    // Without a message field there is nothing to place the cost under, so the alert stays as it
    // is.
    if (message == nullptr)
        return;
    message->setPosition(message->x, message->y + costMessageRaise, message->z);
    // A cost layout from an earlier use is replaced, so the alert never shows two amounts.
    if (DisplayObject* old = alert->getChildByName(costLayoutName); old != nullptr)
        alert->destroyChild(old);
    Layout* layout = amount.createAmountLayout(true, costStyle, 0.0f, costColour, false, true, std::string(),
        costIconOffsetX, costIconOffsetY, costIconSpacing, -1);
    layout->setName(costLayoutName);
    layout->spacing = costLayoutSpacing;
    // Arranged before it is placed, because the position needs the final width and height.
    layout->arrange();
    // Centred across the alert and set below the message. In an alert 300 wide, a layout of 100 by
    // 20 under a message at y 80 goes to x 100, y 50.
    layout->setPosition(
        (alert->width - layout->width) / 2.0f, message->y - layout->height - costGapBelowMessage, 0.0f);
    alert->addChild(layout);
    // The layout belongs to this showing only; onCostAlertClosed takes it and this listener off
    // again.
    alert->addEventListener(WindowEvent::closed, Functor(this, &TopLayerRZ::onCostAlertClosed));
}

HostedWindow* TopLayerRZ::showCostAlert(const std::string& text, const GameCurrencyAmount& amount, int windowLevel)
{
    HostedWindow* alert = showAlert(text, windowLevel);
    // showAlert can give no window, and then there is nothing to add the cost to.
    if (alert == nullptr)
        return nullptr;
    addCostLayout(alert, amount);
    return alert;
}

HostedWindow* TopLayerRZ::showCostConfirm(
    const std::string& text, const GameCurrencyAmount& amount, const Functor& listener, int windowLevel)
{
    HostedWindow* confirm = showAlertWithListener(text, listener, windowLevel);
    if (confirm == nullptr)
        return nullptr;
    // A build without currency still asks for confirmation and calls the listener; it just shows
    // no price.
    if (!isCurrencyFreeBuild())
        addCostLayout(confirm, amount);
    return confirm;
}

// Undoes addCostLayout when the alert closes, so that the same window shown again does not carry
// an old price.
void TopLayerRZ::onCostAlertClosed(Event* event)
{
    if (event == nullptr)
        return;
    // The cast gives null when the event's data is not a hosted window, and the handler then
    // leaves everything alone.
    auto* alert = dynamic_cast<HostedWindow*>(static_cast<EventDispatcher*>(event->data));
    if (alert == nullptr)
        return;
    if (DisplayObject* layout = alert->getChildByName(costLayoutName); layout != nullptr)
        alert->destroyChild(layout);
    // addCostLayout adds the listener anew each time, so it is removed here to keep it from piling
    // up on a reused alert.
    alert->removeEventListener(WindowEvent::closed, Functor(this, &TopLayerRZ::onCostAlertClosed));
}
