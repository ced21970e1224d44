// Feeds arbitrary bytes (read as JSON and as XML) to an effect in both of its forms - the
// document form and, with the type "effect", the placement form - then plays it and runs 30
// frames without a GPU.
#include "engine/core/Easing.h"
#include "engine/core/Object.h"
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
    auto effect = std::make_unique<Effect>(0.5f, 1.0f);
    effect->removeWhenFinished = false;
    effect->applyData(&node);
    effect->play(0.0f);
    for (int frame = 0; frame < 30; ++frame) {
        effect->updateSystem();
        for (Effect* child : effect->liveObjects())
            child->updateSystem();
        Effect::followAll();
    }
    effect->stop();
    effect->updateSystem();
    effect.reset();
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
