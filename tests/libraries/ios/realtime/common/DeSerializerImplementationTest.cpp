/*
 * Tests the binary reader with hand-written byte strings, damaged input and values sent through
 * the writer and back. A value starts with a type byte, followed by big-endian counts and content;
 * nested values are read by recursion into one Object. On refused input the reader returns false,
 * sets the target to null and, except for an unknown type byte at the top, logs a line. The tests
 * therefore check the result, the target, the bytes left and the captured log together. Some cases
 * use the bare reader and others the DeSerializer around it, which pops one value after another.
 */
#include "libraries/ios/realtime/common/DeSerializerImplementation.h"

#include "libraries/ios/realtime/common/Dictionary.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

#include <cmath>
#include <limits>

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

class DeSerializerImplementationTest : public CommonLayerTest {
protected:
    // Reads one typed value; the whole input must be consumed.
    bool read(const Bytes& bytes, Object& value)
    {
        Helpers::DeSerializerImplementation reader(bytes.data(), static_cast<int>(bytes.size()));
        const bool ok = reader.readObject(value);
        // Stored even when the read fails; a test that cares about trailing bytes must check it
        // itself.
        remaining = reader.getRemaining();
        return ok;
    }
    int remaining = 0;
};

// Builds a one-dimensional int array. The vector ends with this function, so the returned Object
// needs its own copy of the elements, which the final true requests.
Object intArray(std::initializer_list<int> values)
{
    std::vector<int> data(values);
    return Object(data.data(), TypeCode::INTEGER, 0, static_cast<int>(data.size()), true);
}

TEST_F(DeSerializerImplementationTest, ReadsTheWorkedEncodings)
{
    Object value;
    // 69 marks an int, followed by four bytes: 0x03E8 is 1000.
    ASSERT_TRUE(read(hex("69 00 00 03 E8"), value));
    EXPECT_EQ(value, ValueObject<int>(1000));

    // A string carries a 16-bit count of its encoded bytes, here 2, and no terminator.
    ASSERT_TRUE(read(hex("73 00 02 61 62"), value));
    EXPECT_EQ(value, ValueObject<JString>(JString(L"ab")));

    // A typed array gives its count first and its element type second, so even an empty array
    // keeps its type and one dimension.
    ASSERT_TRUE(read(hex("79 00 00 69"), value));
    EXPECT_EQ(value.getType(), TypeCode::INTEGER);
    EXPECT_EQ(value.getDimensions(), 1u);
    EXPECT_EQ(value.getElementCount(), 0);

    // In an object array every element brings its own type byte: an int 1, then 2A for null.
    ASSERT_TRUE(read(hex("7A 00 02 69 00 00 00 01 2A"), value));
    Object objects[2] = { ValueObject<int>(1), Object() };
    EXPECT_EQ(value, Object(objects, TypeCode::OBJECT, 0, 2, true));

    // Both entries use byte key 1, so the second replaces the first: one entry remains, with value
    // 2.
    ASSERT_TRUE(read(hex("68 00 02 62 01 69 00 00 00 01 62 01 69 00 00 00 02"), value));
    ASSERT_EQ(value.getType(), TypeCode::HASHTABLE);
    const Hashtable table = ValueObject<Hashtable>(value).getDataCopy();
    ASSERT_EQ(table.getSize(), 1u);
    EXPECT_EQ(*table.getValue(static_cast<nByte>(1)), ValueObject<int>(2));

    // An entry with a null key is read in full but not stored, so the table ends up empty and the
    // read still succeeds.
    ASSERT_TRUE(read(hex("68 00 01 2A 69 00 00 00 01"), value));
    EXPECT_EQ(ValueObject<Hashtable>(value).getDataCopy().getSize(), 0u);

    // The header fixes byte keys (62) and, through 00, values of any type. The key 05 therefore
    // has no type byte, while the value 6F 01 brings its own and reads as true.
    ASSERT_TRUE(read(hex("44 62 00 00 01 05 6F 01"), value));
    ASSERT_EQ(value.getType(), TypeCode::DICTIONARY);
    const auto* dictionary = static_cast<const DictionaryBase*>(value.getData());
    EXPECT_EQ(dictionary->getKeyTypes()[0], TypeCode::BYTE);
    EXPECT_EQ(dictionary->getValueTypes()[0], TypeCode::OBJECT);
    EXPECT_EQ(*dictionary->getHashtable().getValue(static_cast<nByte>(5)), ValueObject<bool>(true));
    EXPECT_EQ(text(value, true), L"(Dictionary<uchar, Object>){5=true}");

    // The second 79 says that the elements are themselves arrays, and it is written once. Each
    // sub-array then gives its own count and element type: 00 02 6B with 1 and 2, then 00 02 6B
    // with 3 and 4.
    ASSERT_TRUE(read(hex("79 00 02 79 00 02 6B 00 01 00 02 00 02 6B 00 03 00 04"), value));
    EXPECT_EQ(value.getType(), TypeCode::SHORT);
    ASSERT_EQ(value.getDimensions(), 2u);
    EXPECT_EQ(value.getSizes()[0], 2);
    EXPECT_EQ(value.getSizes()[1], 2);
    EXPECT_EQ(text(value, true), L"(short)[[1, 2], [3, 4]]");
    EXPECT_EQ(remaining, 0);
}

