// Tests of TextureData and its registry: file choice, the readers' texture set-up, use counts,
// cube sets, generated images, atlas regions and the global-event reactions.
#include "engine/graphics/TextureData.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderTextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/PngEncoder.h"
#include "engine/resources/PvrFile.h"
#include "tests/engine/graphics/TextureTestGraphics.h"
#include "tests/engine/resources/ContainerTestFiles.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace container_test_files;

// Gives each test an empty registry, a temporary folder and a graphics factory whose textures
// record their uploads. Tests write files into the folder, call index and then ask TextureData for
// a name, so that they can compare the recorded bytes with what they wrote.
class TextureDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextureData::resetForTests();
        GlobalEvents::resetForTests();
        resetBundleIndexForTests();
        resetGraphicsBootstrapForTests();
        // Comes after the bootstrap reset, which would otherwise drop the factory again. It must
        // also be in place before the first texture is made, because recording relies on the
        // textures coming from it.
        setGraphicsFactory(std::make_unique<RecordingFactory>());
    }
    void TearDown() override
    {
        TextureData::resetForTests();
        resetBundleIndexForTests();
        resetGraphicsBootstrapForTests();
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // An RGB PNG whose pixel (x, y) is (x, y, tag).
    void writePng(const std::string& name, uint32_t width, uint32_t height, uint8_t tag = 0, bool alpha = false)
    {
        std::vector<uint8_t> pixels;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                // The coordinates are stored in the pixel itself, so a test can tell from an
                // uploaded texel which image pixel it came from. Alpha is 200, not 255, so that
                // lost alpha shows.
                pixels.insert(pixels.end(), { uint8_t(x), uint8_t(y), tag });
                if (alpha)
                    pixels.push_back(200);
            }
        PngEncodeSpec spec;
        spec.width = width;
        spec.height = height;
        // The PNG standard's colour types: 6 is RGB with alpha, 2 is RGB.
        spec.colourType = alpha ? 6 : 2;
        spec.pixels = pixels.data();
        write(name, PngEncoder::encode(spec));
    }
    // Called once the files are written, because the index is not rebuilt for a path it already
    // has.
    void index() { setBundlePath(folder.string()); }
    // The cast is unchecked; it holds because SetUp installs the recording factory. The entry must
    // already have a texture.
    static RecordingTexture* recording(TextureData* data) { return static_cast<RecordingTexture*>(data->texture); }

    // A new folder per test: the bundle index is rebuilt only when the path changes.
    TempFolder temp;
    // Initialised from temp, so it has to be declared after it.
    fs::path folder = fs::path(temp.path()).parent_path();
};

TEST_F(TextureDataTest, PadsAPngTo32AndFlipsItIntoTheLastRows)
{
    writePng("photo.png", 100, 50);
    index();
    TextureData* data = TextureData::getByName("photo.png");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->loaded);
    EXPECT_EQ(data->texture->format(), TEXTURE_FORMAT_RGB8);
    // Each side grows to the next multiple of 32: 100 becomes 128 and 50 becomes 64. The image
    // size is kept apart from the texture size, and byteSize counts the padded texture.
    EXPECT_EQ(data->texture->width(), 128);
    EXPECT_EQ(data->texture->height(), 64);
    EXPECT_EQ(data->textureWidth, 128);
    EXPECT_EQ(data->textureWidthCopy, 128);
    EXPECT_EQ(data->imageWidth, 100);
    EXPECT_EQ(data->textureHeight, 64);
    EXPECT_EQ(data->imageHeight, 50);
    EXPECT_EQ(data->byteSize, 128 * 64 * 3);
    ASSERT_EQ(recording(data)->uploads.size(), 1u);
    // A byte lies at row * 128 * 3 + column * 3 + channel. Channel 0 holds the image x and channel
    // 1 the image y, which is why column 5 reads 5 and image row 49 reads 49.
    const std::vector<uint8_t>& level = recording(data)->uploads[0].bytes;
    // Image row 0 is texture row 63; row 49 is texture row 14; rows 0-13 and columns 100+ are 0.
    EXPECT_EQ(level[size_t(63) * 128 * 3 + 5 * 3], 5);
    EXPECT_EQ(level[size_t(63) * 128 * 3 + 5 * 3 + 1], 0);
    EXPECT_EQ(level[size_t(14) * 128 * 3 + 1], 49);
    EXPECT_EQ(level[size_t(13) * 128 * 3 + 1], 0);
    EXPECT_EQ(level[size_t(63) * 128 * 3 + 101 * 3], 0);
    EXPECT_EQ(data->scale, 1.0f);
}

