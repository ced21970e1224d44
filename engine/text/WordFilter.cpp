/*
 * Keeps one process-wide set of stems and a matcher compiled from it on first use. Both the
 * yes-or-no question and the masking run the same search and differ in their callback: one stops
 * at the first hit, the other goes on to the end. Whatever changes the set must also drop the
 * matcher, or searches go on with the old stems.
 */
#include "engine/text/WordFilter.h"

#include "engine/text/WordMatcher.h"

#include <memory>

namespace {

struct FilterState {
    std::set<std::string> words;
    std::unique_ptr<WordMatcher> matcher;
};

// Built on the first call, so there is no dependence on the order in which static objects start.
FilterState& state()
{
    static FilterState filter;
    return filter;
}

// Compiles the matcher once and reuses it until it is reset. The reference is valid only until
// that reset.
const WordMatcher& matcher()
{
    FilterState& filter = state();
    if (filter.matcher == nullptr)
        filter.matcher
            = std::make_unique<WordMatcher>(std::vector<std::string>(filter.words.begin(), filter.words.end()));
    return *filter.matcher;
}

} // namespace

const std::vector<std::string_view>& WordFilter::builtInList()
{
    // Stems cut short so that inflected forms match too; a few are listed twice.
    static const std::vector<std::string_view> list = {
        "fuk",
        "fck",
        "jiz",
        "fag",
        "xxx",
        "fuk",
        "fuck",
        "shit",
        "cunt",
        "dick",
        "cock",
        "piss",
        "twat",
        "slut",
        "whor",
        "wank",
        "porn",
        "jizz",
        "kike",
        "dyke",
        "tits",
        "boob",
        "knob",
        "fcuk",
        "shyt",
        "phuk",
        "smut",
        "cuck",
        "btch",
        "cnut",
        "fvck",
        "jizm",
        "fuck",
        "shit",
        "bitch",
        "whore",
        "pussy",
        "penis",
        "vagin",
        "dildo",
        "bollo",
        "sperm",
        "horny",
        "skank",
        "prick",
        "chink",
        "nigga",
        "nigge",
        "retar",
        "wanke",
        "boner",
        "bitch",
        "fucker",
        "faggot",
        "rimjob",
        "orgasm",
        "hooker",
        "tranny",
        "testic",
        "erecti",
        "clitor",
        "blowjob",
        "handjob",
        "asshole",
        "bastard",
        "cocksuc",
        "motherf",
        "bollock",
        "wetback",
        "bullshit",
        "dickhead",
        "pedophil",
        "masturbat",
        "ejaculate",
    };
    return list;
}

const std::set<std::string>& WordFilter::filterWords()
{
    return state().words;
}

void WordFilter::loadFilterWords()
{
    FilterState& filter = state();
    if (!filter.words.empty())
        return;
    // The set folds the repeated entries and keeps its own copies as strings.
    for (const std::string_view word : builtInList())
        filter.words.emplace(word);
    // A search made before loading leaves a matcher built from an empty set; without this reset it
    // would stay in use and find nothing.
    filter.matcher.reset();
}

bool WordFilter::containsFilteredWord(std::string_view text)
{
    if (state().words.empty())
        loadFilterWords();
    bool found = false;
    matcher().search(text, [&found](std::size_t, std::size_t) {
        found = true;
        // False ends the search, since one hit settles the answer.
        return false;
    });
    return found;
}

std::string WordFilter::maskFilteredWords(std::string_view text)
{
    // Every occurrence of every stem is masked. Stems are letters only and asterisks are not,
    // so the masked text holds no stem.
    const WordMatcher& words = matcher();
    std::string result(text);
    words.search(text, [&](std::size_t word, std::size_t start) {
        // Equal lengths keep later start offsets valid. The search reads the original text, so
        // overlapping stems are still found: in "bollocks" first 5 and then 7 bytes are masked,
        // giving "*******s".
        result.replace(start, words.word(word).size(), words.word(word).size(), '*');
        return true;
    });
    return result;
}

std::string WordFilter::asteriskString(int count)
{
    // A negative count must not reach the cast, where it would become a huge size.
    return count > 0 ? std::string(static_cast<std::size_t>(count), '*') : std::string();
}

void WordFilter::resetForTests()
{
    // Set and matcher go together, so the next use starts from nothing.
    state().words.clear();
    state().matcher.reset();
}
