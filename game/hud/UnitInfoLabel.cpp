/*
 * Keeps a text and two or three bars over a character in step with its state. The constructor
 * builds the bars, and each updateScreenPosition() call copies the current values into them,
 * rebuilding the text only when the level has changed. A separate listener, attached only for
 * characters of the hero kind, reacts to the end of block work. The character can disappear before
 * the label, so each method that reads it checks hero.get() first.
 */
#include "game/hud/UnitInfoLabel.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/ProgressBar.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"
#include "game/units/TerrainCharacter.h"

#include <string>

namespace {

constexpr std::int32_t black = 0x000000;
constexpr float hiddenBackgroundAlpha = 0.0f;
constexpr float barBackgroundAlpha = 0.6f;
constexpr const char* textStyle = "tinyButtonText";
constexpr std::int32_t keepColour = -1;
constexpr const char* barImage = "ui_controls_hbar.png";
constexpr std::int32_t computerController = 1;

NPCHero* asHero(TerrainCharacter* character)
{
    return dynamic_cast<NPCHero*>(character);
}

} // namespace

std::string ownerLabelText(std::int32_t team, std::int32_t player, bool computer, std::int32_t level)
{
    const std::string levelText = "L." + std::to_string(level);
    const GameStateModule& state = gameState();
    const bool teammate = team == state.localTeam;
    // For a local player 3 on team 1 and level 4: the player's own unit and any computer's unit
    // read "L.4", teammate 2 reads "P.2  Leader" without a level, and opponent 5 reads "P.5 L.4".
    if ((teammate && player == state.localPlayerNumber) || computer)
        return levelText;
    const std::string playerText = "P." + std::to_string(player);
    return teammate ? playerText + "  Leader" : playerText + " " + levelText;
}

// Returns a new bar that the caller has to take over; the constructor adds each one as a child.
// The maximum is only a starting value, since updateScreenPosition() sets the range again.
ProgressBar* makeLabelBar(std::int32_t colour, double maximum, const std::string& image)
{
    auto* bar = new ProgressBar(colour, UnitInfoLabel::barWidth, UnitInfoLabel::barHeight, 0.0, maximum, 0.0);
    bar->setBarTexture(image, 1, false, UnitInfoLabel::barWidth, UnitInfoLabel::barHeight);
    bar->setChildColorAlpha(
        ProgressBarChild::background, black, barBackgroundAlpha, UnitInfoLabel::barWidth, UnitInfoLabel::barHeight);
    return bar;
}

UnitInfoLabel::UnitInfoLabel(TerrainCharacter* shown)
    : WorldObjectScreenLabel(shown)
    , hero(shown)
{
    className = "UnitInfoLabel";
    // Starts at the present level, so a character that already has a higher level does not trigger
    // the level-up text on the first update.
    lastLevel = shown != nullptr ? shown->level : 0;
    hadTarget = shown != nullptr;
    labelOffsetY = textRaise;
    scaleNear = labelDistance;
    scaleFar = labelDistance;
    baseScale = Device::deviceType() == Device::DEVICE_TYPE_PHONE ? 1.0f : 0.75f;
    worldOffset = { 0.0f, heightAbove, 0.0f };
    projectionOffset = { 0.0f, projectionRaise, 0.0f };
    screenOffset = { 0.0f, screenRaise };
    setChildColorAlpha(LabelBoxChild::background, black, hiddenBackgroundAlpha, boxWidth, boxHeight);
    updateInfo();

    const bool ownTeam = shown != nullptr && shown->team == gameState().localTeam;
    const double maximumHp = shown != nullptr ? shown->maxHp : 0.0;
    healthBar = makeLabelBar(ownTeam ? ownBarColour : enemyBarColour, maximumHp, barImage);
    // Centred in the label. The other bars are placed from this one, each a bar height and a gap
    // further along, so moving it moves them all.
    healthBar->setPosition((width - healthBar->width) / 2.0f, paddingBottom - healthBar->height, 0.0f);
    addChild(healthBar);

    experienceBar = makeLabelBar(experienceBarColour, 1.0, barImage);
    experienceBar->setPosition(healthBar->x, healthBar->y - healthBar->height - barGap, 0.0f);
    addChild(experienceBar);

    // Other kinds get no work bar, so workBar stays null and is checked before use. The flag
    // records that the listener was attached, for the destructor.
    if (shown != nullptr && shown->characterKind == TerrainCharacter::heroKindCode) {
        workBar = makeLabelBar(workBarColour, 1.0, barImage);
        workBar->setPosition(healthBar->x, experienceBar->y - experienceBar->height - barGap, 0.0f);
        workBar->setAlpha(0.0f);
        addChild(workBar);
        shown->addEventListener(NPCHero::EVENT_BLOCK_WORK_ENDED, Functor(this, &UnitInfoLabel::checkCaptured));
        listensToWork_ = true;
    }
}

