// The OpenGL ES shader program.
#include "engine/graphics/gl/CvShader_Gl.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/gl/CvUniformBuffer_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GlslTranslator.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"
#include "engine/graphics/gl/GraphicsFactory_Gl.h"

#include <algorithm>

namespace {

constexpr const char* sourceFile = "engine/graphics/gl/CvShader_Gl";

// A function-local static exists from its first use, so a handler can be installed during static
// initialisation of other files.
std::function<void()>& haltHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Null both when there is no driver and when the driver is of another kind; callers have to handle
// it.
GraphicsDriver_Gl* glDriver()
{
    return dynamic_cast<GraphicsDriver_Gl*>(getGraphicsDriver());
}

bool isSamplerType(std::uint8_t typeCode)
{
    return typeCode == 5 || typeCode == 6 || typeCode == 9 || typeCode == 10;
}

// The texture units a program's samplers take: the general units in order, with unit 1
// kept for the light map and unit 0 for the shadow texture until the general ones run out.
class TextureUnits {
public:
    // Units 2 to 15 or 2 to 7 form the general pool. With the two reserved units that makes 16 or
    // 8 in total.
    explicit TextureUnits(bool many)
    {
        const int last = many ? 15 : 7;
        for (int unit = 2; unit <= last; ++unit) {
            general_.push_back(unit);
        }
    }

    // `semantic` 5 is "textureLightMap", 45 "textureShadow".
    int take(int semantic)
    {
        if (semantic == 5 && lightMapFree_) {
            lightMapFree_ = false;
            return 1;
        }
        if (semantic == 45 && shadowFree_) {
            shadowFree_ = false;
            return 0;
        }
        if (!general_.empty()) {
            const int unit = general_.front();
            general_.erase(general_.begin());
            return unit;
        }
        if (lightMapFree_) {
            lightMapFree_ = false;
            return 1;
        }
        if (shadowFree_) {
            shadowFree_ = false;
            return 0;
        }
        return -1;
    }

private:
    std::vector<int> general_;
    bool lightMapFree_ = true;
    bool shadowFree_ = true;
};

} // namespace

// An ES 3 context always gives 300. On a lower version only the programs picked out below by name
// and key bits do, and the rest get 200. The result selects the stage header and the translator's
// output, so it must be computed again whenever the name or key changes.
int glslVersionFor(std::string_view name, const ShaderKey& key, int apiVersion)
{
    if (apiVersion >= GRAPHICS_VERSION_GLES3) {
        return 300;
    }
    const bool fetchProgram = name.find("PerPixelMultipleLights") != std::string_view::npos
        || name.find("FL_PBR") != std::string_view::npos || name.find("FL_Main") != std::string_view::npos;
    if (key.bit0(59) && fetchProgram) {
        return 300;
    }
    if (name.find("Deferred") != std::string_view::npos || name.find("DL_") != std::string_view::npos) {
        return 300;
    }
    // An exact match, unlike the substring tests above.
    if (name == "ShadowVolume" && key.bit0(14)) {
        return 300;
    }
    return 200;
}

// GLSL ES requires the #version line to come before anything else, so this header must be the
// first source string. For 200 no such line is written, and GLSL ES then assumes version 1.00. The
// define lets one translated text serve both stages.
std::string glslStageHeader(int glslVersion, bool vertexStage)
{
    std::string header = glslVersion == 300 ? "#version 300 es\n" : "";
    header += vertexStage ? "#define VERTEX_SHADER 1\n" : "#define FRAGMENT_SHADER 1\n";
    return header;
}

std::vector<std::string> numberedSourceLines(std::span<const std::string_view> strings)
{
    std::vector<std::string> lines;
    int number = 1;
    for (const std::string_view text : strings) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            lines.push_back("/*" + std::to_string(number++) + "*/ " + std::string(text.substr(start, end - start)));
            // Treats CR LF as one line break; otherwise the LF would count as an empty line and
            // shift the numbers after it.
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
                ++end;
            }
            start = end + 1;
        }
    }
    return lines;
}

