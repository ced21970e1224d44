// Face visibility, covered flags, walk links and corner shading around one cell.
#include "game/world/Block.h"
#include "game/world/Terrain.h"

#include <array>

namespace {

// An axis direction on the grid.
struct Direction {
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t dz;
};

constexpr Direction up { 0, 1, 0 };
constexpr Direction down { 0, -1, 0 };
constexpr Direction minusX { -1, 0, 0 };
constexpr Direction plusX { 1, 0, 0 };
constexpr Direction minusZ { 0, 0, -1 };
constexpr Direction plusZ { 0, 0, 1 };

// The face whose normal points along a direction.
std::int32_t faceToward(const Direction& d)
{
    if (d.dy > 0) {
        return FaceIndex::top;
    }
    if (d.dy < 0) {
        return FaceIndex::bottom;
    }
    if (d.dx < 0) {
        return FaceIndex::minusX;
    }
    if (d.dx > 0) {
        return FaceIndex::plusX;
    }
    return d.dz < 0 ? FaceIndex::minusZ : FaceIndex::plusZ;
}

constexpr Direction opposite(const Direction& d)
{
    return { -d.dx, -d.dy, -d.dz };
}

// The normal of each face, by face index.
constexpr std::array<Direction, FaceIndex::count> normalOf { up, down, minusX, plusX, minusZ, plusZ };

// The neighbours in the order the touching faces are updated and linked.
constexpr std::array<Direction, 6> neighbourOrder { up, down, minusX, plusX, minusZ, plusZ };

// The edges of a face, in the order they are linked.
constexpr std::array<Direction, 4> flatFaceEdges { plusZ, minusZ, minusX, plusX };
constexpr std::array<Direction, 4> xFaceEdges { up, down, minusZ, plusZ };
constexpr std::array<Direction, 4> zFaceEdges { up, down, plusX, minusX };
// The bottom face of the block above an emptied cell.
constexpr std::array<Direction, 4> exposedBottomEdges { minusZ, plusZ, minusX, plusX };

const std::array<Direction, 4>& edgesOf(std::int32_t face)
{
    if (face == FaceIndex::top || face == FaceIndex::bottom) {
        return flatFaceEdges;
    }
    if (face == FaceIndex::minusX || face == FaceIndex::plusX) {
        return xFaceEdges;
    }
    return zFaceEdges;
}

// The twelve diagonal neighbours, as their two directions, in the order they are handled.
struct DiagonalPair {
    Direction first;
    Direction second;
};
constexpr std::array<DiagonalPair, 12> diagonalPairs { {
    { plusX, plusZ },
    { minusX, plusZ },
    { plusX, minusZ },
    { minusX, minusZ },
    { plusX, up },
    { minusX, up },
    { plusX, down },
    { minusX, down },
    { plusZ, up },
    { minusZ, up },
    { plusZ, down },
    { minusZ, down },
} };

// The two directions of each corner of each face, in corner order.
struct CornerDirections {
    Direction a;
    Direction b;
};
// Rows follow the face index, and entry k of a row decides cornerLight[k] in updateCornerShading,
// so reordering a row moves the shading to other corners.
constexpr std::array<std::array<CornerDirections, 4>, FaceIndex::count> cornerTable { {
    { { { minusX, minusZ }, { plusX, minusZ }, { plusX, plusZ }, { minusX, plusZ } } },
    { { { minusX, minusZ }, { plusX, minusZ }, { plusX, plusZ }, { minusX, plusZ } } },
    { { { down, plusZ }, { down, minusZ }, { up, minusZ }, { up, plusZ } } },
    { { { down, minusZ }, { down, plusZ }, { up, plusZ }, { up, minusZ } } },
    { { { down, plusX }, { up, plusX }, { up, minusX }, { down, minusX } } },
    { { { down, minusX }, { down, plusX }, { up, plusX }, { up, minusX } } },
} };

constexpr std::uint8_t litCorner = 255;
constexpr std::uint8_t darkCorner = 190;

bool showsFaces(const Block* block)
{
    // A block whose facesVisible is 0 hides nothing, like an empty cell, but it still counts for
    // covered flags, links and shading, which only test for null.
    return block != nullptr && block->facesVisible != 0;
}

// A face that may take walk links: the shared interior block stands in many cells at once and
// joins no walk graph.
BlockFace* linkableFace(Block* block, std::int32_t face)
{
    if (block == nullptr || block->shared != 0) {
        return nullptr;
    }
    return block->getFace(face);
}

} // namespace