TEST_F(TextureDataTest, GivesRgbaPngsFormat9WithTheirAlpha)
{
    writePng("icon.png", 32, 32, 7, true);
    index();
    TextureData* data = TextureData::getByName("icon.png");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->texture->format(), TEXTURE_FORMAT_RGBA8);
    // Byte 3 is the alpha of the first texel. A size of 32 x 32 needs no padding, so the value
    // comes from the image.
    EXPECT_EQ(recording(data)->uploads[0].bytes[3], 200);
}

TEST_F(TextureDataTest, PrefersTheCompressedVariantTheDeviceSupports)
{
    const uint8_t pvrtc4[8] = { 2, 0, 0, 0, 0, 0, 0, 0 };
    // 8 x 8 pixels at 4 bits each take 32 bytes.
    write("menus.pvr", pvr3(pvrtc4, 8, 8, 1, 0, std::vector<uint8_t>(32, 0)));
    write("menus.pvr.astc.ktx", ktx(0x93B0, 8, 8, {}, { std::vector<uint8_t>(64, 3) }));
    index();
    // Both types are supported and both files exist, so the result shows the order of preference
    // and not merely what is available.
    TextureData::supportedTextureTypes[TextureData::TYPE_ASTC] = true;
    TextureData::supportedTextureTypes[TextureData::TYPE_PVR] = true;
    const bool logToFile = Log::logToFile();
    Log::setLogToFile(false); // keep the entry in the history without a data folder
    TextureData* data = TextureData::getByName("menus.pvr");
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // carry the changed setting into later tests.
    Log::setLogToFile(logToFile);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->fileInfo.type, TextureData::TYPE_ASTC);
    EXPECT_TRUE(data->fileInfo.compressed);
    EXPECT_EQ(data->fileInfo.path, "menus.pvr.astc.ktx");
    EXPECT_EQ(data->texture->format(), 21);
    ASSERT_EQ(recording(data)->uploads.size(), 1u);
    EXPECT_EQ(recording(data)->uploads[0].byteCount, 64);
    EXPECT_NE(
        Log::text().find("TextureData::load - menus.pvr (loadtype:.astc.ktx) (tags:) (compressed)"), std::string::npos);
    // The order lists the usable types best first, and -1 marks the places after the last one.
    auto order = TextureData::compressedTextureOrder();
    EXPECT_EQ(order[0], TextureData::TYPE_ASTC);
    EXPECT_EQ(order[1], TextureData::TYPE_PVR);
    EXPECT_EQ(order[2], -1);
}

TEST_F(TextureDataTest, DecodesPvrFilesTheGpuCannotSampleAndKeepsThemLastInTheOrder)
{
    const uint8_t pvrtc4[8] = { 2, 0, 0, 0, 0, 0, 0, 0 };
    write("menus.pvr", pvr3(pvrtc4, 8, 8, 1, 0, std::vector<uint8_t>(32, 0)));
    index();
    TextureData* data = TextureData::getByName("menus.pvr");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->fileInfo.type, TextureData::TYPE_PVR);
    EXPECT_FALSE(data->fileInfo.compressed);
    EXPECT_EQ(data->texture->format(), TEXTURE_FORMAT_RGBA8);
    // The recording texture reports a byte count for compressed uploads. Zero shows that decoded
    // pixels were uploaded, although the file itself is compressed.
    EXPECT_EQ(recording(data)->uploads[0].byteCount, 0);
    // PVR stays in the order without GPU support, since its files can be decoded on the CPU.
    EXPECT_EQ(TextureData::compressedTextureOrder()[0], TextureData::TYPE_PVR);
    EXPECT_TRUE(TextureData::isLimitedGpu());
}

