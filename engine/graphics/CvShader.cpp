// The back-end-neutral shader object, its reflection tables and the process-wide cache.
#include "engine/graphics/CvShader.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ShaderStateController.h"

#include <algorithm>

namespace {

// The slot list starts at this size and doubles when its last slot is taken, so six doublings lead
// from 1024 to the limit of 65536.
constexpr std::size_t initialRegistrySlots = 1024;
// Slot numbers are 16-bit.
constexpr std::size_t maxRegistrySlots = 0x10000;

constexpr std::string_view builtinNames[builtinShaderCount]
    = { "FL_PBR", "DL_FirstPass", "DL_NoLight", "ShadowMap", "Ssao", "PerPixelMultipleLights", "Blur", "" };

// A slot's plain pointer is set for shaders the registry owns and for shaders made elsewhere
// alike. The two lookup tables own nothing, so a dying shader has to be struck from them as well.
struct ShaderRegistry {
    struct Entry {
        CvShader* shader = nullptr;
        // Set for shaders the cache made: the registry deletes them at teardown.
        std::unique_ptr<CvShader> owned;
    };
    std::vector<Entry> slots = std::vector<Entry>(initialRegistrySlots);
    // Every slot below this index is taken; taking and freeing slots both keep that true, so a
    // search never has to start from 0.
    std::size_t firstFree = 0;
    std::array<CvShader*, builtinShaderCount> builtins {};
    // The transparent comparator lets a string_view be looked up without building a std::string.
    std::map<std::string, CvShader*, std::less<>> byName;
};

ShaderRegistry& registry()
{
    // Built on the first call, so a shader constructed during static initialization still finds a
    // registry.
    static ShaderRegistry instance;
    return instance;
}

// Without a graphics front object block members still get their block source; every other
// uniform gets source 0.
std::unique_ptr<CvShaderUniformLinker> makeUniformLinker(int semantic, int typeCode, std::uint8_t& blockKind)
{
    // Preset before any path is chosen, so the caller has a defined value even when no linker can
    // be made.
    blockKind = 255;
    if (IGraphics* graphics = getGraphics()) {
        return graphics->createUniformLinker(semantic, typeCode, blockKind);
    }
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CvShaderUniformLinker> linker
        = factory->createShaderUniformLinker(static_cast<std::uint8_t>(typeCode));
    if (linker != nullptr) {
        linker->source = builtinBlockSource(semantic, blockKind);
    }
    return linker;
}

// Makes a shader through the factory and hands it to the registry, which owns it.
CvShader* createOwnedShader(std::string_view name, const ShaderKey& key)
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr) {
        logMessage(
            "CvShader::createShader - no graphics factory for shader %.*s", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    // The CvShader constructor runs inside this call and already enters the raw pointer in a slot;
    // the code below only adds ownership to that same entry.
    std::unique_ptr<CvShader> shader = factory->createShader(std::string(name), shaderKeyBytes(key));
    if (shader == nullptr) {
        logMessage(
            "CvShader::createShader - the factory made no shader %.*s", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    CvShader* raw = shader.get();
    ShaderRegistry& r = registry();
    // The pointer comparison matters as well as the range: a shader that got no slot carries
    // 0xFFFF, which may be a real slot held by another shader.
    if (raw->registrySlot() < r.slots.size() && r.slots[raw->registrySlot()].shader == raw) {
        r.slots[raw->registrySlot()].owned = std::move(shader);
    } else {
        // No slot was free: keep the shader alive with the registry all the same.
        r.slots.push_back({ raw, std::move(shader) });
    }
    return raw;
}

// Hands out the lowest free slot and then moves firstFree to the next empty one. The entry gets
// only the plain pointer here, because at this point the shader is still being constructed and
// nobody has passed over its ownership.
std::uint16_t takeRegistrySlot(CvShader* shader)
{
    ShaderRegistry& r = registry();
    if (r.firstFree >= r.slots.size()) {
        if (r.slots.size() >= maxRegistrySlots) {
            logMessage("CvShader::CvShader - the shader registry is full");
            return 0xFFFF;
        }
        r.slots.resize(std::min(r.slots.size() * 2, maxRegistrySlots));
    }
    const std::size_t slot = r.firstFree;
    r.slots[slot].shader = shader;
    std::size_t next = slot + 1;
    while (next < r.slots.size() && r.slots[next].shader != nullptr) {
        ++next;
    }
    // No gap is left above the slot just taken, so the list grows at once. Taking slot 1023 of
    // 1024 gives next = 1024 and a list of 2048, whose first new slot is the next one handed out.
    if (next >= r.slots.size()) {
        next = std::max(r.slots.size(), slot + 1);
        if (r.slots.size() < maxRegistrySlots) {
            r.slots.resize(std::min(r.slots.size() * 2, maxRegistrySlots));
        }
    }
    r.firstFree = next;
    return static_cast<std::uint16_t>(slot);
}

void freeRegistrySlot(CvShader* shader, std::uint16_t slot)
{
    ShaderRegistry& r = registry();
    // The entry is cleared only if it still names this shader, so a shader holding 0xFFFF cannot
    // empty a slot that belongs to another.
    if (slot < r.slots.size() && r.slots[slot].shader == shader) {
        r.slots[slot].shader = nullptr;
        // Lowering the index makes the freed slot the next one used: with firstFree at 10, freeing
        // slot 3 gives slot 3 to the next shader. Freeing a slot above it needs no change, since
        // the forward search will reach it.
        if (slot < r.firstFree) {
            r.firstFree = slot;
        }
        return;
    }
    // A shader kept beyond the slot range (registry full) sits at the end of the list.
    for (ShaderRegistry::Entry& entry : r.slots) {
        if (entry.shader == shader) {
            entry.shader = nullptr;
        }
    }
}

} // namespace

// Shifting instead of copying memory fixes the byte order on any machine: w0 = 0x0102 gives
// bytes[0] = 0x02 and bytes[1] = 0x01, and w1 starts at bytes[8].
std::array<std::uint8_t, 16> shaderKeyBytes(const ShaderKey& key)
{
    std::array<std::uint8_t, 16> bytes {};
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(key.w0 >> (8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(key.w1 >> (8 * i));
    }
    return bytes;
}

ShaderKey shaderKeyFromBytes(const std::array<std::uint8_t, 16>& bytes)
{
    ShaderKey key;
    for (int i = 0; i < 8; ++i) {
        // Each byte is widened to 64 bits before the shift, because shifts go up to 56 and would
        // overflow an int. The OR relies on both words of a new key starting at zero.
        key.w0 |= std::uint64_t { bytes[i] } << (8 * i);
        key.w1 |= std::uint64_t { bytes[8 + i] } << (8 * i);
    }
    return key;
}

CvShader::CvShader(std::string name, const ShaderKey& key)
    : name_(std::move(name))
    , key_(key)
{
    attributeOrder_.fill(-1);
    resetSamplerSlots();
    // A directly constructed shader with a built-in name and a family-only key also becomes the
    // one builtinShader returns. The table position comes from the key's family, not from the
    // name's index, and the mask keeps it within the eight entries.
    if (key_.isFamilyOnly() && builtinShaderIndex(name_) != -1) {
        registry().builtins[key_.family() & 7] = this;
    }
    // The slot has to be taken during construction, because createOwnedShader looks it up as soon
    // as the factory returns.
    registrySlot_ = takeRegistrySlot(this);
    GlobalEvents::addEventListener(GlobalEvent::graphicsRestored, Functor(this, &CvShader::onGraphicsRestored));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(this, &CvShader::onGraphicsReleased));
}

void CvShader::onGraphicsReleased(Event* /*event*/)
{
    releaseGpuObjects();
}
void CvShader::onGraphicsRestored(Event* /*event*/)
{
    compileIfNeeded();
}

CvShader::~CvShader()
{
    // The listeners hold a pointer to this object, so they go first; a graphics event arriving
    // later would otherwise call into a destroyed shader.
    GlobalEvents::removeListenersOf(this);
    // The back-end classes run their own release in their destructors; this is the base's.
    CvShader::releaseGpuObjects();
    ShaderRegistry& r = registry();
    // Every table entry naming this shader goes, whatever its key and name are now: the
    // fallback renames a shader and changes its key after it was entered.
    for (CvShader*& entry : r.builtins) {
        if (entry == this) {
            entry = nullptr;
        }
    }
    for (auto it = r.byName.begin(); it != r.byName.end();) {
        it = it->second == this ? r.byName.erase(it) : std::next(it);
    }
    // Keep the variant links free of dangling pointers when shaders die one by one.
    if (baseShader_ != nullptr) {
        auto& siblings = baseShader_->variants_;
        for (auto it = siblings.begin(); it != siblings.end();) {
            it = it->second == this ? siblings.erase(it) : std::next(it);
        }
    }
    // Variants outlive their base here and only lose the link to it. This lets bases and variants
    // be deleted in either order.
    for (auto& [variantKey, variantShader] : variants_) {
        if (variantShader != nullptr && variantShader->baseShader_ == this) {
            variantShader->baseShader_ = nullptr;
        }
    }
    freeRegistrySlot(this, registrySlot_);
}

void CvShader::beginUniformLinkers(int count)
{
    linkers_.clear();
    linkerPointers_.clear();
    hasSemantic_.fill(false);
    // A negative count converted to size_t would ask for an enormous reservation, so only positive
    // counts are reserved. The count is a hint; addUniformLinker may add more or fewer.
    if (count > 0) {
        linkers_.reserve(static_cast<std::size_t>(count));
        linkerPointers_.reserve(static_cast<std::size_t>(count));
    }
}

// Makes one linker for a reflected uniform and sizes its value cache from the semantic. Most
// semantics hold one element; the cases below are arrays whose length is fixed or comes from the
// shader key.
void CvShader::addUniformLinker(std::string_view name, int semantic, int typeCode, int location, int stage)
{
    std::uint32_t count = 1;
    switch (semantic) {
    case 8: // lightColors
    case 10: // lightParams
        // The low four bits of the key's first word give the array length, from 0 to 15: a word of
        // 0x23 gives 3 elements.
        count = static_cast<std::uint32_t>(key_.w0 & 0x0F);
        break;
    case 60: // shadowMapCascadedMatrices
    case 63: // shadowMapProjection1Vectors
    case 64: // shadowMapProjection2Vectors
        count = 4;
        break;
    case 83: // bones
        count = 68;
        break;
    default:
        break;
    }
    // Recorded before the linker is made, so hasSemantic answers for what the program declares
    // even when no linker could be created.
    if (semantic >= 0 && semantic < uniformSemanticCount) {
        hasSemantic_[semantic] = true;
    }
    std::uint8_t blockKind = 255;
    std::unique_ptr<CvShaderUniformLinker> linker = makeUniformLinker(semantic, typeCode, blockKind);
    if (linker == nullptr) {
        logMessage("CvShader::addUniformLinker - no linker for uniform %.*s of %s", static_cast<int>(name.size()),
            name.data(), name_.c_str());
        return;
    }
    linker->stage = static_cast<std::uint8_t>(stage);
    linker->semanticCode = static_cast<std::uint8_t>(semantic);
    linker->blockKind = blockKind;
    linker->location = location;
    // The type first: it re-makes the cache, which the count then sizes (zero-filled).
    linker->setTypeCode(static_cast<std::uint8_t>(typeCode));
    linker->setCount(count);
    // The plain pointer is taken before ownership moves into the list. It stays valid when
    // linkers_ grows, since only the unique_ptr moves and not the linker itself.
    linkerPointers_.push_back(linker.get());
    linkers_.push_back(std::move(linker));
}

void CvShader::beginUniformBlocks()
{
    for (auto& list : vertexBlockBindings_) {
        list.clear();
    }
    for (auto& list : fragmentBlockBindings_) {
        list.clear();
    }
}

void CvShader::addUniformBlock(int kind, int /*ordinal*/, int binding, bool vertexStage)
{
    if (kind < 0 || kind >= uniformBlockKinds) {
        return;
    }
    (vertexStage ? vertexBlockBindings_ : fragmentBlockBindings_)[kind].push_back(binding);
}

const std::vector<std::int32_t>& CvShader::blockBindings(int kind, bool vertexStage) const
{
    // The method returns a reference, so an unknown kind needs an empty list that outlives the
    // call.
    static const std::vector<std::int32_t> none;
    if (kind < 0 || kind >= uniformBlockKinds) {
        return none;
    }
    return (vertexStage ? vertexBlockBindings_ : fragmentBlockBindings_)[kind];
}

void CvShader::beginAttributes()
{
    attributeCount_ = 0;
    attributeOrder_.fill(-1);
}

// Files one attribute under its id, and under its running number if the program really uses it.
// beginAttributes must have reset the counter first, and endAttributes derives the stride
// afterwards.
void CvShader::addAttribute(int id, int location, std::string_view /*name*/)
{
    if (id < 0 || id >= vertexAttributeCount) {
        return;
    }
    Attribute& entry = attributesById_[id];
    entry.id = static_cast<std::uint8_t>(id);
    entry.descriptor = &vertexAttributeDescriptors[id];
    entry.streamChannel = vertexAttributeDescriptors[id].streamChannel;
    entry.location = location;
    entry.present = location != -1;
    entry.order = static_cast<std::uint8_t>(attributeCount_);
    // An attribute at location -1 still uses up a running number. Its place in the active list is
    // not written and keeps what it held, at first id 0xFF, which endAttributes skips.
    if (entry.present && attributeCount_ < maxActiveAttributes) {
        activeAttributes_[attributeCount_] = entry;
    }
    attributeOrder_[id] = attributeCount_;
    ++attributeCount_;
}

// Adds up the strides of the active attributes and derives how many whole vertices fit one batch.
// A stride of 36 gives 10836 / 36 = 301; a stride of 20 gives 541, with the remainder dropped.
void CvShader::endAttributes()
{
    int stride = 0;
    const int active = std::min<int>(attributeCount_, maxActiveAttributes);
    for (int i = 0; i < active; ++i) {
        const Attribute& attribute = activeAttributes_[i];
        if (attribute.id < vertexAttributeCount) {
            stride += vertexAttributeDescriptors[attribute.id].strideBytes;
        }
    }
    vertexStride_ = static_cast<std::uint16_t>(stride);
    // A program without attributes has stride 0 and gets 0 vertices per batch, which avoids a
    // division by zero.
    verticesPerBatch_ = static_cast<std::uint16_t>(stride == 0 ? 0 : batchBytes / stride);
}

std::int32_t CvShader::attributeOrder(int id) const
{
    return id >= 0 && id < vertexAttributeCount ? attributeOrder_[id] : -1;
}

ShaderPreambleOptions CvShader::preambleOptions() const
{
    ShaderPreambleOptions options;
    options.metal = getGraphicsApiKind() == GRAPHICS_API_METAL;
    // Without a driver the options keep their defaults, so source can be composed before a driver
    // exists.
    if (const CvGraphicsDriver* driver = getGraphicsDriver()) {
        options.alphaTexturesUseAlpha = driver->alphaTexturesUseAlpha;
        options.singlePassCascadesWithViewports = driver->allowSinglePassCascades && driver->supportsViewportArrays;
    }
    return options;
}

// Each step feeds the next, so the order is fixed: composing fills composition_, the preprocessor
// is reset onto its parts, and the parser reads the tokens from the preprocessor into the emptied
// model.
void CvShader::composeSource()
{
    sourceModel_.clear();
    composeShaderSource(name_, key_, preambleOptions(), composition_);
    preprocessor_.reset(composition_.parts);
    parseShaderSource(preprocessor_, sourceModel_);
}

void CvShader::createPipelineVariants()
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr) {
        return;
    }
    for (int index = 0; index < pipelineCount; ++index) {
        std::unique_ptr<CvShaderPipeline>& pipeline = pipelines_[static_cast<std::size_t>(index)];
        // Assigning deletes a pipeline left from an earlier build. When the factory makes none,
        // the entry is null and pipeline() returns null for that index.
        pipeline = factory->createShaderPipeline();
        if (pipeline != nullptr) {
            // The index doubles as the variant flags, layout code times 64 plus state: index 130
            // is layout 2 with state 2. The vertex layout is built from this shader, so its
            // attributes must have been reflected by now.
            pipeline->variantFlags = static_cast<std::uint16_t>(index);
            pipeline->buildVertexLayout(this);
        }
    }
}

