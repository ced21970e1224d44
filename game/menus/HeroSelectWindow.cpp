/*
 * Builds a hero picker whose widgets are created once, in the constructor, and afterwards only
 * updated through weak pointers. Showing the window rebuilds the toggles, and a toggle selection
 * runs through onHeroHighlighted to showHero, which fills the viewer, the texts and the button
 * label. The id kept in shownHero links the parts: the select and unlock steps look their type up
 * again from it through shownType. Unlocking happens over several calls, because a dialog's answer
 * comes back as an event. A per-frame listener drives the glow over the viewer, so it has to be
 * removed when the window is destroyed.
 */
#include "game/menus/HeroSelectWindow.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/Animation.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Model.h"
#include "engine/display/Sprite.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ModelViewer.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/SolidToggleButton.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIPanel.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameScenario.h"
#include "game/hud/TopLayerRZ.h"
#include "game/menus/MainMenu.h"
#include "game/units/NPCUnit.h"
#include "game/units/UnitFactory.h"
#include "game/units/PlayerCommander.h"

#include <array>
#include <utility>

namespace {

constexpr const char* subheaderStyle = "subheader";
constexpr const char* tinyStyle = "tinyText";
constexpr std::int32_t backgroundChild = 1000;
constexpr std::int32_t closeChild = 1002;
constexpr std::int32_t labelChild = 1001;
constexpr std::int32_t black = 0x000000;
constexpr std::int32_t white = 0xFFFFFF;
constexpr std::int32_t centred = 6;
constexpr float spacerSide = 10.0f;
constexpr float spacerShort = 5.0f;
constexpr float namesLineWidth = 16.0f;
constexpr float namesLineGap = 22.0f;
constexpr float namesLineRise = 14.0f;
constexpr float namesRise = 50.0f;
constexpr float viewerLift = 10.0f;
constexpr float viewerInset = 10.0f;
constexpr float paneInset = 12.0f;
constexpr float paneRise = 5.0f;
constexpr float paneGaps = 18.0f;
constexpr float costGap = 10.0f;
constexpr float costInset = 2.0f;
constexpr float confirmAnswer = Layer2DEvent::confirmed;
constexpr std::int32_t previewPlayer = -1;
constexpr const char* priceFont = "CharriotDeluxe.ttf";
constexpr float priceSize = 5.0f;
constexpr float priceIconX = -4.0f;
constexpr float priceIconY = 3.0f;
constexpr std::int32_t priceCategory = 9;
constexpr float priceGap = 8.0f;
constexpr float priceRise = 5.0f;
constexpr float completeRise = 5.0f;
constexpr std::int32_t voiceKind = 0;
constexpr float infoPanelScale = 0.75f;
constexpr float infoPanelInset = 10.0f;
constexpr float infoPanelRise = 5.0f;
constexpr float infoPanelAlpha = 0.8f;
constexpr float infoFadeSeconds = 0.1f;
constexpr int linear = 0;
constexpr float scrollFar = 10000.0f;
constexpr float scrollBackSeconds = 0.4f;
constexpr const char* scrollHintName = "scroll";
constexpr const char* arrowImage = "ui_icon_arrow";
constexpr float scrollHintInset = 10.0f;
constexpr float scrollHintAlpha = 0.6f;
constexpr float scrollHintFadeSeconds = 0.4f;
constexpr float scrollHintHoldSeconds = 1.0f;

// The viewer's lift per hero id, for the heroes whose models stand lower than the others.
constexpr std::array<std::pair<std::int32_t, float>, 15> heroLifts { {
    { 0, 5.0f }, { 1, 15.0f }, { 2, 15.0f },
    { 6, 0.0f }, { 7, 6.0f }, { 8, 6.0f },
    { 12, 0.0f }, { 13, 5.0f }, { 14, 15.0f },
    { 18, 25.0f }, { 19, 25.0f }, { 20, 10.0f },
    { 24, 0.0f }, { 25, 0.0f }, { 26, 10.0f },
} };

// One rule shared by the list, the viewer and the select step, so that a type missing from the
// list can't be shown or chosen either. Null is accepted, so callers may pass a failed lookup
// straight in.
bool isListable(const NPCUnitType* type, std::int32_t race)
{
    return type != nullptr && type->race == race && !type->hidden;
}

} // namespace