TEST_F(TextureDataTest, RefusesKtxFormatsOutsideTheTableAndDdsWithoutDxt5Files)
{
    write("a.pvr.etc2.ktx", ktx(0x9274, 4, 4, {}, { std::vector<uint8_t>(8, 0) }));
    index();
    TextureData::supportedTextureTypes[TextureData::TYPE_ETC2] = true;
    // A failed load gives null and must leave no entry behind, or a later lookup would find a
    // texture that never loaded.
    EXPECT_EQ(TextureData::getByName("a.pvr"), nullptr);
    EXPECT_TRUE(TextureData::registeredNames().empty());

    TextureData dds("/literal/b.dds");
    // Points the DDS reader at the KTX file written above, so it meets a file of the wrong kind
    // and has to report failure.
    dds.fileInfo.path = (folder / "a.pvr.etc2.ktx").string();
    dds.fileInfo.location = 2;
    EXPECT_FALSE(dds.readDds(-1));
}

TEST_F(TextureDataTest, ReadsDdsFilesAndDecodesDxtWithoutS3tc)
{
    std::vector<uint8_t> block = { 0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00 };
    // A DXT5 block has 16 bytes, first eight for alpha and then eight for colour, so the colour
    // part is appended to the alpha part. The file holds one such block for its 4 x 4 pixels.
    write("rock.pvr.dxt5.dds", dds(4, 4, 1, 0x4, fourCc("DXT5"), 0, nullptr, [&] {
        std::vector<uint8_t> b(8, 0);
        b[0] = 255;
        b[1] = 255;
        b.insert(b.end(), block.begin(), block.end());
        return b;
    }()));
    index();
    TextureData::supportedTextureTypes[TextureData::TYPE_DXT5] = false;
    // DXT5 files are present but not supported: the order has no DXT5, so the name must be literal.
    TextureData* data = TextureData::getByName((folder / "rock.pvr.dxt5.dds").string());
    ASSERT_NE(data, nullptr);
    // Without S3TC support the blocks are decoded on the CPU and uploaded as RGBA.
    EXPECT_EQ(data->texture->format(), TEXTURE_FORMAT_RGBA8);
    const auto& level = recording(data)->uploads[0].bytes;
    EXPECT_EQ(level[0], 255); // red
    EXPECT_EQ(level[3], 255);
}

TEST_F(TextureDataTest, SharesResourcesByNameAndCountsUsers)
{
    writePng("tank.png", 4, 4);
    index();
    TextureData* first = TextureData::acquire("tank.png");
    TextureData* second = TextureData::acquire("tank.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Each acquire adds a user, even when it returns the same object. The first release leaves one
    // user and the texture stays; the second one unloads it. The TextureData object outlives the
    // unload, so the pointer can still be read.
    EXPECT_EQ(first->useCount, 2);
    EXPECT_EQ(TextureData::find("tank.png"), first);
    first->release();
    EXPECT_TRUE(first->texture->isComplete());
    first->release();
    EXPECT_FALSE(first->texture->isComplete());
    EXPECT_FALSE(first->loaded);
}

TEST_F(TextureDataTest, RegistersMissingNamesOnlyThroughGetOrCreate)
{
    index();
    // A plain lookup of a missing file registers nothing, which the find after it confirms.
    EXPECT_EQ(TextureData::getByName("missing.png"), nullptr);
    EXPECT_EQ(TextureData::find("missing.png"), nullptr);
    EXPECT_EQ(TextureData::getByName(""), nullptr);
    // getOrCreate keeps an entry even if the file is missing, so the result has to be checked
    // through loaded and not against null. An empty name gives the shared empty entry.
    TextureData* created = TextureData::getOrCreate("missing.png");
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->loaded);
    EXPECT_EQ(TextureData::find("missing.png"), created);
    EXPECT_EQ(TextureData::getOrCreate(""), emptyTextureData());
}

TEST_F(TextureDataTest, KeepsAKeptLoadedTextureUploadedWhenItsUsersAreGone)
{
    writePng("ui.png", 4, 4);
    index();
    TextureData::keepLoaded("ui.png");
    TextureData* data = TextureData::acquire("ui.png");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->keepLoadedFlag);
    // The use count falls to zero here. The keep flag is the reason that the GPU texture stays.
    data->release();
    EXPECT_TRUE(data->texture->isComplete());
    // While the program is quitting, keepLoaded must not bring new textures into the registry.
    TextureData::isQuitting = [] { return true; };
    writePng("late.png", 4, 4);
    TextureData::keepLoaded("late.png");
    EXPECT_EQ(TextureData::find("late.png"), nullptr);
}

