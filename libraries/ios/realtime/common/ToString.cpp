/*
 * Builds class labels from run-time type information and supplies the by-value toString on top of
 * the appending virtual one. typeLabel demangles the name of the object's dynamic type, or keeps
 * the mangled name if that fails, and unqualifiedTypeName reduces it to the label form.
 */
#include "libraries/ios/realtime/common/ToString.h"

#include "libraries/ios/realtime/common/JString.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Nexus::Common {

namespace {
bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void eraseAll(std::string& text, const std::string& word)
{
    for (std::size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos))
        text.erase(pos, word.size());
}
} // namespace

JString Helpers::unqualifiedTypeName(const char* demangledName)
{
    std::string name = demangledName ? demangledName : "";
    for (const char* word : { "class ", "struct ", "union ", "enum " })
        eraseAll(name, word);
    // Has to come after the keyword removal, whose search words end in a space.
    eraseAll(name, " ");
    std::string out;
    out.reserve(name.size());
    // "A::B<C::D*>" becomes "B<D[]>": at the second "::" the popping stops at '<', so the
    // template's own name survives.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            // Drop the qualifier just written: the identifier that precedes "::".
            while (!out.empty() && isIdentifierChar(out.back()))
                out.pop_back();
            ++i;
        } else if (name[i] == '*')
            out += "[]";
        else
            out += name[i];
    }
    return JString(out.c_str());
}

JString ToString::typeLabel() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    JString label(L"(");
    label += Helpers::unqualifiedTypeName(status == 0 && demangled ? demangled.get() : mangled);
    label += L")";
    return label;
}

JString ToString::toString(bool withTypes) const
{
    JString text;
    toString(text, withTypes);
    return text;
}

} // namespace Nexus::Common