CvShaderPipeline* CvShader::pipeline(int index) const
{
    return index >= 0 && index < pipelineCount ? pipelines_[index].get() : nullptr;
}

void CvShader::compileIfNeeded()
{
    // compiledOnce_ survives releaseGpuObjects, which clears only compiled_. That is how a shader
    // built before a context loss is told apart from one that was never used.
    if (compiledOnce_) {
        compile();
    }
}

// Drops the pipelines and linkers but keeps the parsed source, the attribute tables and the
// registry slot, so the shader object stays usable and can be compiled again.
void CvShader::releaseGpuObjects()
{
    IGraphics* graphics = getGraphics();
    for (auto& pipeline : pipelines_) {
        if (pipeline == nullptr) {
            continue;
        }
        // With a graphics object the pipeline is offered to it for release; the reset below
        // deletes whatever the pointer still holds, which is the whole release when there is no
        // graphics object.
        if (graphics != nullptr) {
            graphics->releasePipeline(std::move(pipeline));
        }
        pipeline.reset();
    }
    linkers_.clear();
    linkerPointers_.clear();
    // Makes compiledPipeline compile the shader again the next time one of its pipelines is asked
    // for.
    compiled_ = false;
}

// The two tables are inverses of each other and mark an empty entry differently: -1 for a slot
// without a texture, 0xFF for a texture without a slot.
void CvShader::resetSamplerSlots()
{
    textureIndexOfSamplerSlot_.fill(-1);
    samplerSlotOfTextureIndex_.fill(0xFF);
}