TEST_F(TextureDataTest, TakesTheScaleFromTheStrongestResolutionTag)
{
    writePng("hero@2x@4x.png", 4, 4);
    writePng("boat@3x.png", 4, 4);
    index();
    // The lookup uses the name without tags. Of @2x and @4x the larger one sets the scale.
    TextureData* hero = TextureData::getByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->scale, 4.0f);
    TextureData* boat = TextureData::getByName("boat.png");
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->scale, 3.0f);
}

TEST_F(TextureDataTest, MakesACubeMapOfFaceFilesWithTheUpFaceStandingIn)
{
    const char* tags[] = { "@ctu", "@ctd", "@ctl", "@ctr", "@ctf" };
    // Each face gets its own tag from 10 to 14 in the blue channel, so byte 2 of an upload tells
    // which file it came from.
    for (int i = 0; i < 5; ++i)
        writePng(std::string("sky") + tags[i] + ".png", 32, 32, uint8_t(10 + i));
    index();
    TextureData* sky = TextureData::getByName("sky.png");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->isCubeSet);
    EXPECT_EQ(sky->texture->kind(), TEXTURE_KIND_CUBE);
    EXPECT_TRUE(sky->texture->isComplete());
    const auto& uploads = recording(sky)->uploads;
    // Five files lead to six uploads, because a cube texture is complete only with all its faces.
    ASSERT_EQ(uploads.size(), 6u);
    for (int face = 0; face < 5; ++face) {
        EXPECT_EQ(uploads[size_t(face)].face, face);
        EXPECT_EQ(uploads[size_t(face)].bytes[2], 10 + face);
    }
    EXPECT_EQ(uploads[5].face, 5);
    EXPECT_EQ(uploads[5].bytes[2], 10); // the back face shows the up image
    // Six faces of 32 x 32 RGB texels; the face that stands in counts in full.
    EXPECT_EQ(sky->byteSize, 6 * 32 * 32 * 3);
    EXPECT_EQ(sky->scale, 1.0f);
    // The name of a single face is not the name of a set, even though the file exists.
    EXPECT_FALSE(TextureData::isCubeTextureSet("sky@ctd.png"));
}

TEST_F(TextureDataTest, MakesGeneratedPixelsOpaque)
{
    TextureData* data = TextureData::getOrCreate("generated");
    std::vector<uint8_t> pixels = { 1, 2, 3, 0, 4, 5, 6, 7 };
    // The alpha bytes 0 and 7 become 255 in the caller's own buffer, so the buffer must be
    // writable and its old alpha is lost.
    data->setImageData(pixels.data(), int32_t(pixels.size()), TEXTURE_FORMAT_RGBA8, 2, 1);
    EXPECT_EQ(pixels, (std::vector<uint8_t> { 1, 2, 3, 255, 4, 5, 6, 255 }));
    EXPECT_TRUE(data->loaded);
    EXPECT_TRUE(data->generated);
    // A complete generated texture counts as loaded; its pixels are never replaced.
    EXPECT_TRUE(data->load());
    // Still one upload: load returned true without making the texture again, which matters because
    // no file exists to read the pixels from.
    EXPECT_EQ(recording(data)->uploads.size(), 1u);
}

TEST_F(TextureDataTest, ReplacesDamagedPngBytesByARedImage)
{
    TextureData* data = TextureData::getOrCreate("broken");
    // The PNG signature followed by three stray bytes: enough to be taken for a PNG, but
    // impossible to decode.
    std::vector<uint8_t> bytes = { 137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0 };
    data->setImageData(bytes.data(), int32_t(bytes.size()), TEXTURE_FORMAT_RGBA8, 2, 2);
    // The first two texels are opaque red, so bad data ends in a visible texture and not in an
    // empty one.
    const auto& level = recording(data)->uploads.at(0).bytes;
    EXPECT_EQ(std::vector<uint8_t>(level.begin(), level.begin() + 8),
        (std::vector<uint8_t> { 255, 0, 0, 255, 255, 0, 0, 255 }));

    TextureData* fromPng = TextureData::getOrCreate("fromPng");
    const std::vector<uint8_t> rgba = { 9, 8, 7, 6 };
    std::vector<uint8_t> png = PngEncoder::encodeRgba(rgba, 1, 1);
    // An intact PNG is recognised by its content and decoded, so the upload holds the pixel and
    // not the file's bytes.
    fromPng->setImageData(png.data(), int32_t(png.size()), TEXTURE_FORMAT_RGBA8, 1, 1);
    EXPECT_EQ(recording(fromPng)->uploads.at(0).bytes, rgba);
}

