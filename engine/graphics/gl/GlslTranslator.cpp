// GLSL ES 3.00 / 1.00 text generation from the parsed shader model.
#include "engine/graphics/gl/GlslTranslator.h"

#include "engine/graphics/ShaderVocabulary.h"

#include <array>

namespace {

// These lines open the text because GLSL wants #extension directives ahead of anything that is not
// for the preprocessor. Which extensions are asked for depends on the shader's name, its key bits
// and the options.
void appendVersionLines(std::string& out, const GlslTranslationOptions& o)
{
    const ShaderKey& key = o.key;
    if (o.glslVersion == 300) {
        out += "#define VERSION 300\n";
        const bool deferredFetch = key.family() == 7 && key.bit0(8);
        // The five bits from bit 59 up must equal 5 exactly; testing single bits would also accept
        // 7 or 13.
        const bool gbufferFetch = ((key.w0 >> 59) & 0x1F) == 0x05;
        const bool volumeFetch = o.name == "ShadowVolume" && key.bit0(14);
        if (deferredFetch || gbufferFetch || volumeFetch) {
            out += "#extension GL_EXT_shader_framebuffer_fetch : require\r\n";
            out += "#define USE_EXT_FBO_FETCH 1\r\n";
        }
        return;
    }
    out += "#define VERSION 200\n";
    if (o.supportsShadowSamplers && key.bit0(34) && key.bit0(39)) {
        // The guard limits the demand to the fragment stage; `require` on an extension the
        // compiler lacks is a compile error.
        out += "#ifdef FRAGMENT_SHADER\n#extension GL_EXT_shadow_samplers : require\r\n#endif\n";
    }
    if (o.shaderTextureLod && (o.name == "FL_PBR" || o.name == "FL_Main") && key.bit1(5) && key.bit0(29)) {
        out += "#ifdef FRAGMENT_SHADER\n#extension GL_EXT_shader_texture_lod : require\r\n#endif\n";
    }
}

// Starts inside the `#ifdef VERTEX_SHADER` that `translateShaderToGlsl` has just written, and
// closes it. One `varying` line therefore declares an output in the vertex stage and an input in
// the fragment stage. The older sampling names map to the overloaded `texture` and `textureLod` of
// GLSL ES 3.00.
constexpr const char* glsl300StageMacros = "#define varying out\n"
                                           "#else\n"
                                           "#define varying in\n"
                                           "#endif\n"
                                           "#define texture2D(P1, P2) texture(P1, P2)\n"
                                           "#define texture2DMipBias(P1, P2, P3) texture(P1, P2, P3)\n"
                                           "#define textureCube(P1, P2) texture(P1, P2)\n"
                                           "#define texture3D(P1, P2) texture(P1, P2)\n"
                                           "#define texture2DLodEXT(P1, P2, P3) textureLod(P1, P2, P3)\n"
                                           "#define textureCubeLodEXT(P1, P2, P3) textureLod(P1, P2, P3)\n"
                                           "#define shadow2DEXT(P1, P2) texture(P1, P2)\n"
                                           "#define sampler2DLow lowp sampler2D\n"
                                           "#define sampler2DHigh highp sampler2D\n"
                                           "#define sampler2DArrayLow lowp sampler2DArray\n"
                                           "#define sampler2DArrayHigh highp sampler2DArray\n"
                                           "#define samplerCube lowp samplerCube\n"
                                           "#define sampler2DShadow lowp sampler2DShadow\n";

// Also starts inside the open `#ifdef VERTEX_SHADER`: `in` becomes `attribute` for the vertex
// stage alone, and `varying` needs no macro because GLSL ES 1.00 has it.
constexpr const char* glsl200StageMacros = "#define in attribute\n"
                                           "#endif\n"
                                           "#define sampler2DLow lowp sampler2D\n"
                                           "#define texture2DMipBias(P1, P2, P3) texture2D(P1, P2, P3)\n";

// Maps the type names of the shader sources to GLSL ones. `rewriteGlslText` turns constructor
// calls into the names with a leading `_`: `half4(x)` becomes `_alf4(x)` and so `vec4(x)`, because
// `mediump vec4(x)` is not a valid expression.
constexpr const char* typeMacros = "#define lowfloat4 lowp vec4\n"
                                   "#define half4 mediump vec4\n"
                                   "#define half3 mediump vec3\n"
                                   "#define half2 mediump vec2\n"
                                   "#define half mediump float\n"
                                   "#define uint4 uvec4\n"
                                   "#define uint3 uvec3\n"
                                   "#define uint2 uvec2\n"
                                   "#define uchar4 lowp uvec4\n"
                                   "#define uchar3 lowp uvec3\n"
                                   "#define uchar2 lowp uvec2\n"
                                   "#define _int4 uint4\n"
                                   "#define _int3 uint3\n"
                                   "#define _int2 uint2\n"
                                   "#define _int uint\n"
                                   "#define _char4 uchar4\n"
                                   "#define _char3 uchar3\n"
                                   "#define _char2 uchar2\n"
                                   "#define _alf4 vec4\n"
                                   "#define _alf3 vec3\n"
                                   "#define _alf2 vec2\n"
                                   "#define _alf float\n"
                                   "#define float4 vec4\n"
                                   "#define float3 vec3\n"
                                   "#define float2 vec2\n"
                                   "#define float4x4 mat4\n"
                                   "#define float3x3 mat3\n"
                                   "#define half4x4 mediump mat4\n"
                                   "#define half3x3 mediump mat3\n";

// These expand in steps: `TEXTURECUBEGET(t, d)` gives `textureCube(t, d)`, which the version 300
// macros turn into `texture(t, d)`. The depth forms take the red channel, so they yield one float.
constexpr const char* samplingMacros = "#define TEXTURE2DGET(tex, uv) texture2D(tex, uv)\n"
                                       "#define TEXTURE2DMIPBIASGET(tex, uv, bias) texture2DMipBias(tex, uv, bias)\n"
                                       "#define TEXTURE2DSHADOWGET(tex, uv) shadow2DEXT(tex, uv)\n"
                                       "#define TEXTURE2DGETLOD(tex, uv, level) texture2DLodEXT(tex, uv, level)\n"
                                       "#define TEXTURE3DGET(tex, uvw) texture3D(tex, uvw)\n"
                                       "#define TEXTURECUBEGETLOD(tex, uvw, level) textureCubeLodEXT(tex, uvw, level)\n"
                                       "#define TEXTURECUBEGET(tex, uvw) textureCube(tex, uvw)\n"
                                       "#define TEXTUREDEPTHGET(tex, uv) texture2D(tex, uv).r\n"
                                       "#define TEXTUREDEPTH3DGET(tex, uvw) texture2D(tex, uvw).r\n";

// GLSL ES 1.00 has no unsigned types, so these names fall back to float vectors and `int`. They
// must come after `typeMacros`, whose `uchar` definitions they replace; `_int` and `_char4` follow
// along, as macros expand where they are used.
constexpr const char* glsl200TypeOverrides = "#undef uchar4\n"
                                             "#define uchar4 highp float4\n"
                                             "#undef uchar3\n"
                                             "#define uchar3 highp float3\n"
                                             "#undef uchar2\n"
                                             "#define uchar2 highp float2\n"
                                             "#undef uint\n"
                                             "#define uint int\n";

// The trailing space in a result lets the caller append the variable's name directly. Plain depth
// textures get a highp sampler, where colour textures get a lowp one.
const char* samplerTypeOf(std::string_view textureType)
{
    if (textureType == "texture2d")
        return "sampler2DLow ";
    if (textureType == "texture2dArray")
        return "sampler2DArrayLow ";
    if (textureType == "textureDepth")
        return "sampler2DHigh ";
    if (textureType == "textureDepthArray")
        return "sampler2DArrayHigh ";
    if (textureType == "textureShadow")
        return "sampler2DShadow ";
    if (textureType == "textureCube")
        return "samplerCube ";
    return "";
}

void appendArray(std::string& out, int count)
{
    // A count of 4 gives `[4]`; zero or less stands for a plain variable and adds nothing.
    if (count > 0) {
        out += '[';
        out += std::to_string(count);
        out += ']';
    }
}

// Declares the version 300 fragment outputs by colour slot. A slot that a parameter reads becomes
// `inout`, the form in which framebuffer fetch delivers the current colour; the others are `out`.
// With a parameter at slot 1 and a `FragmentOut` member at slot 0, slot 0 is `out` and slot 1 is
// `inout`.
void appendColorOutputs(std::string& out, ShaderSourceModel& model, const ShaderFunction& function)
{
    struct Slot {
        std::string type;
        std::string name;
        bool read = false;
        bool written = false;
    };
    std::array<Slot, 4> slots;
    for (const ShaderMember& parameter : function.parameters) {
        if (parameter.colorIndex >= 0 && parameter.colorIndex < 4) {
            Slot& slot = slots[parameter.colorIndex];
            slot.type = parameter.type;
            slot.name = parameter.name;
            slot.read = true;
        }
    }
    // Runs second, so in a slot that is both read and written the member's type and name win. The
    // body's `fout.name` loses its prefix in `rewriteGlslText` and must then match this
    // declaration.
    for (const ShaderMember& member : model.structMembers("FragmentOut")) {
        if (member.colorIndex >= 0 && member.colorIndex < 4) {
            Slot& slot = slots[member.colorIndex];
            slot.type = member.type;
            slot.name = member.name;
            slot.written = true;
        }
    }
    for (int index = 0; index < 4; ++index) {
        const Slot& slot = slots[index];
        // An empty name means that nothing uses the slot; gaps are left out, and later slots keep
        // their own location.
        if (slot.name.empty()) {
            continue;
        }
        out += "layout(location = ";
        out += std::to_string(index);
        out += ") ";
        out += slot.read ? "inout" : "out";
        out += ' ';
        out += slot.type;
        out += ' ';
        out += slot.name;
        out += ";\n";
    }
}

} // namespace