// Each widget is configured through a unique_ptr, remembered in a weak pointer where it is needed
// later, and then released to the parent that owns it. Positions build on earlier ones and y grows
// upwards, so the order of the blocks matters.
HeroSelectWindow::HeroSelectWindow()
    : heroToggles(1, true)
{
    className = "HeroSelectWindow";
    level = 1;
    desktopScaling = true;
    setPassesAllInput(false);
    marginX = contentMargin;
    marginY = contentMargin;

    // The panel goes in at child index 0 so that it lies behind what is added later.
    auto panel = std::make_unique<UIPanel>(panelSkin, panelColor);
    panel->applyStyle(panelStyle);
    panel->setWidth(windowWidth);
    panel->setHeight(windowHeight);
    addChildAt(panel.release(), 0);
    setSize(windowWidth, windowHeight);
    setChildColorAlpha(backgroundChild, black, 0.0f, windowWidth, windowHeight);

    // The child under this id is removed first, so that the window's own button with its colour,
    // hot key and listener takes the id over.
    removeChildById(closeChild, true);
    auto close = std::make_unique<SolidButton>("X", closeColor, closeSide, closeSide, closeAlpha);
    close->setHotKey(escapeKey, false, false, false);
    close->setPosition(width - closeSide - closeInset, height - closeSide - closeInset, 0.0f);
    close->addEventListener(ButtonEventType::click, Functor(this, &HeroSelectWindow::onCloseEvent));
    addChildWithId(closeChild, close.release());

    // With a height of 260 and margins of 12 the list is 236 high, and centring it puts its lower
    // edge at 12.
    const float listHeight = height - 2.0f * contentMargin;
    auto list = std::make_unique<List>(ListOrientation::vertical, listWidth, listHeight);
    list->spacing = listSpacing;
    list->margin = 0.0f;
    list->setChildColorAlpha(backgroundChild, accentColor, 0.0f, listWidth, listHeight);
    list->setPosition(contentMargin, (height - listHeight) / 2.0f, 0.0f);
    heroList = list.get();
    addChild(list.release());

    // The info area takes the width the list leaves: 420 - 150 - 24 - 8 = 238. It starts at x =
    // 420 - 238 - 12 = 170, which is 8 to the right of the list's edge at 162.
    const float infoWidth = width - listWidth - 2.0f * contentMargin - infoGap;
    const float infoHeight = height - 2.0f * contentMargin;
    auto info = std::make_unique<Fill>(accentColor, infoWidth, infoHeight, infoAlpha, infoWidth, infoHeight);
    info->setPosition(width - infoWidth - contentMargin, contentMargin, 0.0f);
    // The position is copied now because the unique_ptr is null after release, while the viewer
    // and the pane below are still placed from it.
    const float infoX = info->x;
    const float infoY = info->y;
    infoBackground = info.get();
    addChild(info.release());

    // The viewer fills the upper half of the info area: 238 - 20 = 218 wide and 236 / 2 = 118
    // high, with its lower left corner at (180, 120).
    const float viewerWidth = infoWidth - 2.0f * viewerInset;
    const float viewerHeight = infoHeight / 2.0f;
    auto preview = std::make_unique<ModelViewer>();
    preview->setChildColorAlpha(backgroundChild, white, viewerBackgroundAlpha, viewerWidth, viewerHeight);
    preview->setSize(viewerWidth, viewerHeight);
    // Equal minimum and maximum pitch leave no range for tilting the model.
    preview->minimumPitch = viewerPitch;
    preview->maximumPitch = viewerPitch;
    preview->objectOffset[0] = viewerOffsetX;
    // This is a starting offset only; showHero sets the vertical one again for each hero it shows.
    preview->objectOffset[1] = -viewerHeight / 2.0f + paneRise;
    preview->setPosition(infoX + viewerInset, infoY + infoHeight - viewerHeight - viewerInset, 0.0f);
    const float viewerX = preview->x;
    const float viewerY = preview->y;
    viewer = preview.get();
    addChild(preview.release());

    auto glow = std::make_unique<Fill>(accentColor, viewerWidth, viewerHeight, 0.0f, viewerWidth, viewerHeight);
    glow->setPosition(viewerX, viewerY, 0.0f);
    highlight = glow.get();
    addChild(glow.release());

    // The pane gets what is left under the viewer: 236 - 118 - 18 = 100 high from y = 17, so it
    // ends at 117, just below the viewer's edge at 120.
    const float paneWidth = infoWidth - 2.0f * paneInset;
    auto pane = std::make_unique<ScrollPane>(paneWidth, infoHeight - viewerHeight - paneGaps);
    pane->setPosition(infoX + paneInset, infoY + paneRise, 0.0f);
    // The text sits between two empty sprites that act as padding and scroll along with it. The
    // layout is kept as well, because it must be arranged again whenever the text changes.
    auto content = std::make_unique<Layout>(LayoutCode::vertical, 0.0f, 0.0f);
    auto top = std::make_unique<Sprite>();
    top->setWidth(spacerSide);
    top->setHeight(spacerSide);
    content->addChild(top.release());
    auto text = std::make_unique<TextField>(tinyStyle);
    text->setWidth(paneWidth);
    text->setWordWrap(true);
    description = text.get();
    content->addChild(text.release());
    auto bottom = std::make_unique<Sprite>();
    bottom->setWidth(spacerSide);
    bottom->setHeight(spacerShort);
    content->addChild(bottom.release());
    paneContent = content.get();
    pane->setContent(content.release());
    descriptionPane = pane.get();
    addChild(pane.release());

    auto names = std::make_unique<TextField>(tinyStyle);
    names->setWidth(namesWidth);
    names->setScale(namesScale, namesScale, namesScale);
    names->setAlpha(namesAlpha);
    // The names are lined up with the viewer's right edge: x = 180 + 218 - 70 = 328. The short
    // line is then placed 22 to the left of them.
    names->setPosition(viewerX + viewerWidth - namesWidth, viewerY + namesRise, 0.0f);
    auto line = std::make_unique<Fill>(white, namesLineWidth, 1.0f, namesAlpha, namesLineWidth, 1.0f);
    line->setPosition(names->x - namesLineGap, names->y + namesLineRise, 0.0f);
    abilityNames = names.get();
    addChild(names.release());
    addChild(line.release());

    auto select = std::make_unique<SolidButton>(selectText, buttonColor, selectWidth, buttonHeight, buttonAlpha);
    // The button lies over the viewer's lower right corner, at (338, 125). The info button and the
    // cost layout are placed from this position, so moving it moves them too.
    select->setPosition(viewerX + viewerWidth - selectWidth - buttonGap, viewerY + buttonGap, 0.0f);
    select->addEventListener(ButtonEventType::click, Functor(this, &HeroSelectWindow::onSelectEvent));
    const float selectX = select->x;
    const float selectY = select->y;
    selectButton = select.get();
    addChild(select.release());

    auto infoToggle = std::make_unique<SolidButton>("i", buttonColor, buttonHeight, buttonHeight, buttonAlpha);
    infoToggle->setHotKey(infoKey, false, false, false);
    infoToggle->setPosition(selectX - buttonHeight - buttonGap, selectY, 0.0f);
    infoToggle->addEventListener(ButtonEventType::click, Functor(this, &HeroSelectWindow::onInfoEvent));
    infoButton = infoToggle.get();
    addChild(infoToggle.release());

    auto costs = std::make_unique<Layout>(LayoutCode::vertical, 0.0f, 0.0f);
    costs->setPosition(selectX + costInset, selectY + buttonHeight + costGap, 0.0f);
    costLayout = costs.get();
    addChild(costs.release());

    // The frame event comes from a global dispatcher that outlives the window, whereas the toggle
    // group is a member and goes away with it. That is why the destructor undoes just the first of
    // these two registrations.
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &HeroSelectWindow::onFrameEvent));
    heroToggles.addEventListener(ToggleGroupEvent::selectionChanged, Functor(this, &HeroSelectWindow::onHeroEvent));
}

