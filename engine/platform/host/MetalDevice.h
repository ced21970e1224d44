// MetalDevice: the recording stand-in of the GPU device the Metal back-end talks to, with the
// resource objects it makes (buffers and textures in host memory, sampler, depth-stencil and
// render pipeline states, libraries built from source text).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Nothing here does GPU work: the objects keep their bytes in host memory and every call the
// back-end makes on an encoder, a command buffer or a texture is appended to the device's call
// log, so that tests (and a run asked to use the stand-in) can see what was asked for. Tests
// drive the switches (capabilities, a failing library build, withheld drawables) directly.
namespace mtl {

// Pixel formats the back-end names. `BGRA8Unorm` keeps the value the view's layer is given.
enum class PixelFormat : std::uint32_t {
    Invalid = 0,
    A8Unorm,
    R8Unorm,
    R16Float,
    RG16Float,
    B5G6R5Unorm,
    ABGR4Unorm,
    RGBA8Unorm,
    RGBA8Uint,
    RGB10A2Unorm,
    PVRTC_RGB_2BPP,
    PVRTC_RGBA_2BPP,
    PVRTC_RGB_4BPP,
    PVRTC_RGBA_4BPP,
    ASTC_LDR_First, // 14 footprints in the engine's order follow
    ASTC_sRGB_First = ASTC_LDR_First + 14,
    ETC2_RGB8 = ASTC_sRGB_First + 14,
    ETC2_RGB8_sRGB,
    ETC2_RGB8A1,
    ETC2_RGB8A1_sRGB,
    EAC_RGBA8,
    EAC_RGBA8_sRGB,
    BGRA8Unorm = 80,
    Depth32Float = 252,
    Stencil8 = 253,
    Depth32Float_Stencil8 = 260,
};
const char* pixelFormatName(PixelFormat format);

// Resource options of buffers: 0 shared (CPU-visible), 32 private (GPU-only).
constexpr std::uint32_t RESOURCE_STORAGE_SHARED = 0;
constexpr std::uint32_t RESOURCE_STORAGE_PRIVATE = 32;

enum class StorageMode : std::uint8_t { Shared, Private, Memoryless };
enum class TextureType : std::uint8_t { Type2D, Type2DArray, TypeCube };
constexpr std::uint32_t TEXTURE_USAGE_SHADER_READ = 1;
constexpr std::uint32_t TEXTURE_USAGE_RENDER_TARGET = 4;

// Compare functions 0 never .. 7 always; address modes 0 clamp to edge, 2 repeat.
enum class CompareFunction : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOperation : std::uint8_t {
    Keep,
    Zero,
    Replace,
    IncrementClamp,
    DecrementClamp,
    Invert,
    IncrementWrap,
    DecrementWrap
};
enum class SamplerFilter : std::uint8_t { Nearest, Linear };
enum class SamplerMipFilter : std::uint8_t { NotMipmapped, Nearest, Linear };
enum class SamplerAddressMode : std::uint8_t {
    ClampToEdge = 0,
    MirrorClampToEdge = 1,
    Repeat = 2,
    MirrorRepeat = 3,
    ClampToZero = 4
};

class Device;

// A buffer whose contents live in host memory (private buffers too: nothing can tell).
class Buffer {
public:
    Buffer(std::size_t length, std::uint32_t options, int id);
    std::uint8_t* contents() { return bytes_.data(); }
    std::size_t length() const { return bytes_.size(); }
    std::uint32_t options() const { return options_; }
    bool isPrivate() const { return options_ == RESOURCE_STORAGE_PRIVATE; }
    int id() const { return id_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t options_;
    int id_;
};

struct TextureDescriptor {
    TextureType type = TextureType::Type2D;
    PixelFormat pixelFormat = PixelFormat::Invalid;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t mipmapLevelCount = 1;
    std::uint32_t arrayLength = 1;
    std::uint32_t usage = TEXTURE_USAGE_SHADER_READ;
    StorageMode storageMode = StorageMode::Shared;

