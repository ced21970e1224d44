// Feeds arbitrary bytes (read as JSON and as XML) to a list as its UI definition node, then
// scrolls it, fades its edges, pages it with a swipe and the wheel and runs a few frames,
// without a GPU.
#include "DataTreeFuzzSupport.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/Easing.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/ui/List.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Bounds the work one input can ask for.
constexpr std::size_t maxInputBytes = 64 * 1024;
constexpr int frames = 3;
constexpr int extraItems = 3;
constexpr float itemSize = 30.0f;

void sendTouch(List& list, std::uint16_t phase, float x, float y)
{
    InputEvent record;
    record.phase = phase;
    record.x = x;
    record.y = y;
    record.index = 1;
    record.dy = -3.0f;
    list.handleTouch(&record);
}

void run(Data& node)
{
    {
        auto list = std::make_unique<List>(ListOrientation::vertical, List::initialPaneSize, List::initialPaneSize);
        list->applyData(&node);
        for (int i = 0; i < extraItems; ++i) {
            auto* item = new Sprite();
            item->width = itemSize;
            item->height = itemSize;
            list->addItem(item, true);
        }
        list->scrollToItemAt(list->getItemCount() - 1, List::alignStart, 0.0f, 0.0f, 0.0f);
        list->enableEdgeFade(2.0f);
        list->setSwipePaging(
            List::alignStart, List::defaultSwipeTriggerDistance, List::defaultSwipeRearmDistance, 0.1f);
        sendTouch(*list, InputEvent::TOUCH_BEGAN, 10.0f, 10.0f);
        sendTouch(*list, InputEvent::TOUCH_MOVED, 10.0f, 30.0f);
        sendTouch(*list, InputEvent::TOUCH_ENDED, 10.0f, 30.0f);
        sendTouch(*list, InputEvent::POINTER_WHEEL, 0.0f, 0.0f);
        for (int frame = 0; frame < frames; ++frame) {
            GlobalEvents::dispatch(GlobalEvent::updateEvent);
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
        }
        list->moveItem(list->getItemAt(0), list->getItemCount());
        list->removeAllItems();
    }
    DataTreeFuzz::clearUiState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fillEasingLookupTables();
    return DataTreeFuzz::runInput(data, size, maxInputBytes, DataTreeFuzz::Order::jsonFirst, run);
}