// Returns a mask with bit n set when the fragment function reads colour slot n and `FragmentOut`
// does not write it. Reads of slots 0 and 2 (mask 5) with a write of slot 0 (mask 1) give 4. A
// model without a fragment function gives 0.
std::uint8_t fetchOnlyColorSlots(ShaderSourceModel& model)
{
    const auto found = model.functions.find(fragmentFunctionName);
    if (found == model.functions.end())
        return 0;
    std::uint8_t read = 0;
    for (const ShaderMember& parameter : found->second.parameters) {
        if (parameter.colorIndex >= 0 && parameter.colorIndex < 4)
            read = static_cast<std::uint8_t>(read | (1u << parameter.colorIndex));
    }
    std::uint8_t written = 0;
    for (const ShaderMember& member : model.structMembers("FragmentOut")) {
        if (member.colorIndex >= 0 && member.colorIndex < 4)
            written = static_cast<std::uint8_t>(written | (1u << member.colorIndex));
    }
    return static_cast<std::uint8_t>(read & ~written);
}

namespace {

// Turns a stage function's parameters into global declarations, since a GLSL `main` takes no
// parameters.
void appendParameters(std::string& out, ShaderSourceModel& model, const ShaderFunction& function, int apiVersion)
{
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        const ShaderMember& parameter = function.parameters[i];
        // The list of counts may be shorter than the parameter list; a parameter without an entry
        // is no array.
        const int arrayCount = i < function.parameterArrayCounts.size() ? function.parameterArrayCounts[i] : 0;
        // Vertex inputs, varyings and the version 300 colour slots are declared by
        // `translateShaderToGlsl` and `appendColorOutputs`, so declaring them here would do it
        // twice.
        if (parameter.colorIndex >= 0 || parameter.type == "VertexIn" || parameter.type == "Interpolated") {
            continue;
        }
        if (parameter.type.starts_with("texture")) {
            out += "uniform ";
            out += samplerTypeOf(parameter.type);
            out += parameter.name;
            out += ";\n";
            continue;
        }
        if (uniformBlockKindOf(parameter.type) == notAUniformBlock) {
            out += "uniform ";
            out += parameter.type;
            out += ' ';
            out += parameter.name;
            appendArray(out, arrayCount);
            out += ";\n";
            continue;
        }
        const std::vector<ShaderMember>& members = model.structMembers(parameter.type);
        // The std140 layout fixes the member offsets by rule, so the CPU can fill a block without
        // asking the driver for them. The instance name after the closing brace keeps accesses of
        // the form `name.member` in the body valid.
        if (apiVersion >= 30) {
            out += "layout(std140) uniform ";
            out += parameter.type;
            out += " {\n";
            for (const ShaderMember& member : members) {
                out += '\t';
                out += member.type;
                out += ' ';
                out += member.name;
                appendArray(out, member.arraySize);
                out += ";\n";
            }
            out += "} ";
            out += parameter.name;
            appendArray(out, arrayCount);
            out += ";\n";
        } else {
            // Without uniform blocks a member becomes a uniform of its own, so two blocks used by
            // one function must not share a member name. The block prefix in the body then names
            // nothing, and `rewriteGlslText` has to blank it.
            for (const ShaderMember& member : members) {
                out += "uniform ";
                out += member.type;
                out += ' ';
                out += member.name;
                appendArray(out, member.arraySize);
                out += ";\n";
            }
        }
    }
}