Block* Terrain::blockToward(
    std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t dx, std::int32_t dy, std::int32_t dz) const
{
    return blockAt(x + dx, y + dy, z + dz);
}

// Gives the cell its own block of the same type if the shared one stands there. After a
// replacement the passed pointer no longer describes the cell, so callers go on with the returned
// one.
Block* Terrain::exposeSharedBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (block == nullptr || block->shared == 0) {
        return block;
    }
    return replaceCellWithType(block->typeCode, x, y, z);
}

bool Terrain::isOnOuterBorder(std::int32_t face, std::int32_t x, std::int32_t z) const
{
    switch (face) {
    case FaceIndex::minusX:
        return x == 0;
    case FaceIndex::plusX:
        return x == gridWidth() - 1;
    case FaceIndex::minusZ:
        return z == 0;
    case FaceIndex::plusZ:
        return z == gridDepth() - 1;
    default:
        return false;
    }
}

// Answers for the block's own side; step 3 of updateFacesAround works out the same for the
// neighbours' touching faces. The two must agree, or a face would depend on which cell was updated
// last.
bool Terrain::isOwnFaceHidden(
    const Block& block, std::int32_t face, std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const Direction n = normalOf[static_cast<std::size_t>(face)];
    const Block* neighbour = blockToward(x, y, z, n.dx, n.dy, n.dz);
    if (face == FaceIndex::bottom) {
        // Blocks stand on the floor of their cell, so the one below reaches this face only if it
        // fills its cell.
        return (y == 0 && !showBottomFaces) || (showsFaces(neighbour) && neighbour->height >= Block::cellSize);
    }
    if (face == FaceIndex::top) {
        // Here the block's own height decides: if it is lower than its cell, a gap stays open
        // above its top.
        return showsFaces(neighbour) && block.height >= Block::cellSize;
    }
    // Equal heights hide both touching sides. With heights 25 and 50, the lower block's side is
    // hidden and the higher one's is shown.
    return (!showOuterWalls && isOnOuterBorder(face, x, z))
        || (showsFaces(neighbour) && block.height <= neighbour->height);
}

// Links one face across its four edges. Covered faces take no links, so the covered flags must be
// set before this runs.
void Terrain::linkFaceEdges(
    Block* block, std::int32_t face, std::int32_t x, std::int32_t y, std::int32_t z, bool exposedBottom)
{
    BlockFace* own = linkableFace(block, face);
    if (own == nullptr || own->isCovered()) {
        return;
    }
    const Direction n = normalOf[static_cast<std::size_t>(face)];
    // For a bottom face, exposedBottom changes the order of linking, not the set of edges.
    const std::array<Direction, 4>& edges = exposedBottom ? exposedBottomEdges : edgesOf(face);
    for (const Direction& e : edges) {
        const std::int32_t edgeFace = faceToward(e);
        // 1: a wall rises beyond the edge; 2: the surface goes on flat; 3: it turns around the
        // block's own edge.
        if (Block* wall = blockAt(x + n.dx + e.dx, y + n.dy + e.dy, z + n.dz + e.dz)) {
            // For the top face of (3, 2, 3) and the edge plusX, the wall is the block at (4, 3,
            // 3), and its minusX face is linked.
            own->link(linkableFace(wall, faceToward(opposite(e))), true);
        } else if (Block* flat = blockAt(x + e.dx, y + e.dy, z + e.dz)) {
            // In the same example this is the block at (4, 2, 3), joined top to top. Heights are
            // not compared, so blocks of unequal height still count as flat.
            own->link(linkableFace(flat, face), true);
        } else {
            own->link(block->getFace(edgeFace), true);
        }
    }
}

