// Runs scripts/fuzz on stand-in fuzz targets: small shell programs that answer as libFuzzer
// does, note the options they were given and count how many of them run at the same moment.
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The whole run's time in seconds, passed to the script as its second argument; minTargetSeconds
// is the least share a target must still get when there are many.
constexpr int scriptSeconds = 90;
constexpr int minTargetSeconds = 5;

// A stand-in target: notes its options, holds a slot among the running ones for a second
// (under a lock, so the count is exact), then reports its runs, or a hang as libFuzzer does.
std::string targetScript(const std::string& state, const std::string& name, bool hangs)
{
    // The count is read and written back between flock 9 and flock -u 9, so two targets starting
    // together cannot both read the same number. The lock is let go before the sleep; held through
    // it, the targets would run one by one and the peak would stay at 1.
    std::string script = "#!/usr/bin/env bash\n"
                         "state='"
        + state + "'\nname='" + name
        + "'\n"
          "echo \"$*\" > \"$state/$name.args\"\n"
          "exec 9>>\"$state/lock\"\n"
          "flock 9; n=$(( $(cat \"$state/running\" 2>/dev/null || echo 0) + 1 )); echo $n > \"$state/running\"; "
          "echo $n >> \"$state/peaks\"; flock -u 9\n"
          "sleep 1\n"
          "flock 9; echo $(( $(cat \"$state/running\") - 1 )) > \"$state/running\"; flock -u 9\n";
    // The target does not really hang: it has slept its second and given back its slot like the
    // others, then prints the message and exits with 70.
    if (hangs)
        return script + "echo '==1== ERROR: libFuzzer: timeout after 10 seconds'\nexit 70\n";
    return script + "echo 'stat::number_of_executed_units: 7'\n";
}

struct ScriptRun {
    int status = -1;
    std::string output;
};

// A status of -1 means that the pipe could not be opened or that a signal ended the script. Errors
// are joined to the output, so a failed check can print them.
ScriptRun runFuzzScript(const std::string& binDir)
{
    const std::string command = std::string(KM_SOURCE_DIR) + "/scripts/fuzz '" + binDir + "' "
        + std::to_string(scriptSeconds) + " 2>&1";
    ScriptRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got = 0;
    // The pipe is read to its end before pclose; closing it earlier would lose the rest of the
    // report.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Counts the cores this process may run on, not those of the machine: bound to 2 of 8, it gives 2.
// If the query fails, it gives 1.
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return CPU_COUNT(&set);
}

class FuzzScriptTest : public ::testing::Test {
protected:
    void addTarget(const std::string& name, bool hangs = false)
    {
        // The program carries the prefix fuzz_, while its files in the state folder and the
        // script's report use the bare name. Without the execute permission it could not be
        // started.
        const std::string path = bin.path("fuzz_" + name);
        bin.write("fuzz_" + name, targetScript(state.path(), name, hangs));
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        names.push_back(name);
    }

    int peakRunning() const
    {
        std::istringstream peaks(state.read("peaks"));
        int peak = 0;
        for (int n = 0; peaks >> n;)
            peak = std::max(peak, n);
        return peak;
    }

    TempFolder bin;
    TempFolder state;
    std::vector<std::string> names;
};

} // namespace

TEST_F(FuzzScriptTest, RunsNoMoreTargetsAtOnceThanTheMachineHasCoresAndSharesTheTimeOut)
{
    // Three targets more than cores, so they cannot all run in one round: 4 cores give 7 targets.
    const int cores = usableCores();
    const int count = cores + 3;
    for (int i = 0; i < count; ++i)
        addTarget("target_" + std::to_string(i));
    const ScriptRun run = runFuzzScript(bin.path());
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& name : names)
        EXPECT_NE(run.output.find("fuzz: " + name + " passed (7 runs)"), std::string::npos) << name << run.output;
    EXPECT_NE(run.output.find("fuzz: all " + std::to_string(count) + " targets passed"), std::string::npos);
    EXPECT_LE(peakRunning(), cores);

    std::smatch plan;
    ASSERT_TRUE(std::regex_search(run.output, plan, std::regex("(\\d+) at once, (\\d+) s each"))) << run.output;
    const int width = std::stoi(plan[1]);
    const int seconds = std::stoi(plan[2]);
    EXPECT_GE(width, 1);
    EXPECT_LE(width, cores);
    EXPECT_LE(peakRunning(), width);
    // Rounds up: 7 targets at 4 at once need (7 + 3) / 4 = 2 rounds. Each may then take up to 45
    // of the 90 seconds. From 19 rounds on, the 5 second minimum outweighs the total.
    const int rounds = (count + width - 1) / width;
    EXPECT_GE(seconds, minTargetSeconds);
    EXPECT_LE(seconds * rounds, std::max(scriptSeconds, minTargetSeconds * rounds)) << "the whole run keeps its time";
    for (const std::string& name : names) {
        const std::string args = state.read(name + ".args");
        // The closing space keeps 4 from matching 45; as the options are noted with single spaces
        // between them, another one has to follow.
        EXPECT_NE(args.find("-max_total_time=" + std::to_string(seconds) + " "), std::string::npos) << args;
        EXPECT_NE(args.find("-timeout=10 "), std::string::npos) << args;
    }
}

TEST_F(FuzzScriptTest, ATargetThatHangsOnAnInputFailsTheRunAndSaysWhy)
{
    addTarget("first");
    // The failing target stands between two good ones, which must still be run and reported as
    // passed.
    addTarget("hangs", true);
    addTarget("last");
    const ScriptRun run = runFuzzScript(bin.path());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("fuzz: hangs FAILED"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("libFuzzer: timeout"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fuzz: first passed (7 runs)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fuzz: last passed (7 runs)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("fuzz: all"), std::string::npos) << run.output;
}
