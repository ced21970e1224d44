// TextureData: the named texture resource (file choice by tags and compressed variants, the
// four container readers, use counts, load/unload notices), its registry, and the process-wide
// tables of compressed texture types.
//
// Design notes
// - A name such as "menus.pvr" is resolved once per load: for each compressed type the device
//   can use (in the order ASTC, PVRTC, ETC2, ATC, DXT5, ETC1, computed once from the bundle),
//   the best-tagged variant of "menus" + tags + ".pvr" + the type's extension; else the PNG.
//   PVR files the GPU cannot sample stay in the order, last, and are decoded in software.
// - Six files tagged "@ctu", "@ctd", "@ctl", "@ctr", "@ctf", "@ctb" make one cube map; a
//   missing face takes the up face's file.
// - The readers live in TextureData.cpp; the pure container parsing and the software decoders
//   are PngDecoder, PvrFile, KtxFile, DdsFile, PvrtcDecoder and Etc1Decoder.
// - Every GPU call (configure, level uploads, release) runs under the graphics lock.
// - The registry (TextureRegistry.cpp) owns every registered resource; GlobalEvent::layersUpdated,
//   texturesReleased, graphicsLost and graphicsRestored unload idle render textures, delete everything, drop and
//   restore the GPU textures.
//
// Threads: loads run on the thread that asks for the texture; the registry and the tables are
// not locked (the system fills them at start-up on one thread).
#pragma once

#include "engine/resources/ResourceFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CvTexture;
class TextureData;

// What `resolveTextureFile` chose for a name.
struct TextureFileInfo {
    uint32_t tagFlags = 0; // tag bits of the chosen file
    std::string path;
    int32_t type = -1; // -1 PNG, else a compressed type (TextureData::TYPE_*)
    int32_t location = 0; // 0 bundle, 2 literal path
    bool development = false; // never set by the resolution
    bool compressed = false; // the device samples the type: its data is uploaded compressed
};

// A display object that shows a texture resource and hears of its loads and unloads. The links
// live in the listener so that a resource keeps an intrusive list without allocating.
class TextureImageListener {
public:
    virtual ~TextureImageListener();
    virtual void onImageLoaded(TextureData* texture) = 0;
    virtual void onImageReleased(TextureData* texture) = 0;

private:
    friend class TextureData;
    TextureImageListener* previousListener = nullptr;
    TextureImageListener* nextListener = nullptr;
    TextureData* listenedTexture = nullptr;
};

class TextureData : public ResourceFile {
public:
    // Compressed texture types, indices of the process-wide tables.
    static constexpr int32_t TYPE_PNG = -1;
    static constexpr int32_t TYPE_DXT5 = 0;
    static constexpr int32_t TYPE_ATC = 1;
    static constexpr int32_t TYPE_ASTC = 2;
    static constexpr int32_t TYPE_PVR = 3;
    static constexpr int32_t TYPE_ETC1 = 4;
    static constexpr int32_t TYPE_ETC2 = 5;
    static constexpr int32_t TYPE_COUNT = 6;
    // Events dispatched on the resource.
    static constexpr int32_t EVENT_LOADED = 0;
    static constexpr int32_t EVENT_UNLOADED = 1;

    explicit TextureData(std::string_view textureName);
    ~TextureData() override;

    // Finds the file, reads it into the texture and notifies; false when nothing was loaded.
    virtual bool load();
    // Drops the GPU texture (under the graphics lock) and notifies; `loaded` is unchanged.
    virtual void unload();
    virtual void reload();
    virtual void onGraphicsLost();
    // Loads again when the resource has users or is kept loaded.
    virtual void onGraphicsRestored();
    // Graphics were (re)created (graphics-context event 6): the empty resource takes the new
    // driver's default texture; a resource made while no graphics existed, or whose texture
    // an earlier factory made (its GPU object was dropped by `destroyGraphics`), gets a new
    // texture from the current factory (wrap and filter modes carried over); then it loads
    // again like after `onGraphicsRestored`.
    void onGraphicsReady();

    // One more user; loads when the texture is not complete (and not externally provided).
    void retain();
    // One user less; at 0 (unless kept loaded) `loaded` is cleared and the texture unloaded.
    void release();
    void setClampToEdge();
    void setRepeat();
    void addImageListener(TextureImageListener* listener);
    void removeImageListener(TextureImageListener* listener);
    int32_t imageListenerCount() const { return listenerCount; }
    // Fills the texture from memory: PNG bytes (decoded; a red image when they are damaged) or
    // raw pixels of `format` (code 9 pixels are made opaque in the caller's buffer). Nothing when
    // the texture is complete or externally provided. `bytes` must hold the image.
    void setImageData(uint8_t* bytes, int32_t length, uint8_t format, int32_t width, int32_t height);

