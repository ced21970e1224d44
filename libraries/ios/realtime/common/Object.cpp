/*
 * Stores a dynamically typed value and keeps its payload consistent with its type code, dimensions
 * and counts. The constructors all funnel into set(), which validates first and changes fields
 * only once the input is accepted, so rejected input leaves the null value a new Object starts
 * with. Copying, releasing, comparing, hashing and printing share one pattern: a recursive walk
 * descends the pointer arrays by depth, and withElementType turns the run-time type code into a
 * C++ type for the element arrays at the bottom. Custom elements bypass that dispatch and go
 * through CustomTypeBase, with a byte stride. The walks read mType, mDimensions and the counts
 * from the Object itself, so those fields must be set before a walk starts and stay unchanged
 * until it ends.
 */
#include "libraries/ios/realtime/common/Object.h"

#include "libraries/ios/realtime/common/CustomTypeBase.h"
#include "libraries/ios/realtime/common/DictionaryBase.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <cstring>
#include <functional>
#include <utility>

namespace Nexus::Common {

namespace {
// Carries a type as an empty value, so a generic lambda can recover it with decltype(tag)::type
// without constructing a JString, Hashtable or other element.
template <class T> struct Tag {
    using type = T;
};

// Calls f(Tag<T>) with the element type of `type`; false for 'c' and codes without elements.
template <class F> bool withElementType(nByte type, F&& f)
{
    switch (type) {
    case TypeCode::BYTE:
        f(Tag<nByte> {});
        return true;
    case TypeCode::BOOLEAN:
        f(Tag<bool> {});
        return true;
    case TypeCode::SHORT:
        f(Tag<short> {});
        return true;
    case TypeCode::INTEGER:
        f(Tag<int> {});
        return true;
    case TypeCode::LONG:
        f(Tag<long long> {});
        return true;
    case TypeCode::FLOAT:
        f(Tag<float> {});
        return true;
    case TypeCode::DOUBLE:
        f(Tag<double> {});
        return true;
    case TypeCode::STRING:
        f(Tag<JString> {});
        return true;
    case TypeCode::HASHTABLE:
        f(Tag<Hashtable> {});
        return true;
    case TypeCode::DICTIONARY:
        f(Tag<DictionaryBase> {});
        return true;
    case TypeCode::OBJECT:
        f(Tag<Object> {});
        return true;
    default:
        return false;
    }
}

// The result depends on the order of calls as well as on the values, so arrays with the same
// elements in a different order normally get different hashes.
std::size_t mixHash(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// Must agree with equalElement: elements that compare equal have to hash alike. That is why
// floating-point zero is special: -0.0 == 0.0 although their bits differ, so both return 0.
template <class T> std::size_t hashElement(const T& element)
{
    // A bool is read through its byte because loading a bool whose byte is neither 0 nor 1 is
    // undefined. Only the lowest bit counts: a byte of 3 is true, a byte of 2 is false.
    // equalElement, appendElement and copyElements apply the same rule.
    if constexpr (std::is_same_v<T, bool>)
        return static_cast<std::size_t>(reinterpret_cast<const unsigned char&>(element) & 1u);
    else if constexpr (std::is_floating_point_v<T>)
        return element == T(0) ? 0 : std::hash<T> {}(element);
    else if constexpr (std::is_integral_v<T>)
        return std::hash<long long> {}(static_cast<long long>(element));
    else if constexpr (std::is_same_v<T, JString>) {
        // Seeding with the length makes the hash cover the length as well as the characters; an
        // empty string hashes to 0.
        std::size_t h = element.length();
        for (unsigned int i = 0; i < element.length(); ++i)
            h = mixHash(h, static_cast<std::size_t>(element[i]));
        return h;
    } else if constexpr (std::is_same_v<T, Hashtable>)
        return element.hash();
    else if constexpr (std::is_same_v<T, DictionaryBase>)
        return element.getHashtable().hash();
    else
        return element.hash();
}

template <class T> bool equalElement(const T& left, const T& right)
{
    if constexpr (std::is_same_v<T, bool>)
        return (reinterpret_cast<const unsigned char&>(left) & 1u)
            == (reinterpret_cast<const unsigned char&>(right) & 1u);
    else if constexpr (std::is_same_v<T, DictionaryBase>)
        return left.equals(right);
    else
        return left == right;
}

template <class T> void appendElement(JString& retStr, const T& element, bool withTypes)
{
    if constexpr (std::is_same_v<T, bool>)
        retStr += (reinterpret_cast<const unsigned char&>(element) & 1u) ? L"true" : L"false";
    else if constexpr (std::is_arithmetic_v<T>)
        retStr += element;
    else
        element.toString(retStr, withTypes);
}

// Returns a newly allocated array that the caller owns, or null for a null source, a count of zero
// or less, a failed allocation or a type code without elements. Callers therefore have to tell an
// empty array from a failure before they call.
void* copyElements(nByte type, nByte customType, const void* source, int count)
{
    if (!source || count <= 0)
        return nullptr;
    if (type == TypeCode::CUSTOM) {
        void* target = CustomTypeBase::create(static_cast<std::size_t>(count), customType);
        if (!target)
            return nullptr;
        // The size of a custom element is known only at run time, so elements are addressed as raw
        // bytes: with a stride of 12, element 2 starts at byte 24.
        const std::size_t stride = CustomTypeBase::sizeOf(customType);
        for (int i = 0; i < count; ++i)
            CustomTypeBase::duplicate(static_cast<const unsigned char*>(source) + i * stride,
                static_cast<unsigned char*>(target) + i * stride, customType);
        return target;
    }
    void* target = nullptr;
    withElementType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        T* elements = MemoryManagement::allocateArray<T>(static_cast<std::size_t>(count));
        const T* from = static_cast<const T*>(source);
        // Elements are assigned one at a time instead of being copied as a block, so a nested
        // Object goes through its own deep-copying operator=. The test of the pointer skips the
        // loop when the allocation failed.
        for (int i = 0; i < count && elements; ++i) {
            if constexpr (std::is_same_v<T, bool>)
                elements[i] = (reinterpret_cast<const unsigned char*>(from)[i] & 1u) != 0;
            else
                elements[i] = from[i];
        }
        target = elements;
    });
    return target;
}

// The type codes must be the ones the array was created with: they choose between the custom
// factory and the pools, and they restore the element type that deallocateArray is called with.
void releaseElements(nByte type, nByte customType, void* elements)
{
    if (!elements)
        return;
    if (type == TypeCode::CUSTOM) {
        CustomTypeBase::destroy(elements, customType);
        return;
    }
    withElementType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        MemoryManagement::deallocateArray(static_cast<T*>(elements));
    });
}

} // namespace