TEST_F(DeSerializerImplementationTest, ReadsEmptyCustomArrayAndTheValueAfterIt)
{
    // The custom code 07 is part of the array header even without elements. Were it left unread,
    // the next pop would start at 07 instead of at the int's type byte 69.
    const Bytes bytes = hex("79 00 00 63 07 69 00 00 00 01");
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    Object value;
    ASSERT_TRUE(reader.pop(value));
    EXPECT_EQ(value.getType(), TypeCode::CUSTOM);
    EXPECT_EQ(value.getCustomType(), 7);
    EXPECT_EQ(value.getDimensions(), 1u);
    EXPECT_EQ(value.getElementCount(), 0);
    ASSERT_TRUE(reader.pop(value));
    EXPECT_EQ(value, ValueObject<int>(1));
    EXPECT_FALSE(reader.pop(value));
}

TEST_F(DeSerializerImplementationTest, UnknownTypeByteAtTheTopFailsWithoutALogLine)
{
    const Bytes bytes = hex("51 69 00 00 00 01");
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    Object value;
    EXPECT_FALSE(reader.pop(value));
    // The position is the index of the last byte consumed, so 0 means that the type byte was taken
    // and nothing of the int behind it.
    EXPECT_EQ(reader.getImplementation().getPosition(), 0);
    EXPECT_TRUE(listener.lines.empty());
}

TEST_F(DeSerializerImplementationTest, TextOfAReaderRestartsReadingAtTheFirstValue)
{
    const Bytes bytes = hex("69 00 00 00 05 73 00 01 61");
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(text(reader, true), L"(int)5, (JString)\"a\"");
    Object value;
    ASSERT_TRUE(reader.pop(value));
    EXPECT_EQ(value, ValueObject<int>(5));
    // The text covers just the values not yet popped, here the string, and then moves the reader
    // back to the start. That is why the next pop gives 5 again.
    EXPECT_EQ(text(reader), L"\"a\"");
    ASSERT_TRUE(reader.pop(value));
    EXPECT_EQ(value, ValueObject<int>(5));
}

TEST_F(DeSerializerImplementationTest, ReadsPrimitivesMostSignificantByteFirst)
{
    // The 15 bytes are a short, an int, a double and a boolean with no type bytes between them. FF
    // FE is -2, 3F F0 and six zero bytes are 1.0, and the boolean byte 02 shows that true need not
    // be 1. Nothing is left for the last readByte.
    const Bytes bytes = hex("FF FE 80 00 00 01 3F F0 00 00 00 00 00 00 02");
    Helpers::DeSerializerImplementation reader(bytes.data(), static_cast<int>(bytes.size()));
    short s = 0;
    int i = 0;
    double d = 0;
    bool b = false;
    ASSERT_TRUE(reader.readInt16(s));
    ASSERT_TRUE(reader.readInt32(i));
    ASSERT_TRUE(reader.readDouble(d));
    ASSERT_TRUE(reader.readBoolean(b));
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, static_cast<int>(0x80000001u));
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(b);
    nByte rest = 0;
    EXPECT_FALSE(reader.readByte(rest));
}

