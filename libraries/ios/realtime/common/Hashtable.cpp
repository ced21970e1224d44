#include "libraries/ios/realtime/common/Hashtable.h"

#include <algorithm>
#include <utility>

namespace Nexus::Common {

namespace {
// How many entries ahead of the one being released the destructor fetches payloads.
constexpr unsigned int RELEASE_PREFETCH_DISTANCE = 6;
// How many entries ahead of the one being added putEntry fetches the columns' slots.
constexpr unsigned int COLUMN_PREFETCH_DISTANCE = 4;

std::size_t entryHash(std::size_t keyHash, std::size_t valueHash)
{
    return keyHash * 0x9E3779B97F4A7C15ull ^ (valueHash + 0x632BE59BD9B4E019ull);
}
} // namespace

Hashtable::Hashtable()
    : mKeys(0, 1)
    , mValues(0, 1)
{
}

Hashtable::Hashtable(const Hashtable& other) = default;

Hashtable::Hashtable(Hashtable&& other) noexcept
    : Base(other)
    , mKeys(std::move(other.mKeys))
    , mValues(std::move(other.mValues))
    , mSlots(std::move(other.mSlots))
    , mHashes(std::move(other.mHashes))
{
    other.mSlots.clear();
    other.mHashes.clear();
}

Hashtable::~Hashtable()
{
    // Releases the entries under one batch of pool operations, from the last to the first, each
    // entry's value before its key: a table read from the wire was built in entry order, key then
    // value, so this walks its memory in one descending run. The payloads of the entries a few
    // places ahead are fetched early, so that their cache misses overlap the release of the
    // entries before them. The columns and the index follow with the members.
    MemoryManagement::BatchScope batch;
    Object* keys = mKeys.begin();
    Object* values = mValues.begin();
    for (unsigned int i = mKeys.getSize(); i-- > 0;) {
        if (i >= RELEASE_PREFETCH_DISTANCE) {
            values[i - RELEASE_PREFETCH_DISTANCE].prefetchPayload();
            keys[i - RELEASE_PREFETCH_DISTANCE].prefetchPayload();
        }
        // Every element was constructed as an Object: the qualified call skips the virtual dispatch.
        values[i].Object::~Object();
        keys[i].Object::~Object();
    }
    mValues.forgetElements();
    mKeys.forgetElements();
}

Hashtable& Hashtable::operator=(const Hashtable& other)
{
    if (this != &other) {
        mKeys = other.mKeys;
        mValues = other.mValues;
        mSlots = other.mSlots;
        mHashes = other.mHashes;
    }
    return *this;
}

Hashtable& Hashtable::operator=(Hashtable&& other) noexcept
{
    if (this != &other) {
        mKeys = std::move(other.mKeys);
        mValues = std::move(other.mValues);
        mSlots = std::move(other.mSlots);
        mHashes = std::move(other.mHashes);
        other.mSlots.clear();
        other.mHashes.clear();
    }
    return *this;
}

int Hashtable::findIndex(const Object& key) const
{
    if (mSlots.empty()) {
        for (unsigned int i = 0; i < mKeys.getSize(); ++i)
            if (mKeys.getElementAt(i) == key)
                return static_cast<int>(i);
        return -1;
    }
    return findIndexed(key, key.hash());
}

int Hashtable::findIndexed(const Object& key, std::size_t keyHash) const
{
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t slot = keyHash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = mSlots[slot];
        if (entry == 0)
            return -1;
        if (mHashes[entry - 1] == keyHash && mKeys.getElementAt(entry - 1) == key)
            return static_cast<int>(entry - 1);
    }
}

void Hashtable::insertIntoIndex(std::uint32_t entry, std::size_t keyHash)
{
    const std::size_t mask = mSlots.size() - 1;
    std::size_t slot = keyHash & mask;
    while (mSlots[slot] != 0)
        slot = (slot + 1) & mask;
    mSlots[slot] = entry + 1;
}

void Hashtable::buildIndex(std::size_t slotCount)
{
    if (mHashes.size() != mKeys.getSize()) {
        mHashes.clear();
        mHashes.reserve(mKeys.getCapacity());
        for (unsigned int i = 0; i < mKeys.getSize(); ++i)
            mHashes.push_back(mKeys.getElementAt(i).hash());
    }
    mSlots.assign(slotCount, 0);
    for (std::uint32_t i = 0; i < mHashes.size(); ++i)
        insertIntoIndex(i, mHashes[i]);
}

void Hashtable::reserve(unsigned int count)
{
    mKeys.ensureCapacity(count);
    mValues.ensureCapacity(count);
}

void Hashtable::makeRoomForEntry()
{
    // Geometric growth: the columns' own increment of 1 would copy the table on every put.
    if (mKeys.getSize() == mKeys.getCapacity()) {
        const unsigned int capacity = std::max(4u, mKeys.getCapacity() * 2);
        mKeys.ensureCapacity(capacity);
        mValues.ensureCapacity(capacity);
    }
}

std::size_t Hashtable::slotsToRebuild(std::size_t entries) const
{
    if (entries <= INDEX_THRESHOLD || (!mSlots.empty() && entries * 2 <= mSlots.size()))
        return 0;
    std::size_t slots = mSlots.empty() ? 16 : mSlots.size() * 2;
    while (slots < std::max<std::size_t>(entries, mKeys.getCapacity()) * 2)
        slots *= 2;
    return slots;
}

void Hashtable::growColumns()
{
    makeRoomForEntry();
    if (const std::size_t slots = slotsToRebuild(mKeys.getSize() + 1); slots != 0)
        buildIndex(slots);
}

