// Feeds arbitrary bytes (read as JSON and as XML) to a dynamic list as its UI definition node,
// then gives it entries, scrolls it for a few frames, selects and inserts, without a GPU.
#include "DataTreeFuzzSupport.h"
#include "engine/core/Easing.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"
#include "engine/ui/DynamicList.h"
#include "engine/ui/DynamicListRow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Bounds the work one input can ask for.
constexpr std::size_t maxInputBytes = 64 * 1024;
constexpr int entryCount = 40;
constexpr int frames = 3;

void run(Data& node)
{
    {
        std::vector<std::unique_ptr<Object>> owned;
        std::vector<Object*> entries;
        for (int i = 0; i < entryCount; ++i) {
            owned.push_back(std::make_unique<Object>());
            entries.push_back(owned.back().get());
        }
        auto model = std::make_unique<DynamicListRow>();
        model->setSize(50.0f, 20.0f);
        auto list = std::make_unique<DynamicList>(std::move(model), false, 200.0f, 200.0f);
        list->applyData(&node);
        list->selectionLimit = 2;
        list->setEntries(entries);
        list->velocityY = 30.0f;
        for (int frame = 0; frame < frames; ++frame)
            GlobalEvents::dispatch(GlobalEvent::updateEvent);
        list->selectIndexClamped(3);
        list->selectIndexClamped(entryCount * 2);
        list->markEntrySelected(entries[1]);
        list->insertEntry(entries[5], 2, true);
        list->scrollToEntryAt(entryCount - 1, 6, 0.0f);
        list->removeEntry(entries[0], true);
        list->clearEntries();
    }
    DataTreeFuzz::clearUiState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text;
    if (!DataTreeFuzz::boundedText(data, size, maxInputBytes, text))
        return 0;
    fillEasingLookupTables();
    DataTreeFuzz::runOnBothReadings(text, DataTreeFuzz::Order::jsonFirst, run);
    return 0;
}