TEST_F(TextureDataTest, PngBytesInMemoryAreUploadedBottomRowFirstLikeAFileLoad)
{
    // Two rows of two pixels: the top row red and green, the bottom row blue and white.
    const std::vector<uint8_t> rgba = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };
    std::vector<uint8_t> png = PngEncoder::encodeRgba(rgba, 2, 2);
    TextureData* data = TextureData::getOrCreate("twoRows");
    // The decoded rows are turned over: blue and white come first, then red and green. The order
    // within a row is kept.
    data->setImageData(png.data(), int32_t(png.size()), TEXTURE_FORMAT_RGBA8, 2, 2);
    const std::vector<uint8_t> bottomFirst = { 0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255 };
    EXPECT_EQ(recording(data)->uploads.at(0).bytes, bottomFirst);

    TextureData* rgb = TextureData::getOrCreate("twoRowsRgb");
    // The same PNG stored as RGB loses its alpha bytes. The two rows of 6 bytes follow each other
    // directly, with no padding between them.
    rgb->setImageData(png.data(), int32_t(png.size()), TEXTURE_FORMAT_RGB8, 2, 2);
    EXPECT_EQ(
        recording(rgb)->uploads.at(0).bytes, (std::vector<uint8_t> { 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0 }));

    // Raw pixels are taken in the order given.
    std::vector<uint8_t> raw = bottomFirst;
    TextureData* given = TextureData::getOrCreate("twoRowsRaw");
    // Works on a copy, since setImageData may write to the buffer it is given. Raw pixels are not
    // turned over.
    given->setImageData(raw.data(), int32_t(raw.size()), TEXTURE_FORMAT_RGBA8, 2, 2);
    EXPECT_EQ(recording(given)->uploads.at(0).bytes, bottomFirst);
}

struct CountingListener : TextureImageListener {
    int loads = 0;
    int releases = 0;
    void onImageLoaded(TextureData*) override { ++loads; }
    void onImageReleased(TextureData*) override { ++releases; }
};

TEST_F(TextureDataTest, TellsItsImageListenersAboutLoadsAndUnloads)
{
    writePng("flag.png", 4, 4);
    index();
    TextureData* data = TextureData::getOrCreate("flag.png");
    CountingListener a;
    CountingListener b;
    data->addImageListener(&a);
    // Adding the same listener twice must not make it hear each event twice, so the count below is
    // 2 and not 3.
    data->addImageListener(&a);
    data->addImageListener(&b);
    EXPECT_EQ(data->imageListenerCount(), 2);
    ASSERT_TRUE(data->load());
    data->unload();
    EXPECT_EQ(a.loads, 1);
    EXPECT_EQ(a.releases, 1);
    data->removeImageListener(&a);
    // The reload reaches b alone: b has now heard two loads, while a stays at the one from before
    // its removal.
    data->reload();
    EXPECT_EQ(a.loads, 1);
    EXPECT_EQ(b.loads, 2);
    {
        // Never removed by hand. Its destruction takes it off the list, so the texture is not left
        // with a pointer to a dead object and the count goes back to 1, which is b.
        CountingListener shortLived;
        data->addImageListener(&shortLived);
    }
    EXPECT_EQ(data->imageListenerCount(), 1);
}

TEST_F(TextureDataTest, RestoresOnlyUsedOrKeptTexturesAfterGraphicsLoss)
{
    writePng("used.png", 4, 4);
    writePng("kept.png", 4, 4);
    writePng("idle.png", 4, 4);
    index();
    TextureData* used = TextureData::acquire("used.png");
    TextureData::keepLoaded("kept.png");
    // getByName loads a texture without adding a user, so this one is neither used nor kept.
    TextureData* idle = TextureData::getByName("idle.png");
    ASSERT_NE(idle, nullptr);
    // The loss drops the GPU textures but keeps the entries, so the pointers stay valid and the
    // restore can load the wanted ones again.
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_FALSE(used->texture->isComplete());
    EXPECT_FALSE(idle->texture->isComplete());
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    EXPECT_TRUE(used->texture->isComplete());
    EXPECT_TRUE(TextureData::find("kept.png")->texture->isComplete());
    EXPECT_FALSE(idle->texture->isComplete());
}

