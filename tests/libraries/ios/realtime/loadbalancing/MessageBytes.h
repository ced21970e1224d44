// Shared helpers of the load-balancing tests and fuzz targets: operation messages to and from their wire bytes
// (0xF3, message type, body), and a listener that records every callback.
#pragma once

#include "libraries/ios/realtime/common/DeSerializerImplementation.h"
#include "libraries/ios/realtime/common/SerializerImplementation.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/EventData.h"
#include "libraries/ios/realtime/peer/OperationRequest.h"
#include "libraries/ios/realtime/peer/OperationResponse.h"

#include <optional>
#include <vector>

namespace LoadBalancingTest {

using Bytes = std::vector<Nexus::Common::nByte>;

// Writes a two-byte count, then a one-byte key and the serialized value for each entry;
// readParameters reads the same layout. Keys must be of type nByte, which also keeps the count far
// below the limit of a short.
inline void writeParameters(
    Nexus::Common::Helpers::SerializerImplementation& writer, const Nexus::Realtime::OperationParameters& parameters)
{
    const Nexus::Common::Hashtable& table = parameters.getHashtable();
    writer.extendInternalBuffer(2);
    writer.write(static_cast<short>(table.getSize()));
    for (unsigned int i = 0; i < table.getSize(); ++i) {
        // Room is reserved before each raw write, but not before serialize.
        writer.extendInternalBuffer(1);
        writer.write(Nexus::Common::ValueObject<Nexus::Common::nByte>(table.getKeys().getElementAt(i)).getDataCopy());
        writer.serialize(table.getValueAt(i), true);
    }
}

// Puts the two header bytes in front of what the writer holds, so 3 written bytes become 5. The
// result is a copy and does not depend on the writer's lifetime.
inline Bytes bytesOf(const Nexus::Common::Helpers::SerializerImplementation& writer, Nexus::Common::nByte type)
{
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(writer.getSize()) + 2);
    bytes.push_back(0xF3);
    bytes.push_back(type);
    for (int i = 0; i < writer.getSize(); ++i)
        bytes.push_back(writer.getData()[i]);
    return bytes;
}

// Message type 2 marks a request. Operation code 5 without parameters gives F3 02 05 00 00, the
// last two bytes being the zero count.
inline Bytes requestBytes(const Nexus::Realtime::OperationRequest& request)
{
    Nexus::Common::Helpers::SerializerImplementation writer;
    writer.extendInternalBuffer(1);
    writer.write(request.getOperationCode());
    writeParameters(writer, request.getParameters());
    return bytesOf(writer, 2);
}

// Same layout as a request, but with message type 4 and the event code as the first byte of the
// body.
inline Bytes eventBytes(const Nexus::Realtime::EventData& event)
{
    Nexus::Common::Helpers::SerializerImplementation writer;
    writer.extendInternalBuffer(1);
    writer.write(event.getCode());
    writeParameters(writer, event.getParameters());
    return bytesOf(writer, 4);
}

// On failure the entries read so far stay in the output table, so callers must drop it, as
// readEvent and readResponse do. A count of zero succeeds and adds nothing.
inline bool readParameters(
    Nexus::Common::Helpers::DeSerializerImplementation& reader, Nexus::Realtime::OperationParameters& parameters)
{
    short count = 0;
    // A count with its top bit set reads as negative and is refused here; otherwise the loop would
    // be skipped and the message would pass as one without parameters.
    if (!reader.readInt16(count) || count < 0)
        return false;
    for (short i = 0; i < count; ++i) {
        Nexus::Common::nByte key = 0;
        Nexus::Common::Object value;
        if (!reader.readByte(key) || !reader.readObject(value))
            return false;
        parameters.put(key, value);
    }
    return true;
}

// An event body (after 0xF3 and the type byte), or nothing when it does not read.
inline std::optional<Nexus::Realtime::EventData> readEvent(const Nexus::Common::nByte* body, int size)
{
    Nexus::Common::Helpers::DeSerializerImplementation reader(body, size);
    Nexus::Common::nByte code = 0;
    Nexus::Realtime::OperationParameters parameters;
    if (!reader.readByte(code) || !readParameters(reader, parameters))
        return std::nullopt;
    return Nexus::Realtime::EventData(code, parameters);
}

// Expects the body without its two header bytes. Between the code and the parameters a response
// also carries a two-byte return code and a debug object.
inline std::optional<Nexus::Realtime::OperationResponse> readResponse(const Nexus::Common::nByte* body, int size)
{
    Nexus::Common::Helpers::DeSerializerImplementation reader(body, size);
    Nexus::Common::nByte code = 0;
    short returnCode = 0;
    Nexus::Common::Object debug;
    Nexus::Realtime::OperationParameters parameters;
    // The reads are chained because each one moves the reader on: they run from left to right in
    // wire order and stop at the first that fails.
    if (!reader.readByte(code) || !reader.readInt16(returnCode) || !reader.readObject(debug)
        || !readParameters(reader, parameters))
        return std::nullopt;
    return Nexus::Realtime::OperationResponse(
        code, returnCode, Nexus::Common::ValueObject<Nexus::Common::JString>(debug).getDataCopy(), parameters);
}

} // namespace LoadBalancingTest