Object::Object(const void* data, nByte type, nByte customType, bool makeCopy)
{
    set(data, type, customType, 0, nullptr, 1, makeCopy);
}

Object::Object(const void* data, nByte type, nByte customType, int size, bool makeCopy)
{
    set(data, type, customType, 1, nullptr, size, makeCopy);
}

Object::Object(
    const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool makeCopy)
{
    if (dimensions >= 1 && !sizes)
        return; // no counts given: the null value
    // The three shapes reach set() differently: a single value counts as one element, one
    // dimension passes its count alone, and only two or more dimensions hand over the sizes array
    // that set() copies into mpSizes.
    if (dimensions == 0)
        set(data, type, customType, 0, nullptr, 1, makeCopy);
    else if (dimensions == 1)
        set(data, type, customType, 1, nullptr, sizes[0], makeCopy);
    else
        set(data, type, customType, dimensions, sizes, sizes[0], makeCopy);
}

Object::Object(const Object& other)
    : Base(other)
{
    Object::assign(other);
}

// Goes through the virtual assign(), so a derived class that overrides it also takes part in plain
// assignment.
Object& Object::operator=(const Object& other)
{
    return assign(other);
}

Object& Object::assign(const Object& other)
{
    if (this == &other)
        return *this;
    // The copy is built in a local Object first. If its payload cannot be copied, it becomes the
    // null value and that is what this Object takes over; whatever the local still owns is freed
    // by its destructor.
    Object copy;
    copy.mType = other.mType;
    copy.mCustomType = other.mCustomType;
    copy.mDimensions = other.mDimensions;
    copy.mSize = other.mSize;
    copy.mSize16 = other.mSize16;
    copy.mInline = other.mInline;
    if (other.mpSizes) {
        copy.mpSizes = MemoryManagement::allocateArray<short>(other.mDimensions);
        std::memcpy(copy.mpSizes, other.mpSizes, other.mDimensions * sizeof(short));
    }
    if (other.mpData) {
        // copyLevel runs on `other`, whose dimensions and counts describe the source. A single
        // value has no levels, so it is copied directly as an array of one element.
        copy.mpData = other.mDimensions ? other.copyLevel(other.mpData, 0)
                                        : copyElements(other.mType, other.mCustomType, other.mpData, 1);
        if (!copy.mpData)
            copy.release();
    }
    // Take over only after copying: `other` may live inside this value's payload.
    release();
    takeOver(copy);
    return *this;
}

