/*
 * Feeds small byte strings to StringFileReader::parse and compares the resulting map, which leads
 * from a row's first field to its third. The first row is a header and gives no entry, and the way
 * a file begins decides whether its fields are read as quoted or unquoted.
 */
#include "engine/text/StringFileReader.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::map<std::string, std::string>;

TEST(StringFileReaderTest, ReadsTheRowsOfBothFieldModes)
{
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // In quoted mode fields are taken in threes whatever the line ends say: in the short row case
    // "a", "x" and "b" form one row, and the remaining "y" and "z" are too few for another. A text
    // cut off by the end of the file is kept, but a row that ends before its text gives nothing.
    const Case cases[] = {
        { "unquoted", "key,english,text\nlabel_ok,OK,Bien\r\nlabel_no,No,Non",
            { { "label_ok", "Bien" }, { "label_no", "Non" } } },
        { "unquoted escapes", "k,e,t\na,x,one\\, two\\nthree\\ttab \\\\ \\q\n",
            { { "a", "one, two\nthree\ttab \\ q" } } },
        { "unquoted with a quoted third field", "k,e,t\na,x,\"said \"\"hi\"\", ok\"\nb,y,z\n",
            { { "a", "said \"hi\", ok" }, { "b", "z" } } },
        { "an empty unquoted text", "k,e,t\na,x,\nb,y,z\n", { { "a", "" }, { "b", "z" } } },
        { "quoted: the first character is the opening quote",
            "\"key\",\"e\",\"t\"\n\"a\",\"x\",\"un, deux\"\n'b',\"y\",\"trois\"\n",
            { { "a", "un, deux" }, { "b',", "trois" } } },
        { "quoted escapes", "\"k\",\"e\",\"t\"\n\"a\",\"x\",\"\\\"q\\\" \\n\"\n", { { "a", "\"q\" \n" } } },
        { "comments", "k,e,t\n// a,x,no\n  //b\r\nc,x,yes\n", { { "c", "yes" } } },
        { "the header is never applied", "key,e,t\n", {} },
        { "byte-order mark", "\xEF\xBB\xBFk,e,t\na,x,y\n", { { "a", "y" } } },
        { "a broken mark is read from its first byte", "\xEF\xBB\"k\",\"e\",\"t\"\n\"a\",\"x\",\"y\"\n",
            { { "t", "x" } } },
        { "a later row wins", "k,e,t\na,x,first\na,x,second\n", { { "a", "second" } } },
        { "truncated in a quoted field", "\"k\",\"e\",\"t\"\n\"a\",\"x\",\"cut", { { "a", "cut" } } },
        { "truncated before the text", "k,e,t\na,x", {} },
        { "a short row takes the next row's fields", "\"k\",\"e\",\"t\"\n\"a\",\"x\"\n\"b\",\"y\",\"z\"\n",
            { { "a", "b" } } },
        { "a lone backslash at the end", "k,e,t\na,x,y\\", { { "a", "y\\" } } },
        { "empty", "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringFileReader::parse(c.bytes), c.rows) << c.name;
}

} // namespace
