/*
 * Shows one buildable in a toggle slot: its icon, a usage bar, a level label and a callout arrow.
 * setBuildable picks between the filled and the empty look, while updateAffordability later
 * refreshes what changes over time, namely the bar's scale and colour and the locked look. The
 * callout state competes with the bar and the slot highlight, so opening it hides the bar and
 * closing it brings both back where they apply. Every constructed toggle stays in one shared list
 * until its destructor runs, which lets hideAllCallouts reach them all.
 */
#include "engine/ui/BuildableActionToggle.h"

#include "engine/core/AnimatorObject.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/UIGameObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// The list is created on the first call, so it exists however early a toggle is constructed. Its
// pointers own nothing; the constructor adds them and the destructor erases them.
std::vector<BuildableActionToggle*>& liveToggles()
{
    static std::vector<BuildableActionToggle*> list;
    return list;
}

// Kinds 0 to 6 (blocks, face add-ons, races, equipment, items, hero abilities, unit types):
// the blocks, add-ons and unit types are placed in the world.
constexpr std::array<std::int32_t, 7> commandByKind { BuildableActionToggle::placeCommand,
    BuildableActionToggle::placeCommand, BuildableActionToggle::noCommand, BuildableActionToggle::noCommand,
    BuildableActionToggle::noCommand, BuildableActionToggle::noCommand, BuildableActionToggle::placeCommand };

// Something of the usable state to show: a cool-down, groups, counted uses or a linked object.
bool hasUsage(const UIBuildable& shown)
{
    return shown.coolDownDuration() > 0.0f || shown.groupSize() > 0.0f || shown.maxUses() > 0.0f
        || shown.linkedUsable() != nullptr;
}

// The toggle's own usable wins over the linked one when both pass the test. The result is null
// when neither passes, and linked itself may be null.
const UIUsable* firstOf(const UIUsable& own, const UIUsable* linked, bool (UIUsable::*test)() const)
{
    if ((own.*test)())
        return &own;
    if (linked != nullptr && (linked->*test)())
        return linked;
    return nullptr;
}

} // namespace

BuildableActionToggle::BuildableActionToggle(const UIBuildable* shown)
{
    className = "BuildableActionToggle";
    tooltipDelay = SlotButton::tooltipDelay;
    tooltipAlignH = sideCentre;
    tooltipAlignV = sideTop;
    tooltipOffsetX = 0.0f;
    tooltipOffsetY = slotTooltipOffsetY;

    // The children are made before the buildable is applied at the end, because showing a
    // buildable writes to the label and the bar.
    auto* bar = new Fill(barColor, barWidth, height - barShortening, 1.0f, 0.0f, 0.0f);
    bar->setPosition2D(barX, barY);
    usageBar = bar;
    addChild(bar);

    auto* label = new TextField(levelStyle, levelFontSize, levelGridRows, levelGridColumns);
    label->setColor(levelColor, -1.0f);
    // The label starts transparent; updateAffordability makes it visible only while the buildable
    // is locked.
    label->setAlpha(0.0f);
    label->setWidth(width);
    label->setPosition2D(0.0f, height / 2.0f);
    levelLabel = label;
    addChild(label);
    fitLevelLabel();

    auto* arrow = new Sprite(arrowImage, 0.0f, 0.0f);
    arrow->alignPivot(AlignCode::centre, GameObjectIcon::bottomEdge, GameObjectIcon::keepDepth);
    // Same resting height that hideCallout returns to, so the first opening starts from the closed
    // position.
    arrow->setPosition2D(width / 2.0f, height - arrowDrop);
    arrow->setAlpha(0.0f);
    calloutArrow = arrow;
    addChild(arrow);

    liveToggles().push_back(this);
    // Made without a buildable, the toggle shows the empty look at once (setBuildable would see
    // no change and leave the slot, the bar and command 0 showing).
    if (shown == nullptr)
        showNoBuildable();
    else
        setBuildable(shown);
}