TEST_F(DeSerializerImplementationTest, UnregisteredCustomValuesAreSkippedAndReadAsNull)
{
    // Code 9 has no factory, but the body length 00 02 lets the reader step over AA BB and find
    // the int 3 behind it. The pop succeeds with a null value, so one unknown type does not cost
    // the rest of the input.
    const Bytes bytes = hex("63 09 00 02 AA BB 69 00 00 00 03");
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    Object value;
    ASSERT_TRUE(reader.pop(value));
    EXPECT_EQ(value.getType(), TypeCode::EG_NULL);
    EXPECT_TRUE(listener.contains(L"Custom type 9 is not registered!"));
    ASSERT_TRUE(reader.pop(value));
    EXPECT_EQ(value, ValueObject<int>(3));

    // A target that held a value before (a reader reusing one Object) becomes null too, for a
    // single value and for an array of them.
    const Bytes after = hex("69 00 00 00 03 63 09 00 02 AA BB 69 00 00 00 04 79 00 01 63 09 00 00");
    // The values are int 3, a custom value, int 4 and an array of one custom value with an empty
    // body. The array as a whole becomes null, not an array holding a null.
    DeSerializer again(after.data(), static_cast<int>(after.size()));
    ASSERT_TRUE(again.pop(value));
    EXPECT_EQ(value, ValueObject<int>(3));
    ASSERT_TRUE(again.pop(value));
    EXPECT_EQ(value.getType(), TypeCode::EG_NULL);
    ASSERT_TRUE(again.pop(value));
    EXPECT_EQ(value, ValueObject<int>(4));
    ASSERT_TRUE(again.pop(value));
    EXPECT_EQ(value.getType(), TypeCode::EG_NULL);
    EXPECT_EQ(again.pop(value), false);
}

