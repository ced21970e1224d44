// The texture resource: file resolution, the container readers, use counts and notices.
#include "engine/graphics/TextureData.h"

#include "engine/core/Log.h"
#include "engine/core/Stopwatch.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/DdsFile.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/KtxFile.h"
#include "engine/resources/PngDecoder.h"
#include "engine/resources/PngImage.h"
#include "engine/resources/PvrFile.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Entry i is the name of bit i in a tag mask, so the order is part of the format: "@da" at index 5
// matches kTagDiscreteAlpha, and entries 7 to 12 are the cube faces 0 to 5. Moving an entry breaks
// the shifts in load() and the loop in isCubeTextureSet().
constexpr const char* kTagNames[13]
    = { "@2x", "@3x", "@4x", "@lq", "@lr", "@da", "@t", "@ctu", "@ctd", "@ctl", "@ctr", "@ctf", "@ctb" };
constexpr int32_t kTagDiscreteAlpha = 1 << 5;
constexpr int32_t kTagCubeUp = 1 << 7;
// The eight bytes that open a PNG stream; setImageData compares against them to tell an encoded
// image from raw pixels.
constexpr uint8_t kPngSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };

// What chooseCompressedTextureOrder works out once. `order` has one element more than there are
// types, so a -1 still ends the list when all six types are in it.
struct OrderState {
    bool computed = false;
    std::array<int32_t, TextureData::TYPE_COUNT + 1> order { -1, -1, -1, -1, -1, -1, -1 };
    bool deviceFlag = false;
    bool bundleFlag = false;
};

// A function-local static, made on first use, so it does not depend on the initialisation order of
// other files.
OrderState& orderState()
{
    static OrderState state;
    return state;
}

// Joins the names in bit order for the log: bits 0 and 2 (value 5) give "@2x@4x". Bits above 12
// are ignored.
std::string tagText(uint32_t bits)
{
    std::string text;
    for (int i = 0; i < 13; ++i) {
        if (bits & (1u << i)) {
            text += kTagNames[i];
        }
    }
    return text;
}

// The largest scale tag wins when several are set: bits 0 and 2 together give 4, not 2. A file
// without a scale tag counts as 1.
float scaleOfTags(uint32_t bits)
{
    if (bits & 4)
        return 4.0f;
    if (bits & 2)
        return 3.0f;
    if (bits & 1)
        return 2.0f;
    return 1.0f;
}

// The candidate file name of a compressed type: base + ".pvr", plus the type's extension for
// every type but PVR itself.
std::string candidateName(const std::string& base, int32_t type)
{
    // For base "menus", DXT5 gives "menus.pvr.dxt5.dds", while PVR itself stays "menus.pvr".
    std::string candidate = base + ".pvr";
    if (type != TextureData::TYPE_PVR) {
        candidate += TextureData::typeExtension(type);
    }
    return candidate;
}

// Next multiple of 32 (unchanged when already one).
uint32_t paddedTo32(uint32_t value)
{
    // Adding 31 and clearing the low five bits rounds up: 100 becomes 131, then 128; 32 becomes
    // 63, then 32 again; 0 stays 0.
    return (value + 31) & ~31u;
}

} // namespace

// A dying listener unlinks itself, so the texture's list keeps no pointer to it. The texture's
// destructor does the reverse, so either side may go first.
TextureImageListener::~TextureImageListener()
{
    if (listenedTexture != nullptr) {
        listenedTexture->removeImageListener(this);
    }
}

// Stays all false until chooseCompressedTextureOrder has seen a non-empty bundle; the KTX and DDS
// readers refuse their data while the entry for it is false.
std::array<bool, TextureData::TYPE_COUNT> TextureData::presentTextureTypes {};
std::array<bool, TextureData::TYPE_COUNT> TextureData::supportedTextureTypes {};
double TextureData::textureLoadSeconds = 0.0;
int32_t TextureData::deviceKind = 0;
std::function<bool()> TextureData::isQuitting;

// The empty name only borrows the driver's default texture: ownedTexture stays null, which is how
// unload() and the destructor know to leave that texture alone. Without graphics `texture` stays
// null until onGraphicsReady fills it.
TextureData::TextureData(std::string_view textureName)
    : ResourceFile(textureName)
{
    className = "TextureData";
    if (name.empty()) {
        CvGraphicsDriver* driver = getGraphicsDriver();
        texture = driver != nullptr ? driver->getDefaultTexture() : nullptr;
    } else {
        makeOwnedTexture();
    }
}

