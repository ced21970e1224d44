// The build list and costs of the in-match controls: the build panel, its filter, order and hot
// keys, the selection and the minerals counter and cost label.
#include "game/hud/Controls.h"

#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/UIGameObjectViews.h"
#include "game/flow/GameState.h"
#include "game/hud/ControlsGame.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr std::int32_t removeKey = 22;
constexpr float removeIconX = 13.0f;
constexpr float removeIconY = 10.0f;
constexpr float listGap = 4.0f;
constexpr float listHeight = 48.0f;
constexpr float listSpacing = 4.0f;
constexpr float listMargin = 6.0f;
constexpr float listY = -6.0f;
// Added to the list height when the device class is the pointer one, so the list is 48 + 8 = 56
// high there and 48 elsewhere.
constexpr float pointerListRise = 8.0f;
constexpr float pointerRemoveY = 5.0f;
constexpr float pointerListY = -9.0f;
constexpr float hiddenPanelY = -60.0f;
// The digits 1-9, then 0, Q, W and E.
constexpr std::int32_t firstDigitKey = 32;
constexpr std::size_t digitKeys = 9;
constexpr std::array<std::int32_t, 4> laterKeys { 31, 21, 27, 9 };
// Compared with a buildable's id, not with its level: the one entry with this id has its own
// ordering rule in insertionIndex.
constexpr std::int32_t entryBehindLevel = 1;
constexpr std::int32_t groupOrderedApart = 3;
constexpr std::int32_t groupAllBuildables = 0;
constexpr std::int32_t groupEditor = 1;
constexpr std::int32_t groupEditorOnly = 5;
constexpr const char* mineralsCurrency = "minerals";
constexpr const char* counterFont = "CharriotDeluxe.ttf";
constexpr std::int32_t counterSize = 6;
constexpr std::int32_t fontGridRows = 8;
constexpr std::int32_t fontGridColumns = 9;
constexpr float counterWidth = 60.0f;
constexpr std::int32_t alignRight = 3;
constexpr std::int32_t counterColor = 0xDDDDDD;
constexpr std::int32_t shadowColor = 0x000000;
constexpr float shadowAlpha = 0.6f;
constexpr float counterShadowOffset = -1.0f;
constexpr float counterXWithChat = -105.0f;
constexpr float counterX = -75.0f;
constexpr float counterY = -20.0f;
constexpr float costY = -35.0f;
constexpr std::int32_t affordableColor = 0x99FF5C;
constexpr std::int32_t unaffordableColor = 0xFF4F3F;

} // namespace

// An entry has to pass the category, kind, race and unlock tests in turn. The game type, the
// unrestricted flag and the race come in as arguments, so the result depends on nothing but them
// and the entry.
bool Controls::isListed(const BuildableObject& entry, std::int32_t type, bool allBuildables, std::int32_t race)
{
    // Editor-only entries need both their own category and the editor game type. Passing here
    // skips the other two category tests, but kind and race still apply.
    if (entry.editorOnly) {
        if (entry.category != groupEditorOnly || type != GAME_TYPE_EDITOR)
            return false;
    } else if (entry.category == groupAllBuildables && !allBuildables) {
        return false;
    } else if (entry.category == groupEditor && type != GAME_TYPE_EDITOR) {
        return false;
    }
    if (entry.kind != BUILDABLE_BLOCK && entry.kind != BUILDABLE_FACE_ADDON)
        return false;
    // An entry for any race passes, and one for no race passes in an unrestricted build. Otherwise
    // the entry's race must equal the given one.
    if (entry.race != RACE_ANY && !(entry.race == RACE_NONE && allBuildables) && entry.race != race)
        return false;
    // The editor lists locked entries too.
    return entry.unlocked || type == GAME_TYPE_EDITOR;
}

// Returns the position of the first listed entry that must come after the new one, or the end.
// With ordinary entries of levels 1, 3 and 5 listed, a new level 3 stops at the 5 and gets index
// 2: the comparison is strict, so equal levels keep the order in which they were added.
std::size_t Controls::insertionIndex(const std::vector<BuildableObject*>& listed, const BuildableObject& entry)
{
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const BuildableObject* other = listed[i];
        if (other == nullptr)
            continue;
        // Listed entries of the group ordered apart never give way by level, so the scan walks
        // past them.
        const bool laterLevel = other->category != groupOrderedApart && entry.requiredLevel < other->requiredLevel;
        // The special id also gives way to an equal level, and to an entry of the group ordered
        // apart whatever its level. If it has level 4, a new level 4 entry goes in front of it,
        // where the strict test alone would have put it behind.
        const bool behindEntry = other->id == entryBehindLevel
            && (other->requiredLevel >= entry.requiredLevel || entry.category == groupOrderedApart);
        if (laterLevel || behindEntry)
            return i;
    }
    return listed.size();
}