// Replaces the earlier handler. With an empty function, compile returns after a failed fallback
// instead of halting.
void setShaderHaltHandler(std::function<void()> handler)
{
    haltHandler() = std::move(handler);
}

CvShader_Gl::CvShader_Gl(std::string name, const ShaderKey& key)
    : CvShader(std::move(name), key)
{
    samplerLocations_.fill(-1);
    // Reads the members through this, because the parameter called name has been moved from and
    // also hides the accessor.
    glslVersion_ = glslVersionFor(this->name(), this->key(), getGraphicsApiVersion());
}

CvShader_Gl::~CvShader_Gl()
{
    // The qualified name states which version runs: virtual dispatch in a destructor does not
    // reach a further derived class.
    CvShader_Gl::releaseGpuObjects();
}

// Gives -1 both for a slot out of range and for one the linked program does not sample.
std::int32_t CvShader_Gl::samplerLocation(int slot) const
{
    return slot >= 0 && slot < samplerSlotCount ? samplerLocations_[slot] : -1;
}

void CvShader_Gl::translateToGlsl()
{
    // Composing comes first, since the source model read below is taken after it.
    composeSource();
    GlslTranslationOptions options;
    options.glslVersion = glslVersion_;
    options.apiVersion = getGraphicsApiVersion();
    options.key = key();
    options.name = name();
    if (const CvGraphicsDriver* driver = getGraphicsDriver()) {
        options.supportsShadowSamplers = driver->supportsShadowSamplers;
    }
    options.shaderTextureLod = graphicsCapabilities().capShaderTextureLod;
    // The translation fills absent stage structs in with empty ones, as it reads them.
    ShaderSourceModel model = sourceModel();
    glslText_ = translateShaderToGlsl(model, options);
    // Runs after the translation because it reads the same model, which the translation has filled
    // in. The leading :: reaches the free function, as the member of that name hides it. Programs
    // not built as version 300 get a mask of 0.
    fetchOnlyColorSlots_ = options.glslVersion == 300 ? ::fetchOnlyColorSlots(model) : 0;
}

// Tries the shader as requested, then once more as builtin shader 0. linkProgram returns nothing,
// so success is read from compiled(). After a fallback the object keeps the builtin's name and the
// reduced key.
void CvShader_Gl::compile()
{
    if (compiled()) {
        return;
    }
    linkProgram();
    if (compiled()) {
        return;
    }
    fallbackUsed_ = true;
    // Of the 128 key bits only bit 51 of the first word and bit 12 of the second survive, and only
    // if they were set.
    const ShaderKey reduced { key().w0 & (std::uint64_t { 1 } << 51), key().w1 & (std::uint64_t { 1 } << 12) };
    logMessage("CvShader_Gl::compile - %s failed to build, falling back to %s", name().c_str(),
        std::string(builtinShaderName(0)).c_str());
    renameForFallback(std::string(builtinShaderName(0)), reduced);
    // The version depends on name and key, both just changed, and linkProgram translates only when
    // the text is empty. Keeping either old value would build the fallback from the failed
    // shader's settings.
    glslVersion_ = glslVersionFor(name(), this->key(), getGraphicsApiVersion());
    glslText_.clear();
    linkProgram();
    if (compiled()) {
        return;
    }
    logError(sourceFile, "compile", __LINE__, "the fallback program %s failed too, halting", name().c_str());
    if (haltHandler()) {
        haltHandler()();
    }
}

// Must run while the program still exists, because the detach needs its name. GL keeps a deleted
// stage object alive for as long as it is attached, so detaching is what frees it.
void CvShader_Gl::deleteStageObjects()
{
    GlApi& gl = glApi();
    for (std::uint32_t* stage : { &vertexShader_, &fragmentShader_ }) {
        if (*stage != 0) {
            if (program_ != 0) {
                gl.DetachShader(program_, *stage);
            }
            gl.DeleteShader(*stage);
            *stage = 0;
        }
    }
}