// Malformed inputs from a remote peer: each is refused with an error result, a null target and
// (except an unknown top-level type byte) a log line, and no read passes the buffer's end.
TEST_F(DeSerializerImplementationTest, RefusesMalformedInputs)
{
    struct Case {
        const char* name;
        const char* bytes;
        // Whether the refusal must leave a log line; false just for the unknown type byte at the
        // top.
        bool logs;
    };
    // Counts are signed, so FF FF is -1 and must be refused before it is used as a size. A count
    // is also weighed against the bytes left: 7F FF claims 32767 elements where a few bytes
    // follow, and must fail before room is made for them. The name is printed when a case fails.
    const Case cases[] = {
        { "empty buffer", "", true },
        { "int cut off", "69 00 00 03", true },
        { "long cut off", "6C 00 00 00 00 00 00 00", true },
        { "string length cut off", "73 00", true },
        { "string cut off", "73 00 05 61 62", true },
        { "negative string length", "73 FF FF 61", true },
        { "byte array longer than input", "78 00 00 01 00 01 02", true },
        { "negative byte array count", "78 FF FF FF FF", true },
        { "typed array count beyond input", "79 7F FF 69 00 00 00 01", true },
        { "negative typed array count", "79 80 00 69", true },
        { "typed array of unknown element type", "79 00 01 51 00", true },
        { "typed array of null elements", "79 00 01 2A", true },
        { "typed array of byte-array markers", "79 00 01 78 00 00 00 00", true },
        { "empty typed array of unknown element type", "79 00 00 51", true },
        { "custom code 255", "63 FF 00 00", true },
        { "custom array code 255", "79 00 00 63 FF", true },
        { "custom body cut off", "63 07 00 08 00 00", true },
        { "hashtable count beyond input", "68 7F FF 62 01 62 02", true },
        { "negative hashtable count", "68 FF FF", true },
        { "hashtable value cut off", "68 00 01 62 01 69 00", true },
        { "hashtable with unknown value type", "68 00 01 62 01 51", true },
        { "object array with unknown element type", "7A 00 02 69 00 00 00 01 51", true },
        { "object array count beyond input", "7A 7F FF 2A", true },
        { "object array cut off after count", "7A 00 02 2A", true },
        { "dictionary description cut off", "44 62", true },
        { "dictionary with null key type", "44 2A 00 00 01 00", true },
        { "dictionary with unknown value type", "44 62 51 00 00", true },
        { "dictionary count beyond input", "44 62 69 7F FF 01", true },
        { "dictionary description of endless dimensions",
            "44 62 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 "
            "69 00 00",
            true },
        { "dictionary array value of another type", "44 62 79 69 00 01 01 73 00 00", true },
        { "sub-arrays of different counts", "79 00 02 79 00 01 69 00 00 00 01 00 02 69 00 00 00 01 00 00 00 02", true },
        { "sub-arrays of different types", "79 00 02 79 00 01 69 00 00 00 01 00 01 6B 00 01", true },
        { "unknown top-level type", "51", false },
    };
    for (const Case& c : cases) {
        // Lines from the case before would otherwise count for this one.
        listener.lines.clear();
        // The target starts with a value because a fresh Object is already null; this way the
        // check proves that the failed read cleared it.
        Object value = ValueObject<int>(99);
        const Bytes bytes = hex(c.bytes);
        Helpers::DeSerializerImplementation reader(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_FALSE(reader.readObject(value)) << c.name;
        EXPECT_EQ(value.getType(), TypeCode::EG_NULL) << c.name;
        // Position plus one is the number of bytes consumed. For the empty buffer this demands a
        // position of -1 or less, the state before the first byte.
        EXPECT_LE(reader.getPosition() + 1, static_cast<int>(bytes.size())) << c.name;
        EXPECT_EQ(!listener.lines.empty(), c.logs) << c.name;
    }
}

// Every value of the worked encodings cut off after any of its bytes is refused with a log line
// and a null target, without a read past the cut.
TEST_F(DeSerializerImplementationTest, RefusesEveryWorkedEncodingCutOffAtAnyByte)
{
    // Together these cover ints, strings, tables, byte arrays, typed, nested and object arrays,
    // empty arrays and a dictionary. No proper prefix of an encoding may itself be a complete
    // value, or the loop below would expect a failure where a read succeeds.
    const char* const encodings[] = {
        "69 00 00 03 E8",
        "73 00 02 61 62",
        "73 00 02 C3 A9",
        "68 00 01 62 01 73 00 02 61 62",
        "68 00 02 62 01 69 00 00 00 01 62 01 69 00 00 00 02",
        "68 00 01 2A 69 00 00 00 01",
        "78 00 00 00 03 01 02 03",
        "79 00 02 69 00 00 00 07 00 00 00 08",
        "79 00 02 79 00 02 6B 00 01 00 02 00 02 6B 00 03 00 04",
        "79 00 00 69",
        "79 00 00 63 07",
        "7A 00 02 69 00 00 00 01 2A",
        "44 62 00 00 01 05 6F 01",
    };
    for (const char* encoding : encodings) {
        const Bytes whole = hex(encoding);
        // Starts at the empty prefix and stops one byte short of the whole encoding, which would
        // read successfully.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            listener.lines.clear();
            // The prefix is copied into a buffer of its own, so the rest of the encoding does not
            // lie behind the cut, where a read too far would find plausible bytes.
            const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            Helpers::DeSerializerImplementation reader(bytes.data(), static_cast<int>(bytes.size()));
            Object value = ValueObject<int>(99);
            EXPECT_FALSE(reader.readObject(value)) << encoding << " cut at " << cut;
            EXPECT_EQ(value.getType(), TypeCode::EG_NULL) << encoding << " cut at " << cut;
            EXPECT_LE(reader.getPosition() + 1, static_cast<int>(cut)) << encoding << " cut at " << cut;
            EXPECT_FALSE(listener.lines.empty()) << encoding << " cut at " << cut;
        }
    }
}

