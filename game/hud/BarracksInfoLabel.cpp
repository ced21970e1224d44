/*
 * Builds a line of text and two bars for one barracks and refreshes them from the barracks and its
 * commander on each screen update. The base class updates the label first; the rest runs only
 * while the label is visible and the barracks, its model and its commander are present. The text
 * is rewritten only when the level differs from lastLevel, while the bars follow on every update
 * that gets that far.
 */
#include "game/hud/BarracksInfoLabel.h"

#include "engine/core/FrameRate.h"
#include "engine/core/StringUtils.h"
#include "engine/platform/Device.h"
#include "engine/ui/ProgressBar.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/hud/UnitInfoLabel.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t black = 0x000000;
constexpr const char* textStyle = "tinyButtonText";
constexpr std::int32_t keepColour = -1;
constexpr const char* barImage = "ui_controls_hbar";
constexpr std::int32_t computerController = 1;
// The longest 32-bit number has 11 characters with its sign, so "Level %d!" needs at most 19 bytes
// with the terminator.
constexpr std::size_t levelTextBytes = 32;

} // namespace

// A null barracks is allowed: each read of it here is guarded, which leaves level 0, an empty
// health range and the enemy colour.
BarracksInfoLabel::BarracksInfoLabel(Barracks* shown)
    : WorldObjectScreenLabel(shown != nullptr ? shown->getBarracksModel() : nullptr)
    , barracks(shown)
{
    className = "BarracksInfoLabel";
    // Starting from the present level keeps a label made for a level 3 barracks from announcing
    // "Level 3!" on its first update.
    lastLevel = shown != nullptr ? shown->level : 0;
    hadTarget = shown != nullptr;
    labelOffsetY = UnitInfoLabel::textRaise;
    scaleNear = UnitInfoLabel::labelDistance;
    scaleFar = UnitInfoLabel::labelDistance;
    baseScale = Device::deviceType() == Device::DEVICE_TYPE_PHONE ? 1.0f : 0.75f;
    worldOffset = { 0.0f, UnitInfoLabel::heightAbove, 0.0f };
    // A barracks 3 cells high raises the projection point by 150.
    projectionOffset = { 0.0f, shown != nullptr ? shown->size[1] * raisePerCell : 0.0f, 0.0f };
    screenOffset = { 0.0f, screenRaise };
    setChildColorAlpha(LabelBoxChild::background, black, 0.0f, UnitInfoLabel::boxWidth, UnitInfoLabel::boxHeight);
    // Runs before the bars exist, so updateInfo must not touch them: both pointers are still null
    // here.
    updateInfo();

    const bool ownTeam = shown != nullptr && shown->team == gameState().localTeam;
    healthBar = makeLabelBar(ownTeam ? UnitInfoLabel::ownBarColour : UnitInfoLabel::enemyBarColour,
        shown != nullptr ? shown->maxHp : 0.0, barImage);
    healthBar->setPosition((width - healthBar->width) / 2.0f, paddingBottom - healthBar->height, 0.0f);
    addChild(healthBar);
    spawnBar = makeLabelBar(spawnBarColour, 1.0, barImage);
    // Placed from the health bar's position and height, so that bar has to be positioned first.
    spawnBar->setPosition(healthBar->x, healthBar->y - healthBar->height - UnitInfoLabel::barGap, 0.0f);
    addChild(spawnBar);
}

BarracksInfoLabel::~BarracksInfoLabel() = default;

std::array<float, 2> BarracksInfoLabel::nextSquadTiming(const PlayerCommander& commander)
{
    for (const auto& type : commander.unitTypes) {
        // A null entry is skipped: it gives no timing and does not end the search.
        if (type == nullptr)
            continue;
        const float interval = type->getSpawnTime(1);
        // Intervals of 0 and 12 give the second type's 12 and its timer; 0, 0 and 8 give zeros,
        // because the loop stops after the second type.
        if (interval > 0.0f)
            return { interval, type->spawnTimer };
        // Only the second type stands in for the first.
        if (&type != &commander.unitTypes.front())
            break;
    }
    return { 0.0f, 0.0f };
}

void BarracksInfoLabel::updateInfo()
{
    const Barracks* shown = barracks.get();
    if (getTarget() == nullptr || shown == nullptr)
        return;
    const PlayerCommander* commander = findCommander(shown->player);
    if (commander == nullptr)
        return;
    setChildText(LabelBoxChild::label,
        ownerLabelText(shown->team, shown->player, commander->isComputer == computerController, shown->level),
        textStyle, 0.0f, keepColour);
}

void BarracksInfoLabel::updateScreenPosition(Event* event)
{
    WorldObjectScreenLabel::updateScreenPosition(event);
    Barracks* shown = barracks.get();
    // Written as a negated comparison so that an alpha that is not a number also stops here.
    if (!(alpha > 0.0f) || getTarget() == nullptr || shown == nullptr)
        return;
    const PlayerCommander* commander = findCommander(shown->player);
    if (commander == nullptr || commander->barracks == nullptr || !shown->isAlive())
        return;
    const Terrain* terrain = shown->terrain;
    const auto cellX = static_cast<std::int32_t>(shown->gridAnchor[0]);
    const auto cellZ = static_cast<std::int32_t>(shown->gridAnchor[2]);
    const bool inPlay = commander->awake != 0 && commander->getState() == COMMANDER_IN_PLAY;
    // Hides the label at once. Returning before the level check leaves lastLevel alone, so a level
    // gained meanwhile is still announced by the first update that gets past this point.
    if (!inPlay || terrain == nullptr || !terrain->isCellInside(cellX, 0, cellZ)) {
        setAlpha(0.0f);
        return;
    }
    healthBar->setRange(0.0, shown->maxHp);
    healthBar->setValue(false, shown->hp);
    if (commander->liveUnits < commander->unitCap) {
        const std::array<float, 2> timing = nextSquadTiming(*commander);
        // Without an interval the bar keeps its last alpha, range and value, which also avoids a
        // range of zero length.
        if (timing[0] > 0.0f) {
            spawnBar->setAlpha(1.0f);
            spawnBar->setRange(0.0, timing[0]);
            spawnBar->setValue(false, timing[1]);
        }
    } else {
        // At 3 per second a frame of 0.05 seconds takes off 0.15, and a full bar is gone in a
        // third of a second. Below the cap the alpha jumps back to 1.
        spawnBar->setAlpha(std::max(0.0f, spawnBar->alpha - capFadeRate * frameTime()));
        spawnBar->setValue(false, spawnBar->getValue());
    }
    const std::int32_t level = shown->level;
    if (level != lastLevel) {
        // Only a rise shows the text; a fall just rewrites the label. Going from 2 to 4 in one
        // step shows a single "Level 4!".
        if (lastLevel < level) {
            char text[levelTextBytes];
            std::snprintf(text, sizeof text, levelFormat, static_cast<int>(level));
            riseFloatingText(text);
        }
        updateInfo();
        lastLevel = level;
    }
}
