// Loading, caching and include-splitting of shader source files.
#include "engine/graphics/ShaderSource.h"

#include "engine/core/Log.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/FileSystem.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

#ifndef KM_SOURCE_DIR
#define KM_SOURCE_DIR "."
#endif

// Longest include name taken; a longer one is dropped with a log line.
constexpr std::size_t maxIncludeName = 127;

struct SourceCaches {
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::vector<ShaderSourcePart>, std::less<>> parts;
    std::string lightShader;
    std::string folder = std::string(KM_SOURCE_DIR) + "/assets/shaders";
    ShaderFileReader reader;
};

SourceCaches& caches()
{
    static SourceCaches instance;
    return instance;
}

std::optional<std::string> readFromFolder(const std::string& fileName)
{
    // The application bundle first (at its top or in its "shaders" folder), once the
    // platform has set the resource folder; then the shader folder of the source tree.
    if (resourcePath() != "/") {
        for (const std::string& name : { fileName, "shaders/" + fileName }) {
            CorvaneReadFile file(name, 0);
            if (file.isLoaded()) {
                return std::string(file.text());
            }
        }
    }
    std::ifstream file(caches().folder + "/" + fileName, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The include name of an include line, or none when the line is no include line.
// `malformed` is set for a line that starts like one but has no usable name.
std::optional<std::string_view> includeNameOf(std::string_view line, bool& malformed)
{
    malformed = false;
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    const std::string_view rest = line.substr(start);
    if (!rest.starts_with("#include \"")) {
        return std::nullopt;
    }
    const std::string_view afterQuote = rest.substr(10);
    const std::size_t close = afterQuote.find('"');
    if (close == std::string_view::npos || close > maxIncludeName || close == 0) {
        malformed = true;
        return std::nullopt;
    }
    return afterQuote.substr(0, close);
}

} // namespace

void setShaderFileReader(ShaderFileReader reader)
{
    caches().reader = std::move(reader);
}
void setShaderSourceFolder(std::string folder)
{
    caches().folder = std::move(folder);
}
void setLightShaderName(std::string_view name)
{
    caches().lightShader.assign(name);
}
const std::string& lightShaderName()
{
    return caches().lightShader;
}

void resetShaderSourceCachesForTests()
{
    SourceCaches& c = caches();
    c.texts.clear();
    c.parts.clear();
    c.lightShader.clear();
    c.reader = nullptr;
    c.folder = std::string(KM_SOURCE_DIR) + "/assets/shaders";
}

const std::string& shaderSourceText(std::string_view name)
{
    SourceCaches& c = caches();
    if (const auto it = c.texts.find(name); it != c.texts.end()) {
        return it->second;
    }
    const std::string fileName = std::string(name) + ".vsh";
    std::optional<std::string> contents = c.reader ? c.reader(fileName) : readFromFolder(fileName);
    if (!contents) {
        logMessage("CvShader::shaderSourceText - cannot read shader source %s", fileName.c_str());
        contents.emplace();
    }
    if (const std::size_t nul = contents->find('\0'); nul != std::string::npos) {
        contents->resize(nul);
    }
    return c.texts.emplace(std::string(name), std::move(*contents)).first->second;
}

std::vector<ShaderSourcePart> splitShaderSource(std::string_view text)
{
    std::vector<ShaderSourcePart> parts;
    std::size_t chunkStart = 0;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        std::size_t next = lineEnd;
        while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) {
            ++next;
        }
        bool malformed = false;
        const std::optional<std::string_view> name = includeNameOf(line, malformed);
        if (malformed) {
            logMessage("CvShader::shaderSourceParts - include line without a usable name dropped: %.*s",
                static_cast<int>(line.size() < 160 ? line.size() : 160), line.data());
        }
        if (name || malformed) {
            if (lineStart > chunkStart) {
                parts.push_back({ nullptr, std::string(text.substr(chunkStart, lineStart - chunkStart)) });
            }
            if (name && !name->starts_with("[[")) {
                parts.push_back({ &shaderSourceText(*name), {} });
            } else if (name && *name == "[[INCLUDE_LIGHTING]]") {
                const std::string lightFile = "_" + lightShaderName();
                parts.push_back({ &shaderSourceText(lightFile), {} });
            }
            chunkStart = next;
        }
        lineStart = next;
    }
    if (chunkStart < text.size()) {
        parts.push_back({ nullptr, std::string(text.substr(chunkStart)) });
    }
    return parts;
}

const std::vector<ShaderSourcePart>& shaderSourceParts(std::string_view name)
{
    SourceCaches& c = caches();
    if (const auto it = c.parts.find(name); it != c.parts.end()) {
        return it->second;
    }
    // Copy the text: splitting may read included files, which grows the text cache (map
    // nodes stay put, but a copy keeps this independent of that).
    const std::string text = shaderSourceText(name);
    std::vector<ShaderSourcePart> parts = splitShaderSource(text);
    return c.parts.emplace(std::string(name), std::move(parts)).first->second;
}
