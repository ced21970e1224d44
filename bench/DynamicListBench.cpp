// A momentum frame over a dynamic list of 10,000 entries whose rows are recycled as it coasts,
// against Dear ImGui's clipped list (ImGuiListClipper) of the same rows scrolled by the same
// distance per frame, without drawing, in the same run.
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/display/Layer2D.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/ui/DynamicList.h"
#include "engine/ui/DynamicListRow.h"
#include "engine/ui/ScrollPane.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#if KM_BENCH_IMGUI
#include "ImGuiHeadless.h"
#endif

namespace {

constexpr int entryCount = 10000;
constexpr float rowWidth = 200.0f;
constexpr float rowHeight = 20.0f;
constexpr float viewHeight = 400.0f;
// The coasting speed each frame starts from, units per frame: not a whole number of rows, so
// rows keep changing hands.
constexpr float coastSpeed = 7.0f;
// Where the coast starts over again, well before the end of the content.
constexpr float restartScroll = rowHeight * static_cast<float>(entryCount) - 2.0f * viewHeight;

std::string rowLabel(int i)
{
    return "Unit " + std::to_string(i);
}

// Target: within 2x of BM_ImGuiClippedList. Each frame the pane coasts by its velocity, the list
// sees the content moved, hides its rows, hands the rows of entries that left the view to the
// ones that came in (refilling their labels) and places them in their cells.
void BM_DynamicListMomentumFrame(benchmark::State& state)
{
    screenMetrics().stageWidth = rowWidth;
    screenMetrics().stageHeight = viewHeight * 2.0f;
    corvane::uiBounds().publishInsetRect();
    auto layer = std::make_unique<Layer2D>();
    const DisplayObject* top = layer.get();
    scrollPaneHooks().isApplicationLayer = [top](const DisplayObject* node) { return node == top; };
    std::vector<std::unique_ptr<Object>> owned;
    std::vector<Object*> entries;
    for (int i = 0; i < entryCount; ++i) {
        owned.push_back(std::make_unique<Object>());
        owned.back()->addStringProperty("name", rowLabel(i));
        entries.push_back(owned.back().get());
    }
    auto model = std::make_unique<DynamicListRow>();
    model->setSize(rowWidth, rowHeight);
    auto* list = new DynamicList(std::move(model), false, rowWidth, viewHeight);
    layer->addChild(list);
    list->setEntries(entries);
    for (auto _ : state) {
        if (list->getScrollY() > restartScroll)
            list->scrollTo(-1, 0.0f, 0.0f, 0.0f, 0.0f);
        list->velocityY = coastSpeed;
        GlobalEvents::dispatch(GlobalEvent::updateEvent);
    }
    state.counters["rows"] = static_cast<double>(list->getRowCount());
    layer.reset();
    Object::runPendingDeletions();
    resetScrollPaneHooksForTests();
}
BENCHMARK(BM_DynamicListMomentumFrame);

#if KM_BENCH_IMGUI
// The baseline: one ImGui frame per step, the window scrolled by the same distance, the clipper
// submitting only the selectable rows in view, ended without rendering.
void BM_ImGuiClippedList(benchmark::State& state)
{
    ImGuiHeadless context(rowWidth, viewHeight * 2.0f);
    ImGuiIO& io = context.io();
    std::vector<std::string> labels;
    for (int i = 0; i < entryCount; ++i)
        labels.push_back(rowLabel(i));
    float scroll = 0.0f;
    int submitted = 0;
    for (auto _ : state) {
        io.DeltaTime = 1.0f / 30.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(rowWidth, viewHeight));
        ImGui::Begin("list", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        // Taken up by the window's next Begin, one frame on.
        ImGui::SetScrollY(scroll);
        ImGuiListClipper clipper;
        clipper.Begin(entryCount, rowHeight);
        while (clipper.Step())
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                ImGui::Selectable(labels[static_cast<std::size_t>(i)].c_str(), false, 0, ImVec2(rowWidth, rowHeight));
                ++submitted;
            }
        ImGui::End();
        ImGui::EndFrame();
        scroll += coastSpeed;
        if (scroll > restartScroll)
            scroll = 0.0f;
    }
    benchmark::DoNotOptimize(submitted);
}
BENCHMARK(BM_ImGuiClippedList);
#endif

} // namespace
