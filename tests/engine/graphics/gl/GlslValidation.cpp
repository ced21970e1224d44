#include "GlslValidation.h"

#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string validatorPath()
{
#ifdef KM_GLSLANG_VALIDATOR
    const std::string configured = KM_GLSLANG_VALIDATOR;
    if (!configured.empty() && configured.find("NOTFOUND") == std::string::npos) {
        return configured;
    }
#endif
    return "glslangValidator"; // found through PATH, or reported missing below
}

} // namespace

std::string validateGlslStage(const std::string& glsl, int glslVersion, bool vertexStage, const std::string& label)
{
    static int counter = 0;
    // One folder for the process, removed when it exits.
    static const TempFolder folder;
    const std::filesystem::path dir = folder.path();
    const std::string stem = std::to_string(counter++);
    const std::filesystem::path file = dir / (stem + (vertexStage ? ".vert" : ".frag"));
    {
        std::ofstream out(file);
        // The program compiles version 200 texts without a version line, which GLSL ES reads
        // as version 1.00; glslang needs that said explicitly.
        out << (glslVersion == 300 ? "#version 300 es\n" : "#version 100\n");
        out << (vertexStage ? "#define VERTEX_SHADER 1\n" : "#define FRAGMENT_SHADER 1\n");
        out << glsl;
    }
    const std::filesystem::path log = dir / (stem + ".log");
    const std::string command = "\"" + validatorPath() + "\" \"" + file.string() + "\" > \"" + log.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream output;
    {
        std::ifstream in(log);
        output << in.rdbuf();
    }
    std::filesystem::remove(file);
    std::filesystem::remove(log);
    if (status == 0) {
        return {};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return "glslangValidator is missing (install Debian's glslang-tools): " + output.str();
    }
    return label + (vertexStage ? " vertex" : " fragment") + ":\n" + output.str();
}

void expectProgramBuilds(CvShaderPipeline* pipeline, const char* name)
{
    ASSERT_NE(pipeline, nullptr) << name;
    auto* shader = dynamic_cast<CvShader_Gl*>(pipeline->shader());
    ASSERT_NE(shader, nullptr) << name;
    if (!shader->compiled())
        shader->compile();
    EXPECT_TRUE(shader->compiled()) << name;
    EXPECT_FALSE(shader->fallbackUsed()) << name;
    // glslangValidator knows no framebuffer fetch: those programs are checked by the driver's
    // compiler and linker alone.
    if (shader->glslText().find("GL_EXT_shader_framebuffer_fetch") != std::string::npos)
        return;
    for (const bool vertex : { true, false }) {
        const std::string failure = validateGlslStage(shader->glslText(), shader->glslVersion(), vertex, name);
        EXPECT_TRUE(failure.empty()) << failure;
    }
}
