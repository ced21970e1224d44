/*
 * Collects rating samples for a match, turns them into the loss the local player would suffer, and
 * keeps that loss in a file until it is cleared or applied. Samples and extras must be in place
 * before recordPendingRating, which reads both; it leaves them there, so clearRatingSamples has to
 * run before the next match's samples are added. applyPendingRating reads the file back and
 * changes the in-memory store through applyRatingChange. All of it shares one process-wide state
 * object.
 */
#include "game/multiplayer/VersusRatings.h"

#include "engine/core/BlobCodec.h"
#include "engine/core/FastMath.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/online/IGameNetwork.h"
#include "engine/resources/DataManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr const char* MODE_KEY = "eloMode";
constexpr const char* CHANGE_KEY = "eloChange";
constexpr int32_t UNRATED_MODE = -1;

struct VersusState {
    bool forced = false;
    // (player number, rating) in the order added.
    std::vector<std::pair<int32_t, float>> samples;
    StringMap extras;
    std::map<int32_t, int32_t> ratings;
};

VersusState& state()
{
    static auto* instance = new VersusState();
    return *instance;
}

// A rating as a whole number: truncated, within the floor and the int32 range (ratings come
// from the players' set-ups, which peers send).
int64_t wholeRating(float rating)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, also takes the
    // floor.
    if (!(rating >= static_cast<float>(VERSUS_RATING_FLOOR))) {
        return VERSUS_RATING_FLOOR;
    }
    // The int32 maximum rounds up to 2147483648 as a float, so whatever passes this test fits an
    // int32 and the cast below is defined.
    if (rating >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int64_t>(rating);
}

// The text as a whole decimal number ("-" allowed), or 0.
int32_t wholeNumberOrZero(const StringMap& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end()) {
        return 0;
    }
    const std::string& text = found->second;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a" stops early and gives 0, and a number outside the
    // int32 range reports an error and gives 0 as well.
    return error == std::errc() && stop == end ? value : 0;
}

bool hasNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

} // namespace

void setVersusRatingsForced(bool forced)
{
    state().forced = forced;
}

void addMatchPlayerRating(int32_t playerNumber, float rating)
{
    if (!state().forced && !getGameNetwork().isInOnlineMatch()) {
        return;
    }
    // NaN is raised to the floor too.
    const float raised = rating >= static_cast<float>(VERSUS_RATING_FLOOR) ? rating
                                                                             : static_cast<float>(VERSUS_RATING_FLOOR);
    state().samples.emplace_back(playerNumber, raised);
}

void clearRatingSamples()
{
    state().samples.clear();
}

void setRatingExtra(const std::string& key, const std::string& value)
{
    // NUL ends keys and values in the packed file, so an embedded one would shift the entries that
    // follow.
    if (hasNul(key) || hasNul(value)) {
        appendLog("VersusRatings::setRatingExtra - refused a key or value with a NUL byte");
        return;
    }
    state().extras[key] = value;
}

void recordPendingRating(int32_t localPlayerNumber, int32_t mode)
{
    const VersusState& s = state();
    if (s.samples.empty()) {
        return;
    }
    // Per player number: the sum of its whole ratings and their count.
    std::map<int32_t, std::pair<int64_t, int64_t>> totals;
    // Averages per player first, so a player with many samples weighs no more than one with a
    // single sample. Samples of 1200 and 1300 for the local player give 1250; opponents averaging
    // 1000 and 1501 give 2501 / 2 = 1250.
    for (const auto& [player, rating] : s.samples) {
        auto& [sum, count] = totals[player];
        sum += wholeRating(rating);
        count += 1;
    }
    int64_t own = 0;
    int64_t othersSum = 0;
    int64_t othersCount = 0;
    for (const auto& [player, total] : totals) {
        const int64_t average = total.first / total.second;
        if (player == localPlayerNumber) {
            own = average;
        } else {
            othersSum += average;
            othersCount += 1;
        }
    }
    // Whole ratings are at least 1000, so an own average of 0 means the local player had no
    // sample.
    if (own <= 0 || othersCount == 0) {
        return;
    }
    const int64_t others = othersSum / othersCount;
    const int32_t change
        = eloRatingChange(static_cast<int>(own), static_cast<int>(others), false, VERSUS_RATING_K);
    // Starts from the extras and then sets the two fixed keys, so an extra with the same name
    // cannot override them.
    StringMap file = s.extras;
    file[MODE_KEY] = intToString(mode);
    file[CHANGE_KEY] = intToString(change);
    DataManager::writeFileString(VERSUS_FILE_NAME, packStringMap(file), false, true);
}

void clearPendingRating()
{
    DataManager::eraseFile(VERSUS_FILE_NAME, false);
}

bool applyPendingRating()
{
    const std::string text = DataManager::readFile(VERSUS_FILE_NAME, false);
    if (text.empty()) {
        return false;
    }
    const StringMap file = unpackStringMap(text);
    const int32_t mode = wholeNumberOrZero(file, MODE_KEY);
    int32_t change = wholeNumberOrZero(file, CHANGE_KEY);
    if (mode != UNRATED_MODE) {
        // Limits what the file can do to a loss of at most 48: 5 and -60 both become -48, while
        // -20 stays.
        if (change > 0 || change < -VERSUS_RATING_K) {
            change = -VERSUS_RATING_K;
        }
        applyRatingChange(mode, change);
    }
    // Erased for unrated matches too, so the next call finds no file and does not apply the loss
    // again.
    DataManager::eraseFile(VERSUS_FILE_NAME, false);
    return true;
}

int32_t getRating(int32_t mode)
{
    auto& ratings = state().ratings;
    const auto found = ratings.find(mode);
    if (found == ratings.end()) {
        return VERSUS_RATING_FLOOR;
    }
    found->second = std::max(found->second, VERSUS_RATING_FLOOR);
    return found->second;
}

int32_t applyRatingChange(int32_t mode, int32_t delta)
{
    // Added in 64 bits so a large rating plus delta cannot overflow before the clamp. A rating of
    // 1010 with delta -48 gives 962 and is stored as 1000.
    const int64_t changed = static_cast<int64_t>(getRating(mode)) + delta;
    const auto stored = static_cast<int32_t>(
        std::clamp<int64_t>(changed, VERSUS_RATING_FLOOR, std::numeric_limits<int32_t>::max()));
    state().ratings[mode] = stored;
    return stored;
}

void resetVersusRatingsForTests()
{
    state() = VersusState();
}
