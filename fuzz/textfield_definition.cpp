// Text field definitions from outside: the bytes are read as an XML and as a JSON document,
// and every child node is given to a text field made by the UI factory (in a packaged font,
// under a parent with a sibling for "ref"), which reads its keys, lays out and fits.
// Nothing may crash or read outside its input.
#include "DataTreeFuzzSupport.h"
#include "engine/core/Object.h"
#include "engine/core/StringUtils.h"
#include "engine/display/DisplayObject.h"
#include "engine/resources/Data.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextField.h"
#include "engine/ui/TextFieldDefinition.h"
#include "engine/ui/UIDefinition.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Longer inputs only repeat what shorter ones reach; the cap bounds time and memory.
constexpr std::size_t maxInputBytes = 1 << 14;

std::vector<std::uint8_t> readFont(const std::string&)
{
    std::ifstream in("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void run(Data& document)
{
    DisplayObject parent;
    auto* sibling = new DisplayObject();
    sibling->setName("anchor");
    parent.addChild(sibling);
    for (auto& [name, child] : document.children) {
        DisplayObject* made = createComponentByType("textfield");
        if (made == nullptr)
            continue;
        made->setName(name);
        parent.addChild(made);
        made->applyData(&child);
        static_cast<TextField*>(made)->ensureLayout();
    }
    Object::runPendingDeletions();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        FontLibrary::instance().fileReader = readFont;
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        setAvailableLanguageCountQuery([] { return 12; });
        installTextFieldDefinitionHook();
        return true;
    }();
    (void)ready;
    return DataTreeFuzz::runInput(data, size, maxInputBytes, DataTreeFuzz::Order::xmlFirst, run);
}
