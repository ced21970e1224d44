// Fuzz target: path requests (start column, target cell, wanted face, flags, movement mode,
// cap, random costs) over a terrain built from fuzzed column heights. Every search stays
// within its cap and the record pool, every route's points are finite, and walking a route
// to its end finishes it.
#include "engine/core/RandomGenerator.h"
#include "fuzz/FuzzTerrainSupport.h"
#include "game/world/BlockFace.h"
#include "game/world/TerrainPath.h"
#include "game/world/WorldReset.h"

#include <cmath>

namespace {

// Builds one terrain from the start of the input and reads the rest as 10-byte path requests. Two
// paths take turns as byte 0 says and keep their state between requests, so a search can meet the
// other path's claim as well as its own earlier route. Each search is checked for its cost, its
// points and its claimed cell; if it found a route, the route is then walked to the end.
constexpr std::int32_t maxSide = 14;
constexpr std::int32_t maxHeight = 6;
constexpr std::size_t requestBytes = 10;
constexpr std::int32_t capScale = 16;

bool finite(const std::array<float, 3>& p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzterrain;
    resetWorldState();
    {
        std::size_t used = 0;
        std::unique_ptr<Terrain> terrain = buildTerrain(data, size, maxSide, maxHeight, used);
        // Built before the first search, since paths may claim cells.
        buildPathReservationGrid(terrain.get());
        TerrainPath first;
        TerrainPath second;
        Walker walker;
        for (std::size_t at = used; at + requestBytes <= size; at += requestBytes) {
            const std::uint8_t* r = data + at;
            TerrainPath& path = (r[0] & 1) != 0 ? second : first;
            // The start: the top of a column (or a cell above it, whose faces may be covered).
            const std::int32_t sx = r[1] % terrain->gridWidth();
            const std::int32_t sz = r[2] % terrain->gridDepth();
            const Block* surface = terrain->findSurfaceBlock(sx, terrain->gridHeight() - 1, sz);
            walker.cell = { static_cast<float>(sx), static_cast<float>(surface != nullptr ? surface->gridY : 0),
                static_cast<float>(sz) };
            // The shift keeps the sign, giving -8 to 7; byte 0x90 gives -7. The same byte also
            // supplies the path choice, a flag and the team.
            walker.face = static_cast<std::int8_t>(r[0]) >> 4;
            // One cell above the surface block, or row 0 if the column has none.
            walker.position = terrain->cellCentre(sx, surface != nullptr ? surface->gridY + 1 : 0, sz);
            walker.mode = static_cast<std::int8_t>(r[3]) % 5;
            walker.ignores = (r[0] & 2) != 0;
            walker.team = r[0] >> 6;
            // Targets a little past the grid on every side, as a peer's order may name.
            const std::int32_t tx = static_cast<std::int32_t>(r[4] % (terrain->gridWidth() + 4)) - 2;
            const std::int32_t ty = static_cast<std::int32_t>(r[5] % (terrain->gridHeight() + 4)) - 2;
            const std::int32_t tz = static_cast<std::int32_t>(r[6] % (terrain->gridDepth() + 4)) - 2;
            const std::int32_t wanted = static_cast<std::int8_t>(r[7]) % 7;
            // Runs from 0 to 4080 in steps of 16; 0 is a valid cap.
            path.iterationCap = r[8] * capScale;
            path.randomiseCosts = (r[9] & 1) != 0 ? 1 : 0;
            path.claimsCells = (r[9] & 2) != 0 ? 1 : 0;
            path.partialAllowed = (r[9] & 4) != 0 ? 1 : 0;
            path.approachNotFromAbove = (r[9] & 8) != 0 ? 1 : 0;
            path.smooth = (r[9] & 16) != 0 ? 1 : 0;
            // The top three bits give 0 to 2, and the highest is used again as the last argument
            // of findPath.
            path.swimDipInterval = (r[9] >> 5) % 3;
            path.findPath(&walker, tx, ty, tz, wanted, r[9] >> 7);
            // One expansion over the cap is allowed, so a cap of 0 still permits one.
            check(path.getLastExpansions() <= path.iterationCap + 1);
            check(path.getLastExpansions() <= static_cast<std::int32_t>(pathNodePoolSize));
            check(!(path.isFailed() && path.getPointCount() > 0));
            check(path.getPointCount() <= static_cast<std::int32_t>(pathNodePoolSize) + 1);
            for (const TerrainPath::Point& point : path.getPoints()) {
                check(finite(point.position) && std::isfinite(point.cumulative));
                check(terrain->isCellInside(static_cast<std::int32_t>(point.cell[0]),
                    static_cast<std::int32_t>(point.cell[1]), static_cast<std::int32_t>(point.cell[2])));
            }
            const std::array<float, 3> claim = path.getClaimedCell();
            // A negative first coordinate means that no cell is claimed.
            if (claim[0] >= 0.0f) {
                // The path passes itself, so the question is whether the cell is blocked for its
                // own holder.
                check(!isPathCellBlocked(static_cast<std::int32_t>(claim[0]), static_cast<std::int32_t>(claim[1]),
                    static_cast<std::int32_t>(claim[2]), &path));
            }
            if (path.getPointCount() > 0) {
                path.endAtNextPoint(wanted);
                // Four steps of 0.3 can cover the whole length, so the loop also stops once the
                // path is finished.
                for (int step = 0; step < 4 && !path.isFinished(); ++step) {
                    path.advance(path.getTotalLength() * 0.3f);
                    check(finite(path.getCurrentPosition()));
                    check(std::isfinite(path.getFraction()));
                }
                // Longer than the whole route, so it must finish from any point, even on a route
                // of length 0.
                path.advance(path.getTotalLength() + 1.0f);
                check(path.isFinished());
            }
        }
    }
    resetWorldState();
    return 0;
}