void TextureData::makeOwnedTexture()
{
    if (GraphicsFactory* factory = getGraphicsFactory()) {
        ownedTexture = factory->createTexture();
        // The generation is stored with the texture so that onGraphicsReady can tell one made by
        // an earlier factory from a current one.
        ownedTextureGeneration = getGraphicsGeneration();
        texture = ownedTexture.get();
    }
}

TextureData::~TextureData()
{
    // Runs while the listeners are still linked, so they hear of the release before they are
    // detached. Called from a destructor, the virtual call runs this class's version, not an
    // override in a derived class.
    unload();
    // Each removal moves firstListener to the next link, which ends the loop.
    while (firstListener != nullptr) {
        removeImageListener(firstListener);
    }
    if (ownedTexture) {
        // With graphics alive the texture object is handed to them for release; without them it is
        // destroyed right here by the reset below.
        if (IGraphics* graphics = getGraphics()) {
            graphics->releaseTexture(std::move(ownedTexture));
        }
        ownedTexture.reset();
    }
    texture = nullptr;
}

std::string_view TextureData::typeExtension(int32_t type)
{
    static constexpr std::string_view kExtensions[TYPE_COUNT]
        = { ".dxt5.dds", ".atc.ktx", ".astc.ktx", ".pvr", ".etc.ktx", ".etc2.ktx" };
    // TYPE_PNG (-1) and any other value outside the table give ".png".
    return type >= 0 && type < TYPE_COUNT ? kExtensions[type] : std::string_view(".png");
}

// Ranks the types by two tables: what the bundle contains and what the device samples. The result
// is fixed by the first call that finds bundle files, so detectTextureSupport has to run earlier;
// support found later changes `compressed` in a TextureFileInfo but not the order.
void TextureData::chooseCompressedTextureOrder()
{
    OrderState& state = orderState();
    if (state.computed) {
        return;
    }
    std::set<std::string> files = bundleFiles();
    if (files.empty()) {
        return; // the bundle is not indexed yet: decide on a later load
    }
    for (int32_t t = 0; t < TYPE_COUNT; ++t) {
        presentTextureTypes[t] = std::any_of(
            files.begin(), files.end(), [&](const std::string& file) { return endsWith(file, typeExtension(t)); });
    }
    std::array<int32_t, TYPE_COUNT> priority { -1, -1, -1, -1, -1, -1 };
    int32_t n = 0;
    // PVR files are ranked even when the GPU cannot sample them, because readPvr can decode them
    // in software. Rank 0 puts them behind every supported type.
    if (presentTextureTypes[TYPE_PVR]) {
        priority[TYPE_PVR] = 0;
        n = 1;
    }
    // Listed from least to most preferred, as a higher number wins. A supported PVR gets a new,
    // higher rank here. Example: PVR present but unsupported, ETC1 and ETC2 present and supported:
    // the ranks are PVR 0, ETC1 1, ETC2 2, and the order becomes ETC2, ETC1, PVR, -1.
    for (int32_t t : { TYPE_ETC1, TYPE_DXT5, TYPE_ATC, TYPE_ETC2, TYPE_PVR, TYPE_ASTC }) {
        if (presentTextureTypes[t] && supportedTextureTypes[t]) {
            priority[t] = n++;
        }
    }
    std::vector<int32_t> types;
    for (int32_t t = 0; t < TYPE_COUNT; ++t) {
        if (priority[t] >= 0)
            types.push_back(t);
    }
    std::stable_sort(types.begin(), types.end(), [&](int32_t a, int32_t b) { return priority[a] > priority[b]; });
    // Filling with -1 first leaves the terminator behind the copied types; the loops over the
    // order stop at the first negative entry.
    state.order.fill(-1);
    std::copy(types.begin(), types.end(), state.order.begin());
    state.bundleFlag = false;
    // ETC1 does not count for either flag, so a device or bundle with nothing better is still
    // reported as limited.
    for (int32_t t = 0; t < TYPE_COUNT; ++t) {
        if (t != TYPE_ETC1 && presentTextureTypes[t])
            state.bundleFlag = true;
    }
    state.deviceFlag = supportedTextureTypes[TYPE_ASTC] || supportedTextureTypes[TYPE_PVR]
        || supportedTextureTypes[TYPE_ATC] || supportedTextureTypes[TYPE_DXT5] || supportedTextureTypes[TYPE_ETC2];
    state.computed = true;
}