    // The readers, for face 0..5 of a cube map or -1 for a plain texture.
    bool readPng(int face);
    bool readPvr(int face);
    bool readKtx(int face);
    bool readDds(int face);

    void notifyLoaded();
    void notifyUnloaded();

    CvTexture* texture = nullptr; // owned, except the driver's shared default texture
    TextureFileInfo fileInfo;
    bool keepLoadedFlag = false; // never unloaded when the use count drops to 0
    bool isCubeSet = false;
    bool generated = false; // filled by setImageData; load does nothing
    int32_t useCount = 0;
    int32_t textureWidth = 0;
    int32_t textureWidthCopy = 0;
    int32_t imageWidth = 0;
    int32_t textureHeight = 0;
    int32_t textureHeightCopy = 0;
    int32_t imageHeight = 0;
    float scale = 1.0f; // 4, 3, 2 or 1 from "@4x", "@3x", "@2x"
    int32_t byteSize = 0;
    bool externallyProvided = false;

    // --- the registry (TextureRegistry.cpp) ------------------------------------------------

    // The registered resource or null; never loads.
    static TextureData* find(std::string_view name);
    // Null for the empty name; a registered resource is loaded when incomplete; an unregistered
    // name is made, loaded and registered only when the load succeeds.
    static TextureData* getByName(std::string_view name);
    // getByName, then retain.
    static TextureData* acquire(std::string_view name);
    // The empty resource for the empty name; else the registered one, or a new one registered
    // without loading.
    static TextureData* getOrCreate(std::string_view name);
    // getByName and set keepLoadedFlag (nothing while quitting or for the empty name).
    static void keepLoaded(std::string_view name);
    static void reloadByName(std::string_view name);
    // Writes the RGB pixels (top row first) as the PNG file of that path and answers the
    // registered resource of the name (not loaded); null, with a logged error, when the
    // pixels do not hold width x height RGB pixels or the file cannot be written.
    static TextureData* createFromPixels(
        const std::string& path, std::span<const uint8_t> rgb, int32_t width, int32_t height);
    // Registered names in byte order (for diagnostics and tests).
    static std::vector<std::string> registeredNames();
    // Seconds spent in loads started through the registry and retain.
    static double textureLoadSeconds;

    // --- process-wide tables -----------------------------------------------------------------

    static std::array<bool, TYPE_COUNT> presentTextureTypes;
    static std::array<bool, TYPE_COUNT> supportedTextureTypes;
    // Extension of a compressed type (".dxt5.dds", ".atc.ktx", ...).
    static std::string_view typeExtension(int32_t type);
    // Once per process (the bundle file set must not be empty): present types, priorities and
    // the order; also the two capability flags read by isLimitedGpu.
    static void chooseCompressedTextureOrder();
    // The order (types, -1 terminated) once chosen.
    static std::array<int32_t, TYPE_COUNT + 1> compressedTextureOrder();
    // Fills supportedTextureTypes from the driver (when the graphics back-end starts).
    static void detectTextureSupport();
    static bool isLimitedGpu();
    static void resolveTextureFile(std::string_view name, int32_t wantedBits, TextureFileInfo& info);
    static bool isCubeTextureSet(std::string_view name);

    // Stand-ins for the platform plug-in's values until it exists: the device kind (0 phone,
    // 1 tablet, 2 the kind whose mip-mapped KTX/DDS textures get anisotropic filtering) and
    // whether the application is quitting.
    static int32_t deviceKind;
    static std::function<bool()> isQuitting;

    // Empties the registry and the regions, forgets the tables, the order and the built-in
    // textures, and restores the stand-ins. For tests.
    static void resetForTests();

protected:
    // Uploads levels for a face under the graphics lock (configuring the texture first when it
    // has no levels or none uploaded). `byteCounts` may be null (uncompressed levels).
    void uploadLevels(int face, uint8_t format, uint32_t width, uint32_t height, const uint8_t* const* levels,
        const uint32_t* byteCounts, size_t levelCount);

private:
    void makeOwnedTexture();

    std::unique_ptr<CvTexture> ownedTexture;
    uint32_t ownedTextureGeneration = 0; // getGraphicsGeneration when ownedTexture was made
    TextureImageListener* firstListener = nullptr;
    TextureImageListener* lastListener = nullptr;
    int32_t listenerCount = 0;
};

// The shared resource of the empty name (made by the built-in texture set-up, or on demand).
TextureData* emptyTextureData();
// Adds, once per process, the graphics-ready listener (graphics-context event 6) that runs
// TextureData::detectTextureSupport, lets every resource rebuild what an earlier
// `destroyGraphics` dropped (TextureData::onGraphicsReady) and makes the built-in textures
// ("normalNoise" and the generated "_cv_noise_normals"; see createNoiseTextures).
void registerNoiseTextures();
// Each built-in texture is made once; the generated noise is filled again when its GPU texture
// was dropped (graphics destroyed and created again).
void createNoiseTextures();