// Without this removal the next frame event would call into a destroyed window. The functor has to
// name the same object and method as the one registered in the constructor.
HeroSelectWindow::~HeroSelectWindow()
{
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &HeroSelectWindow::onFrameEvent));
}

// A linear search over the small table. An id listed with 0 and an id that is not listed give the
// same result: 19 gives 25, while 3 and 6 both give 0.
float HeroSelectWindow::heroLift(std::int32_t heroId)
{
    for (const auto& [id, lift] : heroLifts)
        if (id == heroId)
            return lift;
    return 0.0f;
}

// The list is made again at each showing, so it follows changes of race, unlocks and completed
// missions made while the window was closed. The base call comes first, as rebuildList does
// nothing unless the window is open.
void HeroSelectWindow::onShow()
{
    Window::onShow();
    rebuildList();
}

void HeroSelectWindow::onHide()
{
    Window::onHide();
}

// The range is tested before the lookup, so the -1 that stands for "no hero" never reaches
// getNPCUnitType. The race is compared again here because the commander may have changed since the
// hero was shown.
NPCUnitType* HeroSelectWindow::shownType() const
{
    const PlayerCommander* commander = getLocalCommander();
    NPCUnitType* type = shownHero >= firstHeroId && shownHero <= lastHeroId ? getNPCUnitType(shownHero) : nullptr;
    return commander != nullptr && isListable(type, commander->race) ? type : nullptr;
}

