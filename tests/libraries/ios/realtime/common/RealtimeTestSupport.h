// Shared fixtures and helpers of the realtime common-layer tests.
#pragma once

#include "libraries/ios/realtime/common/BaseListener.h"
#include "libraries/ios/realtime/common/CustomTypeBase.h"
#include "libraries/ios/realtime/common/DeSerializer.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/common/Object.h"
#include "libraries/ios/realtime/common/Serializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace RealtimeTest {

using Nexus::Common::nByte;
using Bytes = std::vector<nByte>;

// Collects the lines a logger delivers.
class RecordingListener : public Nexus::Common::BaseListener {
public:
    // Receives each line together with the level it was logged at, which lets a test check the
    // text and the severity together.
    void onDebugOutput(int debugLevel, const Nexus::Common::JString& line) override
    {
        // Copies by length, so a zero character inside the line doesn't cut it short.
        lines.emplace_back(debugLevel, std::wstring(line.cstr(), line.length()));
    }
    bool contains(const std::wstring& text) const
    {
        for (const auto& line : lines)
            if (line.second.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    std::vector<std::pair<int, std::wstring>> lines;
};

// Resets the process-wide common logger and custom-type registry around each test and records
// the common layer's error lines.
class CommonLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Nexus::Common::resetCommonLogger();
        Nexus::Common::CustomTypeBase::reset();
        // Attached after both resets, so the recording starts from the fresh logger.
        Nexus::Common::commonLogger().setListener(&listener);
    }
    // Runs before the fixture's members are destroyed, so the listener still exists while the
    // logger is reset.
    void TearDown() override
    {
        Nexus::Common::resetCommonLogger();
        Nexus::Common::CustomTypeBase::reset();
    }
    RecordingListener listener;
};

// "69 00 00 03 E8" -> bytes.
inline Bytes hex(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string token;
    // Tokens are split at white space and read in base 16. Empty text gives an empty vector, and a
    // token that isn't hexadecimal makes std::stoul throw.
    while (in >> token)
        bytes.push_back(static_cast<nByte>(std::stoul(token, nullptr, 16)));
    return bytes;
}

inline std::string toHex(const Bytes& bytes)
{
    std::string text;
    // Holds a space, two digits and the terminating zero.
    char buffer[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The separator precedes all bytes but the first, so n bytes give 3n - 1 characters.
        std::snprintf(buffer, sizeof(buffer), i ? " %02X" : "%02X", bytes[i]);
        text += buffer;
    }
    return text;
}

// Uses a fresh serializer for each call and leaves out untouched when the value is refused.
inline bool serialize(const Nexus::Common::Object& value, Bytes& out, bool setType = true)
{
    Nexus::Common::Serializer serializer;
    if (!serializer.push(value, setType))
        return false;
    out.assign(serializer.getData(), serializer.getData() + serializer.getSize());
    return true;
}

// The refusal text can't be mistaken for hex output, so one string comparison checks both success
// and content.
inline std::string encode(const Nexus::Common::Object& value, bool setType = true)
{
    Bytes bytes;
    if (!serialize(value, bytes, setType))
        return "<refused>";
    return toHex(bytes);
}

inline std::wstring text(const Nexus::Common::ToString& value, bool withTypes = false)
{
    const Nexus::Common::JString string = value.toString(withTypes);
    return std::wstring(string.cstr(), string.length());
}

inline std::wstring wide(const Nexus::Common::JString& string)
{
    return std::wstring(string.cstr(), string.length());
}

// A small registered custom type: two floats, body of 8 bytes.
class Vec2 : public Nexus::Common::Base {
public:
    using ToString::toString;
    // Appears in the encoding right after the custom type code 63.
    static constexpr nByte CUSTOM_TYPE_CODE = 7;

    Vec2() = default;
    Vec2(float x, float y)
        : mX(x)
        , mY(y)
    {
    }
    bool operator==(const Vec2& other) const { return mX == other.mX && mY == other.mY; }
    // An empty buffer asks for the size alone. Otherwise the buffer must hold at least 8 bytes,
    // and the floats are copied in the byte order of the machine.
    int serialize(std::span<nByte> buffer) const
    {
        if (buffer.empty())
            return 8;
        std::memcpy(buffer.data(), &mX, 4);
        std::memcpy(buffer.data() + 4, &mY, 4);
        return 8;
    }
    // The size is checked before a member is written, so a refused body leaves the value as it
    // was.
    bool deserialize(std::span<const nByte> bytes)
    {
        if (bytes.size() != 8)
            return false;
        std::memcpy(&mX, bytes.data(), 4);
        std::memcpy(&mY, bytes.data() + 4, 4);
        return true;
    }
    // Appends to retStr without clearing it, so earlier text stays in front.
    Nexus::Common::JString& toString(Nexus::Common::JString& retStr, bool = false) const override
    {
        retStr += L"<";
        retStr += mX;
        retStr += L", ";
        retStr += mY;
        retStr += L">";
        return retStr;
    }

private:
    float mX = 0;
    float mY = 0;
};

} // namespace RealtimeTest