std::array<int32_t, TextureData::TYPE_COUNT + 1> TextureData::compressedTextureOrder()
{
    return orderState().order;
}

void TextureData::detectTextureSupport()
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    // Without a driver no type counts as supported, rather than keeping the answers of a previous
    // one.
    if (driver == nullptr) {
        supportedTextureTypes.fill(false);
        return;
    }
    supportedTextureTypes[TYPE_DXT5] = driver->supportsS3tc();
    supportedTextureTypes[TYPE_ATC] = driver->supportsAtc();
    supportedTextureTypes[TYPE_ASTC] = driver->supportsAstc();
    supportedTextureTypes[TYPE_PVR] = driver->supportsPvrtc();
    supportedTextureTypes[TYPE_ETC1] = driver->supportsEtc1();
    supportedTextureTypes[TYPE_ETC2] = driver->supportsEtc2();
}

// Both flags start false, so the answer is true until the order has been chosen. The flags are
// separate facts: they need not be set by the same type.
bool TextureData::isLimitedGpu()
{
    const OrderState& state = orderState();
    return !(state.deviceFlag && state.bundleFlag);
}

// Fills `info` with the best file for the name but does not promise that it exists: a literal path
// and the PNG fallback are returned unchecked, so callers test fileExistsInLocation before
// reading.
void TextureData::resolveTextureFile(std::string_view textureName, int32_t wantedBits, TextureFileInfo& info)
{
    // load() passes the same record for each cube face, so the choice made for the previous face
    // has to be cleared.
    info = TextureFileInfo {};
    // A leading slash marks a literal path: no variant search, location 2, and the type taken from
    // the ending. An ending not in the table leaves type -1, which is read as PNG.
    if (!textureName.empty() && textureName.front() == '/') {
        info.path = std::string(textureName);
        info.location = 2;
        // ".dxt5.dds" is the extension the bundle uses; ".dxt.dds" is accepted as well.
        const std::pair<std::string_view, int32_t> endings[] = {
            { ".etc.ktx", TYPE_ETC1 },
            { ".etc2.ktx", TYPE_ETC2 },
            { ".dxt.dds", TYPE_DXT5 },
            { ".dxt5.dds", TYPE_DXT5 },
            { ".atc.ktx", TYPE_ATC },
            { ".pvr", TYPE_PVR },
            { ".astc.ktx", TYPE_ASTC },
        };
        for (const auto& [ending, type] : endings) {
            if (endsWith(textureName, ending)) {
                info.type = type;
                info.compressed = supportedTextureTypes[type];
                break;
            }
        }
        info.tagFlags = uint32_t(nameTagBits(textureName));
        return;
    }
    const std::string base = getFileBaseName(textureName);
    for (int32_t type : compressedTextureOrder()) {
        if (type < 0)
            break;
        // A local copy collects the tags of each candidate, so a type whose file is not in the
        // bundle leaves no tags in `info`.
        int32_t bits = int32_t(info.tagFlags);
        std::string best = findBestVariant(candidateName(base, type), wantedBits, &bits, typeExtension(type));
        if (bundleFileExists(best)) {
            info.tagFlags = uint32_t(bits);
            info.type = type;
            info.compressed = supportedTextureTypes[type];
            info.path = best;
            return;
        }
    }
    int32_t bits = int32_t(info.tagFlags);
    info.path = findBestVariant(base + ".png", wantedBits, &bits);
    info.tagFlags = uint32_t(bits);
    info.type = TYPE_PNG;
    info.compressed = false;
}

// Asks for the "@ctu" variant of each type in turn and reports whether the file found really
// carries that tag.
bool TextureData::isCubeTextureSet(std::string_view textureName)
{
    // A name that already contains a face tag means that single file, so it is loaded as a plain
    // texture.
    for (int i = 7; i <= 12; ++i) {
        if (textureName.find(kTagNames[i]) != std::string_view::npos) {
            return false;
        }
    }
    const std::string base = getFileBaseName(textureName);
    for (int32_t type : compressedTextureOrder()) {
        if (type < 0)
            break;
        int32_t bits = 0;
        std::string best = findBestVariant(candidateName(base, type), kTagCubeUp, &bits, typeExtension(type));
        if (bundleFileExists(best)) {
            // The first type with a file in the bundle decides, even when the answer is no; later
            // types and the PNG are then not looked at.
            return (bits & kTagCubeUp) != 0;
        }
    }
    int32_t bits = 0;
    std::string best = findBestVariant(base + ".png", kTagCubeUp, &bits);
    return bundleFileExists(best) && (bits & kTagCubeUp) != 0;
}

