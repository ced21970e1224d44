// Feeds arbitrary bytes (read as JSON and as XML) to an effect in both of its forms - the
// document form and, with the type "effect", the placement form (inside a parent with a named
// child, for the alignment keys) - then plays it at a point and along a segment, pre-warms
// its emitters and runs 30 frames without a GPU.
#include "engine/core/Easing.h"
#include "engine/core/Object.h"
#include "engine/display/DisplayObject.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/resources/Data.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

void run(Data& node, bool placement)
{
    if (placement)
        node.child("type").setText("effect");
    DisplayObject parent;
    auto* anchor = new DisplayObject();
    anchor->tag = "anchor";
    parent.addChild(anchor);
    auto effect = std::make_unique<Effect>(0.5f, 1.0f);
    effect->removeWhenFinished = false;
    parent.addChild(effect.get());
    effect->applyData(&node);
    effect->play(0.0f);
    effect->playObject("", 1.0f, 2.0f, 3.0f, 0.5f);
    effect->playObjectBetween("", { 0.0f, 0.0f, 0.0f }, { 50.0f, 5.0f, 0.0f }, 7.0f, 0.0f);
    effect->simulateEmitterFrames(3);
    for (int frame = 0; frame < 30; ++frame) {
        effect->updateSystem();
        for (Effect* child : effect->liveObjects())
            child->updateSystem();
        Effect::followAll();
    }
    effect->stop();
    effect->updateSystem();
    parent.removeChild(effect.get());
    effect.reset();
    parent.destroyAllChildren();
    Object::runPendingDeletions();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fillEasingLookupTables();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool placement : { false, true }) {
        Data json = Data::fromJson(text);
        run(json, placement);
        Data xml;
        xml.parseXml(text);
        run(xml, placement);
    }
    ParticleEmitter::clearDefinitionCache();
    return 0;
}