TEST_F(TextureDataTest, DeletesEveryResourceOnEvent8)
{
    writePng("a.png", 4, 4);
    index();
    ASSERT_NE(TextureData::getByName("a.png"), nullptr);
    // This event deletes the entries themselves, unlike a graphics loss. Pointers taken earlier
    // are dead afterwards, so the test looks at the names only.
    GlobalEvents::dispatch(GlobalEvent::texturesReleased);
    EXPECT_TRUE(TextureData::registeredNames().empty());
}

TEST_F(TextureDataTest, LeavesPlainTexturesLoadedOnEvent20)
{
    // Event 20 unloads idle render textures only.
    writePng("a.png", 4, 4);
    index();
    TextureData* plain = TextureData::getByName("a.png");
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_TRUE(plain->texture->isComplete());
}

TEST_F(TextureDataTest, UploadsKtxLevelsCompressedAndFiltersThemOnDeviceKind2)
{
    // ETC1 uses 8 bytes per 4 x 4 block: the 8 x 8 level has four blocks and 32 bytes, the 4 x 4
    // level one block and 8 bytes. Together they make the byteSize of 40. The fill values 1 and 2
    // tell the levels apart.
    write("water.pvr.etc.ktx", ktx(0x8D64, 8, 8, { "k" }, { std::vector<uint8_t>(32, 1), std::vector<uint8_t>(8, 2) }));
    index();
    TextureData::supportedTextureTypes[TextureData::TYPE_ETC1] = true;
    // Set before the lookup, because the filter is chosen while the texture is being loaded.
    TextureData::deviceKind = 2;
    TextureData* data = TextureData::getByName("water.pvr");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->texture->format(), TEXTURE_FORMAT_ETC1_RGB);
    EXPECT_EQ(data->texture->mipLevels(), 2);
    EXPECT_EQ(data->byteSize, 40);
    const auto& uploads = recording(data)->uploads;
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].byteCount, 32);
    EXPECT_EQ(uploads[1].byteCount, 8);
    EXPECT_EQ(uploads[1].bytes[0], 2);
    EXPECT_EQ(data->texture->filterMode(), FILTER_ANISOTROPIC);
}

TEST_F(TextureDataTest, UploadsDxtInPlaceWhenTheDeviceSupportsS3tc)
{
    std::vector<uint8_t> blocks(16, 0x5A);
    write("rock.pvr.dxt5.dds", dds(4, 4, 1, 0x4, fourCc("DXT5"), 0, nullptr, blocks));
    index();
    TextureData::supportedTextureTypes[TextureData::TYPE_DXT5] = true;
    // With DXT5 supported the base name finds the variant, so no literal path is needed. The 16
    // bytes of the single block must arrive unchanged.
    TextureData* data = TextureData::getByName("rock.pvr");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->texture->format(), TEXTURE_FORMAT_DXT5);
    EXPECT_EQ(recording(data)->uploads.at(0).byteCount, 16);
    EXPECT_EQ(recording(data)->uploads.at(0).bytes, blocks);
}

TEST_F(TextureDataTest, GivesAMissingPvrFileANotLoadedRecord)
{
    // A missing file gives a record with loaded false and not a null pointer, so callers check the
    // flag.
    EXPECT_FALSE(readPvrFile((folder / "none.pvr").string(), 2, true)->loaded);
}