// Success means the texture can be used, including when it already was complete; in that case
// nothing is read and no notice is sent. Every path that reads a file and succeeds ends in
// notifyLoaded().
bool TextureData::load()
{
    // Comes before the early returns, and before any file is resolved, because resolveTextureFile
    // finds only PNGs while the order is empty.
    chooseCompressedTextureOrder();
    if (externallyProvided || (texture != nullptr && texture->isComplete())) {
        return true;
    }
    loaded = false;
    if (name.empty() || generated || texture == nullptr) {
        return false;
    }
    // Picks the reader by the resolved type. The four KTX types share one reader, which takes the
    // exact format from the file; TYPE_PNG falls to the default.
    auto readByType = [this](int32_t type, int face) {
        switch (type) {
        case TYPE_DXT5:
            return readDds(face);
        case TYPE_PVR:
            return readPvr(face);
        case TYPE_ATC:
        case TYPE_ASTC:
        case TYPE_ETC1:
        case TYPE_ETC2:
            return readKtx(face);
        default:
            return readPng(face);
        }
    };
    if (isCubeTextureSet(name)) {
        isCubeSet = true;
        int32_t total = 0;
        for (int face = 0; face < 6; ++face) {
            // Face 0 gives bit 7 ("@ctu") and face 5 gives bit 12 ("@ctb"), in step with
            // kTagNames.
            const int32_t faceBit = 1 << (7 + face);
            resolveTextureFile(name, preferredTagBits() | faceBit, fileInfo);
            if ((int32_t(fileInfo.tagFlags) & faceBit) == 0) {
                resolveTextureFile(name, preferredTagBits() | kTagCubeUp, fileInfo); // the up face stands in
            }
            // A face without any file is skipped, not treated as a failure.
            if (!fileExistsInLocation(fileInfo.path, fileInfo.location)) {
                continue;
            }
            // One unreadable face gives up the whole cube: unload() drops the faces already
            // uploaded.
            if (fileInfo.type < -1 || fileInfo.type >= TYPE_COUNT || !readByType(fileInfo.type, face)) {
                unload();
                return false;
            }
            // Each reader overwrites byteSize with the size of its own face, so the sum is kept
            // apart and stored after the loop.
            total += byteSize;
        }
        byteSize = total;
        scale = 1.0f;
    } else {
        resolveTextureFile(name, preferredTagBits(), fileInfo);
        if (!fileExistsInLocation(fileInfo.path, fileInfo.location)) {
            return false;
        }
        appendLog("TextureData::load - %s (loadtype:%s) (tags:%s)%s%s", name.c_str(),
            fileInfo.compressed ? std::string(typeExtension(fileInfo.type)).c_str() : ".png",
            tagText(fileInfo.tagFlags).c_str(), fileInfo.compressed ? " (compressed)" : "",
            fileInfo.development ? " (dev version)" : "");
        // The reader's result is not used here; whether the texture became complete decides just
        // below.
        readByType(fileInfo.type, -1);
        if (!texture->isComplete() && !externallyProvided) {
            return false;
        }
        scale = scaleOfTags(fileInfo.tagFlags);
    }
    // `loaded`, the scale and discreteAlpha are set before the notice, so listeners see the final
    // state. For a cube map discreteAlpha follows the face resolved last.
    loaded = true;
    texture->discreteAlpha = (int32_t(fileInfo.tagFlags) & kTagDiscreteAlpha) != 0;
    notifyLoaded();
    return true;
}

void TextureData::unload()
{
    // A borrowed default texture is not released, since ownedTexture is null then. The lock ends
    // with this block, so the notice below, which is sent in either case, runs without it.
    if (texture != nullptr && ownedTexture) {
        GraphicsLock lock;
        texture->releaseGpuTexture();
    }
    notifyUnloaded();
}

void TextureData::reload()
{
    // Needed first: load() returns at once while the texture is still complete.
    unload();
    load();
}

// useCount is left alone, so onGraphicsRestored can tell which resources were in use.
void TextureData::onGraphicsLost()
{
    unload();
}

void TextureData::onGraphicsRestored()
{
    if (useCount > 0 || keepLoadedFlag) {
        load();
    }
}