// Index 0 gives 32, index 8 gives 40, index 9 gives 31 and index 12 gives 9. From 13 on the result
// is -1, which the caller takes as no hot key.
std::int32_t Controls::buildHotKey(std::size_t index)
{
    if (index < digitKeys)
        return firstDigitKey + static_cast<std::int32_t>(index);
    // The subtraction is unsigned and cannot wrap, because indexes below digitKeys have already
    // returned.
    if (index - digitKeys < laterKeys.size())
        return laterKeys[index - digitKeys];
    return -1;
}

// The hero panel and the bottom edge anchor must exist before this runs, since the size, position
// and parent come from them. The remove toggle is made before the list because the list's width is
// measured from it.
void Controls::buildBuildPanel()
{
    auto panel = std::make_unique<DisplayObject>();
    panel->width = heroPanel->width;
    panel->height = heroPanel->height;
    panel->setPosition(heroPanel->x, hiddenPanelY, 0.0f);
    buildPanel = bottomEdgeAnchor->addChild(panel.release());

    auto remove = std::make_unique<ActionToggle>();
    remove->setName("Remove");
    remove->setHotKey(removeKey, true, false, false);
    auto icon = std::make_unique<Sprite>("ui_icon_delete", 0.0f, 0.0f);
    icon->setPosition(removeIconX, removeIconY, 0.0f);
    remove->addChild(icon.release());
    removeToggle = static_cast<ActionToggle*>(buildPanel->addChild(remove.release()));
    // Placed against the panel's right edge. In a panel 300 wide, a toggle 50 wide sits at x 250
    // and leaves the list 250 - 4 = 246.
    removeToggle->setPosition(buildPanel->width - removeToggle->width, 0.0f, 0.0f);
    buildToggles.addToggle(removeToggle);

    const bool pointer = buttonServices().deviceClass == ButtonServices::pointerDeviceClass;
    auto list = std::make_unique<List>(
        ListOrientation::horizontal, removeToggle->x - listGap, listHeight + (pointer ? pointerListRise : 0.0f));
    list->spacing = listSpacing;
    list->margin = listMargin;
    list->setCullItems(true);
    list->setPosition(0.0f, pointer ? pointerListY : listY, 0.0f);
    if (pointer)
        removeToggle->setPosition(removeToggle->x, pointerRemoveY, 0.0f);
    buildList = static_cast<List*>(buildPanel->addChild(list.release()));

    const std::int32_t type = gameState().gameType;
    const bool allBuildables = isUnrestrictedBuild();
    const std::int32_t race = hudCommanderRace();
    for (std::int32_t id = 0; id < BUILDABLE_TABLE_SIZE; ++id) {
        BuildableObject* entry = getBuildableObject(id);
        if (entry == nullptr || !isListed(*entry, type, allBuildables, race))
            continue;
        const std::size_t index = insertionIndex(buildListEntries, *entry);
        auto view = std::make_unique<BuildableView>(*entry);
        // The toggle gets a plain pointer to the view. Moving the unique_ptr into buildableViews
        // does not move the view itself, so the pointer stays valid as long as that vector holds
        // it.
        auto toggle = std::make_unique<BuildableActionToggle>(view.get());
        toggle->setName(entry->name);
        buildableViews.push_back(std::move(view));
        auto* made = static_cast<BuildableActionToggle*>(toggle.get());
        buildList->insertItem(toggle.release(), static_cast<std::int32_t>(index), true);
        buildToggles.addToggle(made);
        // The toggles and entries take the same index as the list item. onBuildSelectionChanged
        // finds the entry by the toggle's position, so the two vectors must stay parallel.
        buildListToggles.insert(buildListToggles.begin() + static_cast<std::ptrdiff_t>(index), made);
        buildListEntries.insert(buildListEntries.begin() + static_cast<std::ptrdiff_t>(index), entry);
    }
    // Keys are given out only after the loop, because a later insertion can shift the positions
    // they depend on. Entries past the thirteenth get none.
    for (std::size_t i = 0; i < buildListToggles.size(); ++i)
        if (const std::int32_t key = buildHotKey(i); key >= 0)
            buildListToggles[i]->setHotKey(key, true, false, false);
    // When nothing needs scrolling, the list shrinks to its content and moves right. The size is
    // set first because the position uses the new width: with the remove toggle at 250 and content
    // 100 wide, x is 250 - 4 + 6 - 100 = 152.
    if (buildList->getMaxScrollX(0) <= 0.0f) {
        if (const Layout* content = buildList->getContentLayout())
            buildList->setSize(content->width, buildList->height);
        buildList->setPosition(removeToggle->x - listGap + listMargin - buildList->width, buildList->y, 0.0f);
    }
    if (!buildListToggles.empty())
        buildToggles.selectToggle(buildListToggles.front(), false);
}

