/*
 * Drives a results screen with one counter: the timer, the skip button over the whole window and
 * the close button end up in advanceStep, which raises step and starts what belongs to the new
 * value. Rows are made from stats at every show, and shownValues and the label vectors run
 * parallel to stats by index. The count tweens write into shownValues, and updateStatTexts, called
 * by the global update event, turns those numbers into text. Entries added after the build get no
 * row until buildStatRows runs again.
 */
#include "game/hud/GameEndGameWindow.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Fill.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr std::int32_t black = 0x000000;
constexpr std::int32_t white = 0xFFFFFF;
constexpr std::int32_t red = 0xFF0000;
constexpr std::int32_t textSize = 10;
constexpr std::int32_t textGridRows = 8;
constexpr std::int32_t textGridColumns = 9;
constexpr std::int32_t alignCentre = 6;
constexpr std::int32_t alignLeft = 2;
constexpr float titleTop = 15.0f;
constexpr float gapWidth = 5.0f;
constexpr float labelX = 5.0f;
constexpr float labelWidth = 200.0f;
constexpr float boxWidth = 70.0f;
constexpr float boxHeight = 17.0f;
constexpr float boxIconGap = 3.0f;
constexpr float boxRight = 5.0f;
constexpr float titleFadeSeconds = 0.2f;
constexpr float titleStartScale = 0.75f;
constexpr float titleScaleSeconds = 0.4f;
constexpr int easingLinear = 0;
constexpr int easingBackOut = 20;
constexpr float rowStaggerExtra = 0.1f;
constexpr float countSeconds = 0.6f;
constexpr float rowsTailIntervals = 3.0f;
constexpr std::int32_t bothDelayManagers = -1;
constexpr std::int32_t stepTitle = 1;
constexpr std::int32_t stepRows = 2;
constexpr std::int32_t stepComplete = 3;
constexpr std::int32_t stepLeave = 4;
constexpr std::int32_t maxPlainDecimals = 3;

} // namespace

// The members keep plain pointers to children handed over with release(), so nothing here deletes
// them. The update listener is live from construction on; until rows exist, updateStatTexts finds
// empty vectors and does nothing.
GameEndGameWindow::GameEndGameWindow(std::int32_t nextScreenValue)
    : nextScreen(nextScreenValue)
{
    className = "GameEndGameWindow";
    setSize(screenMetrics().stageWidth, screenMetrics().stageHeight);
    if (Button* close = getCloseButton())
        close->setAlpha(0.0f);
    setChildColorAlpha(WindowChild::background, black, 1.0f, width, height);

    // The application's default font (the first font slot): a field made without a font draws
    // nothing, and the title never showed.
    auto title = std::make_unique<TextField>(
        FontSlots::instance().getFontSlotName(0), textSize, textGridRows, textGridColumns);
    title->setWidth(width);
    title->setTextColor(white);
    title->setAlignment(alignCentre, alignCentre);
    title->setText("You Won!");
    // With the pivot in the middle, the title grows about its centre in step 1. The text is set
    // first because its height enters the position below.
    title->alignPivot(alignCentre, alignCentre, alignCentre);
    title->setPosition(width / 2.0f, height - title->getTextHeight() - titleTop, title->z);
    titleText = title.get();
    addChild(title.release());

    auto column = std::make_unique<Layout>(LayoutCode::vertical, 0.0f, 0.0f);
    column->direction = LayoutCode::mirrored;
    column->setPosition(layoutX, layoutY, column->z);
    statLayout = column.get();
    addChild(column.release());

    auto skip = std::make_unique<Button>();
    skip->addEventListener(ButtonEventType::press, Functor(this, &GameEndGameWindow::advanceStep));
    skipButton = skip.get();
    addChild(skip.release());

    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &GameEndGameWindow::updateStatTexts));
}

// The global event list holds a functor bound to this window; left there, the next update would
// call into a destroyed object.
GameEndGameWindow::~GameEndGameWindow()
{
    GlobalEvents::removeListenersOf(this);
}

void GameEndGameWindow::clearStats()
{
    stats.clear();
    valueTexts.clear();
    valueLabels.clear();
    valueBoxes.clear();
    shownValues.clear();
}

// Returns the stored entry so that the caller can fill in the icon, prefix, suffix or duration
// flag. The reference points into a vector: finish with it before the next addStat, which may move
// the entries. The gap is copied from rowGap here, so a later change of rowGap affects only
// entries added afterwards.
StatEntry& GameEndGameWindow::addStat(
    std::int32_t statType, const std::string& label, std::int32_t decimals, float targetValue)
{
    StatEntry entry;
    entry.statType = statType;
    entry.label = label;
    entry.decimals = decimals;
    entry.targetValue = targetValue;
    entry.gapBefore = rowGap;
    stats.push_back(std::move(entry));
    return stats.back();
}