void TextureData::onGraphicsReady()
{
    if (name.empty()) {
        CvGraphicsDriver* driver = getGraphicsDriver();
        texture = driver != nullptr ? driver->getDefaultTexture() : nullptr;
        return;
    }
    if (texture == nullptr) {
        makeOwnedTexture();
    } else if (ownedTexture && ownedTextureGeneration != getGraphicsGeneration()) {
        // Made by an earlier factory; destroyGraphics dropped its GPU object, so it can go at
        // once.
        const uint8_t wrap = ownedTexture->wrapMode();
        // Both modes are read before the reset below destroys the object that holds them.
        const uint8_t filter = ownedTexture->filterMode();
        {
            GraphicsLock lock;
            ownedTexture.reset();
        }
        // makeOwnedTexture leaves `texture` as it is when there is no factory, so the pointer to
        // the destroyed object has to be cleared first.
        texture = nullptr;
        makeOwnedTexture();
        if (texture != nullptr) {
            texture->setWrapMode(wrap);
            texture->setFilterMode(filter);
        }
    }
    onGraphicsRestored();
}

// The count rises even when the load fails or no texture object exists yet; onGraphicsReady then
// loads the resource because it has a user. Only successful loads add to textureLoadSeconds.
void TextureData::retain()
{
    ++useCount;
    if (texture != nullptr && !texture->isComplete() && !externallyProvided) {
        Stopwatch watch;
        if (load()) {
            textureLoadSeconds += watch.getElapsedSeconds();
        }
    }
}

void TextureData::release()
{
    --useCount;
    if (useCount <= 0 && !keepLoadedFlag) {
        // Cleared here because unload() itself does not touch `loaded`.
        loaded = false;
        unload();
    }
}

// With no texture object the request is dropped, not remembered for a later one. The same holds
// for setRepeat.
void TextureData::setClampToEdge()
{
    if (texture != nullptr)
        texture->setWrapMode(WRAP_CLAMP);
}

void TextureData::setRepeat()
{
    if (texture != nullptr)
        texture->setWrapMode(WRAP_REPEAT);
}

// The links live inside the listener, so it can be in one list at a time: adding it here takes it
// out of another texture's list. New listeners go to the end and are told in the order they were
// added; adding the same one twice changes nothing.
void TextureData::addImageListener(TextureImageListener* listener)
{
    if (listener == nullptr || listener->listenedTexture == this) {
        return;
    }
    if (listener->listenedTexture != nullptr) {
        listener->listenedTexture->removeImageListener(listener);
    }
    listener->listenedTexture = this;
    listener->previousListener = lastListener;
    listener->nextListener = nullptr;
    if (lastListener != nullptr) {
        lastListener->nextListener = listener;
    } else {
        firstListener = listener;
    }
    lastListener = listener;
    ++listenerCount;
}

// Does nothing for a listener of another texture, whose neighbours belong to a different list. A
// missing neighbour means the listener was at that end, so firstListener or lastListener moves
// instead.
void TextureData::removeImageListener(TextureImageListener* listener)
{
    if (listener == nullptr || listener->listenedTexture != this) {
        return;
    }
    if (listener->previousListener != nullptr) {
        listener->previousListener->nextListener = listener->nextListener;
    } else {
        firstListener = listener->nextListener;
    }
    if (listener->nextListener != nullptr) {
        listener->nextListener->previousListener = listener->previousListener;
    } else {
        lastListener = listener->previousListener;
    }
    listener->previousListener = nullptr;
    listener->nextListener = nullptr;
    // Marks the listener as free, so its destructor and a second removal do nothing.
    listener->listenedTexture = nullptr;
    --listenerCount;
}

void TextureData::notifyLoaded()
{
    // The next link is read before the call, so a listener may remove itself.
    for (TextureImageListener* listener = firstListener; listener != nullptr;) {
        TextureImageListener* next = listener->nextListener;
        listener->onImageLoaded(this);
        listener = next;
    }
    // Linked listeners are told first, then those registered for the event.
    dispatch(EVENT_LOADED);
}

void TextureData::notifyUnloaded()
{
    // As in notifyLoaded, the saved link allows only for the current listener leaving during its
    // call; the one after it must stay alive and linked.
    for (TextureImageListener* listener = firstListener; listener != nullptr;) {
        TextureImageListener* next = listener->nextListener;
        listener->onImageReleased(this);
        listener = next;
    }
    dispatch(EVENT_UNLOADED);
}