// Replaces the toggles with new ones for the commander's current race and then puts the earlier
// selection back by id. It returns without touching the old list when the window is closed or
// there is no commander.
void HeroSelectWindow::rebuildList()
{
    const PlayerCommander* commander = getLocalCommander();
    List* list = heroList.get();
    if (!isOpen() || commander == nullptr || list == nullptr)
        return;
    const std::int32_t remembered = shownHero;
    // The group and the list refer to the same toggles, but the list is the one that was given
    // ownership. The group therefore lets go of them before the list removes its items.
    heroToggles.removeAllToggles();
    list->removeAllItems();
    race = commander->race;
    const float toggleWidth = listWidth - 2.0f * list->margin;
    for (std::int32_t id = firstHeroId; id <= lastHeroId; ++id) {
        const NPCUnitType* type = getNPCUnitType(id);
        if (!isListable(type, race))
            continue;
        auto toggle
            = std::make_unique<SolidToggleButton>(type->name, centred, buttonColor, toggleWidth, toggleHeight, toggleAlpha);
        // The key follows the number of items already in the list, not the hero id, so skipped
        // heroes leave no gap: if ids 6 and 8 are the first two listed, they get keys 32 and 33.
        toggle->setHotKey(firstHeroKey + list->getItemCount(), false, false, false);
        toggle->buttonId = type->id;
        toggle->setLabelOffsetX(toggleLabelX);
        toggle->setChildText(LabelToggle::onLabelId, type->name, subheaderStyle, 0.0f, -1);
        toggle->setChildText(LabelToggle::offLabelId, type->name, subheaderStyle, 0.0f, -1);
        TextField* on = toggle->getOnLabel();
        TextField* off = toggle->getOffLabel();
        // One label being too wide is enough to shrink both, so that the name keeps its size when
        // the toggle switches. A name 90 wide is scaled by 0.9 to 81.
        const bool wide = (on != nullptr && on->getTextWidth() > wideLabel)
            || (off != nullptr && off->getTextWidth() > wideLabel);
        if (wide) {
            for (TextField* label : { on, off })
                if (label != nullptr)
                    label->setScale(wideLabelScale, wideLabelScale, wideLabelScale);
        }
        auto icon = std::make_unique<Sprite>(type->icon, iconSide, iconSide);
        icon->setName("icon");
        icon->setColor(iconColor, iconAlpha);
        icon->setPosition(iconInset, iconInset, 0.0f);
        // Copied before the icon is released to the toggle, since the price further down is placed
        // next to it.
        const float iconX = icon->x;
        const float iconY = icon->y;
        const float iconWidth = icon->width;
        toggle->addChild(icon.release());
        if (type->unlocked) {
            const GameScenario* scenario = currentScenario();
            // The note needs a running scenario, a hero that completed it and an on label to hang
            // under. A locked hero doesn't get it, as its price takes that room.
            if (scenario != nullptr && scenario->isCompletedWithHero(type->id) && on != nullptr) {
                auto complete = std::make_unique<TextField>(tinyStyle);
                complete->setText(completeText);
                complete->setScale(completeScale, completeScale, completeScale);
                complete->setPosition(on->x, on->y - complete->getTextHeight() + completeRise, 0.0f);
                toggle->addChild(complete.release());
            }
        } else {
            // The name moves up by 6 to make room for the price line, and updateLayout applies the
            // new offset.
            toggle->setLabelOffsetY(toggle->onLabelOffsetY + lockedLabelLift);
            toggle->updateLayout();
            if (type->unlockPrice != nullptr) {
                Layout* price = type->unlockPrice->createAmountLayout(
                    true, priceFont, priceSize, white, true, true, "", priceIconX, priceIconY, 0.0f, priceCategory);
                if (price != nullptr) {
                    // The price starts to the right of the icon, at x = 8 + 40 + 8 = 56 and y = 8
                    // + 5 = 13.
                    price->setPosition(iconX + iconWidth + priceGap, iconY + priceRise, 0.0f);
                    toggle->addChild(price);
                }
            }
        }
        // The group is given the toggle first, because the release in the next statement leaves
        // the unique_ptr empty.
        heroToggles.addToggle(toggle.get());
        list->addItem(toggle.release(), false);
    }
    list->updateLayout();
    // The details are brought up to date by a direct call, so they don't depend on the selection
    // sending an event. If the same hero is still selected, showHero returns at once and the
    // preview keeps running.
    heroToggles.selectById(remembered, false);
    onHeroHighlighted();
}