// Expects an Object that holds no payload, since nothing is released here before the fields are
// overwritten. The early returns come before the first field is written, so refused input leaves
// the Object as it was, and an adopted payload then still belongs to the caller.
void Object::set(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes,
    int firstCount, bool makeCopy)
{
    if (type == TypeCode::EG_NULL || !TypeCode::isValueType(type))
        return;
    // Only a one-dimensional byte array may exceed 32767 elements. A count of 40000 is accepted
    // for bytes but refused for ints, and also refused as the first dimension of a two-dimensional
    // byte array.
    const bool byteArray = type == TypeCode::BYTE && dimensions == 1;
    if (firstCount < 0 || (!byteArray && firstCount > 32767))
        return;
    for (unsigned int level = 0; dimensions >= 2 && level < dimensions; ++level)
        if (sizes[level] < 0)
            return;
    // A single value arrives with a count of 1, so null data is refused for it too, and the scalar
    // copy below can rely on `data`. Only an empty array may come without data.
    if (!data && firstCount != 0)
        return;
    // A copy needs the custom type's own functions, so its code must be accepted first. An adopted
    // payload is not checked here.
    if (type == TypeCode::CUSTOM && makeCopy && !CustomTypeBase::checkType(customType))
        return;

    mType = type;
    mCustomType = type == TypeCode::CUSTOM ? customType : 0;
    mDimensions = dimensions;
    mSize = firstCount;
    // Keeps the low 16 bits for getSizes(). A byte array of 70000 elements stores 4464 here, while
    // mSize holds the full 70000.
    mSize16 = static_cast<short>(firstCount & 0xFFFF);
    if (dimensions >= 2) {
        mpSizes = MemoryManagement::allocateArray<short>(dimensions);
        std::memcpy(mpSizes, sizes, dimensions * sizeof(short));
    }

    if (dimensions == 0 && TypeCode::isInlineScalar(type)) {
        std::memcpy(mInline.raw, data, static_cast<std::size_t>(TypeCode::scalarSize(type)));
        // Rewrites the flag from its lowest bit, so that the stored bool holds a proper true or
        // false whatever byte came in.
        if (type == TypeCode::BOOLEAN)
            mInline.o = (mInline.raw[0] & 1u) != 0;
        return;
    }
    if (dimensions == 0) {
        // With makeCopy false the pointer itself is kept and ownership passes to this Object,
        // which is why the const is cast away: releasePayload() will free it later.
        mpData = makeCopy ? copyElements(type, mCustomType, data, 1) : const_cast<void*>(data);
        if (!mpData)
            release();
        return;
    }
    if (firstCount == 0) {
        // An empty array has no payload; an adopted empty array is released at once.
        if (!makeCopy && data)
            releaseLevel(const_cast<void*>(data), 0);
        return;
    }
    // copyLevel reads mDimensions, mSize and mpSizes, so this has to come after they are filled
    // in.
    mpData = makeCopy ? copyLevel(data, 0) : const_cast<void*>(data);
}

