// PropertyHelpers: the typed reading of received values (another type reads as the empty value), the reduction of
// property tables to their string keys, and log texts of parameter tables without their secrets.
#pragma once

#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/EventData.h"
#include "libraries/ios/realtime/peer/OperationRequest.h"
#include "libraries/ios/realtime/peer/OperationResponse.h"

namespace Nexus::LoadBalancing {

// The entries whose key is a string.
Common::Hashtable keepStringKeys(const Common::Hashtable& properties);
// The entries whose value is not null.
Common::Hashtable removeNullValues(const Common::Hashtable& properties);

namespace Internal {

// A single value of exactly type T (no dimensions), else T().
template <class T> T valueOf(const Common::Object* object)
{
    return object ? Common::ValueObject<T>(*object).getDataCopy() : T();
}
// The elements of a one-dimensional array of T, else an empty list.
template <class T> Common::JVector<T> arrayOf(const Common::Object* object)
{
    return object ? Common::ValueObject<T>(*object).getArrayCopy() : Common::JVector<T>();
}
// The table a value holds (a single 'h'), read in place; null for any other value.
const Common::Hashtable* tableOf(const Common::Object* object);
// Merges the string-keyed entries of `properties` into `custom`; a null value deletes its key.
void mergeStringKeys(Common::Hashtable& custom, const Common::Hashtable& properties);
// The value under a one-byte key of a table, or null.
const Common::Object* valueForByteKey(const Common::Hashtable& table, Common::nByte key);

// "{k=v, ...}" of a parameter table in which the secret parameters show their codes only.
Common::JString parametersText(const Realtime::OperationParameters& parameters, bool withTypes);
Common::JString requestText(const Realtime::OperationRequest& request);
Common::JString responseText(const Realtime::OperationResponse& response);
Common::JString eventText(const Realtime::EventData& event);

// A string array value of a list (one dimension).
Common::Object stringArray(const Common::JVector<Common::JString>& list);

} // namespace Internal
} // namespace Nexus::LoadBalancing
