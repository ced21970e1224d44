/*
 * Extends a confirm window into a three-way quit question by relabelling the inherited confirm
 * button and adding a save button between it and cancel. Saving has its own handler, which sends
 * its own event and closes the window without passing through the confirm or cancel handling.
 */
#include "engine/ui/ConfirmQuitWindow.h"

#include "engine/ui/SolidButton.h"

namespace {

constexpr const char* quitText = "QUIT";
constexpr const char* saveText = "SAVE";
constexpr const char* quitStyle = "smallButtonText";
constexpr const char* question = "Would you like to save your progress before quitting?";

} // namespace

ConfirmQuitWindow::ConfirmQuitWindow()
{
    className = "ConfirmQuitWindow";
    level = quitLevel;
    auto* button = new SolidButton(saveText, solidColor, saveWidth, saveHeight, solidAlpha);
    button->addEventListener(ButtonEventType::click, Functor(this, &ConfirmQuitWindow::onSaveButton));
    addChild(button);
    saveButton = button;
    if (Button* quit = confirmButton.get(); quit != nullptr)
        quit->setChildText(ConfirmChild::buttonLabel, quitText, quitStyle, 0.0f, -1);
    setMessage(question);
}

ConfirmQuitWindow::~ConfirmQuitWindow() = default;

void ConfirmQuitWindow::onSaveButton(Event* event)
{
    (void)event;
    // The request goes out before the window is closed.
    dispatch(saveRequested);
    close(true);
}

void ConfirmQuitWindow::updateLayout()
{
    // The base layout runs first; the row then overrides the x positions but keeps the y of quit
    // and cancel.
    ConfirmWindowRZ::updateLayout();
    Button* quit = confirmButton.get();
    Button* save = saveButton.get();
    Button* cancel = cancelButton.get();
    if (quit == nullptr)
        return;
    // With a step of 62 the three buttons start at x 23, 85 and 147, which leaves a gap of 2 after
    // the 60 wide save button.
    quit->setPosition(quitX, quit->y, 0.0f);
    if (save != nullptr)
        save->setPosition(quit->x + buttonStep, quit->y, 0.0f);
    if (cancel != nullptr && save != nullptr)
        cancel->setPosition(save->x + buttonStep, cancel->y, 0.0f);
}