void GameEndGameWindow::buildStatRows()
{
    // The count tweens are bound to this window and write through addresses inside shownValues, so
    // they have to stop before that vector is emptied and refilled.
    defaultAnimator().stopAnimationsOf(this, true);
    statLayout->destroyAllChildren();
    valueTexts.clear();
    valueLabels.clear();
    valueBoxes.clear();
    shownValues.clear();
    if (stats.empty()) {
        statLayout->arrange();
        return;
    }
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const StatEntry& entry = stats[i];
        if (entry.gapBefore > 0.0f)
            // A spacer only: drawn clear, so it stays unseen over any background.
            statLayout->addChild(new Fill(black, gapWidth, entry.gapBefore, 0.0f, gapWidth, entry.gapBefore));
        auto row = std::make_unique<Sprite>();
        if (!rowImage.empty())
            row->setImage(rowImage, 0.0f, 0.0f);
        // startRows finds the row by this index name; spacers are not given one.
        row->setName(std::to_string(i));
        const float rowHeight = row->height;

        auto label = std::make_unique<TextField>(labelStyle, textSize, textGridRows, textGridColumns);
        label->setAlignment(alignLeft, 0);
        label->setWidth(labelWidth);
        label->setText(entry.label);
        label->setTextColor(white);
        const float labelHeight = label->getTextHeight();
        label->setPosition(labelX, rowHeight > 0.0f ? (rowHeight - labelHeight) / 2.0f : 0.0f, label->z);
        valueTexts.push_back(label.get());
        row->addChild(label.release());

        auto box = std::make_unique<LabelBox>();
        box->autoSize = false;
        box->setPadding(0.0f, -1.0f, -1.0f, -1.0f);
        box->iconGap = boxIconGap;
        box->iconOffsetX = entry.iconOffset[0];
        box->iconOffsetY = entry.iconOffset[1];
        box->iconSide = entry.iconPlacement;
        box->setChildColorAlpha(WindowChild::background, red, 0.0f, boxWidth, boxHeight);
        box->setSize(boxWidth, boxHeight);
        box->setChildText(WindowChild::title, "0", valueStyle, 0.0f, -1);
        if (!entry.iconName.empty())
            box->setChildTexture(1010, entry.iconName);
        box->updateLayout();
        // layoutX is taken off twice because the row itself starts layoutX inside the window,
        // which leaves the same margin on the right. At a width of 480 this gives 480 - 70 - 70 -
        // 5 = 335.
        box->setPosition(width - 2.0f * layoutX - boxWidth - boxRight,
            rowHeight > 0.0f ? (rowHeight - boxHeight) / 2.0f : 0.0f, box->z);
        valueLabels.push_back(box->label());
        valueBoxes.push_back(box.get());
        shownValues.push_back(0.0f);
        row->addChild(box.release());
        if (rowHeight <= 0.0f)
            row->height = std::max(boxHeight, labelHeight);
        statLayout->addChild(row.release());
    }
    statLayout->arrange();
}

// A duration ignores prefix, suffix and decimals. Otherwise the decimals pick the format: prefix
// "+", 12.34 with 1 decimal and suffix "%" give "+12.3%", while -1 or 7 decimals select the last
// format. The suffix is an argument and not part of the format, so its percent sign prints as it
// is.
std::string GameEndGameWindow::formatStatValue(const StatEntry& entry, float value)
{
    if (entry.isDuration)
        return formatDuration(":", value);
    static const char* const formats[] = { "%s%.0f%s", "%s%.1f%s", "%s%.2f%s", "%s%.3f%s", "%s%.4f%s" };
    const std::int32_t d = entry.decimals >= 0 && entry.decimals <= maxPlainDecimals ? entry.decimals : maxPlainDecimals + 1;
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), formats[d], entry.prefix.c_str(), static_cast<double>(value),
        entry.suffix.c_str());
    return buffer;
}

void GameEndGameWindow::updateStatTexts(Event* event)
{
    (void)event;
    // Entries added since the last build have no label yet, so the shortest vector sets the limit.
    const std::size_t n = std::min({ stats.size(), valueLabels.size(), shownValues.size() });
    for (std::size_t i = 0; i < n; ++i) {
        if (valueLabels[i] != nullptr)
            valueLabels[i]->setText(formatStatValue(stats[i], shownValues[i]));
    }
}

void GameEndGameWindow::beginCurrentStat()
{
    if (currentStat >= 0 && currentStat < static_cast<std::int32_t>(stats.size()))
        onStatBegin(stats[static_cast<std::size_t>(currentStat)]);
}

// Moves on even when the index is out of range. beginCurrentStat has to be called before it to
// report the same entry.
void GameEndGameWindow::endCurrentStat()
{
    if (currentStat >= 0 && currentStat < static_cast<std::int32_t>(stats.size()))
        onStatEnd(stats[static_cast<std::size_t>(currentStat)]);
    ++currentStat;
}