// Turns the selected toggle into the current tool and buildable. A null event is accepted and
// applies the selection without showing the name label.
void Controls::onBuildSelectionChanged(Event* event)
{
    // Outside build mode the tool and the selected buildable stay as they are.
    if (buildToggle == nullptr || modeToggles.getSelectedToggle() != buildToggle)
        return;
    ToggleButton* selected = buildToggles.getSelectedToggle();
    setCurrentTool(toolOf(selected));
    // Cleared before the search, so the remove toggle or an empty selection, which match no list
    // entry, leave it null and pass -1 on below.
    selectedBuildable = nullptr;
    for (std::size_t i = 0; i < buildListToggles.size(); ++i)
        if (buildListToggles[i] == selected)
            selectedBuildable = buildListEntries[i];
    hudSelectBuildable(selectedBuildable != nullptr ? selectedBuildable->id : -1);
    if (event != nullptr && selected != nullptr)
        showNameLabel(selected, selected->getName());
    // Comes last because the cost text depends on both the tool and the buildable set above.
    updateCostLabels();
}

void Controls::updateCostLabels()
{
    if (mineralCost != nullptr) {
        // Blanked first, so that no selection, another tool, a free build or a cost of zero leaves
        // no old number behind.
        mineralCost->assignText("");
        if (selectedBuildable != nullptr && currentTool() == toolPlace && !isCurrencyFreeBuild()) {
            const std::int32_t cost = selectedBuildable->getCost(mineralsCurrency, gameState().localPlayerNumber);
            if (cost > 0)
                mineralCost->setTextFormat("%d", cost);
        }
    }
    // Also recolours the cost label for the newly selected buildable.
    updateCurrencyCounters(nullptr);
}

// The caller takes ownership of the returned field and must hand it on, as buildCounters does with
// addChild. counterTexts keeps only a plain pointer.
TextField* Controls::createCounterText()
{
    auto text = std::make_unique<TextField>(counterFont, counterSize, fontGridRows, fontGridColumns);
    text->setWidth(counterWidth);
    text->setAlignment(alignRight, text->verticalAlignment);
    text->setTextColor(counterColor);
    text->setShadow(shadowColor, shadowAlpha, counterShadowOffset, counterShadowOffset);
    counterTexts.push_back(text.get());
    return text.release();
}

void Controls::buildCounters()
{
    // The chat button must already exist if there is to be one, as it decides the offset. With a
    // field 60 wide, the left edge lands at -165 beside it and at -135 without it.
    const float x = chatButton != nullptr ? counterXWithChat : counterX;
    mineralCounter = static_cast<TextField*>(topRightAnchor->addChild(createCounterText()));
    mineralCounter->setPosition(x - mineralCounter->width, counterY, 0.0f);
    mineralCost = static_cast<TextField*>(topRightAnchor->addChild(createCounterText()));
    mineralCost->setPosition(mineralCounter->x, costY, 0.0f);
}

// The event is not used, so updateCostLabels can call this directly with null.
void Controls::updateCurrencyCounters(Event* event)
{
    (void)event;
    const bool free = isCurrencyFreeBuild();
    const std::int32_t player = gameState().localPlayerNumber;
    if (mineralCounter != nullptr) {
        if (free)
            mineralCounter->assignText("m: --");
        else
            mineralCounter->setTextFormat("m: %d", getPlayerCurrency(mineralsCurrency, player));
    }
    // With nothing selected the colour is left alone; updateCostLabels has blanked the text by
    // then.
    if (selectedBuildable != nullptr && mineralCost != nullptr) {
        // Having exactly the cost is enough: 50 minerals against a cost of 50 is not short. A free
        // build is never short.
        const bool short_ = !free
            && getPlayerCurrency(mineralsCurrency, player) < selectedBuildable->getCost(mineralsCurrency, player);
        mineralCost->setTextColor(short_ ? unaffordableColor : affordableColor);
    }
}
