// A home folder of its own for test and benchmark programs.
#include "tests/TemporaryHome.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr const char* homePattern = "krellmark-test-home-XXXXXX";
constexpr const char* dataHomeInHome = "/.local/share";
// Names the home a test process made, for the programs it starts.
constexpr const char* testHomeVariable = "KM_TEST_HOME";

// The home of the process that started this one, or "" when there is none.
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

TemporaryHome::TemporaryHome()
{
    home_ = inheritedTestHome();
    inherited_ = !home_.empty();
    if (!inherited_)
        home_ = makeTestHome();
    if (home_.empty())
        return;
    const std::string dataHome = home_ + dataHomeInHome;
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv(testHomeVariable, home_.c_str(), 1);
}

TemporaryHome::~TemporaryHome()
{
    if (inherited_ || home_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}
