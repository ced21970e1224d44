// AtlasGenerator: paints the 2D test screen's atlas from its layout table (a framed panel, a
// sheet of frames, a checker tile, a ring and a white patch), the lone checker tile and the
// block atlas of the block models and the terrain's block textures, and writes them as PNG
// files.
// The pixels depend only on the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AtlasPicture {
    int width = 0;
    int height = 0;
    // RGBA bytes, first row first; pixels outside every region are clear.
    std::vector<std::uint8_t> rgba;
};

class AtlasGenerator {
public:
    static AtlasPicture paintTestScreenAtlas();
    static AtlasPicture paintTestScreenTile();
    // The block atlas: ModelGenerator::atlasTiles x atlasTiles square tiles of
    // `blockTileSize` pixels. Tile 0 is plain white, so that coloured boxes (whose texture
    // coordinates fall in tile 0) keep their own colour; every other tile is a framed,
    // speckled block face in its column's colour, darker row by row.
    static constexpr int blockTileSize = 16;
    static AtlasPicture paintBlockAtlas();
    // The face colour of a tile (0xRRGGBB) before its frame and speckle; white for tile 0.
    static std::uint32_t blockTileColor(int tile);
    // Writes the block atlas under ModelGenerator::atlasTexture into the folder; false (logged)
    // when it failed.
    static bool writeBlockAtlas(const std::string& folder);
    // The terrain's block textures, which the chunk meshes draw from: terrainAtlasTiles x
    // terrainAtlasTiles tiles of `terrainTileSize` pixels, tile t at column t mod 8, row t / 8
    // from the top. Every tile has a light colour of its own (the faces' vertex colours tint
    // it) and one of five patterns, so each material reads apart. The start-up images write
    // it as "block_textures.png", which serves "block_textures.pvr".
    static constexpr int terrainAtlasTiles = 8;
    static constexpr int terrainTileSize = 128;
    static AtlasPicture paintTerrainAtlas();
    // The base colour of a terrain tile (0xRRGGBB) and its pattern (0-4).
    static std::uint32_t terrainTileColor(int tile);
    static int terrainTilePattern(int tile);
    // The terrain's status icons ("ui_game_icons.png", which serves "ui_game_icons.pvr"):
    // gameIconColumns x gameIconColumns frames of gameIconCell pixels, frame f at column
    // f mod 4, row f / 4 from the top, each a glyph on a clear ground. Frame 0 marks a block
    // being worked on (a gear-like ring), frame 1 a block without power (a struck-out bolt),
    // frame 4 is a cell of the screen-edge effects (a white square fading out towards its
    // edges), frame 5 a marker (a white burst), frames 6 and 7 the melee and ranged unit
    // markers (a white disc with a dark sword or gun sight), frames 12 to 14 the mini-map's
    // marks (a unit's white dot, a worker hero's white disc with a dark hammer, a barracks'
    // white house with a dark door), frame 15 a resource marker (a green diamond); the others
    // are discs in colours of their own with a different number of bars each. The white frames
    // take the tint of whatever shows them.
    static constexpr int workFrame = 0;
    static constexpr int unpoweredFrame = 1;
    static constexpr int edgeCellFrame = 4;
    static constexpr int flashFrame = 5;
    static constexpr int meleeMarkerFrame = 6;
    static constexpr int rangedMarkerFrame = 7;
    static constexpr int unitDotFrame = 12;
    static constexpr int workerHeroFrame = 13;
    static constexpr int barracksFrame = 14;
    static constexpr int resourceFrame = 15;
    static AtlasPicture paintGameIcons();
    // Writes the atlas and the tile under their file names into the folder; false (logged)
    // when either failed.
    static bool writeTestScreenAtlas(const std::string& folder);
};