void CvShader::setSamplerSlot(int slot, int textureIndex)
{
    if (slot < 0 || slot >= samplerSlotCount || textureIndex < 0 || textureIndex >= textureIndexCount) {
        return;
    }
    // Both directions are written together: setSamplerSlot(2, 5) makes slot 2 answer 5 and texture
    // index 5 answer 2.
    textureIndexOfSamplerSlot_[slot] = textureIndex;
    samplerSlotOfTextureIndex_[textureIndex] = static_cast<std::uint8_t>(slot);
}

std::int32_t CvShader::textureIndexOfSamplerSlot(int slot) const
{
    return slot >= 0 && slot < samplerSlotCount ? textureIndexOfSamplerSlot_[slot] : -1;
}

std::uint8_t CvShader::samplerSlotOfTextureIndex(int index) const
{
    return index >= 0 && index < textureIndexCount ? samplerSlotOfTextureIndex_[index] : 0xFF;
}

// The lookup tables are left alone, so the shader is still found under the name and key it was
// requested with. This is why the destructor searches those tables by pointer.
void CvShader::renameForFallback(std::string name, const ShaderKey& key)
{
    name_ = std::move(name);
    key_ = key;
}

// Judges the parsed source, so composeSource must have run for the answer to describe this
// program. It first limits the number of outputs by layout code, then matches the type of the
// first colour output, and last looks at the fragment function's parameters.
bool CvShader::supportsFramebufferLayout(int code)
{
    const std::size_t outputs = sourceModel_.structMembers("FragmentOut").size();
    if (code >= 0 && code <= 5 && outputs > 1)
        return false;
    if (code >= 6 && code <= 9 && outputs > 4)
        return false;
    if ((code == 10 || code == 11) && outputs > 3)
        return false;
    const std::string& color0 = sourceModel_.colorOutputTypes[0];
    // These two layouts take only a uint4 first output or none at all, so a float4 output is
    // refused here. The check after this block refuses uint4 for the remaining codes.
    if (code == 7 || code == 9) {
        return color0.empty() || color0 == "uint4";
    }
    if (color0 == "uint4")
        return false;
    // Codes 6 and 8 accept the program whatever its fragment parameters are; the other codes still
    // reaching this point go on to the parameter check.
    if (code == 6 || code == 8)
        return true;
    const auto it = sourceModel_.functions.find(fragmentFunctionName);
    if (it == sourceModel_.functions.end()) {
        return true;
    }
    // A parameter with a colour index makes the program unfit for these layouts. A function with
    // no parameters passes, since all_of is true for an empty range.
    return std::all_of(it->second.parameters.begin(), it->second.parameters.end(),
        [](const ShaderMember& parameter) { return parameter.colorIndex == -1; });
}

