/*
 * Keeps the controller objects in one table built on first use; callers get non-owning pointers,
 * valid only until the table is destroyed.
 */
#include "engine/graphics/ShaderStateController.h"

#include "engine/graphics/ShaderTypeDeferredLighting.h"
#include "engine/graphics/ShaderTypeFlat.h"
#include "engine/graphics/ShaderTypeMega.h"

#include <array>
#include <memory>

namespace {

struct ControllerTable {
    std::array<ShaderStateController*, shaderControllerCount> entries {};
    std::unique_ptr<ShaderTypeMega> mega;
    std::unique_ptr<ShaderTypeDeferredLighting> deferred;
    std::unique_ptr<ShaderTypeFlat> flat;
};

ControllerTable& table()
{
    static ControllerTable instance;
    return instance;
}

} // namespace

ShaderStateController* shaderStateController(int index)
{
    // The range test must precede the cast, which would turn -1 into a huge index.
    return index >= 0 && index < shaderControllerCount ? table().entries[static_cast<std::size_t>(index)] : nullptr;
}

void createShaderStateControllers()
{
    ControllerTable& t = table();
    // A set `mega` marks the table as built; destroying resets it, so creation can run again.
    if (t.mega != nullptr)
        return;
    t.mega = std::make_unique<ShaderTypeMega>();
    t.deferred = std::make_unique<ShaderTypeDeferredLighting>();
    t.flat = std::make_unique<ShaderTypeFlat>();
    // Fill first, then overwrite: index 3 keeps mega, while 5 becomes flat.
    t.entries.fill(t.mega.get());
    t.entries[ShaderTypeDeferredLighting::controllerType] = t.deferred.get();
    t.entries[ShaderTypeFlat::controllerType] = t.flat.get();
}

void destroyShaderStateControllers()
{
    ControllerTable& t = table();
    t.entries.fill(nullptr);
    t.mega.reset();
    t.deferred.reset();
    t.flat.reset();
}
