// Feeds arbitrary bytes as a layout's saved edit text from the save store: a manager reads it
// (revertEdits), entries added afterwards read their own positions (loadEditedPositions), the
// layout is placed, edited in the editor and saved again, without a GPU.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Easing.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectPersistence.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/ui/LayoutManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Inclusive limit: an input of 65536 bytes runs, while one of 65537 is skipped whole rather than
// cut.
constexpr std::size_t maxInputBytes = 64 * 1024;
constexpr std::int32_t deviceModel = 10;

// The one string behind both store callbacks. It outlives a run, so each input must overwrite it
// before the layout reads it.
std::string& storedText()
{
    static std::string text;
    return text;
}

void run()
{
    auto container = std::make_unique<Sprite>();
    container->setWidth(480.0f);
    container->setHeight(320.0f);
    {
        // The manager holds a raw pointer to the container, so this inner scope ends its life
        // before the container is reset.
        LayoutManager manager("hud", container.get(), false);
        const char* names[] = { "stick", "fire", "label" };
        for (int i = 0; i < 3; ++i) {
            auto* sprite = new Sprite();
            sprite->setName(names[i]);
            sprite->setWidth(40.0f);
            sprite->setHeight(40.0f);
            container->addChild(sprite);
            // The third argument steps through 0, 3 and 6, so each entry gets a different value.
            manager.addComponent(sprite, names[i], i * 3, false, 10.0f, 10.0f, 0.0f);
            if (LayoutEntry* entry = manager.getEntry(names[i]); entry != nullptr)
                manager.loadEditedPositions(*entry);
        }
        manager.relayout();
        manager.setEditBoundsForAll(0.0f, 0.0f, 480.0f, 320.0f);
        manager.setState(LayoutManager::editStateEditor);
        GlobalEvents::dispatch(GlobalEvent::layersUpdated);
        manager.commitEdits();
        // Reverting after the commit reads the store again, so whatever the commit saved is parsed
        // too, not just the input bytes.
        manager.revertEdits();
        manager.setState(LayoutManager::editStateNormal);
        manager.destroyAllComponents();
    }
    container.reset();
    // Runs after the container is gone, so that deletions queued during teardown do not carry over
    // into the next input in this process.
    Object::runPendingDeletions();
    AnimatorObject::resetForTests();
    DelayObject::resetForTests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    fillEasingLookupTables();
    storedText().assign(reinterpret_cast<const char*>(data), size);
    // Both callbacks ignore the key, so every key shares one text. Reads return a copy, which a
    // later save cannot change.
    setObjectStoreAccess({ [](const std::string&) { return storedText(); },
        [](const std::string&, const std::string& value) { storedText() = value; } });
    layer2DHooks().deviceModel = [] { return deviceModel; };
    run();
    return 0;
}