// On success the program, its reflected interface and its pipeline variants are ready. On failure
// after the program object was made, program_ returns to 0 and the text is emptied, which lets
// compile call this again for the fallback.
void CvShader_Gl::linkProgram()
{
    if (program_ != 0) {
        return;
    }
    GraphicsLock lock;
    // A newly linked program has not been drawn with, and warmUp returns early while the flag is
    // set.
    setWarmedUp(false);
    GlApi& gl = glApi();
    program_ = gl.CreateProgram();
    if (program_ == 0) {
        logError(sourceFile, "linkProgram", __LINE__, "the GL refused to create a program object");
        return;
    }
    // The text stays after a successful link, so linking again after releaseGpuObjects needs no
    // new translation.
    if (glslText_.empty()) {
        translateToGlsl();
    }
    vertexShader_ = compileGlslStage(GL_VERTEX_SHADER, glslText_);
    // The fragment stage is not attempted once the vertex stage has failed, so the log shows the
    // first failing stage only.
    if (vertexShader_ != 0) {
        fragmentShader_ = compileGlslStage(GL_FRAGMENT_SHADER, glslText_);
    }
    if (vertexShader_ != 0 && fragmentShader_ != 0) {
        gl.AttachShader(program_, vertexShader_);
        gl.AttachShader(program_, fragmentShader_);
        gl.LinkProgram(program_);
        GLint linked = GL_FALSE;
        gl.GetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE) {
            setCompiled(true);
            setCompiledOnce();
            reflectUniforms();
            reflectAttributes();
            // The linked program no longer needs its stage objects.
            deleteStageObjects();
            createPipelineVariants();
            return;
        }
        GLint length = 0;
        gl.GetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        if (length > 0) {
            std::string log(static_cast<std::size_t>(length), '\0');
            GLsizei written = 0;
            gl.GetProgramInfoLog(program_, length, &written, log.data());
            log.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, length)));
            logMessage("program link log:\n%s", log.c_str());
        }
    }
    // A stage object that did compile is deleted too, so that the fallback's attempt does
    // not leave it behind.
    deleteStageObjects();
    gl.DeleteProgram(program_);
    program_ = 0;
    glslText_.clear();
}

// Returns the stage's GL name, which the caller then owns, or 0 after deleting the failed object.
std::uint32_t CvShader_Gl::compileGlslStage(std::uint32_t stage, const std::string& text)
{
    GlApi& gl = glApi();
    const bool vertex = stage == GL_VERTEX_SHADER;
    const std::string header = glslStageHeader(glslVersion_, vertex);
    const GLuint shader = gl.CreateShader(stage);
    if (shader == 0) {
        logError(sourceFile, "gl_compileFile", 480, "error loading shader");
        return 0;
    }
    const GLchar* strings[] = { header.data(), text.data() };
    // Explicit lengths mean that GL does not look for a terminating zero. It joins the two
    // strings, header first.
    const GLint lengths[] = { static_cast<GLint>(header.size()), static_cast<GLint>(text.size()) };
    gl.ShaderSource(shader, 2, strings, lengths);
    gl.CompileShader(shader);
    GLint status = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        return shader;
    }
    logGlslCompileError(shader, stage, header, text);
    logError(sourceFile, "gl_compileFile", 480, "error loading shader");
    gl.DeleteShader(shader);
    return 0;
}

void CvShader_Gl::logGlslCompileError(
    std::uint32_t shader, std::uint32_t stage, std::string_view header, std::string_view text)
{
    GlApi& gl = glApi();
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in this length, so 1 means an empty log. In that case the
    // source is not printed either.
    if (length < 2) {
        return;
    }
    logMessage("===============================");
    const std::string_view strings[] = { header, text };
    // Header and text are numbered together, as GL received them, so the numbers can be matched
    // with those in the compile log.
    for (const std::string& line : numberedSourceLines(strings)) {
        logMessage("%s", line.c_str());
    }
    logMessage("===============================");
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    gl.GetShaderInfoLog(shader, length, &written, log.data());
    log.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, length)));
    logError(sourceFile, "gl_logShaderFunctionCompileError", 537, "%s, type: %s, compile log: (size: %d) [\n%s\n]\n",
        name().c_str(), stage == GL_VERTEX_SHADER ? "vertex" : "fragment", static_cast<int>(log.size()), log.c_str());
}