BuildableActionToggle::~BuildableActionToggle()
{
    std::vector<BuildableActionToggle*>& list = liveToggles();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<BuildableActionToggle*>& BuildableActionToggle::allToggles()
{
    return liveToggles();
}

void BuildableActionToggle::hideAllCallouts()
{
    // Walks a copy, so a change to the live list during the loop cannot invalidate the iteration.
    // Only the arrows move and fade here; each toggle's calloutState and usage bar stay as they
    // were.
    for (BuildableActionToggle* toggle : std::vector<BuildableActionToggle*>(liveToggles())) {
        Sprite* arrow = toggle->calloutArrow.get();
        if (arrow == nullptr)
            continue;
        AnimatorObject::animateY(
            defaultAnimator(), arrow, linearEasing, &arrow->y, 0, calloutSeconds, toggle->height - arrowDrop, 0.0f);
        tweenAlpha(arrow, 0.0f, calloutSeconds);
    }
}

std::int32_t BuildableActionToggle::commandOfKind(std::int32_t kind)
{
    // The range is checked before the cast, since a negative kind would turn into a huge index.
    // Kind 6 gives placeCommand, while -1 and 7 both give noCommand.
    if (kind < 0 || kind >= static_cast<std::int32_t>(commandByKind.size()))
        return noCommand;
    return commandByKind[static_cast<std::size_t>(kind)];
}

// ---- The buildable shown ----------------------------------------------------------------------

void BuildableActionToggle::setBuildable(const UIBuildable* shown)
{
    // Compares addresses, so passing the same buildable again does not refresh its name, level
    // text or icon after a change inside it.
    if (shown == buildable)
        return;
    buildable = shown;
    if (shown != nullptr)
        showBuildable(*shown);
    else
        showNoBuildable();
}

void BuildableActionToggle::showBuildable(const UIBuildable& shown)
{
    setName(shown.name());
    setGameObjectTooltip(*this, shown.name(), shown.description());
    if (TextField* label = levelLabel.get(); label != nullptr)
        label->assignText(levelPrefix + std::to_string(shown.level()));
    fitLevelLabel();
    commandId = commandOfKind(shown.kind());
    showIcon(shown);
    // Undoes the transparent background left by showNoBuildable, and restores the slot's size
    // after showIcon may have set a new texture on it.
    if (Sprite* background = getBackground(); background != nullptr) {
        background->setAlpha(1.0f);
        background->setWidth(width);
        background->setHeight(height);
    }
    showUsageBar(calloutState != calloutOpen && showsUsage(true), 0.0f);
    // A disabled buildable may not stay selected, matching clickSelects, which refuses to select
    // one.
    if (!shown.isEnabled() && isSelected())
        setSelected(false);
}

void BuildableActionToggle::showNoBuildable()
{
    setName("");
    commandId = noCommand;
    if (Sprite* background = getBackground(); background != nullptr)
        background->setAlpha(0.0f);
    showUsageBar(false, 0.0f);
    if (TextField* label = levelLabel.get(); label != nullptr)
        label->assignText("");
    setTooltip("", "");
    // The icon of the buildable shown before would stand for nothing.
    removeIcon();
}

void BuildableActionToggle::removeIcon()
{
    if (Sprite* old = buildableIcon.get(); old != nullptr)
        old->destroy(true);
    buildableIcon = nullptr;
}

// A named icon comes first, then the face of a block type of 0 or more; with neither, the slot is
// left without an icon. Each path removes the former icon before another is added, so two never
// overlap.
void BuildableActionToggle::showIcon(const UIBuildable& shown)
{
    const std::string image = shown.iconName();
    Sprite* made = nullptr;
    if (!image.empty()) {
        setChildTexture(backgroundId, SlotButton::slotImage, 0.0f, 0.0f);
        removeIcon();
        made = new Sprite(image, 0.0f, 0.0f);
        // Only x is rounded to a whole unit: a slot 50 wide with an icon 37 wide gives 6.5, which
        // becomes 7.
        made->setPosition2D(std::round((width - made->width) / 2.0f), (height - made->height) / 2.0f);
    } else if (shown.blockType() >= 0) {
        removeIcon();
        // The whole face at its own size, drawn 26 x 26 (a requested image size would crop it).
        made = new Sprite(blockFacePrefix + std::to_string(shown.blockType()), 0.0f, 0.0f);
        made->setWidth(blockFaceSize);
        made->setHeight(blockFaceSize);
        made->setPosition2D((width - blockFaceSize) / 2.0f, (height - blockFaceSize) / 2.0f - blockFaceDrop);
    } else {
        removeIcon();
        return;
    }
    // The buildable's own offsets are added to the centred position, so they apply to named icons
    // and block faces alike.
    made->setPosition2D(made->x + shown.iconOffsetX(), made->y + shown.iconOffsetY());
    buildableIcon = made;
    addChild(made);
}

// Passing false narrows the bar to equipment. showBuildable passes true and setCalloutState passes
// false, so closing a callout does not bring back a hero ability's bar.
bool BuildableActionToggle::showsUsage(bool heroAbilitiesToo) const
{
    if (buildable == nullptr)
        return false;
    const std::int32_t kind = buildable->kind();
    const bool shownKind
        = kind == UIBuildable::kindEquipment || (heroAbilitiesToo && kind == UIBuildable::kindHeroAbility);
    return shownKind && hasUsage(*buildable);
}

// ---- Callout ----------------------------------------------------------------------------------

void BuildableActionToggle::setCalloutState(std::int32_t state)
{
    if (state == calloutState)
        return;
    calloutState = state;
    // Any state other than calloutOpen takes the closing path below.
    if (state == calloutOpen) {
        if (Sprite* highlight = slotHighlight.get(); highlight != nullptr)
            highlight->setColor(highlightDimColor, -1.0f);
        showUsageBar(false, calloutSeconds);
        tweenAlpha(slotHighlight.get(), highlightDimAlpha, 0.0f);
        showCallout();
        return;
    }
    hideCallout();
    showUsageBar(showsUsage(false), calloutSeconds);
    // Opening dimmed the highlight, so a toggle that is still selected has to be lit again.
    if (isSelected())
        lightSlot(true, 0.0f);
}

void BuildableActionToggle::hideCallout()
{
    Sprite* arrow = calloutArrow.get();
    if (arrow == nullptr)
        return;
    AnimatorObject::animateY(
        defaultAnimator(), arrow, calloutEasing, &arrow->y, 0, calloutSeconds, height - arrowDrop, 0.0f);
    tweenAlpha(arrow, 0.0f, calloutSeconds);
}

void BuildableActionToggle::showCallout()
{
    Sprite* arrow = calloutArrow.get();
    if (arrow == nullptr)
        return;
    AnimatorObject::animateY(defaultAnimator(), arrow, calloutEasing, &arrow->y, 0, calloutSeconds, height, 0.0f);
    tweenAlpha(arrow, 1.0f, calloutSeconds, calloutEasing);
}

void BuildableActionToggle::showUsageBar(bool shown, float seconds)
{
    // Recorded at once, although the alpha may still be fading. updateAffordability reads this
    // flag, so a bar that is fading out keeps its last scale and colour.
    usageShown = shown;
    tweenAlpha(usageBar.get(), shown ? 1.0f : 0.0f, seconds);
}

void BuildableActionToggle::fitLevelLabel()
{
    // Centred over the toggle as wide as it is now; a longer text shrinks rather than spill
    // over the neighbouring slots.
    if (TextField* label = levelLabel.get(); label != nullptr)
        label->setFitBox(width, 0.0f, 1.0f);
}

// ---- State and clicks -------------------------------------------------------------------------

void BuildableActionToggle::setSelected(bool on)
{
    ToggleButton::setSelected(on);
    // Reads the selection back from the base class instead of trusting the argument. An open
    // callout keeps the slot dimmed even when selected; setCalloutState lights it on closing.
    lightSlot(isSelected() && calloutState != calloutOpen, 0.0f);
}

// Locked means the level is above the commander's tech level: level 3 is locked at tech level 2
// and open at 3. Without a commander nothing counts as locked.
bool BuildableActionToggle::isLocked() const
{
    const UICommander* commander = uiLocalCommander();
    return buildable != nullptr && !uiAllUnlocked() && commander != nullptr
        && buildable->level() > commander->techLevel();
}

// Unlike isLocked, this also refuses a disabled buildable, which is therefore not drawn as locked
// yet cannot be selected by a click.
bool BuildableActionToggle::clickSelects() const
{
    if (buildable == nullptr || !buildable->isEnabled())
        return false;
    const UICommander* commander = uiLocalCommander();
    return uiAllUnlocked() || commander == nullptr || commander->techLevel() >= buildable->level();
}

void BuildableActionToggle::animateClick(InputEvent* record)
{
    if (calloutState == calloutOpen) {
        playInterfaceSound(calloutClickSound);
        return;
    }
    // A refused click goes straight to Button, passing over ToggleButton's own click handling.
    if (clickSelects())
        ToggleButton::animateClick(record);
    else
        Button::animateClick(record);
}

// ---- Usage and level --------------------------------------------------------------------------

void BuildableActionToggle::showUsage(const UIUsable& own, const UIUsable* linked)
{
    // Used below without a null check, so the caller must make sure the bar exists, as
    // updateAffordability does. Reloading takes precedence over cooling down, and both over the
    // ready state.
    Fill* bar = usageBar.get();
    // The bar shows what remains: 1 less the elapsed part of a reload or cool-down.
    if (const UIUsable* reloading = firstOf(own, linked, &UIUsable::isReloading); reloading != nullptr) {
        bar->setScale(bar->scaleX, 1.0f - reloading->reloadProgress(), bar->scaleZ);
        bar->setColor(reloadingColor, -1.0f);
        return;
    }
    if (const UIUsable* cooling = firstOf(own, linked, &UIUsable::isCoolingDown); cooling != nullptr) {
        const float remaining = 1.0f - cooling->coolDownProgress();
        const float group = cooling->groupSize();
        // With a group the bar grows as the next use comes back: size 4, 2 uses and progress 0.25
        // leave 0.75 remaining, so (2 + 1 - 0.75) / 4 = 0.5625. Without a group it shrinks from 1
        // to 0.
        const float shown = group > 0.0f ? (cooling->groupUses() + 1.0f - remaining) / group : remaining;
        bar->setScale(bar->scaleX, shown, bar->scaleZ);
        bar->setColor(coolingColor, -1.0f);
        return;
    }
    float shown = 1.0f;
    // The size tests also prevent a division by zero. 3 uses in a group of 4 show 0.75, and with
    // no group on either usable the bar stays full.
    if (own.groupSize() > 0.0f)
        shown = own.groupUses() / own.groupSize();
    else if (linked != nullptr && linked->groupSize() > 0.0f)
        shown = linked->groupUses() / linked->groupSize();
    bar->setScale(bar->scaleX, shown, bar->scaleZ);
    bar->setColor(readyColor, -1.0f);
}

void BuildableActionToggle::updateAffordability()
{
    Fill* bar = usageBar.get();
    // With no buildable the bar is reset to full scale and the ready colour, so no old cool-down
    // remains on it when it is next shown.
    if (buildable == nullptr) {
        if (bar != nullptr) {
            bar->setScale(bar->scaleX, 1.0f, bar->scaleZ);
            bar->setColor(readyColor, -1.0f);
            showUsageBar(false, 0.0f);
        }
        return;
    }
    if (bar != nullptr && usageShown)
        showUsage(*buildable, buildable->linkedUsable());
    fitLevelLabel();
    // The locked look swaps the icon for the level label over a background at its locked alpha;
    // unlocking reverses all three, so they must change together.
    const bool locked = isLocked();
    if (Sprite* background = getBackground(); background != nullptr)
        background->setAlpha(locked ? lockedBackgroundAlpha : 1.0f);
    if (Sprite* shownIcon = buildableIcon.get(); shownIcon != nullptr)
        shownIcon->setAlpha(locked ? 0.0f : 1.0f);
    if (TextField* label = levelLabel.get(); label != nullptr)
        label->setAlpha(locked ? lockedLevelAlpha : 0.0f);
}
