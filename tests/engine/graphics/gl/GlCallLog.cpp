/*
 * Swaps the GL table entries named by two macro lists for static functions that write the call as
 * a line of text and then pass it on to the real entry. The constructor copies the table before
 * patching it, and the destructor copies it back. The lines, the saved table and the real pointers
 * are static, so they are shared by the whole process.
 */
#include "GlCallLog.h"

#include "engine/graphics/gl/GlApi.h"

#include <sstream>
#include <type_traits>

namespace {

std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

GlApi& savedApi()
{
    static GlApi table;
    return table;
}

template <typename T> void appendArgument(std::ostringstream& out, T value)
{
    // A byte offset passed as a pointer logs as a plain number: offset 8 gives " 8".
    if constexpr (std::is_pointer_v<T>)
        out << ' ' << reinterpret_cast<std::uintptr_t>(value);
    else if constexpr (std::is_floating_point_v<T>)
        out << ' ' << static_cast<double>(value);
    else
        out << ' ' << static_cast<long long>(value);
}

template <auto Member> struct Recorder;

template <typename R, typename... A, R (*GlApi::*Member)(A...)> struct Recorder<Member> {
    static inline R (*real)(A...) = nullptr;
    static inline const char* name = "";
    static R call(A... args)
    {
        std::ostringstream out;
        out << name;
        (appendArgument(out, args), ...);
        logLines().push_back(out.str());
        return real(args...);
    }
};

template <auto Member> void install(GlApi& api, const char* name)
{
    using F = Recorder<Member>;
    if (api.*Member == nullptr)
        return;
    // Installing again before the table is restored would store call itself here, and it would
    // then recurse without end.
    F::real = api.*Member;
    F::name = name;
    api.*Member = &F::call;
}

} // namespace

GlCallLog::GlCallLog()
{
    GlApi& api = glApi();
    savedApi() = api;
    logLines().clear();
#define KM_RECORD(name) install<&GlApi::name>(api, "gl" #name);
    KM_GL_CORE_FUNCTIONS(KM_RECORD)
#undef KM_RECORD
#define KM_RECORD_EXT(name, type) install<&GlApi::name>(api, "gl" #name);
    KM_GL_EXTENSION_FUNCTIONS(KM_RECORD_EXT)
#undef KM_RECORD_EXT
}

GlCallLog::~GlCallLog()
{
    glApi() = savedApi();
}

const std::vector<std::string>& GlCallLog::lines() const
{
    return logLines();
}

void GlCallLog::clear()
{
    logLines().clear();
}
