/*
 * Scans texts for printf conversions, "[[k]]" placeholders and "[{" markup blocks, and cuts out
 * the literal pieces between them. The functions keep no state; both splitters share piecesBetween
 * and take their cuts from the same scanners that yield the argument order, so piece i is followed
 * by slot i. An English text goes through parseConversions and splitAtConversions. A translation
 * builds on those results, either through matchConversions or through insertMarkupBlocks followed
 * by the placeholder functions.
 */
#include "engine/text/StringPieces.h"

#include "engine/core/StringUtils.h"

#include <algorithm>

namespace {

constexpr std::string_view conversionCharacters = "diuoxXfFeEgGaAcspn%";
constexpr std::string_view iconToken = "[[icon";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The cuts must be ascending and must not overlap, since each piece runs from the end of one cut
// to the start of the next. A cut at either end gives an empty piece, so the count stays cuts + 1:
// "50%% of %d" gives "50% of " and "".
std::vector<std::string> piecesBetween(std::string_view text, const std::vector<StringPieces::Span>& cuts)
{
    std::vector<std::string> pieces;
    pieces.reserve(cuts.size() + 1);
    std::size_t from = 0;
    for (const StringPieces::Span& cut : cuts) {
        pieces.push_back(replaceAll("%%", "%", text.substr(from, cut.start - from)));
        from = cut.start + cut.length;
    }
    pieces.push_back(replaceAll("%%", "%", text.substr(from)));
    return pieces;
}

// The markup block opened at `start`, its conversions written as placeholders.
std::string markupBlockAt(std::string_view text, std::size_t start, const std::vector<StringPieces::Span>& spans)
{
    const std::size_t close = text.find('}', start + 2);
    const std::size_t end = close == std::string_view::npos ? text.size() : std::min(text.size(), close + 2);
    std::string block;
    std::size_t next = 0;
    // Steps over the conversions before the block, so that next stays an index into the whole
    // text: in "%d [{%s}]" the block becomes "[{[[1]]}]".
    while (next < spans.size() && spans[next].start < start)
        ++next;
    for (std::size_t at = start; at < end;) {
        if (next < spans.size() && spans[next].start == at) {
            block += "[[" + std::to_string(next) + "]]";
            at += spans[next].length;
            ++next;
        } else {
            block += text[at++];
        }
    }
    return block;
}

} // namespace

std::vector<StringPieces::Span> StringPieces::findConversions(std::string_view text)
{
    std::vector<Span> spans;
    const std::size_t n = text.size();
    std::size_t at = 0;
    while (at < n) {
        if (text[at] != '%') {
            ++at;
            continue;
        }
        const std::size_t runStart = at;
        while (at < n && text[at] == '%')
            ++at;
        // An even run holds literal percent signs only. An odd one starts a conversion at its last
        // "%": "%%%d" gives the span { 2, 2 }, and the leading pair stays in the piece before it.
        if ((at - runStart) % 2 == 0 || at >= n)
            continue;
        const std::size_t percent = at - 1;
        std::size_t found = std::string_view::npos;
        for (std::size_t j = at; j < n && j - percent <= MAX_CONVERSION_REACH; ++j) {
            if (conversionCharacters.find(text[j]) != std::string_view::npos) {
                found = j;
                break;
            }
        }
        if (found == std::string_view::npos)
            continue; // plain text; scanning goes on at the character after the run
        // The "%" found here is left for the next run: "%5%d" gives "%5" and then "%d".
        if (text[found] == '%') {
            spans.push_back({ percent, found - percent });
            at = found;
        } else {
            spans.push_back({ percent, found + 1 - percent });
            at = found + 1;
        }
    }
    return spans;
}

void StringPieces::parseConversions(
    std::string_view text, std::vector<std::string>& conversions, std::vector<std::string>& markupBlocks)
{
    const std::vector<Span> spans = findConversions(text);
    for (const Span& span : spans)
        conversions.emplace_back(text.substr(span.start, span.length));
    for (std::size_t open = text.find("[{"); open != std::string_view::npos; open = text.find("[{", open + 2))
        markupBlocks.push_back(markupBlockAt(text, open, spans));
}

std::vector<std::int32_t> StringPieces::matchConversions(
    std::string_view text, const std::vector<std::string>& englishConversions)
{
    // Lets each English conversion serve once: with English "%s has %d", the translation "%d: %s"
    // gives { 1, 0 }. Equal conversions pair up in order, so two "%d" cannot swap places.
    std::vector<bool> taken(englishConversions.size(), false);
    std::vector<std::int32_t> order;
    for (const Span& span : findConversions(text)) {
        const std::string_view conversion = text.substr(span.start, span.length);
        std::int32_t match = -1;
        for (std::size_t i = 0; i < englishConversions.size(); ++i) {
            if (!taken[i] && englishConversions[i] == conversion) {
                taken[i] = true;
                match = static_cast<std::int32_t>(i);
                break;
            }
        }
        order.push_back(match);
    }
    return order;
}

std::vector<std::string> StringPieces::splitAtConversions(std::string_view text)
{
    return piecesBetween(text, findConversions(text));
}

std::vector<StringPieces::Placeholder> StringPieces::findPlaceholders(std::string_view text)
{
    std::vector<Placeholder> found;
    for (std::size_t at = text.find("[["); at != std::string_view::npos; at = text.find("[[", at)) {
        if (at + 5 <= text.size() && isDigit(text[at + 2]) && text[at + 3] == ']' && text[at + 4] == ']') {
            found.push_back({ { at, 5 }, text[at + 2] - '0' });
            at += 5;
        } else {
            // Moves one character only, so "[[[1]]" still matches from its second bracket.
            ++at;
        }
    }
    return found;
}

std::vector<std::int32_t> StringPieces::parsePlaceholderOrder(std::string_view text)
{
    std::vector<std::int32_t> order;
    for (const Placeholder& placeholder : findPlaceholders(text))
        order.push_back(placeholder.argument);
    return order;
}

std::vector<std::string> StringPieces::splitAtPlaceholders(std::string_view text)
{
    std::vector<Span> cuts;
    for (const Placeholder& placeholder : findPlaceholders(text))
        cuts.push_back(placeholder.span);
    return piecesBetween(text, cuts);
}

// Inserted blocks go straight to the result and are not scanned again for icon tokens. The "[[k]]"
// they carry is left for the placeholder functions, which must therefore run on the result, not on
// the input.
std::string StringPieces::insertMarkupBlocks(std::string_view text, const std::vector<std::string>& blocks)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(iconToken); at != std::string_view::npos; at = text.find(iconToken, at)) {
        const std::size_t digit = at + iconToken.size();
        if (digit + 3 <= text.size() && isDigit(text[digit]) && text[digit + 1] == ']' && text[digit + 2] == ']'
            && static_cast<std::size_t>(text[digit] - '0') < blocks.size()) {
            result.append(text.substr(from, at - from));
            result += blocks[static_cast<std::size_t>(text[digit] - '0')];
            at = digit + 3;
            from = at;
        } else {
            ++at;
        }
    }
    result.append(text.substr(from));
    return result;
}
