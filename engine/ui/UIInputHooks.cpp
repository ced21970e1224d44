/*
 * Passes one input record to the text fields or down the focus-manager stack and reports whether
 * it was taken; a null record is never taken.
 */
#include "engine/ui/UIInputHooks.h"

#include "engine/core/WeakReference.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/InputTextField.h"

#include <vector>

bool textFieldsConsumeInput(InputEvent* record)
{
    return record != nullptr && InputTextField::offerToLiveFields(*record);
}

bool focusManagersConsumeInput(InputEvent* record)
{
    if (record == nullptr)
        return false;
    const std::vector<FocusManager*>& stack = FocusManager::activeFocusManagers();
    if (stack.empty())
        return false;
    // A manager's handling may change the stack or destroy managers.
    std::vector<WeakPointer<FocusManager>> offered;
    offered.reserve(stack.size());
    for (FocusManager* manager : stack)
        offered.emplace_back(manager);
    for (const WeakPointer<FocusManager>& entry : offered) {
        FocusManager* manager = entry.get();
        if (manager == nullptr)
            continue;
        // handleTouch answers false for a consumed record, the reverse of this function's result.
        // A modal manager that dies while passing the record no longer blocks the ones after it.
        if (!manager->handleTouch(record))
            return true;
        // The manager may have died while it handled the record.
        if (entry.get() != nullptr && manager->modal)
            return false;
    }
    return false;
}