void HeroSelectWindow::onHeroEvent(Event* event)
{
    (void)event;
    onHeroHighlighted();
}

void HeroSelectWindow::onHeroHighlighted()
{
    showHero(heroToggles.getSelectedId());
}

// Makes a unit of the type that belongs to no commander and sets it walking in the flat tint. The
// result is never null: if no unit can be made, an empty Model takes its place, and showHero can
// rotate and hand it over without a check.
std::unique_ptr<DisplayObject> HeroSelectWindow::createPreviewModel(const NPCUnitType& type)
{
    std::unique_ptr<NPCUnit> unit = createUnitFromType(nullptr, &type, previewPlayer, nullptr);
    if (unit == nullptr)
        return std::make_unique<Model>();
    unit->animationSpeed = walkSpeed;
    unit->playNamedAnimation(unit->walkAnimation, 0.0f);
    unit->setTexturesEnabled(false);
    unit->setColor(heroTint, 1.0f);
    return unit;
}

// Switches the viewer, both texts, the button label and an open info panel to the given hero.
// Showing the current hero again does nothing, so its walk isn't restarted; code that changes the
// state of the shown hero must therefore update the widgets itself.
void HeroSelectWindow::showHero(std::int32_t heroId)
{
    if (heroId == shownHero)
        return;
    TextField* text = description.get();
    if (text != nullptr)
        text->setText("");
    const PlayerCommander* commander = getLocalCommander();
    if (commander == nullptr) {
        // With the id reset, the early return above can't skip this hero once a commander is there
        // again.
        shownHero = -1;
        return;
    }
    const NPCUnitType* type = heroId >= firstHeroId && heroId <= lastHeroId ? getNPCUnitType(heroId) : nullptr;
    if (isListable(type, commander->race)) {
        shownHero = heroId;
        std::string shownText = type->description;
        // The model belongs to this scope until setModel takes it over, so it is freed normally if
        // the viewer is gone.
        std::unique_ptr<DisplayObject> model = createPreviewModel(*type);
        model->setRotation(0.0f, heroYaw, 0.0f);
        if (ModelViewer* preview = viewer.get(); preview != nullptr) {
            // For a viewer 118 high the offset is -59 + 10 = -49 plus the hero's lift, so hero 18
            // with a lift of 25 stands at -24.
            preview->objectOffset[1] = -preview->height / 2.0f + viewerLift + heroLift(heroId);
            preview->setModel(model.release());
        }
        std::string names;
        // Each ability goes into two texts: its name on a line of its own beside the model, and
        // "name - description" after a blank line at the end of the hero's description.
        for (const HeroAbilityObject* ability : getHeroAbilitiesOfHeroType(heroId)) {
            names += ability->name + "\n";
            shownText += "\n\n" + ability->name + " - " + ability->description;
        }
        if (TextField* abilities = abilityNames.get(); abilities != nullptr)
            abilities->setText(names);
        if (text != nullptr)
            text->setText(shownText);
        if (Layout* costs = costLayout.get(); costs != nullptr)
            costs->destroyAllChildren();
        if (SolidButton* select = selectButton.get(); select != nullptr)
            select->setChildText(labelChild, type->unlocked ? selectText : unlockText, "", 0.0f, -1);
        // This has to follow setModel, because the new panel is made from the unit that is in the
        // viewer at that moment.
        refreshInfoPanel();
    }
    // The content is arranged before the pane is updated, as the scroll range asked for below
    // depends on the height of the new text.
    if (Layout* content = paneContent.get(); content != nullptr)
        content->arrange();
    if (ScrollPane* pane = descriptionPane.get(); pane != nullptr) {
        pane->updateLayout();
        // A text that doesn't fit is first moved far down with no duration and then scrolled back
        // to the top in 0.4 seconds, which shows the player that it can be scrolled.
        if (pane->getMaxScrollY(0) > 0.0f) {
            pane->scrollToY(linear, scrollFar, 0.0f, 0.0f);
            pane->scrollToY(linear, 0.0f, scrollBackSeconds, 0.0f);
            showScrollHint(*pane);
        }
    }
}

