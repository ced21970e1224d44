// SaveGameWindow: the in-match window that saves the current game under a name the player types.
#pragma once

#include "engine/core/InputTextFieldContract.h"
#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class InputTextField;
class LabelButton;
class TextField;

// "Save" saves the game under the typed name through the installed save operation. Success
// dispatches 890 on the window and closes it (5500); an empty name or a failed save shows why
// and leaves the window open. The name is a display text: the save operation makes its own
// file name. Without an installed save operation every save fails.
class SaveGameWindow : public Window {
public:
    static constexpr std::int32_t savedEvent = 890;
    static constexpr const char* windowName = "SaveGameWindow";
    static constexpr const char* title = "Save Game";
    static constexpr const char* saveTitle = "Save";
    static constexpr const char* placeholder = "Name";
    static constexpr const char* failedText = "There was a problem saving your game. Please try again.";
    static constexpr const char* emptyNameText = "Please specify a name for this game.";
    static constexpr std::int32_t maxNameLength = 40;
    static constexpr float fieldWidth = 200.0f;
    static constexpr float fieldHeight = 30.0f;
    static constexpr float margin = 10.0f;
    static constexpr float buttonWidth = 80.0f;
    static constexpr std::int32_t buttonColor = 0x555555;
    static constexpr std::int32_t textFontSize = 8;
    static constexpr std::int32_t leftAlignment = InputTextFieldContract::LEFT;

    using SaveOperation = std::function<bool(const std::string& name)>;

    SaveGameWindow();
    ~SaveGameWindow() override;

    void onShow() override;
    // Hidden, the name field takes no touches.
    void onHide() override;
    // The window has settled where it shows: the name field's touch area follows it.
    void onOpenAnimationDone(Event* event) override;

    // Saves under the name; true when the game was saved (the window then closes).
    virtual bool save(const std::string& name);
    // The typed name.
    std::string getTypedName() const;
    // The last message shown (empty after opening).
    const std::string& getMessage() const { return message; }
    InputTextField* getNameField() const { return nameField.get(); }

    // The game's save operation (the game state's saved-game writer), filled by the
    // application; unset, nothing is saved.
    static SaveOperation& saveOperation();

private:
    void onSaveClicked(Event* event);
    void showMessage(const std::string& text);
    // Puts the name field's touch area over its place in the window, in the layer's units (the
    // units touches come in).
    void placeNameField();

    std::unique_ptr<InputTextField> nameField;
    WeakPointer<TextField> messageField;
    std::string message;
};
