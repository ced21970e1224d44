// Golden text dumps: a test compares what it made with a checked-in file under
// tests/game/world/golden/. Regenerating is an explicit step: with KM_UPDATE_GOLDEN=1 the
// file is written instead and the test passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string goldenTextPath(const std::string& name)
{
    return std::string(KM_SOURCE_DIR) + "/tests/game/world/golden/" + name;
}

inline void expectGoldenText(const std::string& name, const std::string& actual)
{
    const std::string path = goldenTextPath(name);
    const char* update = std::getenv("KM_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        ASSERT_TRUE(out.good()) << "could not write " << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden file " << path << " (make it with KM_UPDATE_GOLDEN=1)";
    std::ostringstream expected;
    expected << in.rdbuf();
    // Line by line, so a difference names its map.
    std::istringstream a(actual);
    std::istringstream e(expected.str());
    std::string lineA;
    std::string lineE;
    std::size_t number = 0;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreE = static_cast<bool>(std::getline(e, lineE));
        ++number;
        if (!moreA && !moreE) {
            break;
        }
        ASSERT_EQ(moreA, moreE) << name << ": the dumps differ in length at line " << number;
        EXPECT_EQ(lineA, lineE) << name << ": line " << number;
    }
}
