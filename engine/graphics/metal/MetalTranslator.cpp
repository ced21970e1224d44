/*
 * Writes Metal source text from a parsed shader model by appending to one string. The order is
 * preamble, macro text, structs, then functions, because Metal, like C++, needs types and macros
 * before their use. Struct and function names such as "Interpolated" and "vertexFunction" select
 * the attributes and qualifiers, so they must match the parser's names exactly. The two options
 * have to act on structs and functions alike: the viewport member declared in one is assigned in
 * the other.
 */
#include "engine/graphics/metal/MetalTranslator.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view structInterpolated = "Interpolated";
constexpr std::string_view structVertexIn = "VertexIn";
constexpr std::string_view structFragmentOut = "FragmentOut";
constexpr int firstLateColor = 3;

bool isBufferBlock(std::string_view type)
{
    // These struct types are passed as references to device memory, unlike the stage input
    // structs.
    return type == "Global" || type == "Transform" || type == "Bones";
}

std::string groupOfFragmentOutMember(int colorIndex, std::size_t memberCount, bool rasterOrder)
{
    if (!rasterOrder)
        return "";
    // With three or more members each colour gets a group: 0 to 2 go in group 0, and 3 upwards in
    // group 1. A smaller struct marks only colour 3.
    if (memberCount >= 3)
        return ", raster_order_group(" + std::to_string(colorIndex >= firstLateColor ? 1 : 0) + ")";
    return colorIndex == firstLateColor ? ", raster_order_group(1)" : "";
}

void writeStruct(std::string& out, const std::string& name, const std::vector<ShaderMember>& members,
    const MetalTranslationOptions& options)
{
    out += "struct " + name + " { \n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ShaderMember& member = members[i];
        out += "\t" + member.type + " " + member.name;
        if (name == structInterpolated && member.name == "fragPosition")
            out += " [[position]];\n";
        else if (name == structVertexIn)
            out += " [[attribute(" + std::to_string(i) + ")]];\n";
        else if (name == structFragmentOut && member.colorIndex >= 0)
            out += " [[color(" + std::to_string(member.colorIndex) + ")"
                + groupOfFragmentOutMember(member.colorIndex, members.size(), options.rasterOrder) + "]];\n";
        else if (member.arraySize > 0)
            out += " [" + std::to_string(member.arraySize) + "];\n";
        else
            out += ";\n";
    }
    if (name == structInterpolated && options.viewportKey)
        out += "\tuint viewport [[viewport_array_index]];\n";
    out += "};\n\n";
}

std::string parameterText(const ShaderSourceModel& model, const ShaderMember& parameter, int arrayCount,
    const MetalTranslationOptions& options)
{
    const std::string& type = parameter.type;
    const std::string& name = parameter.name;
    // One texture parameter yields two Metal arguments, as Metal keeps sampler state apart.
    // "texture2d" named diffuse gives "texture2d<half> diffuse" and "sampler diffuseSampler"; the
    // preamble's sampling macros rely on that suffix.
    if (type.starts_with("texture")) {
        std::string text;
        if (type == "texture2d")
            text = "\ttexture2d<half> " + name + ", \n";
        else if (type == "textureCube")
            text = "\ttexturecube<half> " + name + ", \n";
        else if (type == "textureDepth" || type == "textureShadow")
            text = "\tdepth2d<float> " + name + ", \n";
        return text + "\tsampler " + name + "Sampler";
    }
    if (model.structs.find(type) != model.structs.end()) {
        if (isBufferBlock(type))
            return "\tconst device " + type + " &" + name;
        if (type == structVertexIn || type == structInterpolated)
            return "\t" + type + " " + name + " [[ stage_in ]]";
        // Other struct types give no argument; writeFunction drops the empty text, so no stray
        // comma appears.
        return "";
    }
    // An array parameter becomes a pointer to its first element, and its length is not written.
    if (arrayCount > 0)
        return "\tconst device " + type + " *" + name;
    // A parameter with a colour index reads the current value of that colour attachment. Its
    // raster order group follows the same split at colour 3, but without regard to the member
    // count used for the output struct.
    if (parameter.colorIndex >= 0) {
        const std::string group = options.rasterOrder
            ? ", raster_order_group(" + std::to_string(parameter.colorIndex >= firstLateColor ? 1 : 0) + ")"
            : "";
        return "\tconst " + type + " " + name + " [[color(" + std::to_string(parameter.colorIndex) + ")" + group + "]]";
    }
    return "\tconst device " + type + " &" + name;
}

