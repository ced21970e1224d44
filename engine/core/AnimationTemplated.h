// AnimationTemplated: the concrete tween kinds - plain values (float, double, int, byte) and
// the scene-graph properties whose writes raise invalidations - and AnimationMemPool, the
// per-kind pool every kind allocates its objects from.
#pragma once

#include "engine/core/Animation.h"
#include "engine/core/SaturatingCast.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// Objects per block of a pool (the first block and every further one).
inline constexpr int animationPoolBlockObjects = 273;

// The tween pools are one process-wide singleton for their teardown: every kind's pool adds
// its teardown here, and the group is registered with ProcessSingletons before the global
// animators that hold the pools' objects, so at exit the animators are cleared first.
// Registers the group once (any thread); the global animators call it before they register.
void ensureAnimationPoolsRegistered();
// Adds a kind's pool to the group's teardown.
void addAnimationPoolTeardown(void (*teardown)());

// A free list threaded through the first word of each free object; blocks are kept until the
// tween pools' teardown at exit. One pool per kind, created on first use and never destroyed,
// so an object released late finds the pool whole.
template <typename Kind> class AnimationMemPool {
public:
    static AnimationMemPool& instance()
    {
        static AnimationMemPool* const pool = create();
        return *pool;
    }

    void* allocate()
    {
        if (freeList_ == nullptr)
            grow();
        FreeNode* node = freeList_;
        freeList_ = node->next;
        ++inUse_;
        return node;
    }

    void release(void* storage)
    {
        if (storage == nullptr)
            return;
        auto* node = static_cast<FreeNode*>(storage);
        node->next = freeList_;
        freeList_ = node;
        --inUse_;
    }

    int inUse() const { return inUse_; }
    std::size_t blockCount() const { return blocks_.size(); }
    const char* name() const { return "AnimationMemPool"; }

    // Frees every block when no object is handed out; with objects still held (by an owner
    // not torn down) the blocks stay, so those never point into freed memory.
    void freeBlocksWhenUnused()
    {
        if (inUse_ != 0)
            return;
        std::vector<std::unique_ptr<Slot[]>>().swap(blocks_);
        freeList_ = nullptr;
    }

private:
    static AnimationMemPool* create()
    {
        alignas(AnimationMemPool) static unsigned char storage[sizeof(AnimationMemPool)];
        auto* made = ::new (static_cast<void*>(storage)) AnimationMemPool;
        addAnimationPoolTeardown([] { instance().freeBlocksWhenUnused(); });
        return made;
    }

    struct FreeNode {
        FreeNode* next;
    };
    struct alignas(Kind) Slot {
        unsigned char bytes[sizeof(Kind) < sizeof(FreeNode) ? sizeof(FreeNode) : sizeof(Kind)];
    };

    void grow()
    {
        blocks_.push_back(std::make_unique<Slot[]>(animationPoolBlockObjects));
        Slot* block = blocks_.back().get();
        for (int i = animationPoolBlockObjects - 1; i >= 0; --i) {
            auto* node = reinterpret_cast<FreeNode*>(&block[i]);
            node->next = freeList_;
            freeList_ = node;
        }
    }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    FreeNode* freeList_ = nullptr;
    int inUse_ = 0;
};

// The scene-graph properties a tween can drive; each write raises that property's
// invalidation through the hook the scene graph installs.
enum class SceneTweenField : std::uint8_t {
    alpha,
    positionX,
    positionY,
    positionZ,
    scaleX,
    scaleY,
    scaleZ,
    rotationX,
    rotationY,
    rotationZ,
    registrationX,
    registrationY,
    registrationZ,
    width,
    height,
};
using SceneTweenHook = void (*)(Object* target, SceneTweenField field);
void setSceneTweenHook(SceneTweenHook hook);
SceneTweenHook sceneTweenHook();

// A float property of a scene-graph object (the kind's tag type).
template <SceneTweenField F> struct SceneFloat {
    static constexpr SceneTweenField field = F;
};

// The value conversions: int and byte truncate toward zero after saturating into 32 bits
// (NaN gives 0, saturatingTruncate); a byte keeps the low 8 bits, so 300.7 stores 44 and -1.5
// stores 255.

template <typename T> struct TweenValue;
template <> struct TweenValue<float> {
    using Stored = float;
    static float read(const float* field) { return *field; }
    static void write(float* field, float value) { *field = value; }
};
template <> struct TweenValue<double> {
    using Stored = double;
    static float read(const double* field) { return static_cast<float>(*field); }
    static void write(double* field, float value) { *field = static_cast<double>(value); }
};
template <> struct TweenValue<int> {
    using Stored = int;
    static float read(const int* field) { return static_cast<float>(*field); }
    static void write(int* field, float value) { *field = saturatingTruncate(value); }
};
template <> struct TweenValue<unsigned char> {
    using Stored = unsigned char;
    static float read(const unsigned char* field) { return static_cast<float>(*field); }
    static void write(unsigned char* field, float value)
    {
        *field = static_cast<unsigned char>(static_cast<std::uint32_t>(saturatingTruncate(value)) & 0xFFu);
    }
};
template <SceneTweenField F> struct TweenValue<SceneFloat<F>> {
    using Stored = float;
    static float read(const float* field) { return *field; }
    static void write(float* field, float value) { *field = value; }
};

template <typename T> struct SceneInvalidation {
    static void raise(Object*) { }
};
template <SceneTweenField F> struct SceneInvalidation<SceneFloat<F>> {
    static void raise(Object* target)
    {
        if (SceneTweenHook hook = sceneTweenHook(); hook != nullptr)
            hook(target, F);
    }
};

// One tween kind. Objects come from the kind's pool and go back to it when deleted.
template <typename T> class AnimationTemplated : public Animation {
public:
    using Stored = typename TweenValue<T>::Stored;

    AnimationTemplated(Object* animationTarget, Stored* animatedField)
        : Animation(animationTarget)
    {
        field = animatedField;
    }

    static void* operator new(std::size_t size)
    {
        if (size != sizeof(AnimationTemplated))
            return ::operator new(size);
        return AnimationMemPool<AnimationTemplated>::instance().allocate();
    }
    static void operator delete(void* storage, std::size_t size)
    {
        if (size != sizeof(AnimationTemplated)) {
            ::operator delete(storage);
            return;
        }
        AnimationMemPool<AnimationTemplated>::instance().release(storage);
    }

    float getValue() const override { return TweenValue<T>::read(static_cast<const Stored*>(field)); }
    void setValue(float value) override
    {
        TweenValue<T>::write(static_cast<Stored*>(field), value);
        SceneInvalidation<T>::raise(target);
    }
    std::unique_ptr<Animation> clone() const override
    {
        return std::make_unique<AnimationTemplated>(target, static_cast<Stored*>(field));
    }
};

using AlphaAnimation = AnimationTemplated<SceneFloat<SceneTweenField::alpha>>;
