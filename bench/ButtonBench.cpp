// The button list's touch-down notice over 1,000 buttons against a plain vector walk over the
// same buttons with one virtual call each, in the same run.
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int listSize = 1000;

// Target: within 2x of BM_PlainVirtualWalk (the notice walks a weakly held snapshot so that
// buttons dying meanwhile are skipped).
void BM_NotifyButtonsTouchBegan(benchmark::State& state)
{
    Sprite parent;
    for (int i = 0; i < listSize; ++i)
        parent.addChild(new Button());
    int finger = 0;
    for (auto _ : state) {
        notifyButtonsTouchBegan(finger);
        finger = (finger + 1) % 10;
    }
    parent.destroyAllChildren();
    Object::runPendingDeletions();
}
BENCHMARK(BM_NotifyButtonsTouchBegan);

// The baseline: the same 1,000 buttons in a plain vector, one virtual call each.
void BM_PlainVirtualWalk(benchmark::State& state)
{
    Sprite parent;
    std::vector<Button*> buttons;
    for (int i = 0; i < listSize; ++i)
        buttons.push_back(static_cast<Button*>(parent.addChild(new Button())));
    int finger = 0;
    for (auto _ : state) {
        for (Button* button : buttons)
            button->releaseOnTouchBegan(finger);
        benchmark::ClobberMemory();
        finger = (finger + 1) % 10;
    }
    parent.destroyAllChildren();
    Object::runPendingDeletions();
}
BENCHMARK(BM_PlainVirtualWalk);

} // namespace
