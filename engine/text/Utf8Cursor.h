// Utf8Cursor: a bounded walk over the characters of a UTF-8 text, forwards and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Decodes by lead byte: above 191 starts a 2-byte sequence, above 223 a 3-byte one, above 239
// a 4-byte one. A sequence cut off by the end of the text (or by a byte that is no
// continuation byte) reads as one replacement character and never past the end.
class Utf8Cursor {
public:
    static constexpr std::uint32_t replacementCharacter = 0xFFFD;

    explicit Utf8Cursor(std::string_view text)
        : text_(text)
    {
    }

    // False at the end; otherwise decodes the character at the cursor, moves past it and
    // counts it.
    bool next(std::uint32_t& codePoint)
    {
        // One-byte characters (most text) are read here; the rest are decoded out of line.
        if (offset_ < text_.size() && static_cast<unsigned char>(text_[offset_]) < 0x80) {
            codePoint = static_cast<unsigned char>(text_[offset_]);
            ++offset_;
            ++count_;
            return true;
        }
        return decodeNext(codePoint);
    }
    // Moves back over one character (continuation bytes skipped); stops at the start.
    void back();
    std::size_t offset() const { return offset_; }
    int characterCount() const { return count_; }

private:
    bool decodeNext(std::uint32_t& codePoint);

    std::string_view text_;
    std::size_t offset_ = 0;
    int count_ = 0;
};

// Every code point of the text, in order.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);
// The number of characters of the text.
int countUtf8Characters(std::string_view text);
// The UTF-8 bytes of one code point (above 0x10FFFF: the replacement character).
void appendUtf8(std::string& out, std::uint32_t codePoint);
