// The main of every test program: the process runs with a home folder of its own.
//
// HOME and XDG_DATA_HOME point at a fresh temporary folder before any test (or anything the
// tests start) runs, so that the default data folder, the boot-up graphics preferences, the
// save store and every program a test starts stay out of the user's real data folder. The
// folder is removed with everything in it when the tests end. A test program started by a test
// (a death test's child runs the program again) keeps the home of the process that started it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* homePattern = "krellmark-test-home-XXXXXX";
constexpr const char* dataHomeInHome = "/.local/share";
// Names the home a test process made, for the test programs it starts.
constexpr const char* testHomeVariable = "KM_TEST_HOME";

// The home of the test process that started this one, or "" when there is none.
std::string inheritedTestHome()
{
    const char* home = std::getenv("HOME");
    const char* made = std::getenv(testHomeVariable);
    if (home == nullptr || made == nullptr || std::string(home) != made)
        return {};
    std::error_code failed;
    return std::filesystem::is_directory(made, failed) ? std::string(made) : std::string();
}

// A new empty folder under the system's temporary folder, or "" when none can be made.
std::string makeTestHome()
{
    std::error_code failed;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
    if (failed)
        return {};
    const std::string pattern = (temporary / homePattern).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    return made != nullptr ? std::string(made) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string inherited = inheritedTestHome();
    const std::string home = inherited.empty() ? makeTestHome() : inherited;
    if (home.empty()) {
        std::fprintf(stderr, "TestMain::main - no temporary home folder for the tests\n");
        return EXIT_FAILURE;
    }
    const std::string dataHome = home + dataHomeInHome;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv(testHomeVariable, home.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (inherited.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
