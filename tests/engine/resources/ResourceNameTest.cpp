#include "engine/resources/ResourceName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    std::string name;
    // Empty: refused.
    std::string canonical;
};

class ResourceNameCases : public ::testing::TestWithParam<NameCase> { };

TEST_P(ResourceNameCases, MapsANameToItsOneSpellingInsideTheResourceFolderOrRefusesIt)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(ResourceName::canonical(c.name), c.canonical) << '"' << c.name << '"';
    EXPECT_EQ(ResourceName::isCanonical(c.name), !c.canonical.empty() && c.name == c.canonical) << '"' << c.name << '"';
}

INSTANTIATE_TEST_SUITE_P(Spellings, ResourceNameCases,
    ::testing::Values(NameCase { "Arial.ttf", "Arial.ttf" }, NameCase { "./Arial.ttf", "Arial.ttf" },
        NameCase { "shaders/../Arial.ttf", "Arial.ttf" }, NameCase { "shaders/light.vsh", "shaders/light.vsh" },
        NameCase { "a/./b", "a/b" }, NameCase { "a//b", "a/b" }, NameCase { "a/b/", "a/b" },
        NameCase { "a/b/../../c", "c" }, NameCase { "..a/b..", "..a/b.." }, NameCase { "file://x", "file:/x" },
        NameCase { "/Arial.ttf", "" }, NameCase { "../assets/Arial.ttf", "" },
        NameCase { "../../../../../../etc/passwd", "" }, NameCase { "a/../../b", "" }, NameCase { "", "" },
        NameCase { ".", "" }, NameCase { "a/..", "" }, NameCase { "..", "" }, NameCase { std::string("a\0b", 3), "" }));

} // namespace
