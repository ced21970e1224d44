/*
 * Makes buffers, textures, states and libraries as plain host objects and leaves evidence of it on
 * the device. Creating an object raises a counter, while a texture upload also appends a line to
 * the device's call log. One id sequence runs through buffers, textures, samplers, depth-stencil
 * and pipeline states, so an id is never shared between kinds. A process-wide state behind a mutex
 * decides whether a default device exists: it has to be requested first, is built on the first
 * creation call and is then handed to every later caller.
 */
#include "engine/platform/host/MetalDevice.h"

#include "engine/platform/host/MetalCommandBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mtl {

namespace {

struct StandInState {
    std::mutex mutex;
    bool requested = false;
    std::shared_ptr<Device> device;
};

StandInState& standIn()
{
    // Built on first use, which C++ makes thread-safe, so the mutex exists before anyone locks it.
    static StandInState state;
    return state;
}

// A stage function is declared as "<qualifier> <type> <name>(".
bool declaresFunction(const std::string& source, const std::string& name)
{
    const std::string needle = " " + name + "(";
    return source.find(needle) != std::string::npos;
}

} // namespace

const char* pixelFormatName(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Invalid:
        return "Invalid";
    case PixelFormat::A8Unorm:
        return "A8Unorm";
    case PixelFormat::R8Unorm:
        return "R8Unorm";
    case PixelFormat::R16Float:
        return "R16Float";
    case PixelFormat::RG16Float:
        return "RG16Float";
    case PixelFormat::RGBA8Unorm:
        return "RGBA8Unorm";
    case PixelFormat::RGBA8Uint:
        return "RGBA8Uint";
    case PixelFormat::BGRA8Unorm:
        return "BGRA8Unorm";
    case PixelFormat::Depth32Float:
        return "Depth32Float";
    case PixelFormat::Stencil8:
        return "Stencil8";
    case PixelFormat::Depth32Float_Stencil8:
        return "Depth32Float_Stencil8";
    // Formats without a case of their own, such as RGB10A2Unorm and the compressed ones, share
    // this name, so the text can't tell them apart.
    default:
        return "Other";
    }
}

// The bytes start as zeros, so a buffer made without data reads as zero over its whole length.
Buffer::Buffer(std::size_t length, std::uint32_t options, int id)
    : bytes_(length, 0)
    , options_(options)
    , id_(id)
{
}

TextureDescriptor TextureDescriptor::texture2D(
    PixelFormat format, std::uint32_t width, std::uint32_t height, bool mipmapped)
{
    TextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    if (mipmapped) {
        std::uint32_t levels = 1;
        // Halves the larger side, rounding down, until it reaches 1. For 5x3 the size goes 5, 2,
        // 1, which adds two levels to the first and gives 3. A side of 0 or 1 gives 1 level.
        for (std::uint32_t size = std::max(width, height); size > 1; size /= 2)
            ++levels;
        descriptor.mipmapLevelCount = levels;
    }
    return descriptor;
}

TextureDescriptor TextureDescriptor::textureCube(PixelFormat format, std::uint32_t size, bool mipmapped)
{
    // One size serves as both width and height, as cube faces are square, and arrayLength keeps
    // its default of 1.
    TextureDescriptor descriptor = texture2D(format, size, size, mipmapped);
    descriptor.type = TextureType::TypeCube;
    return descriptor;
}

Texture::Texture(Device* device, const TextureDescriptor& descriptor, int id)
    : device_(device)
    , descriptor_(descriptor)
    , id_(id)
{
}

void Texture::replaceRegion(std::uint32_t width, std::uint32_t height, std::uint32_t level, std::uint32_t slice,
    const void* bytes, std::size_t bytesPerRow, std::size_t bytesPerImage, std::size_t byteCount)
{
    // Levels lie slice by slice in one flat list. With 3 levels per slice, slice 2 level 1 is
    // entry 2 * 3 + 1 = 7. The max keeps slices apart when a descriptor says 0 levels. A level
    // must stay below the level count, or it lands in the next slice's entries. levelBytes has to
    // use the same formula.
    const std::size_t index
        = static_cast<std::size_t>(slice) * std::max<std::uint32_t>(descriptor_.mipmapLevelCount, 1) + level;
    // The list grows only as far as uploads reach, and entries skipped on the way stay empty.
    if (levels_.size() <= index)
        levels_.resize(index + 1);
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    // A null source empties the stored level, yet the call is still logged below.
    if (first != nullptr)
        levels_[index].assign(first, first + byteCount);
    else
        levels_[index].clear();
    // The log goes through a plain pointer, so the device must still be alive when a texture is
    // uploaded to.
    device_->record("replaceRegion",
        "texture#" + std::to_string(id_) + " " + std::to_string(width) + "x" + std::to_string(height) + " level "
            + std::to_string(level) + " slice " + std::to_string(slice) + " bytesPerRow " + std::to_string(bytesPerRow)
            + " bytesPerImage " + std::to_string(bytesPerImage));
}

