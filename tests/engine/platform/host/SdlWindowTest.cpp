#include "engine/platform/host/SdlWindow.h"

#include "engine/core/KeyTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SdlWindowTest, SdlKeysMapToTheKeyTablesIndexes)
{
    struct Case {
        const char* sdlName;
        const char* tableName;
    };
    const Case cases[] = { { "A", "A" }, { "Z", "Z" }, { "0", "0" }, { "1", "1" }, { "9", "9" }, { "F1", "F1" },
        { "F12", "F12" }, { "F13", "F13" }, { "F19", "F19" }, { "Left Shift", "SHIFT" }, { "Right Shift", "SHIFT" },
        { "Left Ctrl", "CTRL" }, { "Right Ctrl", "CTRL" }, { "Left GUI", "CMD" }, { "Space", "SPACE" }, { "`", "~" },
        { "Tab", "TAB" }, { "-", "-" }, { "=", "+" }, { "[", "{" }, { "]", "}" }, { "\\", "\\" }, { ";", ";" },
        { "'", "'" }, { ",", "," }, { ".", "." }, { "/", "/" }, { "Return", "ENTER" }, { "Backspace", "BACKSPACE" },
        { "Escape", "ESC" }, { "Left", "LEFT" }, { "Right", "RIGHT" }, { "Up", "UP" }, { "Down", "DOWN" },
        { "Home", "HOME" }, { "End", "END" }, { "Delete", "DELETE" }, { "PageUp", "PAGE_UP" },
        { "PageDown", "PAGE_DOWN" }, { "Keypad 0", "NUMPAD_0" }, { "Keypad 9", "NUMPAD_9" },
        { "Keypad .", "NUMPAD_PERIOD" }, { "Keypad Enter", "NUMPAD_ENTER" }, { "Keypad +", "NUMPAD_PLUS" },
        { "Keypad -", "NUMPAD_MINUS" }, { "Keypad *", "NUMPAD_ASTERISK" }, { "Keypad /", "NUMPAD_FWD_SLASH" },
        { "Keypad =", "NUMPAD_EQUALS" }, { "Numlock", "NUMPAD_CLEAR" } };
    for (const Case& entry : cases) {
        const int index = SdlWindow::keyIndexForName(entry.sdlName);
        ASSERT_GT(index, 0) << entry.sdlName;
        EXPECT_EQ(std::string(KeyTable::keyNames()[static_cast<std::size_t>(index)]), entry.tableName) << entry.sdlName;
    }
}

TEST(SdlWindowTest, KeysTheTableDoesNotHaveMapToUndefined)
{
    for (const char* name : { "Left Alt", "CapsLock", "PrintScreen", "no such key" })
        EXPECT_EQ(SdlWindow::keyIndexForName(name), KeyTable::UNDEFINED) << name;
}

} // namespace
