// Fuzz target: the BinaryV16 reader on bytes as a remote server might send them. Every value read
// is printed, written back and read again; nothing may crash, leak or read past the input.
#include "libraries/ios/realtime/common/CustomTypeBase.h"
#include "libraries/ios/realtime/common/DeSerializer.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Serializer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace Nexus::Common;

// A custom type with a variable-length body, so that custom values are exercised too.
class FuzzPoint : public Base {
public:
    using ToString::toString;
    static constexpr nByte CUSTOM_TYPE_CODE = 1;

    bool operator==(const FuzzPoint& other) const { return mBytes == other.mBytes; }
    int serialize(std::span<nByte> buffer) const
    {
        if (!buffer.empty())
            std::memcpy(buffer.data(), mBytes.data(), mBytes.size());
        return static_cast<int>(mBytes.size());
    }
    bool deserialize(std::span<const nByte> bytes)
    {
        if (bytes.size() > 16)
            return false;
        mBytes.assign(bytes.begin(), bytes.end());
        return true;
    }
    JString& toString(JString& retStr, bool = false) const override
    {
        retStr += static_cast<int>(mBytes.size());
        return retStr;
    }

private:
    std::vector<nByte> mBytes;
};

const bool registered = CustomTypeBase::registerType<FuzzPoint>();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)registered;
    if (size > 1 << 20)
        return 0;
    DeSerializer reader(data, static_cast<int>(size));
    Object value;
    while (reader.pop(value)) {
        JString text;
        value.toString(text, true);
        Serializer writer;
        if (writer.push(value)) {
            DeSerializer again(writer.getData(), writer.getSize());
            Object copy;
            again.pop(copy);
        }
    }
    return 0;
}
