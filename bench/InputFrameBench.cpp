// A frame's key-table swap with a game pad's poll and flush of a full queue, against plain
// copies of the 103 key entries and the 128 records. The records are queued as the poll
// queues them, in one record batch (one hold of the lock, one time stamp). Target: within 2x
// of the plain copies (measured about 16x, from 130x: each queued record is still one virtual
// call that relocks the pad's lock and updates the held set; the target is not met).

#include "engine/core/IGamePad.h"
#include "engine/core/InputEvent.h"
#include "engine/core/KeyTable.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

void plainCopies(benchmark::State& state)
{
    std::array<KeyState, KeyTable::KEY_COUNT> keysFrom {};
    std::array<KeyState, KeyTable::KEY_COUNT> keysTo {};
    std::array<InputEvent, IGamePad::QUEUE_SIZE> recordsFrom {};
    std::array<InputEvent, IGamePad::QUEUE_SIZE> recordsTo {};
    for (auto _ : state) {
        keysTo = keysFrom;
        recordsTo = recordsFrom;
        benchmark::DoNotOptimize(keysTo.data());
        benchmark::DoNotOptimize(recordsTo.data());
        benchmark::ClobberMemory();
    }
}

void swapPollAndFlush(benchmark::State& state)
{
    KeyTable::resetForTests();
    KeyTable::setKeyboardAttached(true);
    IGamePad::resetForTests();
    std::array<InputEvent, IGamePad::QUEUE_SIZE> sink {};
    IGamePad::setRecordSink([&sink](const InputEvent* records, int count) {
        for (int i = 0; i < count; ++i)
            sink[static_cast<std::size_t>(i)] = records[i];
        return count;
    });
    IGamePad* pad = IGamePad::instance();
    for (auto _ : state) {
        KeyTable::writeKey(KeyTable::A, true);
        KeyTable::swap();
        {
            // As the poll queues its records: one batch, one time stamp.
            const IGamePad::RecordBatch batch(*pad);
            for (int i = 0; i < IGamePad::QUEUE_SIZE; ++i)
                pad->queueControl(i % IGamePad::CONTROL_COUNT, InputEvent::GAMEPAD_HELD, 0.5f, 0.5f);
        }
        pad->flush();
        KeyTable::writeKey(KeyTable::A, false);
        benchmark::DoNotOptimize(sink.data());
        benchmark::ClobberMemory();
    }
    IGamePad::resetForTests();
    KeyTable::resetForTests();
}

BENCHMARK(plainCopies);
BENCHMARK(swapPollAndFlush);

} // namespace
