// Feeds arbitrary bytes (read as JSON and as XML) to a progress bar as its UI definition
// node, then moves the value, tweens it for a few frames and changes the range, without a GPU.
#include "DataTreeFuzzSupport.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Easing.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/ProgressBar.h"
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
        auto bar = std::make_unique<ProgressBar>(0xFFFFFF, 100.0f, 10.0f, 0.0, 100.0, 50.0);
        bar->applyData(&node);
        bar->setValue(false, 75.0);
        bar->animateValueTo(-1, 10.0, 0.1f, 0.0f);
        for (int frame = 0; frame < frames; ++frame) {
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
        }
        bar->setRange(-5.0, 5.0);
    }
    DataTreeFuzz::clearUiState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fillEasingLookupTables();
    return DataTreeFuzz::runInput(data, size, maxInputBytes, DataTreeFuzz::Order::jsonFirst, run);
}