    static TextureDescriptor texture2D(PixelFormat format, std::uint32_t width, std::uint32_t height, bool mipmapped);
    static TextureDescriptor textureCube(PixelFormat format, std::uint32_t size, bool mipmapped);
};

// A texture; every upload is kept (its bytes by slice and level) and logged on the device.
class Texture {
public:
    Texture(Device* device, const TextureDescriptor& descriptor, int id);
    const TextureDescriptor& descriptor() const { return descriptor_; }
    int id() const { return id_; }
    // Copies `byteCount` bytes (the size of the caller's data) into the slice's level.
    void replaceRegion(std::uint32_t width, std::uint32_t height, std::uint32_t level, std::uint32_t slice,
        const void* bytes, std::size_t bytesPerRow, std::size_t bytesPerImage, std::size_t byteCount);
    // The bytes last uploaded to the slice's level (empty when none).
    const std::vector<std::uint8_t>& levelBytes(std::uint32_t level, std::uint32_t slice) const;

private:
    Device* device_;
    TextureDescriptor descriptor_;
    int id_;
    std::vector<std::vector<std::uint8_t>> levels_;
};

struct SamplerDescriptor {
    SamplerFilter minFilter = SamplerFilter::Nearest;
    SamplerFilter magFilter = SamplerFilter::Nearest;
    SamplerMipFilter mipFilter = SamplerMipFilter::NotMipmapped;
    SamplerAddressMode rAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
    CompareFunction compareFunction = CompareFunction::Never;
    std::uint32_t maxAnisotropy = 1;
};

struct SamplerState {
    SamplerDescriptor descriptor;
    int id = 0;
};

struct StencilDescriptor {
    StencilOperation stencilFailureOperation = StencilOperation::Keep;
    StencilOperation depthFailureOperation = StencilOperation::Keep;
    StencilOperation depthStencilPassOperation = StencilOperation::Keep;
    CompareFunction stencilCompareFunction = CompareFunction::Always;
    std::uint32_t readMask = 0xFFFFFFFFu;
    std::uint32_t writeMask = 0xFFFFFFFFu;
};

struct DepthStencilDescriptor {
    CompareFunction depthCompareFunction = CompareFunction::Always;
    bool depthWriteEnabled = false;
    // Unset stencil faces mean no stencil test.
    bool hasStencil = false;
    StencilDescriptor frontFaceStencil;
    StencilDescriptor backFaceStencil;
};

struct DepthStencilState {
    DepthStencilDescriptor descriptor;
    int id = 0;
};

// The compiled form of a stage function: its name and the library text it came from.
struct Function {
    std::string name;
    int id = 0;
};

// A library built from source text. It exposes every stage function the text declares.
class Library {
public:
    explicit Library(std::string source);
    // The function of that name, or null when the text declares none.
    std::shared_ptr<Function> newFunctionWithName(const std::string& name) const;
    const std::string& source() const { return source_; }

private:
    std::string source_;
};

// Vertex attribute formats: component type, count and normalisation.
enum class VertexFormat : std::uint32_t {
    Invalid = 0,
    Char2,
    Char3,
    Char4,
    Char2Normalized,
    Char3Normalized,
    Char4Normalized,
    UChar2,
    UChar3,
    UChar4,
    UChar2Normalized,
    UChar3Normalized,
    UChar4Normalized,
    Short2,
    Short3,
    Short4,
    Short2Normalized,
    Short3Normalized,
    Short4Normalized,
    UShort2,
    UShort3,
    UShort4,
    UShort2Normalized,
    UShort3Normalized,
    UShort4Normalized,
    Float,
    Float2,
    Float3,
    Float4,
};

struct VertexAttributeDescriptor {
    VertexFormat format = VertexFormat::Invalid;
    std::uint32_t offset = 0;
    std::uint32_t bufferIndex = 0;
    bool used = false;
};
struct VertexBufferLayoutDescriptor {
    std::uint32_t stride = 0;
    bool used = false;
};
struct VertexDescriptor {
    std::array<VertexAttributeDescriptor, 31> attributes {};
    std::array<VertexBufferLayoutDescriptor, 31> layouts {};
};

enum class BlendFactor : std::uint8_t { Zero, One, SourceColor, OneMinusSourceColor, SourceAlpha, OneMinusSourceAlpha };
enum class BlendOperation : std::uint8_t { Add, Subtract, ReverseSubtract };

struct RenderPipelineColorAttachment {
    PixelFormat pixelFormat = PixelFormat::Invalid;
    bool blendingEnabled = false;
    BlendFactor sourceRgbBlendFactor = BlendFactor::One;
    BlendFactor destinationRgbBlendFactor = BlendFactor::Zero;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
    BlendOperation rgbBlendOperation = BlendOperation::Add;
    BlendOperation alphaBlendOperation = BlendOperation::Add;
};

struct RenderPipelineDescriptor {
    std::string label;
    std::shared_ptr<Function> vertexFunction;
    std::shared_ptr<Function> fragmentFunction;
    std::array<RenderPipelineColorAttachment, 8> colorAttachments {};
    PixelFormat depthAttachmentPixelFormat = PixelFormat::Invalid;
    PixelFormat stencilAttachmentPixelFormat = PixelFormat::Invalid;
    VertexDescriptor vertexDescriptor;
    std::uint32_t rasterSampleCount = 1;
};

struct RenderPipelineState {
    RenderPipelineDescriptor descriptor;
    int id = 0;
};

// One recorded call: the method's name, its arguments as text and any inline bytes.
struct MetalCall {
    std::string method;
    std::string arguments;
    std::vector<std::uint8_t> bytes;
};

class CommandQueue;

class Device {
public:
    Device();

