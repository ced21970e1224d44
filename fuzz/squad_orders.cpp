// Fuzz target: lockstep order records from peers (read as tests/game/multiplayer/
// SquadOrderRecords.h reads them) through the action controller into the squad and unit order
// handlers of a seeded battle, a few turns after each. Nothing crashes, every character's
// position, hit points and destination stay finite, and two battles fed alike hash alike
// after every record.
#include "tests/game/multiplayer/SquadOrderRecords.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t count = squadorders::recordCount(size);
    if (count == 0) {
        return 0;
    }
    const squadorders::Outcome first = squadorders::run(data, count);
    check(first.finite);
    const squadorders::Outcome second = squadorders::run(data, count);
    check(second.finite);
    check(first.hashes == second.hashes);
    return 0;
}
