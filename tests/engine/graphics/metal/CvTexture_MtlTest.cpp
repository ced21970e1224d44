#include "engine/graphics/metal/CvTexture_Mtl.h"

#include "MetalTestSupport.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"

namespace {

using TextureMtl = MetalGraphicsTest;

// The downcast is unchecked, so passing a texture that is not a CvTexture_Mtl is undefined
// behaviour.
CvTexture_Mtl* metal(CvTexture* texture)
{
    return static_cast<CvTexture_Mtl*>(texture);
}

TEST_F(TextureMtl, FormatCodesMapToTheirPixelFormats)
{
    using P = mtl::PixelFormat;
    // Several codes may share a pixel format, as 5, 8 and 9 do, so the mapping cannot be inverted.
    // Codes without a counterpart give Invalid.
    const std::pair<std::uint8_t, P> cases[] = { { 0, P::Invalid }, { 1, P::R8Unorm }, { 2, P::A8Unorm },
        { 3, P::Invalid }, { 5, P::RGBA8Unorm }, { 8, P::RGBA8Unorm }, { 9, P::RGBA8Unorm }, { 10, P::RGBA8Uint },
        { 12, P::RG16Float }, { 17, P::Invalid }, { 20, P::Invalid }, { 52, P::Invalid }, { 57, P::EAC_RGBA8 },
        { 59, P::Depth32Float_Stencil8 }, { 60, P::Depth32Float }, { 61, P::Stencil8 }, { 62, P::Invalid } };
    // The code is a std::uint8_t, which a stream would print as a character; the int conversion
    // makes a failure show its number.
    for (const auto& [code, format] : cases)
        EXPECT_EQ(CvTexture_Mtl::pixelFormatOf(code), format) << int(code);
    // The fourteen ASTC footprints keep their order in both colour spaces.
    EXPECT_EQ(static_cast<std::uint32_t>(CvTexture_Mtl::pixelFormatOf(31)),
        static_cast<std::uint32_t>(P::ASTC_LDR_First) + 10);
    // 45 is 31 plus fourteen, so it is the same footprint in the sRGB run and lands on the same
    // offset of 10.
    EXPECT_EQ(static_cast<std::uint32_t>(CvTexture_Mtl::pixelFormatOf(45)),
        static_cast<std::uint32_t>(P::ASTC_sRGB_First) + 10);
}

TEST_F(TextureMtl, RowPitchFollowsTheFormatsBlocks)
{
    // For block formats the pitch counts whole blocks, rounded up. With blocks four texels wide, a
    // width of 10 takes 3 blocks, giving 24 bytes at 8 bytes a block and 48 at 16; a width of 6
    // takes 2 blocks, giving 16 or 32.
    const struct {
        std::uint8_t format;
        int width;
        std::size_t bytes;
    } cases[] = { { 1, 100, 100 }, { 7, 100, 200 }, { 9, 100, 400 }, { 12, 100, 400 },
        // ASTC 10x8 (sRGB): 10 blocks of 16 bytes.
        { 45, 100, 160 }, { 21, 10, 48 }, { 20, 10, 48 },
        // DXT1 and ETC2 RGB: 8-byte blocks; DXT3 and EAC: 16-byte blocks.
        { 17, 10, 24 }, { 18, 4, 8 }, { 19, 10, 48 }, { 53, 6, 16 }, { 57, 6, 32 },
        // PVRTC: the platform wants no pitch.
        { 15, 64, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(CvTexture_Mtl::bytesPerRow(c.format, c.width), c.bytes) << int(c.format);
}

// The expected key is a set of bit fields: min and mag filter in bits 0 and 1, the mip filter from
// bit 2, S addressing from bit 7, T from bit 10, the compare function from bit 13 and anisotropy
// from bit 18.
struct SamplerCase {
    const char* name;
    std::uint8_t format;
    int width;
    int height;
    int mips;
    std::uint8_t wrap;
    std::uint8_t filter;
    bool compare;
    std::uint32_t key;
};

TEST_F(TextureMtl, TheSamplerKeyFollowsWrapFilterCompareAndMips)
{
    // The settings are requests that the texture's shape can override. Repeat on 100x64 reaches
    // only T, 100 not being a power of two. Anisotropy needs more than one level: with three the
    // key is 0x3 + 0x8 + 0x400000 = 0x40000B, with one it falls back to 0x3.
    const SamplerCase cases[] = {
        { "repeat on T only", 9, 100, 64, 1, WRAP_REPEAT, FILTER_BILINEAR, false, 0x3u | (2u << 10) },
        { "repeat both", 9, 64, 64, 1, WRAP_REPEAT, FILTER_BILINEAR, false, 0x3u | (2u << 7) | (2u << 10) },
        { "clamped nearest", 9, 64, 64, 1, WRAP_CLAMP, FILTER_NEAREST, false, 0x0u },
        { "mipmapped nearest is linear", 9, 64, 64, 3, WRAP_CLAMP, FILTER_NEAREST, false, 0x3u | (2u << 2) },
        { "anisotropic", 9, 64, 64, 3, WRAP_CLAMP, FILTER_ANISOTROPIC, false, 0x3u | (2u << 2) | (16u << 18) },
        { "anisotropy needs mips", 9, 64, 64, 1, WRAP_CLAMP, FILTER_ANISOTROPIC, false, 0x3u },
        { "compare on depth", 60, 64, 64, 1, WRAP_CLAMP, FILTER_BILINEAR, true, 0x3u | (3u << 13) },
        { "no compare on colour", 9, 64, 64, 1, WRAP_CLAMP, FILTER_BILINEAR, true, 0x3u },
    };
    for (const SamplerCase& c : cases) {
        CvTexture* texture = makeTexture(TEXTURE_FLAG_SAMPLED, c.format, c.width, c.height, c.mips);
        texture->setWrapMode(c.wrap);
        texture->setFilterMode(c.filter);
        if (c.compare)
            texture->enableCompareMode();
        // No level has been uploaded by now, so the key has to come from the configuration and
        // modes alone.
        EXPECT_EQ(metal(texture)->samplerKey(), c.key) << c.name;
    }
}

TEST_F(TextureMtl, RgbAndLuminanceAlphaLevelsAreWidenedToRgba)
{
    CvTexture* rgb = makeTexture(TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_RGB8, 2, 1);
    const std::uint8_t rgbBytes[6] = { 1, 2, 3, 4, 5, 6 };
    // The size passed is that of the narrow source, 2 pixels of 3 bytes. Widening inserts an alpha
    // of 255 after each triple, whereas the luminance-alpha case below repeats the luminance three
    // times and keeps its own alpha.
    rgb->setLevelData(rgbBytes, 0, 0, 0, 6);
    EXPECT_EQ(rgb->format(), TEXTURE_FORMAT_RGBA8);
    EXPECT_EQ(metal(rgb)->metalTexture()->levelBytes(0, 0), (std::vector<std::uint8_t> { 1, 2, 3, 255, 4, 5, 6, 255 }));
    CvTexture* la = makeTexture(TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_LA8, 2, 1);
    const std::uint8_t laBytes[4] = { 10, 20, 30, 40 };
    la->setLevelData(laBytes, 0, 0, 0, 4);
    EXPECT_EQ(
        metal(la)->metalTexture()->levelBytes(0, 0), (std::vector<std::uint8_t> { 10, 10, 10, 20, 30, 30, 30, 40 }));
    // Both searches give the same position only if the first pitch in the text begins with 8. That
    // is 2 pixels of 4 bytes, the widened row rather than the 4 bytes handed in.
    EXPECT_EQ(calls("replaceRegion").back().arguments.find("bytesPerRow 8"),
        calls("replaceRegion").back().arguments.find("bytesPerRow"));
}

TEST_F(TextureMtl, ShortDataIsRefusedByTheWideningCopy)
{
    CvTexture* rgb = makeTexture(TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_RGB8, 4, 4);
    // A 4x4 RGB level needs 4 * 4 * 3 = 48 bytes. One byte less must cause no upload at all, not a
    // partial one, and the full upload below shows that a refusal leaves the texture usable.
    const std::vector<std::uint8_t> shortData(47, 1);
    rgb->setLevelData(shortData.data(), 0, 0, 0, static_cast<int>(shortData.size()));
    EXPECT_TRUE(calls("replaceRegion").empty());
    const std::vector<std::uint8_t> full(48, 1);
    rgb->setLevelData(full.data(), 0, 0, 0, static_cast<int>(full.size()));
    EXPECT_EQ(calls("replaceRegion").size(), 1u);
}

TEST_F(TextureMtl, PvrtcThatIsNotASquarePowerOfTwoBecomesSixteenSquareWhite)
{
    CvTexture* wide = makeTexture(TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_PVRTC_RGBA_4BPP, 256, 128, 4);
    EXPECT_EQ(wide->format(), TEXTURE_FORMAT_RGBA8);
    EXPECT_EQ(wide->width(), 16);
    EXPECT_EQ(wide->height(), 16);
    EXPECT_EQ(wide->mipLevels(), 1);
    // Half a byte per texel makes 16384 bytes. They are all zero, so a level full of 0xFF shows
    // that the caller's data is ignored once the replacement is in place.
    const std::vector<std::uint8_t> data(256 * 128 / 2, 0);
    wide->setLevelData(data.data(), 0, 0, 0, static_cast<int>(data.size()));
    EXPECT_EQ(metal(wide)->metalTexture()->levelBytes(0, 0), std::vector<std::uint8_t>(16 * 16 * 4, 0xFF));
    CvTexture* square = makeTexture(TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_PVRTC_RGBA_4BPP, 256, 256, 4);
    EXPECT_EQ(square->format(), TEXTURE_FORMAT_PVRTC_RGBA_4BPP);
    EXPECT_EQ(square->mipLevels(), 4);
}

TEST_F(TextureMtl, CubeFacesGoToTheirMetalSlices)
{
    CvTexture* cube = makeTexture(TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_RGBA8, 2, 2, 1, TEXTURE_KIND_CUBE);
    const std::vector<std::uint8_t> data(16, 0);
    for (int face = 0; face < 6; ++face)
        cube->setLevelData(data.data(), 0, face, 0, 16);
    std::vector<std::string> slices;
    // The seven characters taken are "slice " and one digit, enough for slices 0 to 5. The
    // engine's faces 0 and 3 trade places, as do 1 and 2, while 4 and 5 stay.
    for (const mtl::MetalCall& call : calls("replaceRegion"))
        slices.push_back(call.arguments.substr(call.arguments.find("slice"), 7));
    EXPECT_EQ(slices, (std::vector<std::string> { "slice 3", "slice 2", "slice 1", "slice 0", "slice 4", "slice 5" }));
    EXPECT_TRUE(cube->isComplete());
    EXPECT_EQ(metal(cube)->metalTexture()->descriptor().type, mtl::TextureType::TypeCube);
}

TEST_F(TextureMtl, RenderOnlyTargetsAreMemorylessAndSampledOnesAreNot)
{
    CvTexture* depth = makeTexture(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_FORMAT_DEPTH24_STENCIL8, 32, 32);
    CvTexture* color = makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_RGBA8, 32, 32);
    // Memoryless contents exist only during a render pass, so that mode suits a target nobody
    // samples later; the colour target is sampled and needs real storage.
    depth->allocateRenderStorage();
    color->allocateRenderStorage();
    EXPECT_EQ(metal(depth)->metalTexture()->descriptor().storageMode, mtl::StorageMode::Memoryless);
    EXPECT_EQ(metal(color)->metalTexture()->descriptor().storageMode, mtl::StorageMode::Shared);
    EXPECT_EQ(metal(color)->metalTexture()->descriptor().usage,
        mtl::TEXTURE_USAGE_RENDER_TARGET | mtl::TEXTURE_USAGE_SHADER_READ);
}

TEST_F(TextureMtl, ARenderOnlyTargetKeepsItsStorageUntilItsLastFramebufferLetsGo)
{
    CvTexture* depth = makeTexture(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_FORMAT_DEPTH, 32, 32);
    CvFramebuffer* a = makeFramebuffer();
    CvFramebuffer* b = makeFramebuffer();
    a->attachDepth(depth, 1, 0);
    b->attachDepth(depth, 1, 0);
    a->buildAttachments();
    b->buildAttachments();
    ASSERT_NE(metal(depth)->metalTexture(), nullptr);
    // Both framebuffers hold the depth texture, so the first release must leave its storage alone.
    // Freeing it here would pull the attachment from under the second one.
    a->releaseGpuObjects();
    EXPECT_NE(metal(depth)->metalTexture(), nullptr);
    b->releaseGpuObjects();
    EXPECT_EQ(metal(depth)->metalTexture(), nullptr);
}

TEST_F(TextureMtl, DestroyingTheGpuTextureMarksItsFramebuffersDirty)
{
    CvTexture* color = makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, TEXTURE_FORMAT_RGBA8, 8, 8);
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, color, 1, 1);
    target->buildAttachments();
    // A target that was already dirty would make the check after the release meaningless.
    // Releasing must also empty the texture's user list, so no framebuffer stays registered with a
    // texture that is gone.
    EXPECT_FALSE(target->dirty());
    color->releaseGpuTexture();
    EXPECT_TRUE(target->dirty());
    EXPECT_TRUE(color->framebufferUsers().empty());
}

} // namespace

namespace {

TEST_F(TextureMtl, ArrayLayersAreSlicesAndALayerOutsideIsRefused)
{
    textures_.push_back(getGraphicsFactory()->createTexture());
    CvTexture* array = textures_.back().get();
    array->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D_ARRAY, TEXTURE_FORMAT_RGBA8, 2, 2, 1, 2);
    const std::vector<std::uint8_t> data(16, 3);
    array->setLevelData(data.data(), 0, 0, 1, 16);
    // Two layers were configured, so the valid indices are 0 and 1. Layer 2 is one past the end
    // and must record no upload, which leaves the single call checked below.
    array->setLevelData(data.data(), 0, 0, 2, 16);
    const std::vector<mtl::MetalCall> uploads = calls("replaceRegion");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].arguments.find("slice 1"), std::string::npos);
    const mtl::TextureDescriptor& d = metal(array)->metalTexture()->descriptor();
    EXPECT_EQ(d.type, mtl::TextureType::Type2DArray);
    EXPECT_EQ(d.arrayLength, 2u);
}

} // namespace