bool isIdentifierChar(char c)
{
    // The cast keeps bytes above 127 from turning negative; they match no range and so count as
    // the end of an identifier.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

} // namespace

// Builds one text for both stages; which part takes effect depends on whether VERTEX_SHADER or
// FRAGMENT_SHADER is defined when it is compiled. Extension lines come first, then precision,
// macros and varyings, then the functions with their inputs, uniforms and `main`. The rewrite runs
// last because it works on the finished text, bodies and macros included.
std::string translateShaderToGlsl(ShaderSourceModel& model, const GlslTranslationOptions& o)
{
    std::string out;
    out.reserve(16384);
    appendVersionLines(out, o);
    out += "#define ENGINE_VERSION 300\n";
    // The fragment stage of GLSL ES has no default precision for floats, so unqualified float
    // declarations there depend on this line.
    out += "#ifndef VERTEX_SHADER\nprecision highp float;\nprecision lowp int;\n#endif\n";
    // The matching `#endif` is inside the stage macros, so one of those two strings has to follow
    // directly.
    out += "#ifdef VERTEX_SHADER\n";
    out += o.glslVersion == 300 ? glsl300StageMacros : glsl200StageMacros;
    out += typeMacros;
    out += samplingMacros;
    if (o.glslVersion != 300) {
        out += glsl200TypeOverrides;
    }
    out += "\n\n";
    out += model.topLevelMacroText;
    out += "\n\n";

    for (const ShaderMember& member : model.structMembers("Interpolated")) {
        // `fragPosition` is not passed as a varying: the vertex `main` has a local of that name
        // that ends up in `gl_Position`, and the fragment stage defines it as `gl_FragCoord`.
        if (member.name == "fragPosition") {
            continue;
        }
        out += "varying ";
        out += member.type;
        out += ' ';
        out += member.name;
        out += ";\n";
    }

    for (const auto& [name, function] : model.functions) {
        // A function under any other name is written as the fragment stage with its own `main`, so
        // the model should hold one vertex and one fragment function at most.
        const bool vertex = name == vertexFunctionName;
        if (vertex) {
            out += "#ifdef VERTEX_SHADER\n";
            for (const ShaderMember& member : model.structMembers("VertexIn")) {
                out += "in ";
                out += member.type;
                out += ' ';
                out += member.name;
                out += ";\n";
            }
        } else {
            out += "#ifdef FRAGMENT_SHADER\n";
            out += "#define fragPosition gl_FragCoord\n";
            if (o.glslVersion == 300) {
                appendColorOutputs(out, model, function);
            }
        }
        appendParameters(out, model, function, o.apiVersion);
        out += "void main() {\n\n";
        // The body assigns to `interpolated.fragPosition`, which the rewrite reduces to the bare
        // name; this local catches it until it is copied to `gl_Position` below.
        if (vertex) {
            out += "float4 fragPosition; \n";
        } else if (o.glslVersion != 300) {
            // GLSL ES 1.00 writes its colour to the built-in `gl_FragColor`, so the body fills a
            // local `colorData` that is copied there after it. In version 300 the outputs from
            // `appendColorOutputs` take this role.
            out += "lowp vec4 colorData;\n";
        }
        out += function.body;
        if (vertex) {
            out += "\ngl_Position = fragPosition;\n";
        } else if (o.glslVersion != 300) {
            out += "\ngl_FragColor = colorData;\n";
        }
        out += "\n\n}\n\n";
        out += "#endif\n\n\n\n";
    }
    // The block prefixes go wherever the blocks were flattened: an OpenGL ES 2 context also
    // builds some programs as version 300 (framebuffer-fetch and deferred-light variants),
    // and keying the prefixes on the version alone left them naming undeclared blocks.
    rewriteGlslText(out, o.glslVersion, o.apiVersion < 30);
    return out;
}

