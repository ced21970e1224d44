/*
 * Tests how an object's bound properties, lists and children are saved and restored. The text form
 * is a packed map from names to value texts, while the binary form is Base64 over fields in a
 * fixed order without names. A test typically binds members of Saved, serializes, then changes the
 * values or binds a second object the same way and restores. The bindings must exist before
 * restoring, because they decide which fields are read and how.
 */
#include "engine/core/ObjectPersistence.h"

#include "ObjectTestSupport.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Offers one member of each bindable type; a test binds just those it needs, and unbound members
// take no part in saving. The object owns whatever is in parts.
class Saved : public Object {
public:
    int32_t level = 0;
    int64_t big = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string tag;
    int32_t locked = 0;
    std::vector<int32_t> cells;
    std::vector<float> weights;
    std::vector<Object*> parts;
    // Counts the callbacks, which come once for each deserialize call, whether or not a value
    // changed.
    int deserialized = 0;

    ~Saved() override
    {
        // Items that a restore removed from the list are no longer in parts, so they are not
        // deleted a second time here.
        for (Object* part : parts) {
            delete part;
        }
    }

    // Restoring an object list calls this when the saved list is longer than the present one. The
    // item must come back with its properties already bound, or its saved text would find nothing
    // to fill.
    Object* createListItem(const std::string& listName) override
    {
        ++created;
        auto* item = new Saved();
        item->bindIntProperty("n", &item->level, 0, true);
        (void)listName;
        return item;
    }
    void onDeserialized() override { ++deserialized; }

    int created = 0;
};

class ObjectPersistenceTest : public ObjectKernelTest {
protected:
    void TearDown() override
    {
        // The installed access functions are global and would otherwise stay in force for the next
        // test.
        setObjectStoreAccess({});
        ObjectKernelTest::TearDown();
    }
};

} // namespace

TEST_F(ObjectPersistenceTest, ObjectWithoutPersistentStateSerializesToEmptyText)
{
    Object plain;
    EXPECT_EQ(plain.serialize(), "");
    // Bound without the persistent flag, so it is left out of the text, and restoring from empty
    // text does not reset it either.
    plain.addIntProperty("transient", 3);
    EXPECT_EQ(plain.serialize(), "");
    plain.deserialize("");
    EXPECT_EQ(plain.getIntProperty("transient"), 3);
}

TEST_F(ObjectPersistenceTest, TextFormMapsNamesToValueTexts)
{
    Saved object;
    // Binding also stores the given start value in the member: level is 0 before this line and is
    // saved as 7.
    object.bindIntProperty("level", &object.level, 7, true);
    object.bindStringProperty("tag", &object.tag, "ab", true);
    object.bindFloatProperty("ratio", &object.ratio, 0.1f, true);
    object.bindInt64Property("big", &object.big, -5000000000LL, true);
    const StringMap map = unpackStringMap(object.serialize());
    const StringMap expected = { { "big", "-5000000000" }, { "level", "7" }, { "ratio", "0.100000" }, { "tag", "ab" } };
    EXPECT_EQ(map, expected);
}

TEST_F(ObjectPersistenceTest, RestoringNotifiesOnlyRealChanges)
{
    Saved source;
    source.bindIntProperty("level", &source.level, 7, true);
    source.bindStringProperty("tag", &source.tag, "ab", true);
    const std::string text = source.serialize();

    Saved target;
    target.bindIntProperty("level", &target.level, 1, true);
    target.bindStringProperty("tag", &target.tag, "zz", true);
    Recorder recorder;
    target.addPropertyListener("level", Functor(&recorder, &Recorder::onInt));
    target.addPropertyListener("tag", Functor(&recorder, &Recorder::onString));
    target.deserialize(text);
    EXPECT_EQ(target.level, 7);
    EXPECT_EQ(target.tag, "ab");
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The values already match, so no listener runs, yet onDeserialized is still called and brings
    // its count to 2.
    target.deserialize(text);
    EXPECT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(target.deserialized, 2);
}

TEST_F(ObjectPersistenceTest, ReadOnlyPersistentPropertyIsSavedButNotRestored)
{
    Saved object;
    // The last argument makes the property read-only, which blocks restoring but not saving.
    object.bindIntProperty("locked", &object.locked, 5, true, true);
    EXPECT_EQ(unpackStringMap(object.serialize()).at("locked"), "5");
    object.deserialize(packStringMap({ { "locked", "9" } }));
    EXPECT_EQ(object.locked, 5);
}

