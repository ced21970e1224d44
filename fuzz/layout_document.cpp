// Feeds arbitrary bytes (read as JSON and as XML) to a layout manager as a layout entry: the
// build order with its reference chains, the components built through the UI definitions,
// their placement, a few frames of change detection and a screen resize, without a GPU.
#include "DataTreeFuzzSupport.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Easing.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/LayoutManager.h"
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
    auto container = std::make_unique<Sprite>();
    container->setWidth(480.0f);
    container->setHeight(320.0f);
    {
        LayoutManager manager("", container.get(), true);
        manager.applyData(&node);
        for (int frame = 0; frame < frames; ++frame) {
            DelayObject::tickAll();
            AnimatorObject::updateClockedAnimators();
            GlobalEvents::dispatch(GlobalEvent::layersUpdated);
            AnimatorObject::cleanupAllAnimators();
        }
        GlobalEvents::dispatch(GlobalEvent::screenResized);
        manager.playAllHideAnimations(0.1f);
        manager.destroyAllComponents();
    }
    container.reset();
    DataTreeFuzz::clearUiState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fillEasingLookupTables();
    return DataTreeFuzz::runInput(data, size, maxInputBytes, DataTreeFuzz::Order::jsonFirst, run);
}
