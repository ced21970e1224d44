// Functor: the one callback value of the system, a plain function or a method bound weakly.
#pragma once

#include "engine/core/BigNumber.h"
#include "engine/core/ReferenceObject.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class Event;
class Data;

// The argument a callback takes. The numbering is the system's; kinds 4, 10 and 11 have no
// callbacks.
enum class FunctorArgument : int16_t {
    None = 0,
    Double = 1,
    BigNumber = 2,
    Float = 3,
    Int = 5,
    Int64 = 6,
    String = 7,
    Event = 8,
    Data = 9,
};

namespace functor_detail {

// The argument kind of a callback parameter type.
template <typename A> struct ArgumentOf;
template <> struct ArgumentOf<double> {
    static constexpr FunctorArgument kind = FunctorArgument::Double;
    using Stored = double;
};
template <> struct ArgumentOf<BigNumber> {
    static constexpr FunctorArgument kind = FunctorArgument::BigNumber;
    using Stored = BigNumber;
};
template <> struct ArgumentOf<float> {
    static constexpr FunctorArgument kind = FunctorArgument::Float;
    using Stored = float;
};
template <> struct ArgumentOf<int32_t> {
    static constexpr FunctorArgument kind = FunctorArgument::Int;
    using Stored = int32_t;
};
template <> struct ArgumentOf<int64_t> {
    static constexpr FunctorArgument kind = FunctorArgument::Int64;
    using Stored = int64_t;
};
template <> struct ArgumentOf<std::string> {
    static constexpr FunctorArgument kind = FunctorArgument::String;
    using Stored = std::string;
};
template <> struct ArgumentOf<Event*> {
    static constexpr FunctorArgument kind = FunctorArgument::Event;
    using Stored = Event*;
};
template <> struct ArgumentOf<Data*> {
    static constexpr FunctorArgument kind = FunctorArgument::Data;
    using Stored = Data*;
};

template <typename A> using Argument = ArgumentOf<std::remove_cvref_t<A>>;

} // namespace functor_detail

// A flat value: copying it copies the callable and links the copy's own weak reference to the
// bound object; destroying it unlinks. A method binding is alive while its object lives and
// never becomes alive again; every call operation does nothing on a dead binding or on a
// functor of another argument kind, and reports whether it called.
//
//     Functor(&plainFunction)                  // void plainFunction(Event*)
//     Functor(this, &Window::onButton)         // void Window::onButton(Event*)
//     Functor(label, &Label::onHpChanged)      // void Label::onHpChanged(int)
//
// The bound object must derive from ReferenceObject. Results of the callables are discarded.
class Functor {
public:
    // An empty functor: a method binding without object, never alive, never called.
    Functor() = default;

    template <typename R> Functor(R (*function)()) { initPlain(FunctorArgument::None, function, &invokePlainVoid<R>); }
    template <typename R, typename A> Functor(R (*function)(A))
    {
        initPlain(functor_detail::Argument<A>::kind, function, &invokePlain<R, A>);
    }
    template <typename C, typename B, typename R> Functor(C* object, R (B::*method)())
    {
        initMethod(FunctorArgument::None, object, static_cast<B*>(object), method, &invokeMethodVoid<B, R (B::*)()>);
    }
    template <typename C, typename B, typename R> Functor(C* object, R (B::*method)() const)
    {
        initMethod(
            FunctorArgument::None, object, static_cast<B*>(object), method, &invokeMethodVoid<B, R (B::*)() const>);
    }
    template <typename C, typename B, typename R, typename A> Functor(C* object, R (B::*method)(A))
    {
        initMethod(functor_detail::Argument<A>::kind, object, static_cast<B*>(object), method,
            &invokeMethod<B, R (B::*)(A), A>);
    }
    template <typename C, typename B, typename R, typename A> Functor(C* object, R (B::*method)(A) const)
    {
        initMethod(functor_detail::Argument<A>::kind, object, static_cast<B*>(object), method,
            &invokeMethod<B, R (B::*)(A) const, A>);
    }

    // 2 x argument kind, plus 1 for a plain function.
    int16_t kind() const { return kindCode; }
    FunctorArgument argument() const { return static_cast<FunctorArgument>(kindCode >> 1); }
    bool isPlain() const { return plain != 0; }
    // True for a plain function; for a method binding, while its object lives.
    bool isAlive() const { return plain != 0 || reference.target != nullptr; }
    // The bound object, or null (plain function, empty or dead binding).
    ReferenceObject* boundObject() const { return reference.target; }
    // Same kind and flags, same bound object, same function or member function.
    bool equals(const Functor& other) const
    {
        return kindCode == other.kindCode && plain == other.plain && reference.target == other.reference.target
            && invoker == other.invoker && std::memcmp(function, other.function, sizeof(function)) == 0;
    }