// A diagonal block has two faces that meet at the edge it shares with this cell. They join around
// that edge while the cell is empty; a block in the cell fills the corner, and the link is cut.
void Terrain::updateDiagonalLinks(std::int32_t x, std::int32_t y, std::int32_t z, bool cellHoldsBlock)
{
    for (const DiagonalPair& pair : diagonalPairs) {
        const Direction& a = pair.first;
        const Direction& b = pair.second;
        // For cell (2, 2, 2) and the pair plusX, up, the diagonal is (3, 3, 2). Its minusX face
        // looks at (2, 3, 2) and its bottom at (3, 2, 2), so a block in either cell covers one of
        // the two faces.
        if (blockAt(x + a.dx, y + a.dy, z + a.dz) != nullptr || blockAt(x + b.dx, y + b.dy, z + b.dz) != nullptr) {
            continue;
        }
        Block* diagonal = blockAt(x + a.dx + b.dx, y + a.dy + b.dy, z + a.dz + b.dz);
        BlockFace* first = linkableFace(diagonal, faceToward(opposite(a)));
        BlockFace* second = linkableFace(diagonal, faceToward(opposite(b)));
        if (first == nullptr || second == nullptr) {
            continue;
        }
        if (cellHoldsBlock) {
            first->unlink(second, true);
        } else {
            first->link(second, true);
        }
    }
}

// Works for a filled or an empty cell. The order matters: linking skips covered faces, so steps 2
// and 3 set the flags of the block and its neighbours before step 4 reads them.
void Terrain::updateFacesAround(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (!isCellInside(x, y, z)) {
        return;
    }
    Block* block = blockAt(x, y, z);

    // 1. The block's own faces. The shared interior block becomes a block of its own before
    // any of its faces shows.
    if (block != nullptr && block->shared != 0) {
        bool anyShown = false;
        for (std::int32_t face = 0; face < FaceIndex::count && !anyShown; ++face) {
            anyShown = !isOwnFaceHidden(*block, face, x, y, z);
        }
        if (!anyShown) {
            // Still enclosed: it keeps standing in for the cell.
            return;
        }
        block = exposeSharedBlock(block, x, y, z);
        // Going on with a block that the cell does not hold would put faces and links on the wrong
        // one.
        if (block == nullptr || block != blockAt(x, y, z)) {
            return;
        }
    }
    static constexpr std::array<std::int32_t, FaceIndex::count> ownFaceOrder { FaceIndex::bottom, FaceIndex::top,
        FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ };
    if (block != nullptr) {
        for (std::int32_t face : ownFaceOrder) {
            block->updateFace(face, !isOwnFaceHidden(*block, face, x, y, z));
        }
        // 2. Covered flags.
        for (std::int32_t face : ownFaceOrder) {
            const Direction n = normalOf[static_cast<std::size_t>(face)];
            // Covered is wider than hidden: a block of any height in front counts, and so do the
            // bottom level and the outer border, whatever the show options say. A side rising
            // above a lower neighbour is thus drawn, yet takes no walk links.
            bool covered = blockToward(x, y, z, n.dx, n.dy, n.dz) != nullptr;
            if (face == FaceIndex::bottom) {
                covered = covered || y == 0;
            } else if (face != FaceIndex::top) {
                covered = covered || isOnOuterBorder(face, x, z);
            }
            block->getFace(face)->setCovered(covered);
        }
    }

    // 3. The faces of the neighbours that touch the cell.
    std::array<Block*, 6> neighbours {};
    for (std::size_t i = 0; i < neighbourOrder.size(); ++i) {
        const Direction d = neighbourOrder[i];
        const std::int32_t nx = x + d.dx;
        const std::int32_t ny = y + d.dy;
        const std::int32_t nz = z + d.dz;
        Block* neighbour = blockAt(nx, ny, nz);
        if (neighbour == nullptr) {
            continue;
        }
        // An empty cell, or a block that shows no faces, leaves the touching face in view. No
        // border test is needed, because that face looks at this cell, which is inside the grid.
        bool visible = true;
        if (showsFaces(block)) {
            if (d.dy > 0) {
                visible = block->height < Block::cellSize;
            } else if (d.dy < 0) {
                visible = neighbour->height < Block::cellSize;
            } else {
                visible = block->height < neighbour->height;
            }
        }
        // A shared neighbour gets its own block only when its touching face comes into view.
        if (visible && neighbour->shared != 0) {
            neighbour = exposeSharedBlock(neighbour, nx, ny, nz);
            if (neighbour == nullptr || neighbour != blockAt(nx, ny, nz)) {
                continue;
            }
        }
        neighbours[i] = neighbour;
        // Writing to the shared block would change its faces in all the cells it stands in.
        if (neighbour->shared != 0) {
            continue;
        }
        const std::int32_t touching = faceToward(opposite(d));
        neighbour->updateFace(touching, visible);
        // An emptied cell clears the flag here, which lets step 4 link this face.
        neighbour->getFace(touching)->setCovered(block != nullptr);
    }

    // 4. Walk links.
    if (block != nullptr) {
        updateDiagonalLinks(x, y, z, true);
        for (std::int32_t face = 0; face < FaceIndex::count; ++face) {
            linkFaceEdges(block, face, x, y, z, false);
        }
    } else {
        for (std::size_t i = 0; i < neighbourOrder.size(); ++i) {
            const Direction d = neighbourOrder[i];
            if (neighbours[i] == nullptr) {
                continue;
            }
            linkFaceEdges(neighbours[i], faceToward(opposite(d)), x + d.dx, y + d.dy, z + d.dz, d.dy > 0);
        }
        updateDiagonalLinks(x, y, z, false);
    }

    // 5. Corner shading.
    if (isBuilt()) {
        // A corner reads cells up to one step away on each axis, so a change here can reach the
        // blocks in all 27 cells of this cube.
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                for (std::int32_t dz = -1; dz <= 1; ++dz) {
                    updateCornerShading(x + dx, y + dy, z + dz);
                }
            }
        }
    } else {
        updateCornerShading(x, y, z);
    }
}

