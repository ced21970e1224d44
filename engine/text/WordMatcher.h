// WordMatcher: a multi-pattern matcher that finds words in a text, ASCII letters compared
// without case, in one pass over the text.
//
// The matcher is an automaton over bytes (every word a path, every state knowing where to go
// on each byte and which words end there), so a search costs one step per byte of the text
// plus one per word found at a position, however long or repetitive the text is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class WordMatcher {
public:
    WordMatcher() = default;
    // Words are lowered (ASCII) when stored; empty words are ignored.
    explicit WordMatcher(const std::vector<std::string>& words);

    std::size_t wordCount() const { return words_.size(); }
    const std::string& word(std::size_t index) const { return words_[index]; }

    // Calls `found(word index, start)` for each occurrence, in order of its end position; the
    // callback returns false to stop. Returns the steps taken (bytes read plus occurrences
    // reported), the measure of the search's cost.
    std::size_t search(std::string_view text, const std::function<bool(std::size_t, std::size_t)>& found) const;

private:
    static constexpr int ALPHABET = 256;

    std::int32_t addState();

    std::vector<std::string> words_;
    // Per state: the next state for each byte.
    std::vector<std::int32_t> next_;
    // Per state: the word that ends there (-1 none) and the next state down the suffix chain
    // at which a word ends (-1 none).
    std::vector<std::int32_t> wordAt_;
    std::vector<std::int32_t> outputLink_;
};
