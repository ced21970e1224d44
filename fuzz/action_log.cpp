// Action logs of arbitrary bytes: the reader may neither read past what it has nor allocate
// for counts the bytes cannot hold; a log it accepts, written out, reads back to the same
// bytes (the records' reserved bytes are written as zero, so the first write may differ).
#include "game/multiplayer/ActionLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto log = ActionLog::decode(bytes, error);
    if (log) {
        const auto written = log->encode();
        const auto again = ActionLog::decode(written, error);
        if (!again || again->encode() != written) {
            std::abort();
        }
    }
    return 0;
}