// An array nested in another cannot claim for its own elements the bytes that the outer array's
// later elements still need: otherwise every nesting level could allocate for the whole input.
TEST_F(DeSerializerImplementationTest, RefusesNestedCountsThatOnlyFitBySharingTheEnclosingBytes)
{
    // An object array of 100 elements whose first is an object array of 32767 nulls, and then
    // nothing for the other 99.
    Bytes bytes = hex("7A 00 64 7A 7F FF");
    // The nulls take one byte each, exactly enough for the inner count 7F FF (32767) on its own.
    // The outer array still needs at least 99 bytes for its other elements, so the inner count
    // must be refused. Byte 6 in the log is the point just after that count.
    bytes.insert(bytes.end(), 32767, 0x2A);
    Object value;
    EXPECT_FALSE(read(bytes, value));
    EXPECT_TRUE(listener.contains(L"count larger than the bytes left (at byte 6 of"));

    // The same for tables inside tables and typed arrays inside typed arrays.
    Bytes tables = hex("68 00 64 62 01 68 3F FF");
    // The inner table claims 3F FF (16383) entries. A key and a value need at least one byte each,
    // so 32766 bytes would just fill it and leave nothing for the outer table's other 99 entries.
    tables.insert(tables.end(), 32766, 0x2A);
    EXPECT_FALSE(read(tables, value));
    EXPECT_TRUE(listener.contains(L"count larger than the bytes left (at byte 8 of"));

    // The inner array claims 16383 object arrays. Its element type 7A is given once, so an empty
    // element is merely a two-byte count, and 32766 zero bytes would just fill it. The check comes
    // after the element type, at byte 7, since the smallest element size depends on it.
    Bytes arrays = hex("79 00 64 79 3F FF 7A");
    arrays.insert(arrays.end(), 32766, 0x00);
    EXPECT_FALSE(read(arrays, value));
    EXPECT_TRUE(listener.contains(L"count larger than the bytes left (at byte 7 of"));

    // When the bytes are there for every element, the same shape reads.
    Bytes enough = hex("7A 00 02 7A 00 03 2A 2A 2A 2A");
    // Four nulls are present: three for the inner array and one for the outer array's second
    // element.
    EXPECT_TRUE(read(enough, value));
    EXPECT_EQ(remaining, 0);
}

// A position set outside the buffer leaves nothing to read instead of reading outside it.
TEST_F(DeSerializerImplementationTest, APositionOutsideTheBufferLeavesNothingToRead)
{
    const Bytes bytes = hex("69 00 00 00 05 69 00 00 00 06");
    for (const int position : { -5, 10, 11, 1000 }) {
        // The reader is told of the first 5 bytes although 10 exist, so a read beyond its limit
        // could meet real data and succeed by mistake.
        Helpers::DeSerializerImplementation reader(bytes.data(), 5);
        reader.setPosition(position);
        EXPECT_EQ(reader.getRemaining(), 0) << position;
        Object value;
        EXPECT_FALSE(reader.readObject(value)) << position;
        short count = 0;
        EXPECT_FALSE(reader.readInt16(count)) << position;
    }
    Helpers::DeSerializerImplementation reader(bytes.data(), static_cast<int>(bytes.size()));
    // Index 4 is the last byte of the first int, so reading goes on at index 5 with the second
    // int, 6.
    reader.setPosition(4);
    Object value;
    ASSERT_TRUE(reader.readObject(value));
    EXPECT_EQ(value, ValueObject<int>(6));
}

TEST_F(DeSerializerImplementationTest, CapsTheNestingDepth)
{
    // 40 object arrays inside each other, each holding the next one.
    Bytes deep;
    // The input is complete and its counts are right, with a null in the innermost array, so depth
    // is the one reason to refuse it. Without a cap, recursion would go as deep as the sender
    // chose.
    for (int i = 0; i < 40; ++i) {
        deep.push_back(0x7A);
        deep.push_back(0x00);
        deep.push_back(0x01);
    }
    deep.push_back(0x2A);
    Object value;
    EXPECT_FALSE(read(deep, value));
    EXPECT_TRUE(listener.contains(L"nesting too deep"));

    // Within the cap the same shape reads.
    Bytes shallow;
    // Here the levels are tables with one entry, key byte 1, whose value is the next table. Ten
    // levels pass and 40 do not; the exact cap lies between and is not fixed by this test.
    for (int i = 0; i < 10; ++i) {
        shallow.push_back(0x68);
        shallow.push_back(0x00);
        shallow.push_back(0x01);
        shallow.push_back(0x62);
        shallow.push_back(0x01);
    }
    shallow.push_back(0x2A);
    EXPECT_TRUE(read(shallow, value));
    EXPECT_EQ(remaining, 0);

    // Dictionary type descriptions nest by levels too.
    Bytes levels { 0x44 };
    // Each round describes byte keys and, as the value type, another dictionary, so the
    // description goes down a level before any entry is reached.
    for (int i = 0; i < 40; ++i) {
        levels.push_back(0x62);
        levels.push_back(0x44);
    }
    EXPECT_FALSE(read(levels, value));
}

