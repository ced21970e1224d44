// Helpers::KeyToObject and Helpers::ValueToObject: turn plain keys and values into Objects.
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Object.h"
#include "libraries/ios/realtime/common/TypeTraits.h"

#include <type_traits>

namespace Nexus::Common::Helpers {

// Objects pass unchanged; strings (JString, wide or narrow UTF-8 C strings) become 's' values;
// any other value type becomes a single value of its type code.
struct ValueToObject {
    static const Object& get(const Object& value) { return value; }
    static Object get(const JString& value) { return Object(&value, TypeCode::STRING, 0, true); }
    static Object get(const EG_CHAR* value) { return get(JString(value)); }
    static Object get(const char* value) { return get(JString(value)); }
    template <class T>
    requires(!std::is_base_of_v<Object, T>) static Object get(const T& value)
    {
        static_assert(!std::is_pointer_v<T>, "give arrays with their element count");
        return Object(&value, TypeTraits<T>::typeCode(), TypeTraits<T>::customTypeCode(), true);
    }
    // A one-dimensional array of `count` elements.
    template <class T> static Object get(const T* values, int count)
    {
        return Object(values, TypeTraits<T>::typeCode(), TypeTraits<T>::customTypeCode(), count, true);
    }
};

// Keys convert like values.
struct KeyToObject : ValueToObject { };

} // namespace Nexus::Common::Helpers
