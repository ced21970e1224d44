/*
 * Shows a prompt over a row of level buttons and turns the pressed one into a lockstep action. A
 * press does not change the match itself: queueLevel stores the level as the record's first
 * parameter, and applyAttackLevelRecord reads it back when the record is carried out. The action
 * type and the parameter's place must therefore stay the same on both sides.
 */
#include "game/hud/AttackOptionsWindow.h"

#include "engine/core/SaturatingCast.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SolidButton.h"
#include "game/flow/GameFlow.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/LockstepQueue.h"

#include <cmath>

namespace {

constexpr const char* promptStyle = "tinyText";
constexpr std::int32_t promptSize = 10;
constexpr std::int32_t centreAlignment = 6;
constexpr float promptDrop = 52.0f;
constexpr float rowX = 20.0f;
constexpr float rowY = 42.0f;
constexpr float rowSpacing = 2.0f;
constexpr std::int32_t buttonColour = 0xBBFFF7;
constexpr float buttonWidth = 60.0f;
constexpr float buttonHeight = 25.0f;
constexpr float buttonAlpha = 0.3f;

struct LevelButton {
    const char* label;
    std::int32_t level;
};
// The level also serves as the button's id, and onLevelButton queues only ids above 0, so an entry
// with level 0 would merely close the window.
constexpr LevelButton levelButtons[] = { { "EASY", 1 }, { "NORMAL", 2 }, { "HARD", 3 } };

} // namespace

AttackOptionsWindow::AttackOptionsWindow()
    : levelToggles(1, true)
{
    className = "AttackOptionsWindow";
    level = windowLevel;
    setChildTexture(WindowChild::background, "ui_window_confirm");
    const float w = width;
    const float h = height;
    auto* prompt = new TextField(promptStyle, promptSize);
    prompt->setWidth(w);
    prompt->setAlignment(centreAlignment, -1);
    prompt->setTextFormat("%s", "Choose the attack level:");
    // The prompt is placed from the window's height and the row from 0: with a height of 150 they
    // stand at 98 and 42.
    prompt->setPosition(0.0f, h - promptDrop, 0.0f);
    addChild(prompt);

    auto* row = new Layout(LayoutCode::horizontal, 0.0f, rowSpacing);
    row->setPosition(rowX, rowY, 0.0f);
    addChild(row);
    for (const LevelButton& entry : levelButtons) {
        auto* button = new SolidButton(entry.label, buttonColour, buttonWidth, buttonHeight, buttonAlpha);
        button->buttonId = entry.level;
        button->addEventListener(ButtonEventType::click, Functor(this, &AttackOptionsWindow::onLevelButton));
        row->addChild(button);
    }
    row->arrange();
    // The row's width is read only after arrange() has placed the buttons. A row 184 wide in a
    // window 300 wide starts at 58; rounding keeps it on a whole unit.
    row->x = static_cast<float>(std::round((w - row->width) / 2.0f));
    buttonRow = row;
}

AttackOptionsWindow::~AttackOptionsWindow() = default;

void AttackOptionsWindow::queueLevel(std::int32_t attackLevel)
{
    queueLockstepAction(attackLevelActionType, QUEUE_FORCED,
        ActionParams { static_cast<float>(attackLevel), 0.0f, 0.0f, 0.0f, 0.0f });
}

void AttackOptionsWindow::onLevelButton(Event* event)
{
    // The cast is unchecked, so this listener belongs only on buttons whose click event carries
    // the button as its data. The window closes even if no level was queued.
    const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    if (button != nullptr && button->buttonId > 0)
        queueLevel(button->buttonId);
    close(true);
}

void AttackOptionsWindow::confirmSelection()
{
    queueLevel(levelToggles.getSelectedId());
    close(true);
}

bool AttackOptionsWindow::applyAttackLevelRecord(const ActionRecord& record)
{
    if (record.actionType != attackLevelActionType)
        return false;
    setPlaySubState(attackSubState);
    // The level travels as a float, so 2.0 becomes 2 here. A plain cast would be undefined for a
    // value outside the integer's range.
    setAttackLevel(saturatingTruncate(record.params[0]));
    return true;
}