void Hashtable::putObject(Object key, Object value)
{
    putEntry(key, value);
}

void Hashtable::putEntry(Object& key, Object& value)
{
    if (key.getType() == TypeCode::EG_NULL)
        return;
    const bool wasIndexed = !mSlots.empty();
    const std::size_t keyHash = wasIndexed ? key.hash() : 0;
    const int found = wasIndexed ? findIndexed(key, keyHash) : findIndex(key);
    if (found >= 0) {
        mKeys.getElementAt(static_cast<unsigned int>(found)) = std::move(key);
        mValues.getElementAt(static_cast<unsigned int>(found)) = std::move(value);
        return;
    }
    growColumns();
    const auto entry = static_cast<std::uint32_t>(mKeys.getSize());
    const bool indexed = !mSlots.empty();
    // The index (also when growColumns just built it) covers the entries so far; add this one.
    const std::size_t hash = wasIndexed ? keyHash : (indexed ? key.hash() : 0);
    if (entry + COLUMN_PREFETCH_DISTANCE < mKeys.getCapacity()) {
        // A table filled entry by entry (as a read fills its reserved columns) writes each
        // column slot for the first time: have the slots a few entries ahead fetched meanwhile.
        __builtin_prefetch(mKeys.begin() + entry + COLUMN_PREFETCH_DISTANCE, 1);
        __builtin_prefetch(mValues.begin() + entry + COLUMN_PREFETCH_DISTANCE, 1);
    }
    mKeys.addElement(std::move(key));
    mValues.addElement(std::move(value));
    if (indexed) {
        mHashes.push_back(hash);
        insertIntoIndex(entry, hash);
    }
}

Object& Hashtable::addBlankEntry()
{
    makeRoomForEntry();
    const unsigned int entry = mKeys.getSize();
    if (entry + COLUMN_PREFETCH_DISTANCE < mKeys.getCapacity()) {
        __builtin_prefetch(mKeys.begin() + entry + COLUMN_PREFETCH_DISTANCE, 1);
        __builtin_prefetch(mValues.begin() + entry + COLUMN_PREFETCH_DISTANCE, 1);
    }
    mValues.addDefaultElement();
    return mKeys.addDefaultElement();
}

void Hashtable::removeLastEntry()
{
    mValues.removeLastElement();
    mKeys.removeLastElement();
}

void Hashtable::commitLastEntry()
{
    const unsigned int last = mKeys.getSize() - 1;
    Object& key = mKeys.getElementAt(last);
    if (key.getType() == TypeCode::EG_NULL) {
        removeLastEntry();
        return;
    }
    // The index, when there is one, covers the entries before this one.
    const bool wasIndexed = !mSlots.empty();
    const std::size_t keyHash = wasIndexed ? key.hash() : 0;
    int found = -1;
    if (wasIndexed)
        found = findIndexed(key, keyHash);
    else
        for (unsigned int i = 0; i < last && found < 0; ++i)
            if (mKeys.getElementAt(i) == key)
                found = static_cast<int>(i);
    if (found >= 0) {
        mKeys.getElementAt(static_cast<unsigned int>(found)) = std::move(key);
        mValues.getElementAt(static_cast<unsigned int>(found)) = std::move(mValues.getElementAt(last));
        removeLastEntry();
        return;
    }
    // The same index as putEntry builds for the same entries.
    const std::size_t entries = last + 1;
    if (entries <= INDEX_THRESHOLD)
        return;
    if (const std::size_t slots = slotsToRebuild(entries); slots != 0) {
        if (wasIndexed)
            mHashes.push_back(keyHash);
        // Covers every entry, this one included (hashing them all when there was no index).
        buildIndex(slots);
        return;
    }
    mHashes.push_back(keyHash);
    insertIntoIndex(last, keyHash);
}

void Hashtable::putAll(const Hashtable& other)
{
    if (&other == this)
        return;
    for (unsigned int i = 0; i < other.getSize(); ++i)
        putObject(other.mKeys.getElementAt(i), other.mValues.getElementAt(i));
}

const Object* Hashtable::getValueObject(const Object& key) const
{
    const int found = findIndex(key);
    return found >= 0 ? &mValues.getElementAt(static_cast<unsigned int>(found)) : nullptr;
}

bool Hashtable::operator==(const Hashtable& other) const
{
    if (getSize() != other.getSize())
        return false;
    for (unsigned int i = 0; i < getSize(); ++i) {
        const Object* theirs = other.getValueObject(mKeys.getElementAt(i));
        if (!theirs || !(mValues.getElementAt(i) == *theirs))
            return false;
    }
    return true;
}

std::size_t Hashtable::hash() const
{
    std::size_t sum = getSize();
    for (unsigned int i = 0; i < getSize(); ++i) {
        const std::size_t keyHash = mSlots.empty() ? mKeys.getElementAt(i).hash() : mHashes[i];
        sum += entryHash(keyHash, mValues.getElementAt(i).hash());
    }
    return sum;
}

JString& Hashtable::toString(JString& retStr, bool withTypes) const
{
    return appendEntries(retStr, withTypes, withTypes);
}

JString& Hashtable::appendEntries(JString& retStr, bool keyTypes, bool valueTypes) const
{
    retStr += L"{";
    for (unsigned int i = 0; i < getSize(); ++i) {
        if (i)
            retStr += L", ";
        mKeys.getElementAt(i).toString(retStr, keyTypes);
        retStr += L"=";
        mValues.getElementAt(i).toString(retStr, valueTypes);
    }
    retStr += L"}";
    return retStr;
}

} // namespace Nexus::Common
