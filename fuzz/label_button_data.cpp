// Feeds arbitrary bytes (read as JSON and as XML) as a definition node to a label button and a
// label toggle under a parent, then presses and releases both, without a GPU.
#include "DataTreeFuzzSupport.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/UIDefinition.h"

#include <cstddef>
#include <cstdint>

namespace {

// Longer inputs only repeat what shorter ones reach; the cap bounds time and memory.
constexpr std::size_t maxInputBytes = 1 << 14;

void press(Button& button)
{
    InputEvent record;
    record.x = 1.0f;
    record.y = 1.0f;
    button.handleTouch(&record);
    record.phase = InputEvent::TOUCH_TAPPED;
    record.count = 1;
    button.handleTouch(&record);
}

void run(Data& node)
{
    {
        Sprite parent;
        auto* button = new LabelButton();
        parent.addChild(button);
        button->applyData(&node);
        press(*button);
        auto* toggle = new LabelToggle();
        parent.addChild(toggle);
        toggle->applyData(&node);
        press(*toggle);
    }
    Object::runPendingDeletions();
    resetUIDefinitionForTests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return DataTreeFuzz::runInputForVersions(data, size, maxInputBytes, { 1, 3 }, DataTreeFuzz::Order::jsonFirst, run);
}