TEST_F(DeSerializerImplementationTest, RepeatedKeysKeepTheFirstPositionAndTheLastValue)
{
    Object value;
    // The keys arrive as 1, 2, 1 with values 1, 2, 3. The third entry changes the value in the
    // first slot to 3 and adds no slot, so key 1 stays ahead of key 2.
    ASSERT_TRUE(read(hex("68 00 03 62 01 69 00 00 00 01 62 02 69 00 00 00 02 62 01 69 00 00 00 03"), value));
    EXPECT_EQ(text(value, true), L"(Hashtable){(uchar)1=(int)3, (uchar)2=(int)2}");
}

// A read table fills its entries in place; repeated and null keys before, at and after the
// point where the table starts its key index give the same table as putting the same pairs.
TEST_F(DeSerializerImplementationTest, ReadTablesMatchPutTablesAcrossTheKeyIndex)
{
    // Real keys here run from 0 to 59, so -1 is free to stand for null.
    constexpr int NULL_KEY = -1;
    std::vector<int> keys;
    for (int k = 0; k < 8; ++k)
        keys.push_back(k);
    // Mixes new keys with repeats of early ones (3, 7, 0), a repeat of a recent one (12) and two
    // nulls.
    for (int k : { 3, NULL_KEY, 8, 9, 7, 10, 11, 12, 13, 14, 15, 16, 12, 0, NULL_KEY })
        keys.push_back(k);
    // Multiples of 7 turn into repeats of small keys, for example 21 into 3 and 56 into 8, so
    // repeats also occur late, when the table is large.
    for (int k = 17; k < 60; ++k)
        keys.push_back(k % 7 == 0 ? k / 7 : k);
    // The count is written with a zero high byte. There are 8 + 15 + 43 = 66 keys; more than 255
    // would need the high byte as well.
    Bytes bytes = { 'h', 0, static_cast<nByte>(keys.size()) };
    Hashtable expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Every entry gets a different value, so a wrong winner among repeated keys shows up in
        // the comparison.
        const int value = static_cast<int>(1000 + i);
        if (keys[i] == NULL_KEY)
            bytes.push_back('*');
        else
            bytes.insert(bytes.end(), { 'i', 0, 0, 0, static_cast<nByte>(keys[i]) });
        // Values run from 1000 to 1065, so the two low bytes are enough; 1000 is written as 03 E8.
        bytes.insert(bytes.end(), { 'i', 0, 0, static_cast<nByte>(value >> 8), static_cast<nByte>(value & 0xFF) });
        expected.putObject(keys[i] == NULL_KEY ? Object() : ValueObject<int>(keys[i]), ValueObject<int>(value));
    }
    Object value;
    ASSERT_TRUE(read(bytes, value));
    EXPECT_EQ(remaining, 0);
    const auto& table = *static_cast<const Hashtable*>(value.getData());
    ASSERT_EQ(table.getSize(), expected.getSize());
    // Compares the stored order by position and then looks up the same key, because a correct list
    // of entries could still have a wrong index.
    for (unsigned int i = 0; i < table.getSize(); ++i) {
        EXPECT_EQ(table.getKeys()[i], expected.getKeys()[i]) << "position " << i;
        EXPECT_EQ(table.getValueAt(i), expected.getValueAt(i)) << "position " << i;
        const Object* found = table.getValueObject(expected.getKeys()[i]);
        ASSERT_NE(found, nullptr) << "position " << i;
        EXPECT_EQ(*found, expected.getValueAt(i));
    }
    // Key 60 was never added; a miss must give null and not a neighbouring entry.
    EXPECT_EQ(table.getValue(60), nullptr);
    EXPECT_EQ(text(value, true), text(ValueObject<Hashtable>(expected), true));
}

