/*
 * Shows a commander's barracks and hero as two lines of text, with a match clock below them in one
 * scenario. setCommander ties the panel to the frame event, and refresh then rebuilds the text at
 * intervals rather than every frame. statusLine composes the text from the commander alone, while
 * refresh handles timing and layout.
 */
#include "game/hud/CommanderInfoPanel.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr const char* clockSeparator = ":";
constexpr double percent = 100.0;

// Hit points up to the next whole number and the maximum truncated: "HP/MAX".
std::string hitPoints(float hp, float maxHp)
{
    // Rounding up keeps a unit that is barely alive from reading 0: 0.4 of 100.9 shows as "1/100".
    char text[64];
    std::snprintf(
        text, sizeof text, "%.0f/%.0f", std::ceil(static_cast<double>(hp)), std::trunc(static_cast<double>(maxHp)));
    return text;
}

} // namespace

CommanderInfoPanel::CommanderInfoPanel()
{
    className = "CommanderInfoPanel";
    width = panelWidth;
    height = panelHeight;
    auto fill = std::make_unique<Fill>(backgroundColour, panelWidth, panelHeight, backgroundAlpha, 0.0f, 0.0f);
    background = fill.get();
    addChild(fill.release());
    auto status = std::make_unique<TextField>(textStyle, textSize, textRows, textColumns);
    status->setWidth(panelWidth);
    status->setPosition(0.0f, 0.0f, 0.0f);
    statusText = status.get();
    addChild(status.release());
    auto clock = std::make_unique<TextField>(textStyle, textSize, textRows, textColumns);
    clock->setWidth(panelWidth);
    clock->setPosition(clockX, 0.0f, 0.0f);
    clockText = clock.get();
    addChild(clock.release());
}

CommanderInfoPanel::~CommanderInfoPanel()
{
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &CommanderInfoPanel::onFrame));
}

// Removes the old listener before adding a new one, so changing commanders leaves a single
// registration. The panel keeps a bare pointer that is read on later frames, so the commander must
// outlive its time here or be replaced with null first.
void CommanderInfoPanel::setCommander(PlayerCommander* shown)
{
    if (commander != nullptr)
        GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &CommanderInfoPanel::onFrame));
    commander = shown;
    if (commander != nullptr)
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &CommanderInfoPanel::onFrame));
    // Unthrottled, so a new commander shows at once instead of after the interval.
    refresh(false);
}

void CommanderInfoPanel::onFrame(Event* event)
{
    (void)event;
    refresh(true);
}

std::string CommanderInfoPanel::statusLine(const PlayerCommander& shown)
{
    std::string line;
    if (const Barracks* barracks = shown.barracks; barracks != nullptr) {
        char text[96];
        const bool belowMaximum = shown.techLevel < shown.maxTechLevel;
        // The amount the next level needs: the second one when it is set, else the first.
        float amount = 0.0f;
        if (belowMaximum && shown.computerLevelUpPoints > 0.0f)
            amount = shown.computerLevelUpPoints;
        else if (belowMaximum && shown.nextLevelPoints > 0.0f)
            amount = shown.nextLevelPoints;
        // Also guards the division. 30 points of 60 give "(50%)"; at the maximum level, or with no
        // amount set, the percentage is left out.
        if (amount > 0.0f) {
            std::snprintf(text, sizeof text, "B L.%d (%.0f%%) - HP: ", static_cast<int>(barracks->level),
                static_cast<double>(shown.techPoints) / static_cast<double>(amount) * percent);
        } else {
            std::snprintf(text, sizeof text, "B L.%d - HP: ", static_cast<int>(barracks->level));
        }
        line = text + hitPoints(barracks->hp, barracks->maxHp);
    }
    // Ends here without a second line, and ensures that front() below has an element.
    if (shown.heroTypes.empty())
        return line;
    // Added even when there is no barracks, so the hero stays on the second line.
    line += "\n";
    const NPCUnit* hero = shown.getHero();
    if (hero != nullptr && !hero->isDeadOrDestroyed()) {
        line += "H L." + std::to_string(shown.heroLevel) + " - HP: " + hitPoints(hero->hp, hero->maxHp);
    } else if (shown.isActive()) {
        line += deadHeroText;
        NPCUnitType& type = *shown.heroTypes.front();
        // A spawn time of 20 with the timer at 12.3 leaves 7.7, shown as 8. A value that is not
        // finite shows as 0.
        const float left = type.getSpawnTime(shown.liveUnits) - type.spawnTimer;
        // A countdown never shows less than 0.
        const double seconds = std::isfinite(left) ? std::max(0.0, std::ceil(static_cast<double>(left))) : 0.0;
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", seconds);
        line += std::string(respawnText) + text;
    }
    return line;
}

// Adds up frame time and, when throttled, waits until refreshSeconds is reached. Any rebuild
// restarts the wait.
void CommanderInfoPanel::refresh(bool throttled)
{
    if (commander == nullptr)
        return;
    refreshTimer += frameTime();
    if (throttled && refreshTimer < refreshSeconds)
        return;
    refreshTimer = 0.0f;
    statusText->setText(statusLine(*commander));
    const bool clock = currentScenarioId() == clockScenario;
    clockText->setText(clock ? formatDuration(clockSeparator, gameState().matchSeconds) : std::string());
    // The pivot and the status text rise by the same clockRoom, so the status keeps its distance
    // from the pivot and the clock fits in the added height beneath it.
    const float registrationY = clock ? clockRoom : 0.0f;
    background->setHeight(clock ? panelHeight + clockRoom : panelHeight);
    setPivot(pivot.x, registrationY, pivot.z);
    // Both texts must be set by now, as their measured heights place the status and then the clock
    // under it.
    const float statusY = panelHeight - statusText->getTextHeight() + registrationY - statusDrop;
    statusText->setPosition(textX, statusY, 0.0f);
    clockText->setPosition(textX, statusY - clockText->getTextHeight() - clockGap, 0.0f);
}