// Sorts the program's active uniforms: plain ones become linkers, samplers get a slot, a unit and
// a location, and blocks are listed by kind. It needs a linked program. Sampler units are only
// recorded here, since setting them requires the program to be in use; bind does that later.
void CvShader_Gl::reflectUniforms()
{
    GlApi& gl = glApi();
    resetSamplerSlots();
    samplerLocations_.fill(-1);
    GLint count = 0;
    gl.GetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    beginUniformLinkers(count);
    setTextureCount(0);
    int textures = 0;
    TextureUnits units(graphicsCapabilities().capManyTextureUnits);
    for (GLint i = 0; i < count; ++i) {
        char name[255] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program_, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        // The clamp keeps the view within the buffer, whose last byte is left for the terminating
        // zero.
        const std::string_view uniformName(name, static_cast<std::size_t>(std::clamp<GLsizei>(length, 0, 254)));
        const int semantic = uniformSemanticOf(uniformName);
        if (semantic == unknownUniformSemantic) {
            continue;
        }
        const GLint location = gl.GetUniformLocation(program_, name);
        // Members of uniform blocks are listed as active uniforms too but have no location; their
        // values come from buffers.
        if (location == -1) {
            continue;
        }
        const std::uint8_t typeCode = GraphicsDriver_Gl::uniformTypeCode(type);
        if (!isSamplerType(typeCode)) {
            addUniformLinker(uniformName, semantic, typeCode, location, 1);
            continue;
        }
        // A texture the engine has no slot for is skipped before it takes a unit.
        const int slot = samplerSlotOfSemantic(semantic);
        if (slot < 0) {
            continue;
        }
        const int unit = units.take(semantic);
        // When the units have run out the sampler is left out altogether: no slot, no location and
        // no share in the texture count.
        if (unit < 0) {
            continue;
        }
        setSamplerSlot(slot, unit);
        samplerLocations_[slot] = location;
        ++textures;
    }
    setTextureCount(static_cast<std::uint8_t>(textures));
    endUniformLinkers();

    // ES 2 has no uniform blocks. The empty begin and end pair records none, and blockBindings_ is
    // not filled, so setBlockBinding has no valid index to act on.
    if (getGraphicsApiVersion() < GRAPHICS_VERSION_GLES3) {
        beginUniformBlocks();
        endUniformBlocks();
        return;
    }
    GLint blocks = 0;
    gl.GetProgramiv(program_, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    // -1 stands for not yet bound, so the first setBlockBinding with a real binding point always
    // reaches GL, even for point 0.
    blockBindings_.assign(static_cast<std::size_t>(std::max(blocks, 0)), -1);
    beginUniformBlocks();
    std::array<int, uniformBlockKinds> ordinals {};
    for (GLint i = 0; i < blocks; ++i) {
        char name[255] = {};
        GLsizei length = 0;
        gl.GetActiveUniformBlockName(program_, static_cast<GLuint>(i), sizeof(name), &length, name);
        const int kind
            = uniformBlockKindOf(std::string_view(name, static_cast<std::size_t>(std::clamp<GLsizei>(length, 0, 254))));
        if (kind < uniformBlockKinds) {
            // The ordinal numbers blocks of one kind in the order GL lists them: two blocks of the
            // same kind get 0 and 1, while i remains the GL block index.
            addUniformBlock(kind, ordinals[kind]++, i, true);
        }
    }
    endUniformBlocks();
}

void CvShader_Gl::reflectAttributes()
{
    GlApi& gl = glApi();
    beginAttributes();
    GLint count = 0;
    gl.GetProgramiv(program_, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[127] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveAttrib(program_, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        const std::string_view attributeName(name, static_cast<std::size_t>(std::clamp<GLsizei>(length, 0, 126)));
        const int id = vertexAttributeIdOf(attributeName);
        // Attributes the engine has no id for are left out. The location is stored beside the id
        // because GL's listing order need not match the locations.
        if (id != unknownVertexAttribute) {
            addAttribute(id, gl.GetAttribLocation(program_, name), attributeName);
        }
    }
    endAttributes();
}

// Going through the driver keeps its currentProgram in step with GL; releaseGpuObjects depends on
// that value.
void CvShader_Gl::useProgram()
{
    if (GraphicsDriver_Gl* driver = glDriver()) {
        driver->useProgram(program_);
    } else {
        glApi().UseProgram(program_);
    }
}

// Runs before a draw with the program already in use, as the glUniform call below acts on the
// current program.
void CvShader_Gl::bind(const CvShaderPipeline* pipeline)
{
    // Sampler units are program state and do not change after linking, so they are sent once.
    // releaseGpuObjects clears the flag, because a new program starts with its samplers at 0.
    if (!samplersSet_ && program_ != 0) {
        samplersSet_ = true;
        GlApi& gl = glApi();
        for (int slot = 0; slot < samplerSlotCount; ++slot) {
            if (samplerLocations_[slot] != -1) {
                gl.Uniform1i(samplerLocations_[slot], textureIndexOfSamplerSlot(slot));
            }
        }
    }
    if (CvGraphicsDriver* driver = getGraphicsDriver()) {
        driver->applyBuiltinUniforms(this, pipeline, nullptr);
    }
}

// Skips the GL call when the block already has that binding point: binding block 0 to point 2
// twice sends it once. The program is named in the call, so it need not be in use.
void CvShader_Gl::setBlockBinding(int blockIndex, int binding)
{
    if (blockIndex < 0 || static_cast<std::size_t>(blockIndex) >= blockBindings_.size()
        || blockBindings_[static_cast<std::size_t>(blockIndex)] == binding || program_ == 0) {
        return;
    }
    blockBindings_[static_cast<std::size_t>(blockIndex)] = binding;
    glApi().UniformBlockBinding(program_, static_cast<GLuint>(blockIndex), static_cast<GLuint>(binding));
}

// Builds the program if needed and draws with it once per variant, so that work a GL driver puts
// off until the first draw is done ahead of time.
void CvShader_Gl::warmUp()
{
    if (warmedUp()) {
        return;
    }
    // linkProgram and releaseGpuObjects take the same kind of lock, and compile reaches
    // linkProgram while this one is held, so the lock has to allow nesting.
    GraphicsLock lock;
    compile();
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (driver != nullptr) {
        for (int slot = 0; slot < samplerSlotCount; ++slot) {
            const int unit = textureIndexOfSamplerSlot(slot);
            if (unit >= 0) {
                // Clears the units this shader samples, so the warm-up draws do not use textures
                // left there by earlier drawing.
                driver->bindTexture(unit, nullptr);
            }
        }
    }
    warmUpDraws();
    // Set last, since linkProgram clears the flag during compile. It is set even if warmUpDraws
    // returned without drawing, so the attempt is not repeated until the next link.
    setWarmedUp(true);
}

// Does nothing unless the shader is compiled and the driver, the shared renderable and the quad
// buffer exist, so an early warm-up only builds the program.
void CvShader_Gl::warmUpDraws()
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    IGraphics* graphics = getGraphics();
    if (!compiled() || driver == nullptr || graphics == nullptr || driver->getSharedRenderable() == nullptr
        || graphics->quadBuffer() == nullptr) {
        return;
    }
    // drawArrays hands the buffers in blockBindings to the shader, so the global and transform
    // blocks need buffers before the draws below.
    graphics->blockBindings[BLOCK_GLOBAL] = { graphics->viewRecordBuffer(), 0 };
    graphics->blockBindings[BLOCK_TRANSFORM] = { graphics->transformBuffer(), 0 };
    CvFramebuffer* screen = getScreenFramebuffer(0);
    const int layout = screen != nullptr ? screen->attachmentLayoutCode() : 0;
    // A harmless state: no depth, no stencil, no culling; the quad buffer's zero tail makes
    // every vertex the same point, so nothing reaches the screen.
    namespace P = PipelineState;
    const PipelineStateRecord record { 0,
        P::stencilBytes(0, 0xFF, 0, P::COMPARE_ALWAYS) | P::CULL_BACK | P::depthCompare(P::COMPARE_LESS) };
    CvRenderableObject* renderable = driver->getSharedRenderable();
    // Two variants are drawn, with and without FLOAT_POSITIONS. The screen's attachment layout is
    // shifted above the state bits to form the key; a variant that does not exist is skipped.
    for (const int state : { static_cast<int>(PipelineVariant::FLOAT_POSITIONS), 0 }) {
        CvShaderPipeline* pipeline = this->pipeline((layout << PipelineVariant::LAYOUT_SHIFT) | state);
        if (pipeline == nullptr) {
            continue;
        }
        // The pipeline comes before the vertex buffers, because bindVertexBuffer reads its layout
        // and ignores calls made without one.
        renderable->setPipeline(record, pipeline);
        for (int i = 0; i < pipeline->attributeCount(); ++i) {
            renderable->bindVertexBuffer(i, activeAttributes()[static_cast<std::size_t>(i)].location,
                graphics->quadBuffer(), IGraphics::quadZeroTailOffset);
        }
        // Raised only around the draw itself, so that other drawing is not taken for a warm-up.
        graphics->warmUpDraw = true;
        renderable->drawArrays(PRIMITIVE_TRIANGLES, 3);
        graphics->warmUpDraw = false;
    }
}

// Can be called repeatedly. The cached sampler and block state is dropped with the program, since
// a new program starts without it and the caches would suppress the calls that set it.
void CvShader_Gl::releaseGpuObjects()
{
    CvShader::releaseGpuObjects();
    samplersSet_ = false;
    blockBindings_.clear();
    // A shader that holds no GL objects returns before taking the lock or calling GL, as when it
    // is destroyed without having been built.
    if (program_ == 0 && vertexShader_ == 0 && fragmentShader_ == 0) {
        return;
    }
    GraphicsLock lock;
    deleteStageObjects();
    if (program_ != 0) {
        GraphicsDriver_Gl* driver = glDriver();
        if (driver != nullptr && driver->currentProgram == program_) {
            // The name may be reused by the next program: the driver must not skip it.
            driver->useProgram(0);
        }
        glApi().DeleteProgram(program_);
        program_ = 0;
    }
}

// Gives the rest of the engine its way to this class through function objects: one makes shaders
// from a name and 16 key bytes, the others let uniform block code read a shader's blocks and
// linkers and set binding points.
void registerGlShaderModule()
{
    GlShaderConstructors constructors;
    constructors.shader
        = [](const std::string& name, const std::array<std::uint8_t, 16>& key) -> std::unique_ptr<CvShader> {
        return std::make_unique<CvShader_Gl>(name, shaderKeyFromBytes(key));
    };
    setGlShaderConstructors(std::move(constructors));

    UniformBlockShaderAccess access;
    access.blockIndices = [](CvShader* shader, int kind) { return shader->blockBindings(kind, true); };
    access.linkers = [](CvShader* shader) { return shader->uniformLinkers(); };
    access.setBlockBinding = [](CvShader* shader, int blockIndex, int binding) {
        // A shader of another class is ignored, as is null.
        if (auto* glShader = dynamic_cast<CvShader_Gl*>(shader)) {
            glShader->setBlockBinding(blockIndex, binding);
        }
    };
    setUniformBlockShaderAccess(std::move(access));
}

namespace {

// Installs the shader constructor at start-up (the library is linked whole into programs).
struct GlShaderModuleInitializer {
    GlShaderModuleInitializer() { registerGlShaderModule(); }
};
// Its constructor runs during static initialisation, before main, so the registration must not
// depend on a GL context.
const GlShaderModuleInitializer glShaderModuleInitializer;

} // namespace
