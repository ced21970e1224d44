/*
 * Percent-encodes text byte by byte, so a multi-byte UTF-8 character becomes several escapes.
 * Whole addresses keep their delimiters, while form names and values have them escaped.
 */
#include "engine/online/WebForm.h"

#include <cstdint>

namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";
constexpr std::string_view reservedCharacters = ":/?#[]@!$&'()*+,;=";

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The high four bits pick the first digit and the low four the second: a space, 0x20, gives "%20".
// The byte must be unsigned, since a negative char would index outside the digits.
void appendEscaped(std::string& out, unsigned char c)
{
    out += '%';
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0x0F];
}

} // namespace

namespace webform {

std::string escapeAddress(std::string_view address)
{
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        auto c = static_cast<unsigned char>(address[i]);
        // Keeps existing escapes from being escaped twice: "%20" stays, while a cut-off "%2"
        // becomes "%252".
        bool escapeSequence
            = c == '%' && i + 2 < address.size() && isHexDigit(address[i + 1]) && isHexDigit(address[i + 2]);
        if (isUnreserved(c) || reservedCharacters.find(static_cast<char>(c)) != std::string_view::npos
            || escapeSequence)
            out += static_cast<char>(c);
        else
            appendEscaped(out, c);
    }
    return out;
}

std::string escapeComponent(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c))
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

// A field "a b" with value "1&2" gives "a%20b=1%262", so a "&" or "=" inside a value cannot split
// the form. No fields give an empty string.
std::string encodeForm(const std::map<std::string, std::string>& fields)
{
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty())
            out += '&';
        out += escapeComponent(name);
        out += '=';
        out += escapeComponent(value);
    }
    return out;
}

} // namespace webform