// An arrow pair beside the description that fades out: there is more text below.
void HeroSelectWindow::showScrollHint(const ScrollPane& pane)
{
    // A hint that is still fading from the previous hero is found by name and used again, so quick
    // switching doesn't pile up arrows.
    DisplayObject* hint = getChildByName(scrollHintName);
    if (hint == nullptr) {
        auto arrows = std::make_unique<Sprite>(arrowImage, 0.0f, 0.0f);
        arrows->setName(scrollHintName);
        auto second = std::make_unique<Sprite>(arrowImage, 0.0f, 0.0f);
        second->setRotation(0.0f, 0.0f, 180.0f);
        second->setPosition(arrows->width, 2.0f * arrows->height + 2.0f, 0.0f);
        arrows->addChild(second.release());
        hint = arrows.get();
        addChild(arrows.release());
    }
    hint->setPosition(pane.x + pane.width - scrollHintInset, pane.y, hint->z);
    hint->setAlpha(scrollHintAlpha);
    // The arrows hold their alpha for a second and then fade in 0.4 seconds. The start mode
    // replaces a fade already running on a reused hint, and the finished fade removes the arrows,
    // so a later call makes new ones.
    Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), hint, linear, &hint->alpha,
        AnimatorObject::START_CANCEL_NOW, scrollHintFadeSeconds, 0.0f, scrollHintHoldSeconds);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
}