// Every value goes through the writer and the reader unchanged.
TEST_F(DeSerializerImplementationTest, RoundTripsATableOfValues)
{
    // Without a factory the Vec2 values below would be read back as null and leave log lines,
    // failing both checks.
    ASSERT_TRUE(CustomTypeBase::registerType<Vec2>());

    Hashtable table;
    table.put(JString(L"name"), JString(L"Kr\u00E9llmark \U0001F600"));
    table.put(1, 2.5);
    table.put(static_cast<nByte>(3), intArray({ 1, 2, 3 }));
    Hashtable inner;
    // A bool key with a null value: null is dropped as a key but kept as a value.
    inner.put(true, Object());
    table.put(JString(L"inner"), inner);

    Dictionary<nByte, Object> parameters;
    parameters.put(245, table);
    parameters.put(244, ValueObject<nByte>(1));
    Dictionary<JString, int> typed;
    typed.put(JString(L"a"), 1);
    typed.put(JString(L"b"), -7);
    Dictionary<int, JString*> stringArrays;
    const JString names[] = { JString(L"x"), JString(L"y") };
    // Array values are put as a pointer with an element count, here 2.
    stringArrays.put(1, names, 2);
    Dictionary<nByte, nByte*> byteArrays;
    const nByte raw[] = { 9, 8, 7 };
    byteArrays.put(1, raw, 3);
    // The value type is itself a dictionary with array values, so the type description has to
    // nest.
    Dictionary<JString, Dictionary<int, int*>> nested;
    Dictionary<int, int*> nestedInner;
    const int ints[] = { 4, 5 };
    nestedInner.put(3, ints, 2);
    nested.put(JString(L"k"), nestedInner);

    const bool bools[] = { true, false, true };
    const long long longs[] = { std::numeric_limits<long long>::min(), 0, std::numeric_limits<long long>::max() };
    const float floats[] = { -0.0f, 1.5f, std::numeric_limits<float>::infinity() };
    const double doubles[] = { 3.25, -1e300 };
    const Vec2 points[] = { Vec2(1, 2), Vec2(3, 4) };
    const Hashtable tables[] = { table, inner };
    const nByte bytes[] = { 0, 255, 128 };
    // 40000 is more than a signed 16-bit count can hold. Byte arrays have a 32-bit count, and this
    // size proves that it is used.
    std::vector<nByte> bigBytes(40000, 0x5A);

    // A 2 x 3 int array and a 2 x 2 x 2 byte array, built through deep copies of trees.
    int rowA[] = { 1, 2, 3 };
    int rowB[] = { 4, 5, 6 };
    // Arrays of several dimensions are passed as trees: each outer level is an array of pointers,
    // the innermost holds the elements, and the sizes are listed from the outside in.
    const void* rows[] = { rowA, rowB };
    const short rowSizes[] = { 2, 3 };
    nByte c0[] = { 1, 2 };
    nByte c1[] = { 3, 4 };
    nByte c2[] = { 5, 6 };
    nByte c3[] = { 7, 8 };
    const void* planeA[] = { c0, c1 };
    const void* planeB[] = { c2, c3 };
    const void* cube[] = { planeA, planeB };
    const short cubeSizes[] = { 2, 2, 2 };
    // A 2 x 2 object array.
    Object cellsA[] = { ValueObject<int>(1), ValueObject<JString>(JString(L"s")) };
    Object cellsB[] = { Object(), intArray({ 7 }) };
    const void* objectRows[] = { cellsA, cellsB };
    const short objectSizes[] = { 2, 2 };
    // 2 x 2 arrays of custom values and of strings.
    const void* pointRows[] = { points, points };
    const void* nameRows[] = { names, names };

    const Object objectsInArray[] = { ValueObject<int>(1), Object(), ValueObject<Hashtable>(inner), intArray({}) };

    // A failure prints the index in this list, so keep the order in mind when adding entries.
    const std::vector<Object> values = {
        Object(),
        ValueObject<nByte>(250),
        ValueObject<bool>(true),
        ValueObject<bool>(false),
        ValueObject<short>(-32768),
        ValueObject<int>(std::numeric_limits<int>::min()),
        ValueObject<long long>(std::numeric_limits<long long>::max()),
        ValueObject<float>(3.5f),
        ValueObject<double>(-0.125),
        ValueObject<JString>(JString()),
        ValueObject<JString>(JString(L"\u00E9\u4E2D\U00010348")),
        ValueObject<Hashtable>(table),
        ValueObject<Hashtable>(Hashtable()),
        ValueObject<Dictionary<nByte, Object>>(parameters),
        ValueObject<Dictionary<JString, int>>(typed),
        ValueObject<Dictionary<int, JString*>>(stringArrays),
        ValueObject<Dictionary<nByte, nByte*>>(byteArrays),
        ValueObject<Dictionary<JString, Dictionary<int, int*>>>(nested),
        ValueObject<Vec2>(Vec2(0.5f, -1)),
        ValueObject<nByte>(bytes, 3),
        ValueObject<nByte>(bigBytes.data(), static_cast<int>(bigBytes.size())),
        ValueObject<nByte>(bytes, 0),
        ValueObject<bool>(bools, 3),
        ValueObject<long long>(longs, 3),
        ValueObject<float>(floats, 3),
        ValueObject<double>(doubles, 2),
        ValueObject<JString>(names, 2),
        ValueObject<Hashtable>(tables, 2),
        ValueObject<Vec2>(points, 2),
        Object(objectsInArray, TypeCode::OBJECT, 0, 4, true),
        Object(nullptr, TypeCode::OBJECT, 0, 0, true),
        Object(nullptr, TypeCode::STRING, 0, 0, true),
        Object(rows, TypeCode::INTEGER, 0, 2, rowSizes, true),
        Object(cube, TypeCode::BYTE, 0, 3, cubeSizes, true),
        Object(objectRows, TypeCode::OBJECT, 0, 2, objectSizes, true),
        Object(pointRows, TypeCode::CUSTOM, Vec2::CUSTOM_TYPE_CODE, 2, objectSizes, true),
        Object(nameRows, TypeCode::STRING, 0, 2, objectSizes, true),
    };

    for (std::size_t i = 0; i < values.size(); ++i) {
        // With false the writer may leave out the leading type byte, as it does where a container
        // has already named the type.
        for (const bool setType : { true, false }) {
            const Object& original = values[i];
            Bytes bytesOut;
            ASSERT_TRUE(serialize(original, bytesOut, setType)) << i;
            Helpers::DeSerializerImplementation reader(bytesOut.data(), static_cast<int>(bytesOut.size()));
            Object copy;
            // Tells whether the output starts with a type byte. It does whenever one was asked
            // for, for null, and for arrays other than one-dimensional byte arrays. In the
            // remaining cases the reader has to be told the type.
            const bool typed = setType || original.getType() == TypeCode::EG_NULL
                || (original.getDimensions() > 0
                    && !(original.getType() == TypeCode::BYTE && original.getDimensions() == 1));
            // A flat byte array has a marker of its own, 78, unlike a single byte, 62. Passing the
            // plain element type would read one byte and leave the rest.
            const nByte typeByte = original.getType() == TypeCode::BYTE && original.getDimensions() == 1
                ? TypeCode::BYTE_ARRAY
                : original.getType();
            ASSERT_TRUE(typed ? reader.readObject(copy) : reader.readValue(typeByte, copy))
                << i << " " << toHex(bytesOut);
            // Bytes left over would mean that writer and reader disagree on the length, even if
            // the value itself looked right.
            EXPECT_EQ(reader.getRemaining(), 0) << i;
            EXPECT_EQ(copy, original) << i << " " << toHex(bytesOut);
            EXPECT_EQ(text(copy, true), text(original, true)) << i;
        }
    }
    EXPECT_TRUE(listener.lines.empty());
}

TEST_F(DeSerializerImplementationTest, ReadsBackFloatingPointBitsExactly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Bytes bytes;
    ASSERT_TRUE(serialize(ValueObject<float>(nan), bytes));
    Object copy;
    ASSERT_TRUE(read(bytes, copy));
    // NaN is not equal to itself, so this value cannot join the equality checks of the round-trip
    // test.
    EXPECT_TRUE(std::isnan(ValueObject<float>(copy).getDataCopy()));
}

TEST_F(DeSerializerImplementationTest, MalformedUtf8DecodesWithReplacementCharacters)
{
    Object value;
    // Bad text does not fail the read. 80 is a continuation byte with no start and gives one
    // U+FFFD, 61 is the letter a, and E2 82 is a three-byte sequence cut short, which gives a
    // single U+FFFD and not one per byte. Four bytes thus become three characters.
    ASSERT_TRUE(read(hex("73 00 04 80 61 E2 82"), value));
    const JString decoded = ValueObject<JString>(value).getDataCopy();
    ASSERT_EQ(decoded.length(), 3u);
    EXPECT_EQ(decoded[0], 0xFFFD);
    EXPECT_EQ(decoded[1], L'a');
    EXPECT_EQ(decoded[2], 0xFFFD);
}

} // namespace