CvShader* CvShader::variant(const ShaderKey& key)
{
    // A variant answers itself, so variants never have variants of their own and the tree stays
    // one level deep.
    if (baseShader_ != nullptr || key.isFamilyOnly()) {
        return this;
    }
    if (const auto it = variants_.find(key); it != variants_.end()) {
        return it->second;
    }
    CvShader* made = createOwnedShader(name_, key);
    // A failure is not stored in the map, so the next request for the same key tries the factory
    // again.
    if (made == nullptr) {
        return nullptr;
    }
    // Both directions of the link are set, because the destructor uses this pointer to leave the
    // base's map and the map to detach its variants.
    made->baseShader_ = this;
    variants_[key] = made;
    return made;
}

int builtinShaderIndex(std::string_view name)
{
    if (name == "FL_PBR")
        return 0;
    if (name == "Blur")
        return 6;
    if (name == "Ssao")
        return 4;
    if (name == "DL_FirstPass")
        return 1;
    if (name == "DL_NoLight")
        return 2;
    if (name == "ShadowMap")
        return 3;
    return -1;
}

std::string_view builtinShaderName(int index)
{
    return index >= 0 && index <= 6 ? builtinNames[index] : std::string_view();
}

CvShader* builtinShader(int index)
{
    if (index < 0 || index >= builtinShaderCount) {
        return nullptr;
    }
    ShaderRegistry& r = registry();
    if (r.builtins[index] != nullptr) {
        return r.builtins[index];
    }
    CvShader* made = createOwnedShader(builtinShaderName(index), ShaderKey::ofFamily(index));
    // The constructor enters only shaders whose name builtinShaderIndex knows, and for index 5
    // that lookup gives -1, so this assignment is what caches it. A failed creation stores null
    // and is tried again on the next call.
    r.builtins[index] = made;
    return made;
}