void HeroSelectWindow::onSelectEvent(Event* event)
{
    (void)event;
    onSelectClicked();
}

// An unlocked hero is given to the commander and announced by the event. A locked one only opens a
// question: the purchase happens later, in onUnlockConfirmed, and the player then has to press the
// button again to choose the hero.
void HeroSelectWindow::onSelectClicked()
{
    PlayerCommander* commander = getLocalCommander();
    if (commander == nullptr)
        return;
    // This comes before the lock is tested, so earlier hero types are dropped for a locked hero
    // too.
    commander->clearHeroTypes();
    if (NPCUnitType* type = shownType(); type != nullptr) {
        if (!type->unlocked) {
            Layer2D* top = CorvaneApplication::topLayer();
            // A type without a price counts as affordable and is offered in a plain question with
            // no cost.
            const bool affordable = type->unlockPrice == nullptr
                || canPlayerAfford(*type->unlockPrice, GLOBAL_CURRENCY_PLAYER);
            if (top != nullptr) {
                // The question that shows the cost exists only on the game's own top layer; with
                // another kind of layer the player is asked the same question without the amount.
                auto* costs = dynamic_cast<TopLayerRZ*>(top);
                if (affordable && costs != nullptr && type->unlockPrice != nullptr)
                    costs->showCostConfirm(
                        unlockQuestion, *type->unlockPrice, Functor(this, &HeroSelectWindow::onUnlockAnswer), -1);
                else if (affordable)
                    top->showAlertWithListener(unlockQuestion, Functor(this, &HeroSelectWindow::onUnlockAnswer), -1);
                else
                    top->showAlertWithListener(
                        moreMineralsQuestion, Functor(this, &HeroSelectWindow::onMoreMineralsAnswer), -1);
            }
            // Leaves without the event, since listeners take it to mean that the choice is
            // finished.
            return;
        }
        commander->setHeroType(type->id);
    }
    Event chosen(heroChosenEvent, this);
    dispatchEvent(&chosen);
}

// The answer arrives as the type of the event. Anything other than the confirming type, or a null
// event, leaves the hero locked.
void HeroSelectWindow::onUnlockAnswer(Event* event)
{
    if (event != nullptr && event->type == static_cast<std::int32_t>(confirmAnswer))
        onUnlockConfirmed();
}

void HeroSelectWindow::onMoreMineralsAnswer(Event* event)
{
    if (event != nullptr && event->type == static_cast<std::int32_t>(confirmAnswer))
        onGetMoreMinerals();
}

// Runs some time after the question was asked, so the type is looked up again and its lock tested
// again. An answer for a hero that has been unlocked meanwhile thus spends nothing.
void HeroSelectWindow::onUnlockConfirmed()
{
    NPCUnitType* type = shownType();
    if (type == nullptr || type->unlocked)
        return;
    // The price is taken before the flag is set, and a failed payment ends the unlock with nothing
    // changed.
    if (type->unlockPrice != nullptr && !spendPlayerCurrencyAmount(*type->unlockPrice, GLOBAL_CURRENCY_PLAYER))
        return;
    type->unlocked = true;
    // The label is set here because the rebuild below selects the same hero again, and showHero
    // returns early for an id that is already shown.
    if (SolidButton* select = selectButton.get(); select != nullptr)
        select->setChildText(labelChild, selectText, "", 0.0f, -1);
    saveCurrentProfile();
    const std::int32_t unlockedId = type->id;
    rebuildList();
    playSound(getUnitTypeSoundName(unlockedId, voiceKind));
}

void HeroSelectWindow::onGetMoreMinerals()
{
    if (MainMenu* menu = MainMenu::current(); menu != nullptr)
        menu->openStoreWindow();
}

void HeroSelectWindow::onInfoEvent(Event* event)
{
    (void)event;
    toggleInfoPanel();
}