UnitInfoLabel::~UnitInfoLabel()
{
    // The functor must name the same object and method as at registration to match it. Without
    // this, a hero that outlives the label would call into a destroyed object.
    if (TerrainCharacter* shown = hero.get(); shown != nullptr && listensToWork_)
        shown->removeEventListener(NPCHero::EVENT_BLOCK_WORK_ENDED, Functor(this, &UnitInfoLabel::checkCaptured));
}

void UnitInfoLabel::showFloatingText(const std::string& text)
{
    riseFloatingText(text);
}

void UnitInfoLabel::checkCaptured(Event* event)
{
    (void)event;
    TerrainCharacter* shown = hero.get();
    if (getTarget() == nullptr || shown == nullptr || shown->characterKind != TerrainCharacter::heroKindCode)
        return;
    const NPCHero* worker = asHero(shown);
    const std::int32_t state = worker != nullptr ? worker->getMiningState() : NPCHero::MINING_NONE;
    // Mining states are compared by order: from MINING_WORKING upwards the bar appears, but only
    // MINING_WORKING itself also raises the text. A character that is not an NPCHero counts as
    // MINING_NONE.
    if (state < NPCHero::MINING_WORKING)
        return;
    if (workBar != nullptr)
        workBar->setAlpha(1.0f);
    if (state == NPCHero::MINING_WORKING)
        showFloatingText(capturedText);
}

void UnitInfoLabel::updateInfo()
{
    const TerrainCharacter* shown = hero.get();
    if (shown == nullptr)
        return;
    const PlayerCommander* commander = findCommander(shown->playerId);
    // A player without a commander is treated as a computer, so its label shows the level alone.
    const bool computer = commander == nullptr || commander->isComputer == computerController;
    setChildText(LabelBoxChild::label, ownerLabelText(shown->team, shown->playerId, computer, shown->level), textStyle,
        0.0f, keepColour);
}

void UnitInfoLabel::updateScreenPosition(Event* event)
{
    WorldObjectScreenLabel::updateScreenPosition(event);
    TerrainCharacter* shown = hero.get();
    // While the label is hidden nothing below runs, and lastLevel keeps its old value. A rise from
    // 3 to 5 in that time gives a single level-up text once the label is visible again.
    if (!(alpha > 0.0f) || getTarget() == nullptr || shown == nullptr)
        return;
    healthBar->setRange(0.0, shown->maxHp);
    healthBar->setValue(false, shown->hp);
    experienceBar->setRange(0.0, shown->getExperienceForNextLevel());
    experienceBar->setValue(false, shown->experience);
    if (workBar != nullptr) {
        const NPCHero* worker = asHero(shown);
        const std::int32_t state = worker != nullptr ? worker->getMiningState() : NPCHero::MINING_NONE;
        const float workTime = worker != nullptr ? worker->getMiningTimerA() : 0.0f;
        // A null worker yields a work time of 0 and ends up here, which is why the other branch
        // can use worker without a check.
        if (state < NPCHero::MINING_WORKING || !(workTime > 0.0f)) {
            workBar->setAlpha(0.0f);
        } else {
            workBar->setAlpha(1.0f);
            workBar->setRange(0.0, workTime);
            // The bar fills as timer B runs down: with a work time of 8 and 3 left on timer B it
            // shows 5 of 8.
            workBar->setValue(false, workTime - worker->getMiningTimerB());
        }
    }
    const std::int32_t level = shown->level;
    if (level != lastLevel) {
        // Only a rise shows the floating text. A drop still rebuilds the label's text, silently.
        if (lastLevel < level) {
            showFloatingText(levelUpText);
            appendLog("UnitInfoLabel::updateScreenPosition - \"%s\" over the hero of player %d at level %d",
                levelUpText, shown->playerId, level);
        }
        updateInfo();
        lastLevel = level;
    }
}
