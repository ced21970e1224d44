// The button list's touch-down notice over 1,000 buttons against a plain vector walk over the
// same buttons with one virtual call each, and a pointer drag across a row of 200 buttons
// against Dear ImGui handling the same buttons and pointer path without drawing, in the same
// run.
#include "engine/core/InputEvent.h"
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"

#include <benchmark/benchmark.h>

#include <vector>

#if KM_BENCH_IMGUI
#include "ImGuiHeadless.h"
#endif

namespace {

constexpr int listSize = 1000;
constexpr int rowSize = 200;
constexpr float buttonWidth = 20.0f;
constexpr float buttonHeight = 20.0f;
// The pointer moves half a button per step along the row.
constexpr float pointerStep = buttonWidth / 2.0f;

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

// Target: within 2x of BM_ImGuiPointerDrag. Each pointer step offers one hover record to the
// 200 buttons of the row (touch regions, no picking); the one under the pointer is pressed
// and the one it left released.
void BM_PointerDragAcrossButtons(benchmark::State& state)
{
    Sprite parent;
    std::vector<Button*> row;
    for (int i = 0; i < rowSize; ++i) {
        auto* button = new Button();
        button->hitTestsBounds = false;
        button->setTouchRegion(0.0f, buttonWidth * static_cast<float>(i), 0.0f, buttonWidth, buttonHeight);
        button->releaseDuration = 0.0f;
        parent.addChild(button);
        row.push_back(button);
    }
    InputEvent record;
    record.kind = InputEvent::MOUSE;
    record.phase = InputEvent::POINTER_HOVER;
    record.y = buttonHeight / 2.0f;
    const float end = buttonWidth * static_cast<float>(rowSize);
    for (auto _ : state) {
        for (float px = 0.0f; px < end; px += pointerStep) {
            record.x = px;
            for (Button* button : row)
                button->handleTouch(&record);
        }
    }
    parent.destroyAllChildren();
    Object::runPendingDeletions();
}
BENCHMARK(BM_PointerDragAcrossButtons);

#if KM_BENCH_IMGUI
// The baseline: one ImGui frame per pointer step with the same 200 buttons in one row, ended
// without rendering.
void BM_ImGuiPointerDrag(benchmark::State& state)
{
    ImGuiHeadless context(buttonWidth * static_cast<float>(rowSize) + 100.0f, 200.0f);
    ImGuiIO& io = context.io();
    const float end = buttonWidth * static_cast<float>(rowSize);
    int hovered = 0;
    for (auto _ : state) {
        for (float px = 0.0f; px < end; px += pointerStep) {
            io.DeltaTime = 1.0f / 30.0f;
            io.MousePos = ImVec2(px, buttonHeight / 2.0f);
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::Begin("row", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
            for (int i = 0; i < rowSize; ++i) {
                ImGui::PushID(i);
                if (i > 0)
                    ImGui::SameLine();
                ImGui::InvisibleButton("b", ImVec2(buttonWidth, buttonHeight));
                hovered += ImGui::IsItemHovered() ? 1 : 0;
                ImGui::PopID();
            }
            ImGui::End();
            ImGui::EndFrame();
        }
    }
    benchmark::DoNotOptimize(hovered);
}
BENCHMARK(BM_ImGuiPointerDrag);
#endif

} // namespace