// Opens or closes the stats panel of the unit in the viewer. The empty Model that stands in for a
// failed unit is not an NPCUnit, so nothing happens for it.
void HeroSelectWindow::toggleInfoPanel()
{
    const ModelViewer* preview = viewer.get();
    auto* unit = preview != nullptr ? dynamic_cast<NPCUnit*>(preview->getModel()) : nullptr;
    if (unit == nullptr)
        return;
    if (!infoShown) {
        infoShown = true;
        if (DisplayObject* old = infoPanel.get(); old != nullptr)
            old->destroy(false);
        std::unique_ptr<Layout> panel = unit->createInfoPanel(nullptr, -1);
        if (panel == nullptr)
            return;
        panel->setScale(infoPanelScale, infoPanelScale, infoPanelScale);
        const SolidButton* info = infoButton.get();
        panel->setPosition(preview->x + infoPanelInset, (info != nullptr ? info->y : 0.0f) + infoPanelRise, 0.0f);
        // The panel is added fully transparent and then fades in to 0.8 within 0.1 seconds.
        panel->setAlpha(0.0f);
        Layout* shown = panel.get();
        addChild(panel.release());
        infoPanel = shown;
        AnimatorObject::animateAlpha(defaultAnimator(), shown, linear, &shown->alpha, AnimatorObject::START_CANCEL_NOW,
            infoFadeSeconds, infoPanelAlpha, 0.0f);
        return;
    }
    infoShown = false;
    // The fade owns the removal of the panel. If no animation could be made, the panel is
    // destroyed directly so that it doesn't stay on screen.
    if (DisplayObject* panel = infoPanel.get(); panel != nullptr) {
        Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), panel, linear, &panel->alpha,
            AnimatorObject::START_CANCEL_NOW, infoFadeSeconds, 0.0f, 0.0f);
        if (fade != nullptr)
            fade->removeTargetOnFinish = true;
        else
            panel->destroy(false);
    }
    // The pointer is dropped while the panel may still be fading, so that refreshInfoPanel doesn't
    // replace a panel on its way out.
    infoPanel.reset();
}

// Replaces an open panel with one made from the new unit. Without an open panel it does nothing,
// so changing the hero never opens one.
void HeroSelectWindow::refreshInfoPanel()
{
    DisplayObject* old = infoPanel.get();
    const ModelViewer* preview = viewer.get();
    auto* unit = preview != nullptr ? dynamic_cast<NPCUnit*>(preview->getModel()) : nullptr;
    if (old == nullptr || unit == nullptr)
        return;
    std::unique_ptr<Layout> panel = unit->createInfoPanel(nullptr, -1);
    if (panel == nullptr)
        return;
    // Alpha, scale and position are taken from the old panel before it is destroyed, so the new
    // one appears in the same place without fading in again.
    panel->setAlpha(old->alpha);
    panel->setScale(old->scaleX, old->scaleY, old->scaleZ);
    panel->setPosition(old->x, old->y, old->z);
    Layout* shown = panel.get();
    addChild(panel.release());
    infoPanel = shown;
    old->destroy(false);
}

void HeroSelectWindow::onCloseEvent(Event* event)
{
    (void)event;
    onCloseButton();
}

void HeroSelectWindow::onFrameEvent(Event* event)
{
    (void)event;
    onFrameUpdate();
}

// Runs every frame and works from the model's current alpha, so the glow needs no notice when the
// model is replaced or changes its alpha.
void HeroSelectWindow::onFrameUpdate()
{
    Fill* glow = highlight.get();
    const ModelViewer* preview = viewer.get();
    DisplayObject* model = preview != nullptr ? preview->getModel() : nullptr;
    if (glow == nullptr)
        return;
    // A model below 0.99 alpha masks the fill, which gives it a faint glow of 0.05 in its own
    // shape. Otherwise, or with no model, the mask is taken off and the fill is made invisible.
    if (model != nullptr && model->alpha < 0.99f) {
        glow->setMask(model, 1, 0);
        glow->setAlpha(highlightMaskedAlpha);
    } else {
        glow->setMask(nullptr, 0, 0);
        glow->setAlpha(0.0f);
    }
}
