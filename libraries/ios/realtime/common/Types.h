// Basic types and the one-byte type codes shared by the value model and the BinaryV16 wire format.
#pragma once

#include <cstdint>

namespace Nexus::Common {

using nByte = unsigned char;
// One character of a JString: a 32-bit code point (wchar_t is 32 bits on every target we build for).
using EG_CHAR = wchar_t;
static_assert(sizeof(EG_CHAR) == 4, "JString needs 32-bit characters");

// Type codes: the byte written in front of a value on the wire is the ASCII letter.
namespace TypeCode {
inline constexpr nByte EG_NULL = '*';
inline constexpr nByte BYTE = 'b';
inline constexpr nByte BOOLEAN = 'o';
inline constexpr nByte SHORT = 'k';
inline constexpr nByte INTEGER = 'i';
inline constexpr nByte LONG = 'l';
inline constexpr nByte FLOAT = 'f';
inline constexpr nByte DOUBLE = 'd';
inline constexpr nByte STRING = 's';
inline constexpr nByte HASHTABLE = 'h';
inline constexpr nByte DICTIONARY = 'D';
inline constexpr nByte CUSTOM = 'c';
inline constexpr nByte OBJECT = 'z';
// Wire-only markers, never the type of an Object.
inline constexpr nByte BYTE_ARRAY = 'x';
inline constexpr nByte ARRAY = 'y';

// True for the codes an Object may carry.
constexpr bool isValueType(nByte type)
{
    switch (type) {
    case EG_NULL:
    case BYTE:
    case BOOLEAN:
    case SHORT:
    case INTEGER:
    case LONG:
    case FLOAT:
    case DOUBLE:
    case STRING:
    case HASHTABLE:
    case DICTIONARY:
    case CUSTOM:
    case OBJECT:
        return true;
    default:
        return false;
    }
}

// The width in bytes of one value of a scalar code; 0 for every other code.
constexpr int scalarSize(nByte type)
{
    switch (type) {
    case BYTE:
    case BOOLEAN:
        return 1;
    case SHORT:
        return 2;
    case INTEGER:
    case FLOAT:
        return 4;
    case LONG:
    case DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// True for the scalar codes whose single value lives in the Object's inline payload.
constexpr bool isInlineScalar(nByte type)
{
    return scalarSize(type) != 0;
}

// The C++ name of a scalar code's type ("uchar", "int", ...); null for every other code.
constexpr const char* scalarName(nByte type)
{
    switch (type) {
    case BYTE:
        return "uchar";
    case BOOLEAN:
        return "bool";
    case SHORT:
        return "short";
    case INTEGER:
        return "int";
    case LONG:
        return "longlong";
    case FLOAT:
        return "float";
    case DOUBLE:
        return "double";
    default:
        return nullptr;
    }
}
} // namespace TypeCode

// Debug levels of the realtime client's loggers; a line is written for a level at or below the threshold.
namespace DebugLevel {
enum DebugLevel : int { FATAL = 0, ERROR = 1, WARNING = 2, INFO = 3, DEBUG = 4 };
} // namespace DebugLevel

} // namespace Nexus::Common