void Terrain::updateCornerShading(std::int32_t x, std::int32_t y, std::int32_t z)
{
    Block* block = blockAt(x, y, z);
    if (block == nullptr || block->shared != 0) {
        return;
    }
    for (std::int32_t face = 0; face < FaceIndex::count; ++face) {
        BlockFace* target = block->getFace(face);
        const Direction n = normalOf[static_cast<std::size_t>(face)];
        const std::int32_t lx = x + n.dx;
        const std::int32_t ly = y + n.dy;
        const std::int32_t lz = z + n.dz;
        if (blockAt(lx, ly, lz) != nullptr) {
            target->cornerLight.fill(darkCorner);
            continue;
        }
        const std::array<CornerDirections, 4>& corners = cornerTable[static_cast<std::size_t>(face)];
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Direction& a = corners[k].a;
            const Direction& b = corners[k].b;
            // For corner 0 of the top face of (3, 2, 3), these cells are (2, 3, 3), (3, 3, 2) and
            // (2, 3, 2). One block among them gives 190, and more do not darken it further.
            const bool darkened = blockAt(lx + a.dx, ly + a.dy, lz + a.dz) != nullptr
                || blockAt(lx + b.dx, ly + b.dy, lz + b.dz) != nullptr
                || blockAt(lx + a.dx + b.dx, ly + a.dy + b.dy, lz + a.dz + b.dz) != nullptr;
            target->cornerLight[k] = darkened ? darkCorner : litCorner;
        }
    }
    block->refreshColour();
}

// Builds the mesh again from the faces that already have a quad, without deciding visibility anew.
// A null chunk or the terrain itself is left alone.
void Terrain::rebuildChunkMesh(TerrainShape* chunk)
{
    if (chunk == nullptr || chunk == this) {
        return;
    }
    // The faces drawn now, in the chunk's block order, are the ones built again.
    std::vector<BlockFace*>& drawn = rebuildFaces;
    drawn.clear();
    for (Block* block : chunkBlocksOf(chunk)) {
        for (BlockFace& face : block->getFaces()) {
            if (face.quadIndex >= 0) {
                drawn.push_back(&face);
                face.quadIndex = -1;
            }
        }
    }
    // The list must be complete before this: with the indices set to -1, it is the one record here
    // of which faces were drawn.
    chunk->clearMesh();
    for (BlockFace* face : drawn) {
        face->buildQuad();
    }
}