TEST_F(TextureDataTest, GeneratesTheNoiseOfUnitVectors)
{
    index();
    createNoiseTextures();
    TextureData* noise = TextureData::find("_cv_noise_normals");
    ASSERT_NE(noise, nullptr);
    EXPECT_TRUE(noise->generated);
    EXPECT_EQ(noise->texture->width(), 64);
    EXPECT_EQ(noise->texture->format(), TEXTURE_FORMAT_RGBA8);
    EXPECT_EQ(noise->texture->wrapMode(), WRAP_REPEAT);
    EXPECT_EQ(noise->texture->filterMode(), FILTER_NEAREST);
    const auto& texels = recording(noise)->uploads.at(0).bytes;
    ASSERT_EQ(texels.size(), 64u * 64 * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        // Components of a unit vector scaled to -128..127: their squares sum to about 127.5^2.
        double x = int8_t(texels[i]) + 0.5;
        double y = int8_t(texels[i + 1]) + 0.5;
        // Adding 0.5 moves the range -128 to 127 to -127.5 to 127.5, which is symmetric around
        // zero. The tolerance of 1.5 takes in the error of storing the components as whole
        // numbers.
        ASSERT_NEAR(std::sqrt(x * x + y * y), 127.5, 1.5) << i;
        ASSERT_EQ(texels[i + 2], 0);
        ASSERT_EQ(texels[i + 3], 255);
    }
    EXPECT_NE(emptyTextureData(), nullptr);
    EXPECT_EQ(emptyTextureData()->name, "");
}

TEST_F(TextureDataTest, MakesTheBuiltInTexturesAgainWhenTheirGpuTexturesWereDropped)
{
    writePng("normalNoise.png", 4, 4);
    index();
    createNoiseTextures();
    TextureData* normalNoise = TextureData::find("normalNoise");
    TextureData* noise = TextureData::find("_cv_noise_normals");
    ASSERT_NE(normalNoise, nullptr);
    ASSERT_NE(noise, nullptr);
    // Both textures are still complete, so this call has nothing to do. The upload count shows it,
    // because the recording texture keeps its uploads across calls.
    createNoiseTextures();
    EXPECT_EQ(recording(noise)->uploads.size(), 1u) << "each built-in texture is made once";
    // What destroyGraphics does to every texture that outlives it.
    normalNoise->texture->releaseGpuTexture();
    noise->texture->releaseGpuTexture();
    // The entries still exist but their GPU textures are gone, so the check must look at the
    // texture and not just at the name. The noise has no file and is generated again, which is its
    // second upload.
    createNoiseTextures();
    EXPECT_TRUE(normalNoise->texture->isComplete());
    EXPECT_TRUE(noise->texture->isComplete());
    EXPECT_EQ(recording(noise)->uploads.size(), 2u);
}

TEST(TextureRegistry, StoresAndReplacesAtlasRegions)
{
    // This test runs without the fixture, so it clears the shared registry itself, here and at the
    // end.
    TextureData::resetForTests();
    TextureRegion* region = registerTextureRegion("meteor_gray", "menus.pvr", 128, 128, 512, 512, 1);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->width, 128.0f);
    EXPECT_EQ(region->height, 128.0f);
    EXPECT_EQ(region->x, 512);
    EXPECT_EQ(region->y, 512);
    EXPECT_EQ(region->inverseScale, 1.0f);
    EXPECT_EQ(region->frameCount, 1);
    EXPECT_TRUE(hasTextureRegion("meteor_gray"));
    // The same name replaces the stored region. x is kept as a whole number, so 1.5 becomes 1, and
    // the last argument is stored as its reciprocal, so 2 gives 0.5.
    registerTextureRegion("meteor_gray", "menus.pvr", 64, 32, 1.5f, 2, 2);
    region = findTextureRegion("meteor_gray");
    EXPECT_EQ(region->width, 64.0f);
    EXPECT_EQ(region->x, 1);
    EXPECT_EQ(region->inverseScale, 0.5f);
    EXPECT_EQ(findTextureRegion("other"), nullptr);
    // The reset clears the atlas regions together with the textures.
    TextureData::resetForTests();
    EXPECT_FALSE(hasTextureRegion("meteor_gray"));
}

TEST(TextureRegistry, WritesPngFilesOnlyToAbsolutePaths)
{
    const std::vector<uint8_t> rgb = { 1, 2, 3 };
    // A relative path is refused and reported as false; the same pixel saved under an absolute
    // path succeeds below.
    EXPECT_FALSE(savePngFile("relative.png", rgb.data(), 1, 1, false));
    TempFolder folder;
    EXPECT_TRUE(savePngFile(folder.path("saved.png"), rgb.data(), 1, 1, false));
    EXPECT_TRUE(folder.exists("saved.png"));
}

} // namespace
