// Fuzzes the shader preprocessor and its "#if" evaluator: the input is split at NUL bytes
// into parts, as the assembly hands them over; every walk must end.
#include "engine/core/Assert.h"
#include "engine/graphics/ShaderPreprocessor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        parts.push_back(input.substr(start, end - start));
        start = end + 1;
    }

    ShaderPreprocessor pre;
    pre.setWarningSink([](const std::string&) {});
    pre.reset(parts);
    // Each token consumes input or ends a part, so the walk is bounded by the input size.
    std::size_t guard = 0;
    while (pre.nextToken() != ShaderToken::end) {
        ++guard;
        KM_ASSERT(guard <= 4 * size + 16, "fuzz_shader_preprocessor - the token walk does not end");
    }

    // The evaluator alone, on the first line, with the macros the walk left.
    ShaderStream line(input.substr(0, input.find('\n')));
    bool ok = false;
    (void)evaluateShaderCondition(line, pre.macros(), &ok);
    return 0;
}
