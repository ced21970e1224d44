#include "engine/ui/UIInputHooks.h"

namespace {

// Installed at start-up and by tests, read on the game thread.
UIInputHooks& hooks()
{
    static UIInputHooks installed;
    return installed;
}

} // namespace

void setUIInputHooks(UIInputHooks replacement)
{
    hooks() = std::move(replacement);
}

void resetUIInputHooks()
{
    hooks() = {};
}

void notifyButtonsTouchBegan(int finger)
{
    if (hooks().touchBegan)
        hooks().touchBegan(finger);
}

void notifyButtonsTouchEnded(int finger)
{
    if (hooks().touchEnded)
        hooks().touchEnded(finger);
}

bool textFieldsConsumeInput(InputEvent* record)
{
    return hooks().textFieldsConsume ? hooks().textFieldsConsume(record) : false;
}

bool focusManagersConsumeInput(InputEvent* record)
{
    return hooks().focusManagersConsume ? hooks().focusManagersConsume(record) : false;
}
