/*
 * Checks the uniform linkers the graphics factory hands out, on OpenGL ES 3 and ES 2 contexts. The
 * factory turns a type code into a linker class, and the linker's setValue sends a value to GL
 * only when it differs from the one it holds. The tests watch that through GlCallCounter, which is
 * created after the setup so that just the calls under test are counted.
 */
#include "engine/graphics/gl/CvShaderUniformLinker_Gl.h"

#include "GlTestSupport.h"
#include "engine/graphics/GraphicsFactory.h"

namespace {

using UniformLinkerGl = GlGraphicsTest;

TEST_P(UniformLinkerGl, FactoryMapsTypeCodesToLinkerClasses)
{
    GraphicsFactory* factory = getGraphicsFactory();
    EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Gl_Vec2*>(factory->createShaderUniformLinker(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Gl_Vec3*>(factory->createShaderUniformLinker(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Gl_Vec4*>(factory->createShaderUniformLinker(4).get()), nullptr);
    EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Gl_Sampler2d*>(factory->createShaderUniformLinker(5).get()), nullptr);
    EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Gl_Matrix3*>(factory->createShaderUniformLinker(7).get()), nullptr);
    EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Gl_Matrix4*>(factory->createShaderUniformLinker(8).get()), nullptr);
    // Codes without a class of their own get the float linker in its initial state; typeCode()
    // then reads 11, not the code asked for.
    for (std::uint8_t code : { 0, 1, 6, 9, 10 }) {
        std::unique_ptr<CvShaderUniformLinker> linker = factory->createShaderUniformLinker(code);
        EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Gl_Float*>(linker.get()), nullptr) << int(code);
        EXPECT_EQ(linker->source, 0u);
        EXPECT_EQ(linker->count(), 1u);
        EXPECT_EQ(linker->semanticCode, 255);
        EXPECT_EQ(linker->blockKind, 255);
        EXPECT_EQ(linker->typeCode(), 11);
        EXPECT_EQ(linker->stage, 1);
    }
}

TEST_P(UniformLinkerGl, SendsARepeatedArrayValueOnce)
{
    std::unique_ptr<CvShaderUniformLinker> linker = getGraphicsFactory()->createShaderUniformLinker(4);
    linker->setTypeCode(4);
    linker->setCount(2);
    // Two vec4 elements make eight floats. All are non-zero, so the first call differs from the
    // initial zeros and is sent.
    const float value[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    GlCallCounter counter;
    linker->setValue(value, false, nullptr);
    linker->setValue(value, false, nullptr);
    EXPECT_EQ(counter.count("glUniform4fv"), 1);
}

TEST_P(UniformLinkerGl, ComparesFloatBitPatterns)
{
    std::unique_ptr<CvShaderUniformLinker> linker = getGraphicsFactory()->createShaderUniformLinker(0);
    const float zero = 0.0f;
    // As floats, -0.0f == 0.0f holds, but the sign bit differs, so a bitwise comparison sees a
    // change and sends it.
    const float negativeZero = -0.0f;
    GlCallCounter counter;
    linker->setValue(&zero, false, nullptr);
    EXPECT_EQ(counter.count("glUniform1f"), 0) << "uniforms start at zero";
    linker->setValue(&negativeZero, false, nullptr);
    EXPECT_EQ(counter.count("glUniform1f"), 1);
}

INSTANTIATE_TEST_SUITE_P(Contexts, UniformLinkerGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
