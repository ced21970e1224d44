#include "engine/core/KeyTable.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"

#include <atomic>
#include <mutex>

struct KeyTable::State {
    std::array<std::array<KeyState, KEY_COUNT>, 2> copies {};
    KeyState* read = nullptr;
    KeyState* write = nullptr;
    std::atomic<bool> keyboardAttached { false };
    std::int32_t frame = 0;
    std::vector<int> pressedThisFrame;
    Mutex lock;

    State()
    {
        read = copies[0].data();
        write = copies[1].data();
        pressedThisFrame.reserve(KEY_COUNT);
    }
};

namespace {

void initHook(Event* event)
{
    (void)event;
    KeyTable::init();
}

void swapHook(Event* event)
{
    (void)event;
    KeyTable::swap();
}

} // namespace

INITIALIZER(KeyTable,
    {
        GlobalEvents::addEventListener(GlobalEvent::pathsAboutToBeSet, Functor(&initHook));
        GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(&swapHook));
    },
    {});

KeyTable::State& KeyTable::state()
{
    static State table;
    return table;
}

const std::array<const char*, KeyTable::KEY_COUNT>& KeyTable::keyNames()
{
    static const std::array<const char*, KEY_COUNT> names = {
        "UNDEFINED",
        "SHIFT",
        "CTRL",
        "CMD",
        "FN",
        "A",
        "B",
        "C",
        "D",
        "E",
        "F",
        "G",
        "H",
        "I",
        "J",
        "K",
        "L",
        "M",
        "N",
        "O",
        "P",
        "Q",
        "R",
        "S",
        "T",
        "U",
        "V",
        "W",
        "X",
        "Y",
        "Z",
        "0",
        "1",
        "2",
        "3",
        "4",
        "5",
        "6",
        "7",
        "8",
        "9",
        "F1",
        "F2",
        "F3",
        "F4",
        "F5",
        "F6",
        "F7",
        "F8",
        "F9",
        "F10",
        "F11",
        "F12",
        "F13",
        "F14",
        "F15",
        "F16",
        "F17",
        "F18",
        "F19",
        "SPACE",
        "~",
        "TAB",
        "-",
        "+",
        "{",
        "}",
        "\\",
        ";",
        "'",
        ",",
        ".",
        "/",
        "ENTER",
        "BACKSPACE",
        "ESC",
        "LEFT",
        "RIGHT",
        "UP",
        "DOWN",
        "HOME",
        "END",
        "DELETE",
        "PAGE_UP",
        "PAGE_DOWN",
        "NUMPAD_0",
        "NUMPAD_1",
        "NUMPAD_2",
        "NUMPAD_3",
        "NUMPAD_4",
        "NUMPAD_5",
        "NUMPAD_6",
        "NUMPAD_7",
        "NUMPAD_8",
        "NUMPAD_9",
        "NUMPAD_PERIOD",
        "NUMPAD_ENTER",
        "NUMPAD_PLUS",
        "NUMPAD_MINUS",
        "NUMPAD_ASTERISK",
        "NUMPAD_FWD_SLASH",
        "NUMPAD_EQUALS",
        "NUMPAD_CLEAR",
    };
    return names;
}

const KeyState* KeyTable::read()
{
    return state().read;
}

std::int32_t KeyTable::frame()
{
    return state().frame;
}

bool KeyTable::keyboardAttached()
{
    return state().keyboardAttached.load();
}

void KeyTable::setKeyboardAttached(bool attached)
{
    state().keyboardAttached = attached;
}

std::vector<int> KeyTable::pressedThisFrame()
{
    State& table = state();
    std::lock_guard<Mutex> hold(table.lock);
    return table.pressedThisFrame;
}

bool KeyTable::isDown(int key)
{
    return key >= 0 && key < KEY_COUNT && state().read[key].down;
}

bool KeyTable::wasPressedThisFrame(int key)
{
    return key >= 0 && key < KEY_COUNT && state().read[key].pressFrame == state().frame;
}

bool KeyTable::wasReleasedThisFrame(int key)
{
    return key >= 0 && key < KEY_COUNT && state().read[key].releaseFrame == state().frame;
}

int KeyTable::lastPressed()
{
    State& table = state();
    std::lock_guard<Mutex> hold(table.lock);
    return table.pressedThisFrame.empty() ? -1 : table.pressedThisFrame.back();
}

bool KeyTable::writeKey(int key, bool down)
{
    if (key <= UNDEFINED || key >= KEY_COUNT)
        return false;
    State& table = state();
    std::lock_guard<Mutex> hold(table.lock);
    KeyState& entry = table.write[key];
    const std::int32_t visibleFrame = table.frame + 1;
    if (down) {
        // A held key's repeats are no new presses.
        if (entry.down)
            return true;
        entry.pressFrame = visibleFrame;
        entry.down = true;
        table.pressedThisFrame.push_back(key);
    } else {
        if (entry.down)
            entry.releaseFrame = visibleFrame;
        entry.down = false;
    }
    return true;
}

void KeyTable::init()
{
    State& table = state();
    std::lock_guard<Mutex> hold(table.lock);
    table.read = table.copies[0].data();
    table.write = table.copies[1].data();
}

void KeyTable::swap()
{
    State& table = state();
    if (!table.keyboardAttached)
        return;
    std::lock_guard<Mutex> hold(table.lock);
    ++table.frame;
    std::copy(table.write, table.write + KEY_COUNT, table.read);
    std::swap(table.read, table.write);
    table.pressedThisFrame.clear();
}

void KeyTable::resetForTests()
{
    State& table = state();
    std::lock_guard<Mutex> hold(table.lock);
    table.copies = {};
    table.read = table.copies[0].data();
    table.write = table.copies[1].data();
    table.keyboardAttached = false;
    table.frame = 0;
    table.pressedThisFrame.clear();
}
