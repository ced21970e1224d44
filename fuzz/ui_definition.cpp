// Feeds arbitrary bytes (read as XML and as JSON) to the UI definition builder: children typed
// as templates and variables are registered the way a layout registers them, then the document
// is built into a new component and into a given one, without a GPU.
#include "DataTreeFuzzSupport.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UIDefinition.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Longer inputs only repeat what shorter ones reach; the cap bounds time and memory.
constexpr std::size_t maxInputBytes = 1 << 16;

void run(Data& document)
{
    for (auto& [name, child] : document.children) {
        const std::string* type = child.findChildText("type");
        if (type != nullptr && type->starts_with("uitemplate_"))
            registerUiTemplate(child);
        else if (type != nullptr && *type == "globaluivariables")
            setGlobalUiVariables(child);
    }
    {
        UIComponent parent;
        buildComponentTree(document, &parent, nullptr);
    }
    {
        UIComponent given;
        buildComponentTree(document, nullptr, &given);
    }
    Object::runPendingDeletions();
    resetUIDefinitionForTests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return DataTreeFuzz::runInputForVersions(data, size, maxInputBytes, { 1, 2 }, DataTreeFuzz::Order::xmlFirst, run);
}
