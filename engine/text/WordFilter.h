// WordFilter: the list of offensive word stems, and the two questions asked of a text typed
// by a player: does it contain one, and how does it read with them masked by asterisks.
//
// Matching is byte-wise on the text with ASCII letters lowered (other bytes, multi-byte
// UTF-8 included, compared as they are), without word boundaries: a stem inside a longer
// word counts. All stems are searched in one pass over the text.
// Threads: game thread.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

class WordFilter {
public:
    // The stems, byte-wise ascending; empty until `loadFilterWords`.
    static const std::set<std::string>& filterWords();
    // Fills the set from the built-in list when it is still empty.
    static void loadFilterWords();
    // Whether a stem occurs in the text (loads the list first when it is empty).
    static bool containsFilteredWord(std::string_view text);
    // The text with every occurrence of every stem replaced by asterisks of the same byte
    // length; every other byte kept as given.
    static std::string maskFilteredWords(std::string_view text);
    // n asterisks (none for n <= 0).
    static std::string asteriskString(int count);

    // The built-in list in its source order, repeats included.
    static const std::vector<std::string_view>& builtInList();

    // Empties the set. For tests.
    static void resetForTests();
};