CvShader* shaderByName(std::string_view name)
{
    ShaderRegistry& r = registry();
    if (const auto it = r.byName.find(name); it != r.byName.end()) {
        return it->second;
    }
    CvShader* made = createOwnedShader(name, ShaderKey {});
    // Only a shader that was really made is remembered, so a name that failed is tried again.
    if (made != nullptr) {
        r.byName.emplace(std::string(name), made);
    }
    return made;
}

CvShader* builtinShaderVariant(int index, const ShaderKey& key)
{
    CvShader* base = builtinShader(index);
    return base != nullptr ? base->variant(key) : nullptr;
}

CvShader* shaderVariantByName(std::string_view name, const ShaderKey& key)
{
    CvShader* base = shaderByName(name);
    return base != nullptr ? base->variant(key) : nullptr;
}

namespace {

CvShaderPipeline* compiledPipeline(CvShader* shader, int pipelineIndex)
{
    if (shader == nullptr) {
        return nullptr;
    }
    // Compiling is put off until a pipeline is needed. This also rebuilds a shader whose GPU
    // objects were released since its last use.
    if (!shader->compiled()) {
        shader->compile();
    }
    return shader->pipeline(pipelineIndex);
}

} // namespace

CvShaderPipeline* builtinPipeline(int index, const ShaderKey& key, int pipelineIndex)
{
    return compiledPipeline(builtinShaderVariant(index, key), pipelineIndex);
}