void GameEndGameWindow::onShow()
{
    if (skipButton != nullptr) {
        skipButton->setChildColorAlpha(Button::backgroundId, white, 0.0f, width, height);
        skipButton->setSize(width, height);
    }
    buildStatRows();
    for (TextField* label : valueLabels)
        label->setText("0");
    statLayout->arrange();
    statLayout->setPosition(layoutX, layoutY, statLayout->z);
    statLayout->setAlpha(0.0f);
    titleText->setAlpha(0.0f);
    step = 0;
    currentStat = 0;
    // A timer left from an earlier show would raise the step too soon. Cancelling comes before the
    // new timer is set, or it would remove that one as well.
    cancelDelayedCallsTo(this, -1);
    scheduleTimer(titleDelay);
}

void GameEndGameWindow::scheduleTimer(float seconds)
{
    callLater(Functor(this, &GameEndGameWindow::onStepTimer), seconds);
}

void GameEndGameWindow::onStepTimer(Event* event)
{
    advanceStep(event);
}

// Counts as a tap: it moves one step on, and the window closes only if that step is the last and
// nextScreen is CLOSE_INSTEAD.
bool GameEndGameWindow::onCloseButton()
{
    advanceStep(nullptr);
    return true;
}

// Runs as a row's fade ends. currentStat stands for that row, which holds because the start delays
// grow with the index and the fades last equally long.
void GameEndGameWindow::onRowShown(Event* event)
{
    (void)event;
    beginCurrentStat();
    endCurrentStat();
}

void GameEndGameWindow::startRows()
{
    AnimatorObject& animator = defaultAnimator();
    for (std::size_t i = 0; i < stats.size() && i < shownValues.size(); ++i) {
        const float d = (rowInterval + rowStaggerExtra) * static_cast<float>(i);
        if (DisplayObject* row = statLayout->getChildByName(std::to_string(i))) {
            Animation* fade = AnimatorObject::animateAlphaFromTo(
                animator, row, easingLinear, &row->alpha, 0, rowInterval, 0.0f, 1.0f, d);
            if (fade != nullptr) {
                fade->name = step2Name;
                fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &GameEndGameWindow::onRowShown));
            }
        }
        // The tween gets only a target, so the start is set here. It keeps the address of this
        // element, so shownValues must not be resized while it runs.
        shownValues[i] = 0.0f;
        Animation* count = AnimatorObject::animateFloat(
            animator, this, easingLinear, &shownValues[i], 0, countSeconds, stats[i].targetValue, d);
        if (count != nullptr)
            count->name = step2Name;
        playSoundDelayed(tickSound, d);
    }
    const auto rows = static_cast<float>(stats.size());
    // Leaves time for the last count: with 4 rows it starts at 0.9 s and ends at 1.5 s, and the
    // timer fires at 0.2 * 7 + 0.1 * 4 = 1.8 s. The slack is 4 * rowInterval - 0.5, so with an
    // interval below 0.125 s step 3 arrives before the counts end.
    scheduleTimer(rowInterval * (rows + rowsTailIntervals) + rowStaggerExtra * rows);
}

void GameEndGameWindow::advanceStep(Event* event)
{
    (void)event;
    // A tap may come before the timer; left pending, the timer would then advance a second step by
    // itself.
    cancelDelayedCall(Functor(this, &GameEndGameWindow::onStepTimer), -1);
    ++step;
    AnimatorObject& animator = defaultAnimator();
    switch (step) {
    case stepTitle:
        AnimatorObject::animateAlphaFromTo(
            animator, titleText, easingLinear, &titleText->alpha, 0, titleFadeSeconds, 0.0f, 1.0f, 0.0f);
        titleText->setScale(titleStartScale, titleStartScale, titleText->scaleZ);
        AnimatorObject::animateScaleX(
            animator, titleText, easingBackOut, &titleText->scaleX, 0, titleScaleSeconds, 1.0f, 0.0f);
        AnimatorObject::animateScaleY(
            animator, titleText, easingBackOut, &titleText->scaleY, 0, titleScaleSeconds, 1.0f, 0.0f);
        scheduleTimer(rowsDelay);
        break;
    case stepRows:
        statLayout->setAlpha(1.0f);
        currentStat = 0;
        // With nothing to count, step 3 follows at once through the nested call. Returning here
        // keeps onStepAdvanced to one call, made with step already at 3.
        if (stats.empty()) {
            onStepTimer(nullptr);
            return;
        }
        startRows();
        break;
    case stepComplete:
        cancelDelayedSounds(bothDelayManagers);
        // A tap during step 2 leaves fades and counts running; they are ended here by name. No
        // timer is set, so the screen waits for input.
        animator.finishAnimationsNamed(step2Name, true);
        break;
    case stepLeave:
        cancelDelayedSounds(bothDelayManagers);
        if (nextScreen == CLOSE_INSTEAD) {
            close(true);
        } else if (CorvaneApplication* app = CorvaneApplication::instance()) {
            app->setState(static_cast<int16_t>(nextScreen));
        }
        break;
    default:
        break;
    }
    onStepAdvanced();
}