// Shared last step of the file readers, which have checked that `texture` is not null.
void TextureData::uploadLevels(int face, uint8_t format, uint32_t width, uint32_t height, const uint8_t* const* levels,
    const uint32_t* byteCounts, size_t levelCount)
{
    GraphicsLock lock;
    // For a cube map only the first face uploaded configures the texture; the other faces go into
    // the same storage, so that face's size, format and level count hold for all six.
    if (texture->mipLevels() == 0 || texture->uploadedLevels() == 0) {
        texture->configure(TEXTURE_FLAG_SAMPLED, face == -1 ? TEXTURE_KIND_2D : TEXTURE_KIND_CUBE, format,
            uint16_t(width), uint16_t(height), uint8_t(levelCount), 0);
    }
    // A plain texture arrives as face -1 and is stored as face 0.
    for (size_t level = 0; level < levelCount; ++level) {
        texture->setLevelData(
            levels[level], int(level), std::max(face, 0), 0, byteCounts != nullptr ? int(byteCounts[level]) : 0);
    }
}

bool TextureData::readPng(int face)
{
    if (texture == nullptr)
        return false;
    FileBuffer file = readFileToBuffer(fileInfo.path, fileInfo.location);
    if (!file.hasData()) {
        return false;
    }
    PngPixels png;
    int status = PngDecoder::decode(file.bytes, PngLayout::Rgba8, png);
    if (status != PngOk) {
        appendLog("TextureData::readPng - %s could not be decoded (%d)", fileInfo.path.c_str(), status);
        return false;
    }
    const uint32_t width = png.header.width;
    const uint32_t height = png.header.height;
    const uint32_t paddedWidth = paddedTo32(width);
    const uint32_t paddedHeight = paddedTo32(height);
    // Checked after padding because configure() takes 16-bit sizes.
    if (paddedWidth > 0xffff || paddedHeight > 0xffff) {
        appendLog("TextureData::readPng - %s is too large (%u x %u)", fileInfo.path.c_str(), width, height);
        return false;
    }
    // Images with an alpha channel or transparency become RGBA (code 9), the others RGB (8).
    const bool hasAlpha = png.header.colourType == 4 || png.header.colourType == 6 || !png.transparency.empty();
    const size_t outBpp = hasAlpha ? 4 : 3;
    // Zero-filled, so the padding is black, and fully transparent when there is an alpha channel.
    std::vector<uint8_t> buffer(size_t(paddedWidth) * paddedHeight * outBpp, 0);
    // Image row i goes to buffer row (padded height - 1 - i): flipped, the padding to the right
    // and in the first rows.
    for (uint32_t y = 0; y < height; ++y) {
        // The decoder was asked for RGBA, so a source row is width * 4 bytes whatever the output
        // format. For a 100 x 50 image padded to 128 x 64, image row 0 lands in buffer row 63 and
        // row 49 in row 14; rows 0 to 13 stay empty.
        const uint8_t* source = png.pixels.data() + size_t(y) * width * 4;
        uint8_t* target = buffer.data() + size_t(paddedHeight - 1 - y) * paddedWidth * outBpp;
        if (hasAlpha) {
            std::memcpy(target, source, size_t(width) * 4);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                target[3 * x] = source[4 * x];
                target[3 * x + 1] = source[4 * x + 1];
                target[3 * x + 2] = source[4 * x + 2];
            }
        }
    }
    // The texture size includes the padding, the image size does not: 128 against 100 in a padded
    // 100-pixel row.
    textureWidth = textureWidthCopy = int32_t(paddedWidth);
    imageWidth = int32_t(width);
    textureHeight = textureHeightCopy = int32_t(paddedHeight);
    imageHeight = int32_t(height);
    byteSize = int32_t(buffer.size());
    const uint8_t* level = buffer.data();
    uploadLevels(
        face, hasAlpha ? TEXTURE_FORMAT_RGBA8 : TEXTURE_FORMAT_RGB8, paddedWidth, paddedHeight, &level, nullptr, 1);
    return true;
}

std::unique_ptr<PvrFile> readPvrFile(std::string_view path, int location, bool decodeAllowed)
{
    FileBuffer file = readFileToBuffer(path, location);
    if (!file.hasData()) {
        // An empty record instead of null, because readPvr looks at `loaded` without a null check.
        return std::make_unique<PvrFile>();
    }
    return PvrFile::parse(
        std::move(file.bytes), TextureData::supportedTextureTypes[TextureData::TYPE_PVR], decodeAllowed);
}