// Infers the state of the blocks from the version alone: 300 keeps the block prefixes, any other
// value blanks them.
void rewriteGlslText(std::string& text, int glslVersion)
{
    rewriteGlslText(text, glslVersion, glslVersion != 300);
}

// Edits the text in place in a single pass. A change never alters the length, so `i` stays valid:
// `vin.position` becomes four blanks and `position`, and `half3(` becomes `_alf3(`.
void rewriteGlslText(std::string& text, int /*glslVersion*/, bool blocksFlattened)
{
    struct Rule {
        std::string_view pattern;
        // Replace the whole pattern by blanks, or only its first character by "_".
        bool blank;
        // Set for the block instance names, which must stay in the body when real uniform blocks
        // are declared under them.
        bool onlyFlattened;
    };
    static constexpr Rule rules[] = {
        { "fout.", true, false },
        { "interpolated.", true, false },
        { "vin.", true, false },
        { "half4(", false, false },
        { "half3(", false, false },
        { "half2(", false, false },
        { "half(", false, false },
        { "uint4(", false, false },
        { "uint3(", false, false },
        { "uint2(", false, false },
        { "uint(", false, false },
        { "uchar4(", false, false },
        { "uchar3(", false, false },
        { "uchar2(", false, false },
        { "uniTransform.", true, true },
        { "uniGlobal.", true, true },
        { "uniBones.", true, true },
    };
    std::size_t i = 0;
    while (i < text.size()) {
        bool matched = false;
        // Only the start of an identifier can begin a pattern.
        if (i == 0 || !isIdentifierChar(text[i - 1])) {
            // The check above passes over `half4(` inside `myhalf4(`. The #define lines of
            // `typeMacros` stay intact too, because a space and not a bracket follows the names
            // there.
            const std::string_view rest = std::string_view(text).substr(i);
            for (const Rule& rule : rules) {
                if (rule.onlyFlattened && !blocksFlattened) {
                    continue;
                }
                if (rest.size() > rule.pattern.size() && rest.starts_with(rule.pattern)) {
                    if (rule.blank) {
                        text.replace(i, rule.pattern.size(), rule.pattern.size(), ' ');
                    } else {
                        text[i] = '_';
                    }
                    // The next position follows a blank or a bracket, so a nested call can match
                    // at once: `half4(half3(v), 1.0)` becomes `_alf4(_alf3(v), 1.0)`.
                    i += rule.pattern.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) {
            ++i;
        }
    }
}
