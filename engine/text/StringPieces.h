// StringPieces: the parsing of string texts into their conversions, markup blocks,
// placeholders and literal pieces, done once when a text is registered or translated.
//
// A conversion is a printf-style directive: a "%" after an odd run of "%" characters, through
// the first of "diuoxXfFeEgGaAcspn%" that lies at most 7 characters on (a "%" found there
// ends the conversion before it and starts the next run). "%%" is a literal percent sign,
// and a "%" that starts no conversion is plain text. The splitter cuts only where the
// scanner found a conversion, so a text of n conversions always gives n + 1 pieces.
//
// A placeholder is exactly "[[", one decimal digit and "]]": the argument of that index.
// A markup block runs from "[{" through the first "}" and the character after it (to the
// end of the text when no "}" follows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StringPieces {
public:
    // The farthest a conversion character may lie after its "%".
    static constexpr std::size_t MAX_CONVERSION_REACH = 7;

    struct Span {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    struct Placeholder {
        Span span;
        std::int32_t argument = 0;
    };

    // The conversions of the text, in order.
    static std::vector<Span> findConversions(std::string_view text);
    // The conversion texts, and each markup block with its conversions written as "[[k]]"
    // (k the conversion's index in the whole text).
    static void parseConversions(
        std::string_view text, std::vector<std::string>& conversions, std::vector<std::string>& markupBlocks);
    // For each conversion of a translation, the index of the first English conversion of the
    // same text that no earlier one matched, or -1 when none is left (that slot stays empty).
    static std::vector<std::int32_t> matchConversions(
        std::string_view text, const std::vector<std::string>& englishConversions);
    // The pieces around the conversions, "%%" written as "%".
    static std::vector<std::string> splitAtConversions(std::string_view text);

    static std::vector<Placeholder> findPlaceholders(std::string_view text);
    // The digits of the placeholders, in order.
    static std::vector<std::int32_t> parsePlaceholderOrder(std::string_view text);
    // The pieces around the placeholders, "%%" written as "%".
    static std::vector<std::string> splitAtPlaceholders(std::string_view text);
    // Every "[[iconN]]" (one digit) replaced by markup block N; a token naming a block the
    // list lacks is left as it is.
    static std::string insertMarkupBlocks(std::string_view text, const std::vector<std::string>& blocks);
};
