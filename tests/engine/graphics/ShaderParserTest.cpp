/*
 * Parses short shader sources and checks which structs, functions, colour outputs and macro lines
 * end up in the model. The text goes through a ShaderPreprocessor into parseShaderSource, so the
 * parser reads tokens and not raw text. The parse helper wires the two together and returns the
 * filled model, and kept flattens a model into one string so that truncated inputs can be compared
 * in a table.
 */
#include "engine/graphics/ShaderParser.h"

#include <gtest/gtest.h>

namespace {

// The model outlives the preprocessor that fed it. The callers pass string literals, so the viewed
// text stays valid after the return.
ShaderSourceModel parse(std::vector<std::string_view> parts)
{
    ShaderPreprocessor pre;
    pre.setWarningSink([](const std::string&) {});
    pre.reset(std::move(parts));
    ShaderSourceModel model;
    parseShaderSource(pre, model);
    return model;
}

TEST(ShaderParser, RecordsStructMembersWithArraysAndColourAttributes)
{
    ShaderSourceModel model = parse({ "struct FragmentOut { float4 colorData [[color0]]; half4 extra [[color2]]; };\n"
                                      "struct Bones { float4x4 bones[68]; float other; };" });
    const auto& out = model.structMembers("FragmentOut");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, "float4");
    EXPECT_EQ(out[0].name, "colorData");
    EXPECT_EQ(out[0].colorIndex, 0);
    EXPECT_EQ(out[1].colorIndex, 2);
    // The colour attribute is the index into colorOutputTypes: color0 and color2 fill slots 0 and
    // 2, and the unused slot 1 stays empty.
    EXPECT_EQ(model.colorOutputTypes[0], "float4");
    EXPECT_EQ(model.colorOutputTypes[2], "half4");
    EXPECT_EQ(model.colorOutputTypes[1], "");
    const auto& bones = model.structMembers("Bones");
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_EQ(bones[0].arraySize, 68);
    // A colorIndex of -1 means no colour attribute, because 0 is a real attachment. For arraySize,
    // 0 marks a member that is not an array.
    EXPECT_EQ(bones[0].colorIndex, -1);
    EXPECT_EQ(bones[1].arraySize, 0);
}

TEST(ShaderParser, MemberTypesThatAreMacrosTakeTheirValue)
{
    // The define sits in a part of its own, so this also shows that macros carry over from one
    // part to the next.
    ShaderSourceModel model
        = parse({ "#define CUSTOM_ATT_1_TYPE float\n", "struct VertexIn { CUSTOM_ATT_1_TYPE custom_att_1; };" });
    ASSERT_EQ(model.structMembers("VertexIn").size(), 1u);
    EXPECT_EQ(model.structMembers("VertexIn")[0].type, "float");
    EXPECT_EQ(model.structMembers("VertexIn")[0].name, "custom_att_1");
}

TEST(ShaderParser, ReadsStageFunctionParameters)
{
    ShaderSourceModel model
        = parse({ "#define N 8\n"
                  "FragmentOut fragmentFunction(Interpolated interpolated, float4 prev [[color1]],"
                  " float4 pixelLightColors[8], float4 pixelLightParams[N], texture2d textureDiffuse)"
                  " { }" });
    ASSERT_EQ(model.functions.count("fragmentFunction"), 1u);
    const ShaderFunction& f = model.functions.at("fragmentFunction");
    EXPECT_EQ(f.returnType, "FragmentOut");
    ASSERT_EQ(f.parameters.size(), 5u);
    EXPECT_EQ(f.parameters[1].colorIndex, 1);
    EXPECT_EQ(model.colorOutputTypes[1], "float4");
    // Counts run parallel to the parameters. The literal [8] and the macro [N] both give 8, and
    // parameters without brackets give 0.
    EXPECT_EQ(f.parameterArrayCounts, (std::vector<int> { 0, 0, 8, 8, 0 }));
    EXPECT_EQ(f.parameters[4].type, "texture2d");
    EXPECT_EQ(f.parameters[4].name, "textureDiffuse");
}

