// StringFileReader: the reader of string files, CSV tables of (key, ignored, text) rows that
// translate the string table.
//
// Format: an optional UTF-8 byte-order mark; a first character "k" (a header beginning with
// key) selects unquoted-field mode, where a field not starting with a double quote is
// unquoted; otherwise the first character of every field is taken as its opening quote. The
// first row is a header and is skipped. White space (space, tab, CR, LF) is skipped before
// each field and after each row; a row starting "//" is a comment to the end of its line.
// A quoted field ends at a double quote that is neither escaped nor doubled ("" is one
// quote; a comma right after the closing quote is consumed), or at the end of the data. An
// unquoted field ends at an unescaped comma (consumed); the third also at CR or LF. In both
// kinds a backslash gives a line feed before n, a tab before t, and otherwise the character
// after it. Rows run to the end of the data; a later row of the same key wins, and a row
// cut off before its third field gives nothing.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class StringFileReader {
public:
    // Files above this size are refused: no string table comes near it.
    static constexpr std::size_t MAX_FILE_SIZE = 4u << 20;
    static constexpr int FIELDS_PER_ROW = 3;

    // Key -> text of every row but the header.
    static std::map<std::string, std::string> parse(std::string_view bytes);
};