CvShaderPipeline* shaderPipelineByName(std::string_view name, const ShaderKey& key, int pipelineIndex)
{
    return compiledPipeline(shaderVariantByName(name, key), pipelineIndex);
}

void printShaderWarmUpList() { }

CvShader* shaderInSlot(int slot)
{
    const ShaderRegistry& r = registry();
    return slot >= 0 && static_cast<std::size_t>(slot) < r.slots.size() ? r.slots[slot].shader : nullptr;
}

int liveShaderCount()
{
    const ShaderRegistry& r = registry();
    // Counts the plain pointers, so shaders that the registry does not own are included.
    return static_cast<int>(std::count_if(
        r.slots.begin(), r.slots.end(), [](const ShaderRegistry::Entry& e) { return e.shader != nullptr; }));
}

void releaseAllShaderGpuObjects()
{
    ShaderRegistry& r = registry();
    // Slots are visited by index and the size is read again each turn, so the loop stays valid if
    // a call makes the slot list grow and move.
    for (std::size_t i = 0; i < r.slots.size(); ++i) {
        if (CvShader* shader = r.slots[i].shader) {
            shader->releaseGpuObjects();
        }
    }
}

void recompileAllShaders()
{
    ShaderRegistry& r = registry();
    for (std::size_t i = 0; i < r.slots.size(); ++i) {
        if (CvShader* shader = r.slots[i].shader) {
            shader->compileIfNeeded();
        }
    }
}