TEST_F(ObjectPersistenceTest, DoubleKeepsTwentySignificantDigitsAndReadsBackExactly)
{
    Saved object;
    object.bindDoubleProperty("precise", &object.precise, 0.1, true);
    const std::string text = unpackStringMap(object.serialize()).at("precise");
    // The nearest double to 0.1 lies slightly above it, which shows in the last digits. Seventeen
    // significant digits are enough to read a double back exactly, so twenty lose nothing.
    EXPECT_EQ(text, "0.10000000000000000555");
    Saved restored;
    restored.bindDoubleProperty("precise", &restored.precise, 0.0, true);
    restored.deserialize(object.serialize());
    EXPECT_EQ(restored.precise, 0.1);
}

TEST_F(ObjectPersistenceTest, IntListsAreCountedAndIndexed)
{
    Saved object;
    object.cells = { 4, 5 };
    object.bindIntList("cells", &object.cells);
    const StringMap map = unpackStringMap(object.serialize());
    // The bare name holds the count and each item is stored under the name followed by its index.
    EXPECT_EQ(map, (StringMap { { "cells", "2" }, { "cells0", "4" }, { "cells1", "5" } }));
    Saved restored;
    // The restored list must replace this value, not be appended to it.
    restored.cells = { 9 };
    restored.bindIntList("cells", &restored.cells);
    restored.deserialize(object.serialize());
    EXPECT_EQ(restored.cells, (std::vector<int32_t> { 4, 5 }));
}

TEST_F(ObjectPersistenceTest, FloatListsSkipAbsentIndexes)
{
    Saved object;
    object.bindFloatList("weights", &object.weights);
    // The count says 3 but index 1 is missing. No gap or zero is put in its place, so weights2
    // moves up to position 1.
    object.deserialize(packStringMap({ { "weights", "3" }, { "weights0", "1.5" }, { "weights2", "2.5" } }));
    EXPECT_EQ(object.weights, (std::vector<float> { 1.5f, 2.5f }));
}

TEST_F(ObjectPersistenceTest, ObjectListsShrinkFromTheFrontAndGrowWithNewItems)
{
    Saved object;
    for (int i = 0; i < 3; ++i) {
        auto* part = new Saved();
        part->bindIntProperty("n", &part->level, i, true);
        object.parts.push_back(part);
    }
    object.bindObjectList("list", &object.parts);
    // Remembers the items by address, to tell later which one was removed and which was reused.
    Object* first = object.parts[0];
    Object* second = object.parts[1];

    Saved two;
    std::vector<Object*> twoParts;
    two.bindObjectList("list", &twoParts);
    two.deserialize(packStringMap({ { "list", "2" }, { "list0", packStringMap({ { "n", "10" } }) },
        { "list1", packStringMap({ { "n", "11" } }) } }));
    ASSERT_EQ(twoParts.size(), 2u);
    EXPECT_EQ(twoParts[0]->getIntProperty("n"), 10);
    // This list is a local vector and not the object's own parts, so the destructor of two does
    // not free the items.
    for (Object* part : twoParts) {
        delete part;
    }

    // Going from three items to two drops the front one. The former second item moves to index 0
    // and takes the values of list0.
    object.deserialize(packStringMap({ { "list", "2" }, { "list0", packStringMap({ { "n", "20" } }) },
        { "list1", packStringMap({ { "n", "21" } }) } }));
    ASSERT_EQ(object.parts.size(), 2u);
    EXPECT_EQ(object.parts[0], second);
    // The dropped item is only marked as destroyed at this point. Its memory stays valid until the
    // pending deletions run, which is why it can still be asked.
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(object.parts[0]->getIntProperty("n"), 20);
    EXPECT_EQ(object.parts[1]->getIntProperty("n"), 21);

    // Growing from two items to four keeps the existing ones and creates two. The empty texts
    // restore nothing into the first two.
    object.deserialize(packStringMap({ { "list", "4" }, { "list0", "" }, { "list1", "" },
        { "list2", packStringMap({ { "n", "32" } }) }, { "list3", packStringMap({ { "n", "33" } }) } }));
    EXPECT_EQ(object.parts.size(), 4u);
    EXPECT_EQ(object.created, 2);
    EXPECT_EQ(object.parts[3]->getIntProperty("n"), 33);
    Object::runPendingDeletions();
}

TEST_F(ObjectPersistenceTest, HugeListCountsFromOutsideAreBoundedByThePresentEntries)
{
    Saved object;
    object.bindObjectList("list", &object.parts);
    object.bindIntList("cells", &object.cells);
    // The map has three entries, so a count of two billion may create at most three items.
    // Trusting the count would exhaust memory.
    object.deserialize(packStringMap({ { "list", "2000000000" }, { "cells", "2000000000" }, { "cells0", "1" } }));
    EXPECT_LE(object.parts.size(), 3u);
    EXPECT_EQ(object.cells, (std::vector<int32_t> { 1 }));
}

