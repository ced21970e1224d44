/*
 * Builds a small save dialog and carries the typed name from its text field to a save callback
 * shared by all instances. The window holds the name field itself and does not pass it to addChild
 * here, so the code places it separately in global coordinates and switches its interaction on and
 * off with the window. A click on the button runs through save(), which either shows a message and
 * stays open or announces the save and closes.
 */
#include "game/menus/SaveGameWindow.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputTextField.h"
#include "engine/ui/LabelButton.h"
#include "game/menus/MenuWindowFrame.h"

#include <array>

namespace {

// The name field and "Save" side by side at the foot of the frame, the message above them in
// two lines at most (a text stands on its position and grows upwards with its lines).
constexpr float margin = SaveGameWindow::margin;
constexpr float messageHeight = 28.0f;
constexpr float contentWidth = SaveGameWindow::fieldWidth + margin + SaveGameWindow::buttonWidth;
// With the header's sizes the content is 200 + 10 + 80 = 290 wide and the window 310; the button
// starts at x 220 and ends at 300, one margin from the right edge.
constexpr float windowWidth = contentWidth + 2.0f * margin;
constexpr float windowHeight
    = MenuWindowFrame::titleBand + 3.0f * margin + SaveGameWindow::fieldHeight + messageHeight;
constexpr float messageY = 2.0f * margin + SaveGameWindow::fieldHeight;

} // namespace

SaveGameWindow::SaveGameWindow()
    : nameField(std::make_unique<InputTextField>(leftAlignment, placeholder, margin, margin, fieldWidth, fieldHeight))
{
    className = "SaveGameWindow";
    setName(windowName);
    MenuWindowFrame::apply(*this, windowWidth, windowHeight, title);
    nameField->setMaxLength(maxNameLength);
    // The field is live from here on, but takes touches only while the window shows.
    nameField->disableInteraction();
    const std::string font = FontSlots::instance().getFontSlotName(0);
    auto text = std::make_unique<TextField>(font, textFontSize);
    text->setWidth(contentWidth);
    text->setWordWrap(true);
    text->setPosition(margin, messageY, 0.0f);
    // Taken before release() hands the field over; from then on the window only refers to it
    // weakly.
    messageField = text.get();
    addChild(text.release());
    auto button = std::make_unique<LabelButton>();
    button->setChildColor(WindowChild::background, buttonColor, buttonWidth, fieldHeight);
    button->setSize(buttonWidth, fieldHeight);
    button->setChildText(LabelButton::labelId, saveTitle, font, textFontSize, -1);
    button->setPosition(margin * 2.0f + fieldWidth, margin, 0.0f);
    button->addEventListener(ButtonEventType::click, Functor(this, &SaveGameWindow::onSaveClicked));
    addChild(button.release());
}

SaveGameWindow::~SaveGameWindow() = default;

SaveGameWindow::SaveOperation& SaveGameWindow::saveOperation()
{
    // One operation serves every window, and the returned reference lets the caller install or
    // replace it at any time.
    static SaveOperation operation;
    return operation;
}

void SaveGameWindow::onShow()
{
    showMessage(std::string());
    nameField->setText(std::string());
    nameField->enableInteraction();
    placeNameField();
}

void SaveGameWindow::onHide()
{
    nameField->disableInteraction();
}

void SaveGameWindow::onOpenAnimationDone(Event* event)
{
    Window::onOpenAnimationDone(event);
    // onShow placed the field too, but the opening animation may have moved the window since, so
    // its global position is taken again.
    placeNameField();
}

void SaveGameWindow::placeNameField()
{
    const std::array<float, 2> at = localToGlobal(false, margin, margin);
    nameField->setPosition(at[0], at[1]);
}

std::string SaveGameWindow::getTypedName() const
{
    return nameField->getText();
}

bool SaveGameWindow::save(const std::string& name)
{
    if (name.empty()) {
        showMessage(emptyNameText);
        return false;
    }
    const SaveOperation& operation = saveOperation();
    if (!operation || !operation(name)) {
        appendLog("SaveGameWindow::save - the game could not be saved as \"%.40s\"", name.c_str());
        showMessage(failedText);
        return false;
    }
    // The event goes out before close(), so its listeners run while the window has not yet begun
    // to close.
    dispatch(savedEvent);
    close(true);
    return true;
}

void SaveGameWindow::onSaveClicked(Event* event)
{
    (void)event;
    save(getTypedName());
}

void SaveGameWindow::showMessage(const std::string& text)
{
    // Kept apart from the text field, so getMessage() still answers when the field is gone.
    message = text;
    if (TextField* field = messageField.get(); field != nullptr)
        field->setText(text);
}
