// Feeds arbitrary bytes as a particle emitter definition (read as JSON and as XML) to a
// particle emitter, then starts it and runs 60 frames without a GPU.
#include "engine/core/Easing.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/resources/Data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void run(Data& node)
{
    ParticleEmitter emitter;
    emitter.applyData(&node);
    emitter.play();
    for (int frame = 0; frame < 60; ++frame)
        emitter.updateSystem();
    emitter.stop();
    emitter.updateSystem();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fillEasingLookupTables();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Data json = Data::fromJson(text);
    run(json);
    Data xml;
    xml.parseXml(text);
    run(xml);
    ParticleEmitter::clearDefinitionCache();
    return 0;
}