TEST_F(ObjectPersistenceTest, BoundChildrenNestTheirOwnText)
{
    Saved parent;
    Saved child;
    child.bindIntProperty("level", &child.level, 4, true);
    parent.bindObject("child", &child);
    const std::string text = parent.serialize();
    // Clears the value so that only the child's nested text can bring the 4 back.
    child.level = 0;
    parent.deserialize(text);
    EXPECT_EQ(child.level, 4);
}

TEST_F(ObjectPersistenceTest, BinaryFormGroupsFieldsByVersionThenName)
{
    Saved object;
    // The version applies to the properties bound after it: a and b belong to version 1, c to
    // version 2.
    object.setPropertyVersion(1);
    object.bindIntProperty("a", &object.level, 1, true);
    object.bindStringProperty("b", &object.tag, "x", true);
    object.setPropertyVersion(2);
    object.bindFloatProperty("c", &object.ratio, 2.0f, true);
    const std::string text = object.serializeBinary();
    // The integer 1 takes four bytes with the lowest first, the string x ends with a NUL, and the
    // float 2.0 is 0x40000000, again lowest byte first.
    const std::vector<std::uint8_t> expected = { 0x01, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0x00, 0x40 };
    EXPECT_EQ(base64Decode(text), expected);

    Saved restored;
    restored.setPropertyVersion(1);
    restored.bindIntProperty("a", &restored.level, 0, true);
    restored.bindStringProperty("b", &restored.tag, "", true);
    restored.setPropertyVersion(2);
    restored.bindFloatProperty("c", &restored.ratio, 0.0f, true);
    // The limit of 1 stops before version 2, so ratio keeps its 0. Passing -1 below reads every
    // version.
    restored.deserializeBinary(text, 1);
    EXPECT_EQ(restored.level, 1);
    EXPECT_EQ(restored.tag, "x");
    EXPECT_EQ(restored.ratio, 0.0f);
    restored.deserializeBinary(text, -1);
    EXPECT_EQ(restored.ratio, 2.0f);
}

TEST_F(ObjectPersistenceTest, BinaryFormGivesAPropertyAndAChildOfOneNameAFieldEach)
{
    Saved child;
    child.bindIntProperty("n", &child.level, 3, true);
    Saved parent;
    parent.setPropertyVersion(1);
    parent.bindIntProperty("item", &parent.level, 2, true);
    // Property and child share the name item. Fields in the binary form carry no names, so both
    // must be written, and read back, in the same order: the property first.
    parent.bindObject("item", &child);
    const std::string text = parent.serializeBinary();
    // The property's four bytes, then the child's own Base64 text ("AwAAAA==") and its NUL.
    std::vector<std::uint8_t> expected = { 0x02, 0x00, 0x00, 0x00 };
    for (char c : std::string("AwAAAA==")) {
        expected.push_back(static_cast<std::uint8_t>(c));
    }
    expected.push_back(0x00);
    EXPECT_EQ(base64Decode(text), expected);

    parent.level = 0;
    child.level = 0;
    parent.deserializeBinary(text, -1);
    EXPECT_EQ(parent.level, 2);
    EXPECT_EQ(child.level, 3);
}

TEST_F(ObjectPersistenceTest, TruncatedBinaryDataStopsAtTheFirstIncompleteField)
{
    Saved object;
    object.bindIntProperty("a", &object.level, 5, true);
    object.bindInt64Property("b", &object.big, 6, true);
    object.bindStringProperty("c", &object.tag, "keep", true);
    // The first four bytes make 9 for a. Two are left where b needs eight, so b keeps its 6, and
    // reading ends there instead of trying c.
    const std::vector<std::uint8_t> bytes = { 0x09, 0x00, 0x00, 0x00, 0x01, 0x02 };
    object.deserializeBinary(base64Encode(bytes), -1);
    EXPECT_EQ(object.level, 9);
    EXPECT_EQ(object.big, 6);
    EXPECT_EQ(object.tag, "keep");
}

TEST_F(ObjectPersistenceTest, SaveToStoreAndLoadFromStoreGoThroughTheInstalledAccess)
{
    // Being static, the map can be used by the lambdas without a capture. It outlives the test, so
    // it is cleared first in case the test is repeated.
    static StringMap stored;
    stored.clear();
    setObjectStoreAccess({ .getString = [](const std::string& key) { return stored[key]; },
        .setString = [](const std::string& key, const std::string& value) { stored[key] = value; } });
    Saved object;
    object.bindIntProperty("level", &object.level, 3, true);
    object.saveToStore("profile");
    object.level = 0;
    object.loadFromStore("profile");
    EXPECT_EQ(object.level, 3);
    // The lookup yields an empty string for an unknown key, and restoring from empty text leaves
    // the object as it was.
    object.loadFromStore("absent");
    EXPECT_EQ(object.level, 3);
}