// The type, custom type and dimensions must still describe the payload here, because they steer
// how it is freed. release() resets them only after this call.
void Object::releasePayload()
{
    // Releasing a table or an array frees many small blocks: keep the pools' lock across them.
    MemoryManagement::BatchScope batch;
    if (mpData) {
        if (mDimensions)
            releaseLevel(mpData, 0);
        else
            releaseElements(mType, mCustomType, mpData);
    }
    MemoryManagement::deallocateArray(mpSizes);
    mpData = nullptr;
    mpSizes = nullptr;
}

// mpSizes exists only for two or more dimensions. Below that mSize is the answer, which also keeps
// the full count of a long byte array.
int Object::countAt(unsigned int level) const
{
    return mDimensions <= 1 ? mSize : mpSizes[level];
}

// Copies one level of the tree and calls itself for each child, with the element arrays copied by
// copyElements. For sizes {2, 3} depth 0 allocates two pointers, and depth 1 copies three elements
// for each of them.
void* Object::copyLevel(const void* level, unsigned int depth) const
{
    const int count = countAt(depth);
    if (!level || count <= 0)
        return nullptr;
    if (depth + 1 >= mDimensions)
        return copyElements(mType, mCustomType, level, count);
    void** target = MemoryManagement::allocateArray<void*>(static_cast<std::size_t>(count));
    const void* const* source = static_cast<const void* const*>(level);
    for (int i = 0; i < count && target; ++i)
        target[i] = copyLevel(source[i], depth + 1);
    return target;
}

// Frees children before the pointer array that holds their addresses. Null children are skipped,
// so a partly filled tree can be released too.
void Object::releaseLevel(void* level, unsigned int depth)
{
    if (!level)
        return;
    if (depth + 1 >= mDimensions) {
        releaseElements(mType, mCustomType, level);
        return;
    }
    void** pointers = static_cast<void**>(level);
    // The pointer array records its own count, which is what was allocated.
    const std::size_t count = MemoryManagement::getArrayCount(pointers);
    for (std::size_t i = 0; i < count; ++i)
        releaseLevel(pointers[i], depth + 1);
    MemoryManagement::deallocateArray(pointers);
}

// With fewer than two dimensions the result points at a member of this Object, so it is valid only
// while the Object lives and changes when its value does.
const short* Object::getSizes() const
{
    return mDimensions >= 2 ? mpSizes : &mSize16;
}

const void* Object::getData() const
{
    if (mType == TypeCode::EG_NULL)
        return nullptr;
    if (mDimensions == 0 && TypeCode::isInlineScalar(mType))
        return &mInline;
    return mpData;
}

// For an array the result is one indirection further out than getData(): it points at mpData
// itself, so it is non-null even when the array is empty.
const void* Object::getDataAddress() const
{
    if (mDimensions >= 1)
        return &mpData;
    if (TypeCode::isInlineScalar(mType))
        return &mInline;
    return mpData;
}

bool Object::operator==(const Object& other) const
{
    if (mType != other.mType || mDimensions != other.mDimensions || getCustomType() != other.getCustomType())
        return false;
    if (mDimensions == 0 && mType == TypeCode::STRING) {
        // The common table key, compared without the general walk below (same result).
        if (!mpData || !other.mpData)
            return !mpData && !other.mpData;
        return *static_cast<const JString*>(mpData) == *static_cast<const JString*>(other.mpData);
    }
    // A single value has no dimensions but still has a count, so at least one level is compared.
    // Checking the counts up front lets equalLevel use this Object's counts for both sides.
    const unsigned int levels = mDimensions ? mDimensions : 1;
    for (unsigned int level = 0; level < levels; ++level)
        if (countAt(level) != other.countAt(level))
            return false;
    const void* left = getData();
    const void* right = other.getData();
    if (!left || !right)
        return !left && !right;
    if (mDimensions == 0 && TypeCode::isInlineScalar(mType)) {
        bool equal = false;
        withElementType(mType, [&](auto tag) {
            using T = typename decltype(tag)::type;
            // The lambda is compiled for each element type, though only scalars get here at run
            // time. The condition keeps the other types out of this branch.
            if constexpr (std::is_arithmetic_v<T>)
                equal = equalElement(*static_cast<const T*>(left), *static_cast<const T*>(right));
        });
        return equal;
    }
    return equalLevel(left, right, 0, other);
}

