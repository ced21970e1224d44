// Feeds arbitrary text to the binary and text readers of object persistence, over an object
// with fields of every type in two versions and a bound child.
#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Fields {
    int32_t a = 0;
    int64_t b = 0;
    float c = 0.0f;
    double d = 0.0;
    std::string e;
    int32_t childValue = 0;
    std::vector<int32_t> ints;
    std::vector<float> floats;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Fields fields;
    Object child;
    child.bindIntProperty("v", &fields.childValue, 0, true);
    Object object;
    object.setPropertyVersion(1);
    object.bindIntProperty("a", &fields.a, 0, true);
    object.bindInt64Property("b", &fields.b, 0, true);
    object.bindObject("child", &child);
    object.setPropertyVersion(2);
    object.bindFloatProperty("c", &fields.c, 0.0f, true);
    object.bindDoubleProperty("d", &fields.d, 0.0, true);
    object.bindStringProperty("e", &fields.e, "", true);
    object.bindIntList("ints", &fields.ints);
    object.bindFloatList("floats", &fields.floats);
    object.deserializeBinary(text, -1);
    object.deserializeBinary(text, 1);
    object.deserialize(text);
    (void)object.serializeBinary();
    (void)object.serialize();
    Object::runPendingDeletions();
    return 0;
}
