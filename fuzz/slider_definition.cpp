// Feeds arbitrary bytes (read as JSON and as XML) to a slider as its UI definition
// node, then sets the value, drags the handle for a few frames and changes the range, without a GPU.
#include "DataTreeFuzzSupport.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Easing.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIDefinition.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Bounds the work one input can ask for.
constexpr std::size_t maxInputBytes = 64 * 1024;
constexpr int frames = 3;

void run(Data& node)
{
    {
        auto slider = std::make_unique<Slider>(0.0, 100.0, 50.0);
        slider->applyData(&node);
        slider->setValue(false, 75.0);
        slider->startDragging();
        for (int frame = 0; frame < frames; ++frame) {
            slider->handle()->x += 7.0f;
            GlobalEvents::dispatch(GlobalEvent::updateEvent);
        }
        slider->stopDragging();
        slider->setOrientation(Slider::vertical);
        slider->setRange(-5.0, 5.0);
    }
    DataTreeFuzz::clearUiState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fillEasingLookupTables();
    return DataTreeFuzz::runInput(data, size, maxInputBytes, DataTreeFuzz::Order::jsonFirst, run);
}
