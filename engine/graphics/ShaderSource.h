// The process-wide caches of shader source files and of each program's split into parts.
//
// A program's own file ("<name>.vsh") is split at its include lines into parts: chunks of
// its own text and references to included files, in order. Included files are inserted as
// they are (their include lines are not expanded). The include name "[[INCLUDE_LIGHTING]]"
// stands for the file "_" + the current light-shader name; other "[[...]]" names are dropped.
//
// The caches fill on first use and are only filled under the graphics lock (inside shader
// compilation); they take no lock of their own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A part of a program's text: an included file's cached text, or a chunk of its own text.
struct ShaderSourcePart {
    const std::string* included = nullptr;
    std::string chunk;

    std::string_view text() const
    {
        return included != nullptr ? std::string_view(*included) : std::string_view(chunk);
    }
};

// Reads a whole source file by its file name ("FL_PBR.vsh"); none when it cannot be read.
using ShaderFileReader = std::function<std::optional<std::string>(const std::string& fileName)>;

// The cached text of "<name>.vsh" up to its first NUL. A file that cannot be read is logged
// and reads as empty (the program then fails to compile and takes the fallback).
const std::string& shaderSourceText(std::string_view name);

// The cached part list of a program name.
const std::vector<ShaderSourcePart>& shaderSourceParts(std::string_view name);

// Splits a program's text into parts (without caching), resolving includes through
// `shaderSourceText`.
std::vector<ShaderSourcePart> splitShaderSource(std::string_view text);

// The light-shader name that "[[INCLUDE_LIGHTING]]" reads (empty until a light sets it).
void setLightShaderName(std::string_view name);
const std::string& lightShaderName();

// Replaces the file reader. The default reads the application bundle (location 0, the name
// itself or "shaders/" + name) once the resource folder is set, else the shader folder
// (`setShaderSourceFolder`). Does not empty the caches.
void setShaderFileReader(ShaderFileReader reader);
// The folder the default reader reads from (default: the source tree's assets/shaders).
void setShaderSourceFolder(std::string folder);

// Empties both caches, forgets the light-shader name and restores the default reader.
// For tests.
void resetShaderSourceCachesForTests();