const std::vector<std::uint8_t>& Texture::levelBytes(std::uint32_t level, std::uint32_t slice) const
{
    // A shared empty vector lets the method return a reference even for a level that was never
    // uploaded.
    static const std::vector<std::uint8_t> none;
    const std::size_t index
        = static_cast<std::size_t>(slice) * std::max<std::uint32_t>(descriptor_.mipmapLevelCount, 1) + level;
    return index < levels_.size() ? levels_[index] : none;
}

Library::Library(std::string source)
    : source_(std::move(source))
{
}

std::shared_ptr<Function> Library::newFunctionWithName(const std::string& name) const
{
    if (!declaresFunction(source_, name))
        return nullptr;
    // Each lookup makes a new object, so two lookups of one name give different pointers. Compare
    // the names instead.
    auto function = std::make_shared<Function>();
    function->name = name;
    return function;
}

Device::Device() = default;

bool Device::supportsFamily(int family) const
{
    return std::find(families.begin(), families.end(), family) != families.end();
}

bool Device::supportsFeatureSet(int featureSet) const
{
    return std::find(featureSets.begin(), featureSets.end(), featureSet) != featureSets.end();
}

std::unique_ptr<CommandQueue> Device::newCommandQueue()
{
    return std::make_unique<CommandQueue>(this);
}

std::shared_ptr<Buffer> Device::newBuffer(std::size_t length, std::uint32_t options)
{
    ++buffersMade_;
    return std::make_shared<Buffer>(length, options, nextId_++);
}

std::shared_ptr<Buffer> Device::newBuffer(const void* bytes, std::size_t length, std::uint32_t options)
{
    // Going through the other overload means the counter and the id advance once for each buffer.
    // With null bytes the buffer keeps its zeros.
    std::shared_ptr<Buffer> buffer = newBuffer(length, options);
    if (bytes != nullptr && length > 0)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

std::shared_ptr<Texture> Device::newTexture(const TextureDescriptor& descriptor)
{
    ++texturesMade_;
    return std::make_shared<Texture>(this, descriptor, nextId_++);
}

std::shared_ptr<SamplerState> Device::newSamplerState(const SamplerDescriptor& descriptor)
{
    ++samplersMade_;
    auto state = std::make_shared<SamplerState>();
    state->descriptor = descriptor;
    state->id = nextId_++;
    return state;
}

std::shared_ptr<DepthStencilState> Device::newDepthStencilState(const DepthStencilDescriptor& descriptor)
{
    ++depthStencilStatesMade_;
    auto state = std::make_shared<DepthStencilState>();
    state->descriptor = descriptor;
    state->id = nextId_++;
    return state;
}

std::shared_ptr<RenderPipelineState> Device::newRenderPipelineState(
    const RenderPipelineDescriptor& descriptor, std::string* error)
{
    // A refusal is counted separately and uses up no id. A missing fragment function is accepted.
    if (descriptor.vertexFunction == nullptr) {
        ++pipelineStatesRefused_;
        if (error != nullptr)
            *error = "no vertex function";
        return nullptr;
    }
    ++pipelineStatesMade_;
    auto state = std::make_shared<RenderPipelineState>();
    state->descriptor = descriptor;
    state->id = nextId_++;
    return state;
}

std::shared_ptr<Library> Device::newLibraryWithSource(const std::string& source, std::string* error)
{
    if (failLibraryBuilds || source.empty()) {
        // The forced failure is tested first, so its text wins even when the source is empty as
        // well. On success the error string is left untouched.
        if (error != nullptr)
            *error = failLibraryBuilds ? "the library build was made to fail" : "empty source";
        return nullptr;
    }
    ++librariesBuilt_;
    return std::make_shared<Library>(source);
}

void Device::record(std::string method, std::string arguments, std::vector<std::uint8_t> bytes)
{
    calls_.push_back({ std::move(method), std::move(arguments), std::move(bytes) });
}

void requestStandInDevice(bool requested)
{
    std::lock_guard<std::mutex> lock(standIn().mutex);
    standIn().requested = requested;
    // Withdrawing the request drops only this reference, so holders of the device keep it alive. A
    // later request then leads to a new device with fresh counters and an empty log, whereas
    // requesting twice in a row keeps the current one.
    if (!requested)
        standIn().device.reset();
}

bool standInDeviceRequested()
{
    std::lock_guard<std::mutex> lock(standIn().mutex);
    return standIn().requested;
}

std::shared_ptr<Device> createSystemDefaultDevice()
{
    // The lock covers both the test and the creation, so two threads asking at once get the same
    // device.
    std::lock_guard<std::mutex> lock(standIn().mutex);
    if (!standIn().requested)
        return nullptr;
    if (standIn().device == nullptr)
        standIn().device = std::make_shared<Device>();
    return standIn().device;
}

void resetStandInDeviceForTests()
{
    // Takes no lock here, because the called function locks the same non-recursive mutex.
    requestStandInDevice(false);
}

} // namespace mtl
