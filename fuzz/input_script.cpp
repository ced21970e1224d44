// Input scripts of arbitrary bytes through the reader and, when one is read, played for a
// few frames into a target that does nothing: neither may read past what it has, and every
// fault must come back as a line and a reason.
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptRunner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class IdleTarget : public InputScriptTarget {
public:
    void touch(int, TouchPhase, float, float) override { }
    void pointerMotion(PointerMotion, float, float) override { }
    void pointerButton(int, bool, float, float) override { }
    void key(int, bool) override { }
    void lifecycle(Lifecycle) override { }
    // Every other request is refused, so that the retries run too.
    bool requestScreen(std::int16_t) override { return (++requests & 1) == 0; }

    int requests = 0;
};

// Frames played of a script that was read.
constexpr std::int64_t playedFrames = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScriptError error;
    const std::optional<InputScript> script = InputScript::parse(text, InputScriptCommands::instance(), error);
    if (!script) {
        if (error.reason.empty() || error.line < 0)
            std::abort();
        return 0;
    }
    IdleTarget target;
    InputScriptRunner::setTurnSource([] { return std::optional<std::int32_t>(3); });
    InputScriptRunner runner(*script, target);
    for (std::int64_t frame = 1; frame <= playedFrames; ++frame)
        runner.runFrame(frame);
    return 0;
}