    // Exact-kind calls: each calls only a functor of its own argument kind.
    bool callVoid() const { return call(FunctorArgument::None, nullptr); }
    bool callEvent(Event* event) const { return call(FunctorArgument::Event, &event); }
    bool callData(Data* node) const { return call(FunctorArgument::Data, &node); }
    bool callInt(int32_t value) const { return call(FunctorArgument::Int, &value); }
    bool callInt64(int64_t value) const { return call(FunctorArgument::Int64, &value); }
    bool callFloat(float value) const { return call(FunctorArgument::Float, &value); }
    bool callDouble(double value) const { return call(FunctorArgument::Double, &value); }
    bool callBigNumber(BigNumber value) const { return call(FunctorArgument::BigNumber, &value); }
    bool callString(const std::string& value) const { return call(FunctorArgument::String, &value); }

    // Value calls of the property listeners: the value is converted to the functor's argument
    // kind, or the functor is not called (see the conversion table in Functor.cpp).
    bool callWithInt(int32_t value) const;
    bool callWithInt64(int64_t value) const;
    bool callWithFloat(float value) const;
    bool callWithDouble(double value) const;
    bool callWithBigNumber(BigNumber value) const;
    bool callWithString(const std::string& value) const;

private:
    // Calls with a pointer to the argument of the functor's kind (null for none).
    using Invoker = void (*)(void* object, const unsigned char* function, const void* argument);
    static constexpr size_t kFunctionBytes = 16;

    bool call(FunctorArgument wanted, const void* value) const
    {
        if (argument() != wanted || invoker == nullptr || !isAlive()) {
            return false;
        }
        invoker(object, function, value);
        return true;
    }

    template <typename F> void storeFunction(F callable)
    {
        static_assert(sizeof(F) <= kFunctionBytes && std::is_trivially_copyable_v<F>);
        std::memcpy(function, &callable, sizeof(F));
    }
    template <typename F> static F loadFunction(const unsigned char* bytes)
    {
        F callable;
        std::memcpy(&callable, bytes, sizeof(F));
        return callable;
    }

    template <typename F> void initPlain(FunctorArgument argumentKind, F callable, Invoker invoke)
    {
        kindCode = static_cast<int16_t>(static_cast<int16_t>(argumentKind) * 2 + 1);
        plain = 1;
        storeFunction(callable);
        invoker = invoke;
    }
    template <typename C, typename B, typename M>
    void initMethod(FunctorArgument argumentKind, C* target, B* self, M method, Invoker invoke)
    {
        static_assert(std::is_base_of_v<ReferenceObject, C>, "a bound object must be a ReferenceObject");
        kindCode = static_cast<int16_t>(static_cast<int16_t>(argumentKind) * 2);
        plain = 0;
        reference.set(target);
        object = self;
        storeFunction(method);
        invoker = invoke;
    }

    template <typename R> static void invokePlainVoid(void*, const unsigned char* bytes, const void*)
    {
        loadFunction<R (*)()>(bytes)();
    }
    template <typename R, typename A> static void invokePlain(void*, const unsigned char* bytes, const void* argument)
    {
        using Stored = typename functor_detail::Argument<A>::Stored;
        loadFunction<R (*)(A)>(bytes)(*static_cast<const Stored*>(argument));
    }
    template <typename B, typename M>
    static void invokeMethodVoid(void* target, const unsigned char* bytes, const void*)
    {
        (static_cast<B*>(target)->*loadFunction<M>(bytes))();
    }
    template <typename B, typename M, typename A>
    static void invokeMethod(void* target, const unsigned char* bytes, const void* argument)
    {
        using Stored = typename functor_detail::Argument<A>::Stored;
        (static_cast<B*>(target)->*loadFunction<M>(bytes))(*static_cast<const Stored*>(argument));
    }

    int16_t kindCode = 0;
    uint8_t plain = 0;
    // The bound object's liveness; null for plain functions.
    WeakReference reference;
    // The bound object as the class of the member function (valid while `reference` lives).
    void* object = nullptr;
    alignas(void*) unsigned char function[kFunctionBytes] = {};
    Invoker invoker = nullptr;
};
