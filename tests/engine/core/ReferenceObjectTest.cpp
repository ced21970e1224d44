/*
 * Checks weak references that become null when their target dies. Each target heads a doubly
 * linked list that runs through the records themselves, and a record joins it when set and leaves
 * it when reset, retargeted or destroyed. The target's destructor clears the records still linked,
 * so either side may die first.
 */
#include "engine/core/ReferenceObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ReferenceObject, ClearsEveryRecordWhenDestroyedAfterTheMiddleOneWasReset)
{
    auto target = std::make_unique<ReferenceObject>();
    WeakReference first(target.get());
    WeakReference middle(target.get());
    WeakReference last(target.get());
    // New records go to the front, so the list runs last, middle, first. Unlinking the middle must
    // join its neighbours, or the destructor's walk would miss first.
    middle.reset();
    EXPECT_EQ(target->countWeakReferences(), 2);
    EXPECT_TRUE(middle.isNull());
    target.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(first.next, nullptr);
    EXPECT_EQ(last.previous, nullptr);
}

// The locals are destroyed in reverse order, so both records unlink themselves while the target is
// still alive.
TEST(ReferenceObject, LinksNewRecordsAtTheFront)
{
    ReferenceObject target;
    WeakReference older(&target);
    WeakReference newer(&target);
    EXPECT_EQ(target.weakReferences, &newer);
    EXPECT_EQ(newer.next, &older);
    EXPECT_EQ(older.previous, &newer);
    EXPECT_EQ(newer.previous, nullptr);
}

TEST(ReferenceObject, RecordMovedToAnotherTargetSurvivesTheFirstTargetsDeath)
{
    auto a = std::make_unique<ReferenceObject>();
    ReferenceObject b;
    WeakReference record(a.get());
    // Setting a new target must first leave a's list, or a's death would clear a record that now
    // points to b.
    record.set(&b);
    EXPECT_EQ(a->countWeakReferences(), 0);
    a.reset();
    EXPECT_EQ(record.get(), &b);
}

TEST(ReferenceObject, DestroyingATargetWithoutRecordsLeavesTheHeadNull)
{
    auto target = std::make_unique<ReferenceObject>();
    EXPECT_EQ(target->weakReferences, nullptr);
    target.reset();
}

TEST(ReferenceObject, ResettingTheOnlyRecordLeavesTheHeadNull)
{
    ReferenceObject target;
    WeakReference record(&target);
    record.reset();
    EXPECT_EQ(target.weakReferences, nullptr);
    record.reset(); // an empty record stays unchanged
    EXPECT_TRUE(record.isNull());
}

TEST(ReferenceObject, HolderDestroyedAfterItsTargetDoesNotTouchTheDeadTarget)
{
    auto holder = std::make_unique<WeakReference>();
    {
        ReferenceObject target;
        // The target dies at the end of this block and clears the holder, which then has no list
        // left to unlink from.
        holder->set(&target);
    }
    EXPECT_TRUE(holder->isNull());
    holder.reset(); // under ASan a touch of the dead target would be reported
}

TEST(ReferenceObject, RemovingTheHeadPromotesTheNextRecord)
{
    ReferenceObject target;
    WeakReference older(&target);
    WeakReference newer(&target);
    // The head has no previous record to patch, so the target's own pointer must move on to older.
    newer.reset();
    EXPECT_EQ(target.weakReferences, &older);
    EXPECT_EQ(older.previous, nullptr);
}

// A copy can't share the original's links: it becomes a record of its own in the same list.
// Resetting the original therefore leaves the copy set, and the assignment brings the count back
// to 2.
TEST(WeakReference, CopyIsLinkedAndClearedSeparately)
{
    auto target = std::make_unique<ReferenceObject>();
    WeakReference original(target.get());
    WeakReference copy(original);
    EXPECT_EQ(target->countWeakReferences(), 2);
    original.reset();
    EXPECT_EQ(copy.get(), target.get());
    WeakReference assigned;
    assigned = copy;
    EXPECT_EQ(target->countWeakReferences(), 2);
    target.reset();
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(assigned.isNull());
}

TEST(WeakReference, SetToNullUnlinks)
{
    ReferenceObject target;
    WeakReference record(&target);
    record.set(nullptr);
    EXPECT_EQ(target.countWeakReferences(), 0);
}

TEST(WeakPointer, ReadsNullOnceTheTargetDied)
{
    // The target type derives from ReferenceObject, whose destructor is what clears the pointer.
    struct Thing : ReferenceObject {
        int value = 7;
    };
    auto thing = std::make_unique<Thing>();
    WeakPointer<Thing> pointer(thing.get());
    EXPECT_EQ(pointer->value, 7);
    thing.reset();
    EXPECT_EQ(pointer.get(), nullptr);
    EXPECT_FALSE(pointer);
}

} // namespace