TEST(ShaderParser, BodiesKeepWhitespaceAndInnerBracesAndExpandObjectMacros)
{
    ShaderSourceModel model = parse({ "#define K 3\n"
                                      "Interpolated vertexFunction()\n{\n    if (a) { b = K; }\n    c();\n}" });
    const ShaderFunction& f = model.functions.at("vertexFunction");
    EXPECT_TRUE(f.parameters.empty());
    // The body starts right after the opening brace and ends before the whitespace in front of the
    // closing one. The braces of the if do not end it, and K has become 3.
    EXPECT_EQ(f.body, "\n    if (a) { b = 3; }\n    c();");
}

TEST(ShaderParser, KeepsTopLevelMacroLinesAndDropsOtherTopLevelCode)
{
    ShaderSourceModel model
        = parse({ "#define SQ(x) ((x) * (x))\nfloat helper(float v) { return v; }\nfloat g;\n"
                  "FragmentOut fragmentFunction(Interpolated interpolated) {\n#define IN(x) x\n f = IN(1);\n}" });
    // Only the function-like define survives at the top level, with its newline. The helper
    // function and the global g leave no trace, so the function count below is 1.
    EXPECT_EQ(model.topLevelMacroText, "#define SQ(x) ((x) * (x))\n");
    EXPECT_EQ(model.functions.size(), 1u);
    EXPECT_EQ(model.structs.size(), 0u);
    // Inside a body the define stays where it stood, and the call IN(1) is left unexpanded.
    EXPECT_EQ(model.functions.at("fragmentFunction").body, "\n#define IN(x) x\n f = IN(1);");
}

TEST(ShaderParser, FunctionsAreOrderedFragmentFirst)
{
    ShaderSourceModel model
        = parse({ "I vertexFunction(VertexIn vin) { } O fragmentFunction(Interpolated interpolated) { }" });
    ASSERT_EQ(model.functions.size(), 2u);
    // The source declares vertexFunction first, so this order comes from the container and not
    // from the text.
    EXPECT_EQ(model.functions.begin()->first, "fragmentFunction");
}

// What a parse kept: "S:<struct>=<member names>" and "F:<function>=<parameter names>" entries
// joined by blanks, in the model's order.
std::string kept(const ShaderSourceModel& model)
{
    std::string text;
    auto names = [](const std::vector<ShaderMember>& members) {
        std::string joined;
        for (const ShaderMember& member : members)
            joined += (joined.empty() ? "" : ",") + member.name;
        return joined;
    };
    for (const auto& [name, members] : model.structs)
        text += (text.empty() ? "" : " ") + ("S:" + name + "=" + names(members));
    for (const auto& [name, function] : model.functions)
        text += (text.empty() ? "" : " ") + ("F:" + name + "=" + names(function.parameters));
    return text;
}

TEST(ShaderParser, TruncatedSourcesKeepWhatWasReadWhole)
{
    struct Case {
        const char* text;
        const char* kept;
    };
    // A member counts once its name has been read, so x survives an unclosed bracket, while B is
    // dropped with only a type read. A stage function is kept from its name alone, even without a
    // return type.
    const Case cases[] = {
        { "struct", "" },
        { "struct A", "" },
        { "struct A {", "" },
        { "struct A { float", "" },
        { "struct A { float x [", "S:A=x" },
        { "struct A { float x [[", "S:A=x" },
        { "struct A { float x; }; struct B { half", "S:A=x" },
        { "vertexFunction", "F:vertexFunction=" },
        { "vertexFunction(", "F:vertexFunction=" },
        { "vertexFunction(float a [", "F:vertexFunction=a" },
        { "vertexFunction(float a [[color0", "F:vertexFunction=a" },
        { "vertexFunction(float a) {", "F:vertexFunction=a" },
        { "vertexFunction(float a) { { }", "F:vertexFunction=a" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kept(parse({ c.text })), c.kept) << c.text;
    // The attribute index is already stored when the source stops before the closing brackets.
    EXPECT_EQ(parse({ "vertexFunction(float a [[color0" }).functions.at("vertexFunction").parameters[0].colorIndex, 0);
    // The one closing brace pairs with the inner opening brace, so the body runs on to the end of
    // the input.
    EXPECT_EQ(parse({ "vertexFunction(float a) { { }" }).functions.at("vertexFunction").body, " { }");
}

} // namespace
