/*
 * Compiles words into a table of byte moves and then walks a text through it without stepping
 * back. Construction has three stages in a fixed order: the words become paths from state 0, a
 * breadth-first pass fills fallbacks and missing moves, and the upper-case columns are copied
 * last. The search follows one move per byte and then the output links to report the words that
 * end there.
 */
#include "engine/text/WordMatcher.h"

#include "engine/core/StringUtils.h"

#include <deque>

// Adds one row of 256 moves and one entry in both per-state arrays, so a state's number indexes
// them all. Growing the table can move it, which ends references into it.
std::int32_t WordMatcher::addState()
{
    next_.resize(next_.size() + ALPHABET, -1);
    wordAt_.push_back(-1);
    outputLink_.push_back(-1);
    return static_cast<std::int32_t>(wordAt_.size() - 1);
}

WordMatcher::WordMatcher(const std::vector<std::string>& words)
{
    // State 0 is the root: no bytes matched yet.
    addState();
    for (const std::string& word : words) {
        if (word.empty())
            continue;
        const std::string lower = utf8ToLower(word);
        std::int32_t state = 0;
        for (const char c : lower) {
            // Rows lie one after another: state 2 on 'a' (97) is slot 2 * 256 + 97 = 609.
            const std::size_t slot = static_cast<std::size_t>(state) * ALPHABET + static_cast<unsigned char>(c);
            if (next_[slot] < 0) {
                const std::int32_t made = addState();
                next_[slot] = made;
            }
            state = next_[slot];
        }
        // A repeated word, or one differing only in ASCII case, keeps its first index, so indexes
        // can differ from positions in the input.
        if (wordAt_[static_cast<std::size_t>(state)] < 0) {
            wordAt_[static_cast<std::size_t>(state)] = static_cast<std::int32_t>(words_.size());
            words_.push_back(lower);
        }
    }
    // Breadth first: each state's fallback is the longest proper suffix that is a state;
    // missing moves take the fallback's move, so every state has a move on every byte.
    std::vector<std::int32_t> fallback(wordAt_.size(), 0);
    std::deque<std::int32_t> queue;
    for (int c = 0; c < ALPHABET; ++c) {
        std::int32_t& move = next_[static_cast<std::size_t>(c)];
        if (move < 0) {
            // At the root a byte that starts no word stays at the root. States one byte deep keep
            // the fallback 0 set above.
            move = 0;
        } else {
            queue.push_back(move);
        }
    }
    while (!queue.empty()) {
        const std::int32_t state = queue.front();
        queue.pop_front();
        const std::int32_t back = fallback[static_cast<std::size_t>(state)];
        // The fallback is shallower, so its link and row are already complete. With "he" and
        // "she", the state of "she" links to that of "he".
        outputLink_[static_cast<std::size_t>(state)]
            = wordAt_[static_cast<std::size_t>(back)] >= 0 ? back : outputLink_[static_cast<std::size_t>(back)];
        for (int c = 0; c < ALPHABET; ++c) {
            std::int32_t& move = next_[static_cast<std::size_t>(state) * ALPHABET + static_cast<std::size_t>(c)];
            const std::int32_t backMove
                = next_[static_cast<std::size_t>(back) * ALPHABET + static_cast<std::size_t>(c)];
            if (move < 0) {
                move = backMove;
            } else {
                fallback[static_cast<std::size_t>(move)] = backMove;
                queue.push_back(move);
            }
        }
    }
    // Upper-case letters move as their lower-case forms.
    for (std::size_t state = 0; state < wordAt_.size(); ++state) {
        for (int c = 'A'; c <= 'Z'; ++c)
            next_[state * ALPHABET + static_cast<std::size_t>(c)]
                = next_[state * ALPHABET + static_cast<std::size_t>(c - 'A' + 'a')];
    }
}

std::size_t WordMatcher::search(std::string_view text, const std::function<bool(std::size_t, std::size_t)>& found) const
{
    // A matcher made by the default constructor has no rows to read, so this return must come
    // first.
    if (words_.empty())
        return 0;
    std::size_t steps = 0;
    std::int32_t state = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        ++steps;
        state = next_[static_cast<std::size_t>(state) * ALPHABET + static_cast<unsigned char>(text[at])];
        // Starts at the state itself if a word ends there, otherwise at its link; longer words are
        // reported before shorter ones with the same end.
        for (std::int32_t hit
             = wordAt_[static_cast<std::size_t>(state)] >= 0 ? state : outputLink_[static_cast<std::size_t>(state)];
             hit >= 0; hit = outputLink_[static_cast<std::size_t>(hit)]) {
            ++steps;
            const auto index = static_cast<std::size_t>(wordAt_[static_cast<std::size_t>(hit)]);
            // Start from end and length: "he" in "she" ends at 2, so 2 + 1 - 2 = 1.
            if (!found(index, at + 1 - words_[index].size()))
                return steps;
        }
    }
    return steps;
}
