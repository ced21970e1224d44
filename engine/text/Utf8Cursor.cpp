/*
 * Turns UTF-8 bytes into code points and code points back into bytes. The whole-text helpers drive
 * a cursor until it reports the end, and multi-byte characters go through the decoding loop here.
 * Offset and character count move together, so a walk can step back and still report its count.
 */
#include "engine/text/Utf8Cursor.h"

namespace {
constexpr unsigned twoByteLead = 191;
constexpr unsigned threeByteLead = 223;
constexpr unsigned fourByteLead = 239;
constexpr unsigned continuationMask = 0xC0;
constexpr unsigned continuationBits = 0x80;
constexpr std::uint32_t maxCodePoint = 0x10FFFF;

// The top two bits must be 10: 0x82 & 0xC0 is 0x80, while a lead byte such as 0xE2 gives 0xC0.
bool isContinuation(unsigned char byte)
{
    return (byte & continuationMask) == continuationBits;
}
} // namespace

bool Utf8Cursor::decodeNext(std::uint32_t& codePoint)
{
    if (offset_ >= text_.size()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text_[offset_]);
    int extra = 0;
    std::uint32_t value = lead;
    // The largest leads are tested first, so one comparison per branch is enough. The mask keeps
    // the payload bits of the lead: 0xE2 (226) gives extra 2 and value 2. A byte up to 191 takes
    // no branch and stands for its own value.
    if (lead > fourByteLead) {
        extra = 3;
        value = lead & 0x07u;
    } else if (lead > threeByteLead) {
        extra = 2;
        value = lead & 0x0Fu;
    } else if (lead > twoByteLead) {
        extra = 1;
        value = lead & 0x1Fu;
    }
    std::size_t position = offset_ + 1;
    for (int i = 0; i < extra; ++i, ++position) {
        // The size test comes first, so the byte is not read past the end. The cursor stays on the
        // byte that broke the sequence, which is then read as a new start: E2 41 gives 0xFFFD,
        // then 'A'.
        if (position >= text_.size() || !isContinuation(static_cast<unsigned char>(text_[position]))) {
            // A cut sequence: one replacement character for what was read of it.
            offset_ = position;
            ++count_;
            codePoint = replacementCharacter;
            return true;
        }
        // Six payload bits join per byte: for E2 82 AC the value goes 2, 130, 8364 (0x20AC).
        value = (value << 6) | (static_cast<unsigned char>(text_[position]) & 0x3Fu);
    }
    offset_ = position;
    ++count_;
    codePoint = value;
    return true;
}

void Utf8Cursor::back()
{
    if (offset_ == 0) {
        return;
    }
    // Steps back before reading, as the offset may equal the text size.
    --offset_;
    while (offset_ > 0 && isContinuation(static_cast<unsigned char>(text_[offset_]))) {
        --offset_;
    }
    if (count_ > 0) {
        --count_;
    }
}

std::vector<std::uint32_t> decodeUtf8(std::string_view text)
{
    std::vector<std::uint32_t> out;
    Utf8Cursor cursor(text);
    std::uint32_t code = 0;
    while (cursor.next(code)) {
        out.push_back(code);
    }
    return out;
}

int countUtf8Characters(std::string_view text)
{
    Utf8Cursor cursor(text);
    std::uint32_t code = 0;
    while (cursor.next(code)) { }
    return cursor.characterCount();
}

void appendUtf8(std::string& out, std::uint32_t codePoint)
{
    // Replaced before the length is chosen, so such a value is written as the three bytes EF BF
    // BD.
    if (codePoint > maxCodePoint) {
        codePoint = Utf8Cursor::replacementCharacter;
    }
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        // 0x1F600 becomes F0 9F 98 80: three bits in the lead, then three groups of six.
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}