// Deletes only shaders the registry owns; one made elsewhere keeps its slot until its own
// destructor runs.
void destroyAllShaders()
{
    ShaderRegistry& r = registry();
    // The lookup tables are emptied first, so nothing can find a shader that is about to be
    // deleted.
    r.builtins.fill(nullptr);
    r.byName.clear();
    // The slot list is re-read at each step: every destructor empties its own slot.
    const std::size_t end = r.slots.size();
    for (std::size_t i = 0; i < end && i < r.slots.size(); ++i) {
        // Ownership leaves the slot before the shader dies, because its destructor comes back to
        // this same entry through freeRegistrySlot. Empty slots give a null pointer, and resetting
        // that does nothing.
        std::unique_ptr<CvShader> victim = std::move(r.slots[i].owned);
        victim.reset();
    }
    r.slots.resize(std::max(r.slots.size(), initialRegistrySlots));
}

namespace {

void onShaderSystemStart(Event* /*event*/)
{
    createShaderStateControllers();
}

void onShaderTeardown(Event* /*event*/)
{
    // The controllers go before the shaders.
    destroyShaderStateControllers();
    destroyAllShaders();
}

} // namespace

// Ties the creation of the state controllers to bootStaticTables, and the deletion of controllers
// and shaders to shadersReleased.
INITIALIZER(CvShaderTeardown,
    {
        GlobalEvents::addEventListener(GlobalEvent::bootStaticTables, Functor(&onShaderSystemStart));
        GlobalEvents::addEventListener(GlobalEvent::shadersReleased, Functor(&onShaderTeardown));
    },
    {})

void resetShaderCacheForTests()
{
    destroyAllShaders();
    ShaderRegistry& r = registry();
    // Shaders a test made itself are its own to delete; their slots stay taken until then.
    std::size_t first = 0;
    while (first < r.slots.size() && r.slots[first].shader != nullptr) {
        ++first;
    }
    // Restores the rule that every slot below firstFree is taken, counted afresh from the shaders
    // that are still alive.
    r.firstFree = first;
}