bool Object::equalLevel(const void* left, const void* right, unsigned int depth, const Object& other) const
{
    const int count = mDimensions == 0 ? 1 : countAt(depth);
    // A missing sub-array equals another missing one, and also equals a present one when the count
    // at this depth is 0.
    if (!left || !right)
        return (!left && !right) || count == 0;
    if (mDimensions >= 2 && depth + 1 < mDimensions) {
        const void* const* a = static_cast<const void* const*>(left);
        const void* const* b = static_cast<const void* const*>(right);
        for (int i = 0; i < count; ++i)
            if (!equalLevel(a[i], b[i], depth + 1, other))
                return false;
        return true;
    }
    if (mType == TypeCode::CUSTOM) {
        const std::size_t stride = CustomTypeBase::sizeOf(mCustomType);
        for (int i = 0; i < count; ++i)
            if (!CustomTypeBase::equals(static_cast<const unsigned char*>(left) + i * stride,
                    static_cast<const unsigned char*>(right) + i * stride, mCustomType))
                return false;
        return true;
    }
    bool equal = true;
    withElementType(mType, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const T* a = static_cast<const T*>(left);
        const T* b = static_cast<const T*>(right);
        for (int i = 0; i < count && equal; ++i)
            equal = equalElement(a[i], b[i]);
    });
    return equal;
}

std::size_t Object::hash() const
{
    if (mDimensions == 0 && mType == TypeCode::STRING) {
        // The common table key, hashed without the general walk below (same value).
        const std::size_t shape = mixHash(mixHash(mixHash(mType, 0), 0), static_cast<std::size_t>(mSize));
        return mpData ? mixHash(shape, mixHash(0, hashElement(*static_cast<const JString*>(mpData)))) : shape;
    }
    // Mixes in the same properties operator== checks first: type, dimensions, custom type and
    // counts. Whatever is added to one of the two methods must fit the other, or equal table keys
    // could land under different hashes.
    std::size_t h = mixHash(mType, mDimensions);
    h = mixHash(h, getCustomType());
    const unsigned int levels = mDimensions ? mDimensions : 1;
    for (unsigned int level = 0; level < levels; ++level)
        h = mixHash(h, static_cast<std::size_t>(countAt(level)));
    const void* data = getData();
    if (!data)
        return h;
    if (mDimensions == 0 && TypeCode::isInlineScalar(mType)) {
        withElementType(mType, [&](auto tag) {
            using T = typename decltype(tag)::type;
            if constexpr (std::is_arithmetic_v<T>)
                h = mixHash(h, hashElement(*static_cast<const T*>(data)));
        });
        return h;
    }
    return mixHash(h, hashLevel(data, 0));
}

std::size_t Object::hashLevel(const void* level, unsigned int depth) const
{
    const int count = mDimensions == 0 ? 1 : countAt(depth);
    // A missing sub-array gives 0, the same as a present one without elements, because equalLevel
    // treats those two as equal.
    if (!level)
        return 0;
    std::size_t h = 0;
    if (mDimensions >= 2 && depth + 1 < mDimensions) {
        const void* const* pointers = static_cast<const void* const*>(level);
        for (int i = 0; i < count; ++i)
            h = mixHash(h, hashLevel(pointers[i], depth + 1));
        return h;
    }
    // Custom values have no hash of their own: they hash by shape only, which stays consistent
    // with their equality.
    withElementType(mType, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const T* elements = static_cast<const T*>(level);
        for (int i = 0; i < count; ++i)
            h = mixHash(h, hashElement(elements[i]));
    });
    return h;
}

