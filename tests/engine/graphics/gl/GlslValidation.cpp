#include "GlslValidation.h"

#include "tests/engine/resources/TempFolder.h"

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
