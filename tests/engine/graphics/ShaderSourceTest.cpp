/*
 * Tests how shader files are read, cached and split into parts at their include lines. The fixture
 * replaces the file reader with one that serves an in-memory map and counts reads, so the tests
 * can check both the resulting text and how often a file was requested. Caches and reader are
 * shared beyond a single test, so they are reset before and after each one.
 */
#include "engine/graphics/ShaderSource.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class ShaderSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetShaderSourceCachesForTests();
        setShaderFileReader([this](const std::string& name) -> std::optional<std::string> {
            ++reads[name];
            const auto it = files.find(name);
            if (it == files.end()) {
                return std::nullopt;
            }
            return it->second;
        });
    }
    // The installed reader captures this fixture, so it must be replaced before the fixture is
    // destroyed. The reset brings back the default reader.
    void TearDown() override { resetShaderSourceCachesForTests(); }

    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
};

std::vector<std::string> texts(const std::vector<ShaderSourcePart>& parts)
{
    std::vector<std::string> out;
    for (const ShaderSourcePart& part : parts) {
        out.emplace_back(part.text());
    }
    return out;
}

TEST_F(ShaderSourceTest, ReadsEachFileOnceAndStopsAtTheFirstNul)
{
    // The explicit length is needed: built from the literal alone, the string would already stop
    // at the NUL.
    files["A.vsh"] = std::string("abc\0def", 7);
    EXPECT_EQ(shaderSourceText("A"), "abc");
    EXPECT_EQ(shaderSourceText("A"), "abc");
    EXPECT_EQ(reads["A.vsh"], 1);
}

TEST_F(ShaderSourceTest, AMissingFileReadsAsEmpty)
{
    EXPECT_EQ(shaderSourceText("Missing"), "");
    EXPECT_TRUE(shaderSourceParts("Missing").empty());
}

TEST_F(ShaderSourceTest, SplitsAtIncludeLinesKeepingOrder)
{
    files["P.vsh"] = "head\n  #include \"Common\"\r\nmiddle\n\t#include \"[[OTHER]]\"\n#include \"Common\"\ntail";
    files["Common.vsh"] = "common text\n#include \"Nested\"\n";
    const auto& parts = shaderSourceParts("P");
    // Indented include lines and CRLF endings are recognised, and the whole line disappears from
    // the text. The [[OTHER]] line adds no part. The nested include remains plain text, because
    // only the outer file is split.
    EXPECT_EQ(texts(parts),
        (std::vector<std::string> { "head\n", "common text\n#include \"Nested\"\n", "middle\n",
            "common text\n#include \"Nested\"\n", "tail" }));
    // Both includes of Common share one text, which was read once.
    EXPECT_EQ(parts[1].included, parts[3].included);
    EXPECT_EQ(reads["Common.vsh"], 1);
    EXPECT_EQ(reads.count("Nested.vsh"), 0u);
    // The same address shows that the second call returns the cached list instead of splitting
    // again.
    EXPECT_EQ(&shaderSourceParts("P"), &parts);
}

TEST_F(ShaderSourceTest, LightingIncludeReadsTheCurrentLightProgram)
{
    files["L.vsh"] = "#include \"[[INCLUDE_LIGHTING]]\"\nrest";
    // The reader is asked for the light name with an underscore in front and the extension behind.
    files["_DL_DefaultLight.vsh"] = "light";
    setLightShaderName("DL_DefaultLight");
    EXPECT_EQ(texts(shaderSourceParts("L")), (std::vector<std::string> { "light", "rest" }));
}

TEST_F(ShaderSourceTest, IncludeLinesWithoutAClosingQuoteOrTooLongAreDropped)
{
    files["B.vsh"] = "a\n#include \"unterminated\nb\n#include \"" + std::string(200, 'n') + "\"\nc";
    EXPECT_EQ(texts(shaderSourceParts("B")), (std::vector<std::string> { "a\n", "b\n", "c" }));
    // Only B.vsh was requested, so a dropped include does not reach the reader.
    EXPECT_EQ(reads.size(), 1u);
}

TEST_F(ShaderSourceTest, OnlyTheIncludeFormWithABlankAndAQuoteCounts)
{
    // Three near misses: angle brackets, no blank before the quote, and an include that does not
    // start its line. The text stays in one piece.
    files["C.vsh"] = "#include <x>\n#include\"y\"\n// #include \"z\"\n";
    EXPECT_EQ(texts(shaderSourceParts("C")), (std::vector<std::string> { files["C.vsh"] }));
}

TEST_F(ShaderSourceTest, TheDefaultReaderFindsTheEngineSources)
{
    // Removes the reader that SetUp installed, whose empty map would make this file read as
    // missing.
    resetShaderSourceCachesForTests();
    EXPECT_NE(shaderSourceText("FL_PBR").find("vertexFunction"), std::string::npos);
}

} // namespace