bool TextureData::readPvr(int face)
{
    if (texture == nullptr)
        return false;
    // Software decoding is allowed here because PVR files stay in the order on devices that cannot
    // sample them.
    std::unique_ptr<PvrFile> record = readPvrFile(fileInfo.path, fileInfo.location, true);
    if (!record->loaded) {
        appendLog("TextureData::readPvr - %s could not be read", fileInfo.path.c_str());
        return false;
    }
    textureWidth = textureWidthCopy = imageWidth = int32_t(record->width());
    textureHeight = textureHeightCopy = imageHeight = int32_t(record->height());
    byteSize = int32_t(record->totalCompressedBytes);
    uploadLevels(face, record->format, record->width(), record->height(), record->levelData.data(),
        record->levelByteCounts.data(), size_t(record->levelCount));
    return true;
}

bool TextureData::readKtx(int face)
{
    if (texture == nullptr || !fileExistsInLocation(fileInfo.path, fileInfo.location)) {
        return false;
    }
    FileBuffer file = readFileToBuffer(fileInfo.path, fileInfo.location);
    KtxFile ktx;
    if (!KtxFile::parse(file.bytes, ktx)) {
        return false;
    }
    // Tests the format found inside the file, not the one its name suggests. A literal path is
    // held to the same rule, so its type must also occur in the bundle.
    if (!presentTextureTypes[ktx.compressedType] || !supportedTextureTypes[ktx.compressedType]) {
        appendLog("TextureData::readKtx - %s: format 0x%X is not usable on this device", fileInfo.path.c_str(),
            ktx.glInternalFormat);
        return false;
    }
    textureWidth = textureWidthCopy = imageWidth = int32_t(ktx.width);
    textureHeight = textureHeightCopy = imageHeight = int32_t(ktx.height);
    byteSize = int32_t(ktx.totalBytes);
    std::vector<const uint8_t*> levels;
    std::vector<uint32_t> sizes;
    // The pointers refer to ktx's own level data, so `ktx` has to live until the upload is done.
    for (const auto& level : ktx.levels) {
        levels.push_back(level.data());
        sizes.push_back(uint32_t(level.size()));
    }
    uploadLevels(face, ktx.format, ktx.width, ktx.height, levels.data(), sizes.data(), levels.size());
    // Set only when there is more than one mip level.
    if (levels.size() > 1 && deviceKind == 2) {
        texture->setFilterMode(FILTER_ANISOTROPIC);
    }
    return true;
}

bool TextureData::readDds(int face)
{
    if (texture == nullptr || !presentTextureTypes[TYPE_DXT5]
        || !fileExistsInLocation(fileInfo.path, fileInfo.location)) {
        return false;
    }
    FileBuffer file = readFileToBuffer(fileInfo.path, fileInfo.location);
    DdsFile dds;
    if (!DdsFile::parse(file.bytes, dds)) {
        return false;
    }
    const bool s3tc = supportedTextureTypes[TYPE_DXT5];
    uint8_t format = TEXTURE_FORMAT_RGBA8;
    // The DDS codes from kDxt1Rgb to kDxt5 become texture formats by a fixed offset, so the two
    // ranges must keep the same order and spacing. Everything else goes up as RGBA8.
    if (s3tc && dds.sourceFormat >= DdsFile::kDxt1Rgb && dds.sourceFormat <= DdsFile::kDxt5) {
        format = uint8_t(dds.sourceFormat - 44);
    }
    // Decoding comes before the pointers and sizes are gathered, so they describe the pixels that
    // are uploaded; `format` is still RGBA8 in this case.
    if (dds.isBlockCompressed() && !s3tc) {
        dds.decodeToRgba();
    }
    textureWidth = textureWidthCopy = imageWidth = int32_t(dds.width);
    textureHeight = textureHeightCopy = imageHeight = int32_t(dds.height);
    byteSize = 0;
    std::vector<const uint8_t*> levels;
    std::vector<uint32_t> sizes;
    for (const auto& level : dds.levels) {
        levels.push_back(level.data());
        sizes.push_back(uint32_t(level.size()));
        byteSize += int32_t(level.size());
    }
    uploadLevels(face, format, dds.width, dds.height, levels.data(), sizes.data(), levels.size());
    if (levels.size() > 1 && deviceKind == 2) {
        texture->setFilterMode(FILTER_ANISOTROPIC);
    }
    return true;
}

