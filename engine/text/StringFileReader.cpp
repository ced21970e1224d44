#include "engine/text/StringFileReader.h"

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// One pass over the bytes. The column counter runs 0, 1, 2 over the fields of a row.
class Reader {
public:
    explicit Reader(std::string_view bytes)
        : data(bytes)
    {
        if (data.starts_with(byteOrderMark))
            data.remove_prefix(byteOrderMark.size());
        unquotedMode = !data.empty() && data[0] == 'k';
    }

    std::map<std::string, std::string> readRows()
    {
        std::map<std::string, std::string> rows;
        bool header = true;
        std::string fields[StringFileReader::FIELDS_PER_ROW];
        while (true) {
            skipWhitespace();
            if (at >= data.size())
                break;
            if (data.substr(at).starts_with("//")) {
                skipLine();
                continue;
            }
            bool complete = false;
            for (column = 0; column < StringFileReader::FIELDS_PER_ROW; ++column) {
                if (column > 0)
                    skipBeforeField();
                if (at >= data.size())
                    break;
                fields[column] = readField();
                complete = column == StringFileReader::FIELDS_PER_ROW - 1;
            }
            if (!complete)
                break;
            if (!header)
                rows.insert_or_assign(std::move(fields[0]), std::move(fields[2]));
            header = false;
        }
        return rows;
    }

private:
    bool atLineEnd() const { return at < data.size() && (data[at] == '\r' || data[at] == '\n'); }

    void skipWhitespace()
    {
        while (at < data.size() && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
            ++at;
    }

    // Before the third unquoted field only blanks are skipped, so a line ending right after
    // the second comma reads as an empty text rather than the next row's key.
    void skipBeforeField()
    {
        if (unquotedMode && column == 2) {
            while (at < data.size() && (data[at] == ' ' || data[at] == '\t'))
                ++at;
            return;
        }
        skipWhitespace();
    }

    void skipLine()
    {
        while (at < data.size() && data[at] != '\r' && data[at] != '\n' && data[at] != '\0')
            ++at;
        while (atLineEnd())
            ++at;
    }

    // The character after a backslash at `at` (which is consumed with it).
    char readEscape()
    {
        ++at;
        if (at >= data.size())
            return '\\';
        const char c = data[at++];
        return c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }

    // Appends the bytes up to the next of `specials` and stops there; false at the end.
    bool appendUntil(std::string& field, std::string_view specials)
    {
        const std::size_t special = data.find_first_of(specials, at);
        const std::size_t stop = special == std::string_view::npos ? data.size() : special;
        field.append(data.substr(at, stop - at));
        at = stop;
        return at < data.size();
    }

    std::string readField()
    {
        if (unquotedMode && data[at] != '"')
            return readUnquoted();
        return readQuoted();
    }

    std::string readQuoted()
    {
        std::string field;
        ++at; // the opening quote
        while (at < data.size()) {
            if (!appendUntil(field, "\\\""))
                break;
            if (data[at] == '\\') {
                field += readEscape();
            } else if (at + 1 < data.size() && data[at + 1] == '"') {
                field += '"';
                at += 2;
            } else {
                ++at;
                if (at < data.size() && data[at] == ',')
                    ++at;
                return field;
            }
        }
        return field; // no closing quote: the field ends with the data
    }

    std::string readUnquoted()
    {
        std::string field;
        // Only the third field of a row also ends at a line break.
        const std::string_view ends = column == 2 ? std::string_view("\\,\r\n") : std::string_view("\\,");
        while (at < data.size()) {
            if (!appendUntil(field, ends))
                break;
            if (data[at] == '\\') {
                field += readEscape();
            } else {
                ++at; // the comma or line break that ends the field
                return field;
            }
        }
        return field;
    }

    std::string_view data;
    std::size_t at = 0;
    int column = 0;
    bool unquotedMode = false;
};

} // namespace

std::map<std::string, std::string> StringFileReader::parse(std::string_view bytes)
{
    Reader reader(bytes);
    return reader.readRows();
}
