/*
 * Filters property tables, merges updates into cached ones and turns parameter tables into log
 * text. The request, response and event texts all end in parametersText, so the rule that hides
 * secret values is kept in one place. The table functions build new tables, except
 * mergeStringKeys, which changes the one it is given.
 */
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"

#include "libraries/ios/realtime/loadbalancing/Codes.h"

#include <algorithm>
#include <iterator>

namespace Nexus::LoadBalancing {

Common::Hashtable keepStringKeys(const Common::Hashtable& properties)
{
    Common::Hashtable kept;
    for (unsigned int i = 0; i < properties.getSize(); ++i) {
        const Common::Object& key = properties.getKeys().getElementAt(i);
        // The dimension test matters because an array of strings also has the type STRING.
        if (key.getType() == Common::TypeCode::STRING && key.getDimensions() == 0)
            kept.putObject(key, properties.getValueAt(i));
    }
    return kept;
}

Common::Hashtable removeNullValues(const Common::Hashtable& properties)
{
    Common::Hashtable kept;
    for (unsigned int i = 0; i < properties.getSize(); ++i)
        if (properties.getValueAt(i).getType() != Common::TypeCode::EG_NULL)
            kept.putObject(properties.getKeys().getElementAt(i), properties.getValueAt(i));
    return kept;
}

namespace Internal {

// Checks type and dimensions before the cast, since getData gives an untyped pointer. The result
// points into the object, so it must not outlive it.
const Common::Hashtable* tableOf(const Common::Object* object)
{
    if (!object || object->getType() != Common::TypeCode::HASHTABLE || object->getDimensions() != 0)
        return nullptr;
    return static_cast<const Common::Hashtable*>(object->getData());
}

// Merging {a: null, c: 3, 5: 1} into {a: 1, b: 2} stores a as null, adds c and skips the number
// key 5. The sweep at the end then leaves {b: 2, c: 3}.
void mergeStringKeys(Common::Hashtable& custom, const Common::Hashtable& properties)
{
    bool deleted = false;
    for (unsigned int i = 0; i < properties.getSize(); ++i) {
        const Common::Object& key = properties.getKeys().getElementAt(i);
        if (key.getType() != Common::TypeCode::STRING || key.getDimensions() != 0)
            continue;
        custom.putObject(key, properties.getValueAt(i));
        // Remembers that a null came in, so the table is rebuilt just when something has to be
        // deleted. The rebuild drops all null values in custom, not just the new ones.
        deleted = deleted || properties.getValueAt(i).getType() == Common::TypeCode::EG_NULL;
    }
    if (deleted)
        custom = removeNullValues(custom);
}

// The parameter type turns an integer argument into a one-byte key before the lookup.
const Common::Object* valueForByteKey(const Common::Hashtable& table, Common::nByte key)
{
    return table.getValue(key);
}

Common::JString parametersText(const Realtime::OperationParameters& parameters, bool withTypes)
{
    const Common::Hashtable& table = parameters.getHashtable();
    Common::JString text(L"{");
    for (unsigned int i = 0; i < table.getSize(); ++i) {
        if (i)
            text += L", ";
        const Common::Object& key = table.getKeys().getElementAt(i);
        // The key is written before the secret check, so a reader still sees that the parameter
        // was there. If 5 were a secret code, {3: 1, 5: 2} would print as "{3=1, 5}".
        key.toString(text, false);
        // A key that is not a single byte reads as 0 here.
        const Common::nByte code = valueOf<Common::nByte>(&key);
        const bool secret
            = std::find(std::begin(ParameterCode::SECRET_PARAMETERS), std::end(ParameterCode::SECRET_PARAMETERS), code)
            != std::end(ParameterCode::SECRET_PARAMETERS);
        if (secret)
            continue;
        text += L"=";
        table.getValueAt(i).toString(text, withTypes);
    }
    text += L"}";
    return text;
}

Common::JString requestText(const Realtime::OperationRequest& request)
{
    Common::JString text(L"OperationRequest - operationCode: ");
    text += request.getOperationCode();
    text += L" ";
    text += parametersText(request.getParameters(), false);
    return text;
}

Common::JString responseText(const Realtime::OperationResponse& response)
{
    Common::JString text(L"OperationResponse - operationCode: ");
    text += response.getOperationCode();
    text += L", returnCode: ";
    text += response.getReturnCode();
    // The parentheses appear just when there is a message, so a plain response reads without an
    // empty pair.
    if (response.getDebugMessage().length()) {
        text += L" (";
        text += response.getDebugMessage();
        text += L")";
    }
    text += L" ";
    text += parametersText(response.getParameters(), false);
    return text;
}

Common::JString eventText(const Realtime::EventData& event)
{
    Common::JString text(L"EventData - code: ");
    text += event.getCode();
    text += L" ";
    text += parametersText(event.getParameters(), false);
    return text;
}

Common::Object stringArray(const Common::JVector<Common::JString>& list)
{
    // Copies from one run of elements with its count, so a list of three names becomes an array of
    // size 3.
    return Common::ValueObject<Common::JString>(list.begin(), static_cast<int>(list.getSize()));
}

} // namespace Internal
} // namespace Nexus::LoadBalancing