void TextureData::setImageData(uint8_t* bytes, int32_t length, uint8_t format, int32_t width, int32_t height)
{
    // A complete texture is not overwritten; to fill it again, unload it first.
    if (texture == nullptr || externallyProvided || texture->isComplete()) {
        return;
    }
    loaded = false;
    // From here on load() reads no file for this resource, even when the size check below turns
    // the call down.
    generated = true;
    fileInfo = TextureFileInfo {};
    textureWidth = textureWidthCopy = imageWidth = width;
    textureHeight = textureHeightCopy = imageHeight = height;
    isCubeSet = false;
    if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff) {
        appendLog("TextureData::setImageData - %s: bad size %d x %d", name.c_str(), width, height);
        return;
    }
    // The division rounds down, so a format with fewer than 8 bits per pixel gives 0, which the
    // raw-data check below treats as unusable.
    const size_t pixelBytes = format == TEXTURE_FORMAT_RGBA8 ? 4
        : format == TEXTURE_FORMAT_RGB8                      ? 3
                                                             : PvrFile::bitsPerPixel(format) / 8;
    // For example, a 64 x 32 RGB8 image needs 64 * 32 * 3 = 6144 bytes.
    const size_t needed = size_t(width) * size_t(height) * pixelBytes;
    std::vector<uint8_t> replacement;
    const uint8_t* upload = bytes;
    auto useRedImage = [&] {
        replacement.assign(needed, 0);
        for (size_t i = 0; pixelBytes >= 3 && i < needed; i += pixelBytes) {
            replacement[i] = 255;
            if (pixelBytes == 4)
                replacement[i + 3] = 255;
        }
        upload = replacement.data();
    };
    // The length is tested before the comparison, so short input is not read past its end; nine
    // bytes means the signature plus at least one more.
    if (bytes != nullptr && length >= 9 && std::memcmp(bytes, kPngSignature, 8) == 0) {
        // The decoded image replaces the bytes; one that does not match the given size and
        // format (8 or 9) would be read past its end, so it gets the red image too.
        PngPixels png;
        int status = PngDecoder::decode(std::span<const uint8_t>(bytes, size_t(length)), PngLayout::Rgba8, png);
        if (status == PngOk && int32_t(png.header.width) == width && int32_t(png.header.height) == height
            && (format == TEXTURE_FORMAT_RGBA8 || format == TEXTURE_FORMAT_RGB8)) {
            // Image row y goes to texture row (height - 1 - y), as a file load lays it out, so
            // the same PNG shows the same way up from memory and from a file.
            replacement.resize(needed);
            const size_t rowBytes = size_t(width) * pixelBytes;
            for (size_t y = 0; y < size_t(height); ++y) {
                const uint8_t* source = png.pixels.data() + y * size_t(width) * 4;
                uint8_t* target = replacement.data() + (size_t(height) - 1 - y) * rowBytes;
                for (size_t x = 0; x < size_t(width); ++x) {
                    // The source pixel is always four bytes; for RGB8 only the first three are
                    // copied, which drops the alpha.
                    std::memcpy(target + x * pixelBytes, source + x * 4, pixelBytes);
                }
            }
            upload = replacement.data();
        } else {
            appendLog("TextureData::setImageData - %s: PNG data could not be used (%d)", name.c_str(), status);
            useRedImage();
        }
    } else if (bytes == nullptr || pixelBytes == 0 || size_t(std::max(length, 0)) < needed) {
        // The condition raises a negative length to 0 before the unsigned conversion, which would
        // otherwise turn it into a huge size. Data longer than needed is accepted.
        appendLog("TextureData::setImageData - %s: %d bytes do not hold a %d x %d image", name.c_str(), length, width,
            height);
        useRedImage();
    } else if (format == TEXTURE_FORMAT_RGBA8) {
        // Bytes 3, 7, 11 and so on are the alpha values. The loop stops at `needed`, leaving
        // anything after the image alone. A decoded PNG keeps its own alpha, as it takes the other
        // branch.
        for (size_t i = 3; i < needed; i += 4) {
            bytes[i] = 255;
        }
    }
    {
        GraphicsLock lock;
        texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, format, uint16_t(width), uint16_t(height), 1, 0);
        texture->setLevelData(upload, 0, 0, 0, 0);
    }
    // Also set when the red image was used, so listeners are told in that case too.
    loaded = true;
    notifyLoaded();
}

void TextureData::resetForTests()
{
    resetTextureRegistryForTests();
    // With `computed` false again, the next load ranks the types anew from the tables cleared
    // below.
    orderState() = OrderState {};
    presentTextureTypes.fill(false);
    supportedTextureTypes.fill(false);
    textureLoadSeconds = 0.0;
    deviceKind = 0;
    isQuitting = nullptr;
}