    // Capability answers (settable by tests).
    bool supportsFamily(int family) const;
    bool supportsFeatureSet(int featureSet) const;
    std::vector<int> families { 1001, 1002, 1003, 1004, 1005, 2001 };
    std::vector<int> featureSets { 0, 1, 2, 3, 4, 5, 16 };
    bool rasterOrderGroupsSupported = true;
    // The operating system's major version (the GPU-family query needs 13 or later).
    int systemVersion = 13;

    // When set, every library build from source fails (no library, an error text).
    bool failLibraryBuilds = false;

    std::unique_ptr<CommandQueue> newCommandQueue();
    std::shared_ptr<Buffer> newBuffer(std::size_t length, std::uint32_t options);
    std::shared_ptr<Buffer> newBuffer(const void* bytes, std::size_t length, std::uint32_t options);
    std::shared_ptr<Texture> newTexture(const TextureDescriptor& descriptor);
    std::shared_ptr<SamplerState> newSamplerState(const SamplerDescriptor& descriptor);
    std::shared_ptr<DepthStencilState> newDepthStencilState(const DepthStencilDescriptor& descriptor);
    // Null with `error` set when the descriptor has no vertex function.
    std::shared_ptr<RenderPipelineState> newRenderPipelineState(
        const RenderPipelineDescriptor& descriptor, std::string* error);
    // Null with `error` set while `failLibraryBuilds` is on or the text is empty.
    std::shared_ptr<Library> newLibraryWithSource(const std::string& source, std::string* error);

    // The call log of every encoder, command buffer and texture of this device, in order.
    std::vector<MetalCall>& calls() { return calls_; }
    void record(std::string method, std::string arguments, std::vector<std::uint8_t> bytes = {});
    // Counters of what was made.
    int buffersMade() const { return buffersMade_; }
    int texturesMade() const { return texturesMade_; }
    int samplerStatesMade() const { return samplersMade_; }
    int depthStencilStatesMade() const { return depthStencilStatesMade_; }
    int pipelineStatesMade() const { return pipelineStatesMade_; }
    int pipelineStatesRefused() const { return pipelineStatesRefused_; }
    int librariesBuilt() const { return librariesBuilt_; }

private:
    std::vector<MetalCall> calls_;
    int nextId_ = 1;
    int buffersMade_ = 0;
    int texturesMade_ = 0;
    int samplersMade_ = 0;
    int depthStencilStatesMade_ = 0;
    int pipelineStatesMade_ = 0;
    int pipelineStatesRefused_ = 0;
    int librariesBuilt_ = 0;
};

// Whether a run or a test asked for the stand-in device. Without the request there is no
// Metal device on this host, as on a machine without Metal.
void requestStandInDevice(bool requested);
bool standInDeviceRequested();
// The system default device: the stand-in (one per process while requested), else null.
std::shared_ptr<Device> createSystemDefaultDevice();
// Forgets the request and the device. For tests.
void resetStandInDeviceForTests();

} // namespace mtl
