// Building the game's options window (the menus' variant: its controls, sound, music-player
// and data rows) against adding rows of the same kinds - a caption and a toggle, slider or
// button each - to a plain List hosted by a plain Window, in the same run.
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Window.h"
#include "game/menus/OptionsWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The rows of the menus' variant without a graphics driver: headers, toggles, sliders and
// buttons.
constexpr int headerRows = 8;
constexpr int toggleRows = 7;
constexpr int sliderRows = 2;
constexpr int buttonRows = 2;
constexpr float listWidth = 300.0f;
constexpr float listHeight = 220.0f;
constexpr float rowHeight = 40.0f;
constexpr int captionSize = 10;

Sprite* captionRow(const char* caption)
{
    auto row = std::make_unique<Sprite>();
    row->setWidth(listWidth);
    row->setHeight(rowHeight);
    auto field = std::make_unique<TextField>(FontSlots::instance().getFontSlotName(0), captionSize);
    field->setText(caption);
    row->addChild(field.release());
    return row.release();
}

// Target: within 1.3x of BM_PlainListRows (the window adds only its bindings of the rows to
// the settings and its read of the settings).
void BM_BuildOptionsWindow(benchmark::State& state)
{
    for (auto _ : state) {
        OptionsWindow* window = std::make_unique<OptionsWindow>(false, false).release();
        benchmark::DoNotOptimize(window);
        window->destroy(true);
        Object::runPendingDeletions();
    }
}
BENCHMARK(BM_BuildOptionsWindow);

// The baseline: a plain window and list with rows of the same kinds.
void BM_PlainListRows(benchmark::State& state)
{
    for (auto _ : state) {
        Window* window = std::make_unique<Window>().release();
        auto list = std::make_unique<List>(1, listWidth, listHeight);
        for (int i = 0; i < headerRows; ++i)
            list->addItem(captionRow("Header"), true);
        for (int i = 0; i < toggleRows; ++i) {
            Sprite* row = captionRow("Toggle");
            auto toggle = std::make_unique<LabelToggle>();
            toggle->setOffLabelText("Off");
            toggle->setOnLabelText("On");
            row->addChild(toggle.release());
            list->addItem(row, true);
        }
        for (int i = 0; i < sliderRows; ++i) {
            Sprite* row = captionRow("Slider");
            row->addChild(std::make_unique<Slider>(0.0, 1.0, 0.5).release());
            list->addItem(row, true);
        }
        for (int i = 0; i < buttonRows; ++i) {
            Sprite* row = captionRow("Button");
            auto button = std::make_unique<LabelButton>();
            button->setLabelText("Go");
            row->addChild(button.release());
            list->addItem(row, true);
        }
        window->addChild(list.release());
        benchmark::DoNotOptimize(window);
        window->destroy(true);
        Object::runPendingDeletions();
    }
}
BENCHMARK(BM_PlainListRows);

} // namespace