JString Object::payloadTypeToString() const
{
    if (const char* name = TypeCode::scalarName(mType)) {
        JString text(L"(");
        text += name;
        text += L")";
        return text;
    }
    switch (mType) {
    case TypeCode::EG_NULL:
        return JString(L"(NULL)");
    case TypeCode::STRING:
        return JString(L"(JString)");
    case TypeCode::HASHTABLE:
        return JString(L"(Hashtable)");
    case TypeCode::OBJECT:
        return JString(L"(Object)");
    case TypeCode::DICTIONARY: {
        // Follows the first pointer at each level down to the first dictionary, whose label then
        // stands for the whole array. Three dimensions take two steps. If there is no element to
        // ask, the label of a default-constructed DictionaryBase is used.
        const void* first = mpData;
        for (unsigned int depth = 0; first && depth + 1 < mDimensions; ++depth)
            first = static_cast<const void* const*>(first)[0];
        return first ? static_cast<const DictionaryBase*>(first)->typeLabel() : DictionaryBase().typeLabel();
    }
    case TypeCode::CUSTOM:
        return CustomTypeBase::valueLabel(mCustomType);
    default:
        NEXUS_COMMON_LOG_ERROR("payloadTypeToString", L"Error: unsupported type");
        return JString(L"Error: unsupported type");
    }
}

JString& Object::toString(JString& retStr, bool withTypes) const
{
    appendText(retStr, withTypes, false);
    return retStr;
}

// Writes the type prefix once for the whole value. Array elements are printed by appendLevel, and
// those with a toString of their own receive withTypes and decide about their own prefixes.
void Object::appendText(JString& retStr, bool withTypes, bool suppressType) const
{
    if (withTypes && !suppressType)
        retStr += payloadTypeToString();
    if (mDimensions >= 2) {
        appendLevel(retStr, mpData, 0, withTypes);
        return;
    }
    if (mDimensions == 1) {
        appendLevel(retStr, mpData, 0, withTypes);
        return;
    }
    if (mType == TypeCode::EG_NULL) {
        retStr += L"NULL";
        return;
    }
    const void* data = getData();
    if (!data)
        return;
    if (mType == TypeCode::CUSTOM) {
        CustomTypeBase::appendText(data, retStr, withTypes, mCustomType);
        return;
    }
    const bool supported = withElementType(mType, [&](auto tag) {
        using T = typename decltype(tag)::type;
        appendElement(retStr, *static_cast<const T*>(data), withTypes);
    });
    if (!supported) {
        NEXUS_COMMON_LOG_ERROR("toStringHelper", L"Error: unsupported type");
        retStr += L"Error: unsupported type";
    }
}

// Recurses to print nested brackets: sizes {2, 2} give a form like [[1, 2], [3, 4]]. The brackets
// are written even when the level is null, so an empty array prints as [].
void Object::appendLevel(JString& retStr, const void* level, unsigned int depth, bool withTypes) const
{
    const int count = countAt(depth);
    retStr += L"[";
    if (depth + 1 < mDimensions) {
        const void* const* pointers = static_cast<const void* const*>(level);
        for (int i = 0; i < count; ++i) {
            if (i)
                retStr += L", ";
            // Null is passed on for a missing child, which then prints as an empty pair of
            // brackets at the last depth instead of being dereferenced.
            appendLevel(retStr, pointers ? pointers[i] : nullptr, depth + 1, withTypes);
        }
    } else if (level && mType == TypeCode::CUSTOM) {
        const std::size_t stride = CustomTypeBase::sizeOf(mCustomType);
        for (int i = 0; i < count; ++i) {
            if (i)
                retStr += L", ";
            CustomTypeBase::appendText(
                static_cast<const unsigned char*>(level) + i * stride, retStr, withTypes, mCustomType);
        }
    } else if (level) {
        const bool supported = withElementType(mType, [&](auto tag) {
            using T = typename decltype(tag)::type;
            const T* elements = static_cast<const T*>(level);
            for (int i = 0; i < count; ++i) {
                if (i)
                    retStr += L", ";
                appendElement(retStr, elements[i], withTypes);
            }
        });
        if (!supported) {
            NEXUS_COMMON_LOG_ERROR("toStringHelper", L"Error: unsupported type");
            retStr += L"Error: unsupported type";
        }
    }
    retStr += L"]";
}

} // namespace Nexus::Common
