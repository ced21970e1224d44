// The default gesture recognisers fed a frame of 256 touch records (three fingers moving,
// with their touch-down and lift), against a loop that only reads the same records.
// Target: the recognisers within 3x of the reading loop (measured about 10x, from 26x: the
// basic recognisers pass over runs of records by one frame summary, but the pinch, the swipe
// and the summary still read every record; the target is not met).

#include "engine/core/InputEvent.h"
#include "engine/core/PinchValues.h"
#include "engine/platform/BasicGesture.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/GestureListener.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

constexpr int recordCount = 256;
constexpr int fingerCount = 3;

std::vector<InputEvent> frameOfRecords()
{
    std::vector<InputEvent> records(recordCount);
    for (int i = 0; i < recordCount; ++i) {
        InputEvent& record = records[static_cast<std::size_t>(i)];
        record.kind = InputEvent::TOUCH;
        record.index = static_cast<std::int16_t>(i % fingerCount);
        const bool first = i < fingerCount;
        const bool last = i >= recordCount - fingerCount;
        record.phase = first ? InputEvent::TOUCH_BEGAN : last ? InputEvent::TOUCH_ENDED : InputEvent::TOUCH_MOVED;
        record.x = static_cast<float>(i);
        record.y = static_cast<float>(i % 7);
        record.seconds = 1700000000;
        record.microseconds = 1000 + i * 100;
    }
    return records;
}

void readingLoop(benchmark::State& state)
{
    const std::vector<InputEvent> records = frameOfRecords();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const InputEvent& record : records)
            sum += record.x + static_cast<float>(record.phase);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

void defaultRecognisers(benchmark::State& state)
{
    CorvaneApplication::gestureListeners().clear();
    installDefaultGestures();
    const std::vector<InputEvent> records = frameOfRecords();
    for (auto _ : state) {
        CorvaneApplication::feedGestures(records.data(), recordCount);
        for (const auto& listener : CorvaneApplication::gestureListeners()) {
            if (listener->recognised)
                listener->resetSteps();
        }
        benchmark::DoNotOptimize(PinchValues::instance().pinchDistance);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
    CorvaneApplication::gestureListeners().clear();
}

BENCHMARK(readingLoop);
BENCHMARK(defaultRecognisers);

} // namespace