void writeFunction(std::string& out, const ShaderSourceModel& model, const std::string& name,
    const ShaderFunction& function, const MetalTranslationOptions& options)
{
    const bool vertex = name == "vertexFunction";
    // Functions with other names get no qualifier and come out as ordinary functions.
    if (vertex)
        out += "vertex ";
    else if (name == "fragmentFunction")
        out += "fragment ";
    out += function.returnType + " " + name + "(\n";
    std::vector<std::string> parameters;
    if (vertex && options.viewportKey)
        parameters.emplace_back("\tconst uint instanceId [[ instance_id ]]");
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        // The array counts may be a shorter list than the parameters; a missing count means no
        // array.
        const int arrayCount = i < function.parameterArrayCounts.size() ? function.parameterArrayCounts[i] : 0;
        std::string text = parameterText(model, function.parameters[i], arrayCount, options);
        if (!text.empty())
            parameters.push_back(std::move(text));
    }
    // Separators are added only after empty texts are gone, so the last argument has no trailing
    // comma.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        out += parameters[i] + (i + 1 < parameters.size() ? ",\n" : "");
    out += ") {\n\n";
    // The body uses the locals "interpolated" and "fout" by name. They are declared before it and
    // returned after it, so the body need not contain its own final return.
    if (function.returnType == structInterpolated) {
        out += "\tInterpolated interpolated;\n\n";
        if (options.viewportKey)
            out += "\tinterpolated.viewport = instanceId;\n\n";
    } else if (function.returnType == structFragmentOut) {
        out += "\tFragmentOut fout;\n\n";
    }
    out += function.body + "\n\n";
    if (function.returnType == structInterpolated)
        out += "\treturn interpolated;\n";
    else if (function.returnType == structFragmentOut)
        out += "\treturn fout;\n";
    out += "}\n\n";
}

} // namespace

const std::string& metalPreamble()
{
    // The macros follow the library include, so that names such as atan and discard are not
    // replaced inside its declarations. CAT goes through CAT_I so that a macro passed as a texture
    // name is expanded before "Sampler" is joined to it.
    static const std::string text
        = "#include <metal_stdlib>\n"
          "using namespace metal;\n\n"
          "#define METAL 1\n"
          "#define CAT(x, y) CAT_I(x, y)\n"
          "#define CAT_I(x, y) x ## y\n"
          "#define lowfloat4 half4\n"
          "#define TEXTURE2DGET(tex, uv) tex.sample(CAT(tex, Sampler), uv)\n"
          "#define TEXTURE2DMIPBIASGET(tex, uv, bias) tex.sample(CAT(tex, Sampler), uv, bias(bias))\n"
          "#define TEXTURE2DSHADOWGET(tex, uv) tex.sample_compare(CAT(tex, Sampler), uv.xy, uv.z)\n"
          "#define TEXTURE2DGETLOD(tex, uv, lev) tex.sample(CAT(tex, Sampler), uv, level(lev))\n"
          "#define TEXTURECUBEGET(tex, uvw) tex.sample(CAT(tex, Sampler), uvw)\n"
          "#define TEXTURECUBEGETLOD(tex, uvw, lev) tex.sample(CAT(tex, Sampler), uvw, level(lev))\n"
          "#define TEXTUREDEPTHGET(tex, uv) tex.sample(CAT(tex, Sampler), uv)\n"
          "#define discard discard_fragment()\n"
          // atan2 keeps the quadrant and is defined at x = 0, as GLSL's
          // two-argument atan.
          "#define atan(y, x) atan2(y, x)\n"
          "\n";
    return text;
}

std::string translateShaderToMetal(ShaderSourceModel& model, const MetalTranslationOptions& options)
{
    std::string out = metalPreamble();
    out += model.topLevelMacroText + "\n";
    // Called for its side effect on the model: the entry must exist before the loop below writes
    // the structs.
    model.structMembers(structFragmentOut);
    for (const auto& [name, members] : model.structs)
        writeStruct(out, name, members, options);
    for (const auto& [name, function] : model.functions)
        writeFunction(out, model, name, function, options);
    return out;
}
