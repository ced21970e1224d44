#include "tools/level/MissionMilestones.h"

#include "tools/DescriptionText.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr std::int32_t turnsPerSecond = 10;
constexpr std::int32_t maxScenarioId = 27;

std::string lineError(std::int32_t line, const std::string& text)
{
    return "line " + std::to_string(line) + ": " + text;
}

// "P" is 0, "Cn" is n (1 or more); -1 otherwise.
std::int32_t commanderOf(const std::string& word)
{
    if (word == "P")
        return 0;
    std::int32_t number = 0;
    if (word.size() >= 2 && word[0] == 'C' && parseDescriptionInt(word.substr(1), number) && number >= 1)
        return number;
    return -1;
}

} // namespace

const std::vector<std::string>& MissionMilestones::actionNames()
{
    static const std::vector<std::string> names { "START", "DIALOGUE", "PING", "MOVE_MARKER", "SCREEN_ARROW",
        "ACHIEVEMENT", "SPAWN_UNITS", "SPAWN_SQUAD", "RELEASE_SQUADS", "RESPAWN_HERO", "DEFEAT", "PAUSE", "HERO_ON",
        "HERO_OFF", "SQUADS_ON", "SQUADS_OFF", "LEVEL_UP", "ADD_MAX_TECH", "SET_REGION", "WIN" };
    return names;
}

bool MissionMilestones::parse(const std::string& text, MissionMilestones& out, std::string& error)
{
    MissionMilestones read;
    bool ended = false;
    std::istringstream in(text);
    std::string line;
    std::int32_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> words = descriptionTokens(line);
        if (words.empty())
            continue;
        if (ended) {
            error = lineError(number, "nothing follows the end");
            return false;
        }
        const std::string& what = words[0];
        if (what == "scenario") {
            if (words.size() != 2 || !parseDescriptionInt(words[1], read.scenario) || read.scenario < 0
                || read.scenario > maxScenarioId) {
                error = lineError(number, "\"scenario\" takes an id from 0 to " + std::to_string(maxScenarioId));
                return false;
            }
        } else if (what == "record") {
            Record record;
            const auto& names = actionNames();
            if (words.size() != 5 || !parseDescriptionInt(words[1], record.seconds) || record.seconds < 0
                || (record.commander = commanderOf(words[2])) < 0 || words[3].empty()
                || std::find(names.begin(), names.end(), words[4]) == names.end()) {
                error = lineError(number, "a record is SECONDS CMDR \"TRIGGER\" ACTION: " + line);
                return false;
            }
            record.trigger = words[3];
            record.action = words[4];
            if (!read.records.empty() && record.seconds < read.records.back().seconds) {
                error = lineError(number, "the records run in the order of their seconds");
                return false;
            }
            read.records.push_back(record);
        } else if (what == "turns") {
            if (words.size() != 2 || !parseDescriptionInt(words[1], read.turns) || read.turns < 1) {
                error = lineError(number, "\"turns\" takes a positive number");
                return false;
            }
        } else if (what == "end") {
            if (words.size() != 3 || (words[1] != "completed" && words[1] != "playing" && words[1] != "lost")
                || words[2].empty()) {
                error = lineError(number, "the end is \"completed\", \"playing\" or \"lost\" with its reason");
                return false;
            }
            read.end = words[1] == "completed" ? End::completed : words[1] == "playing" ? End::playing : End::lost;
            read.reason = words[2];
            ended = true;
        } else {
            error = lineError(number, "unknown statement \"" + what + "\"");
            return false;
        }
    }
    if (read.scenario < 0 || read.turns < 1 || !ended) {
        error = "a milestone file names its scenario, its bound in turns and its end";
        return false;
    }
    if (!read.records.empty() && read.records.back().seconds * turnsPerSecond > read.turns) {
        error = "the last record runs after the bound";
        return false;
    }
    out = std::move(read);
    return true;
}
