// Skeletal animation of many units against the same bone maths over flat arrays.
//   100 skinned units of 8 bones cross-fading every frame (advance, whole-pose sampling and
//   the skin palette) against a plain loop that blends the same key rotations and builds the
//   same matrices from flat arrays: target within 2x.
#include "engine/display/BoneControllerCollection.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/Data.h"
#include "engine/resources/Pmb2File.h"
#include "tools/AnimGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int unitCount = 100;
// Sizes the skeleton, the palette and the baseline's tables alike, so both benchmarks work on the
// same number of bones per unit.
constexpr int boneCount = 8;
constexpr int frames = 60;
constexpr float frameSeconds = 1.0f / 30.0f;

const char* const boneNames[boneCount] = { "Root", "Spine", "Head", "L Arm", "R Arm", "L Leg", "R Leg", "Gun" };
// Parent indices into boneNames, with -1 for the root. A parent comes before its children here,
// which the baseline needs: it builds bone 7 from palette entry 4, already written for the same
// unit.
const int boneParents[boneCount] = { -1, 0, 1, 1, 1, 0, 0, 4 };

// Registers the "benchunit" animation with two clips over every bone.
void registerAnimation()
{
    // Clears animations and bone names left in process-wide state, so repeated runs register the
    // same set from scratch.
    resetSkeletalAnimationsForTests();
    BoneNames::resetForTest();
    std::string text = "anim benchunit\nversion 2\nframes 60\n";
    for (int b = 0; b < boneCount; ++b)
        text += std::string("bone \"") + boneNames[b] + "\" "
            + (boneParents[b] < 0 ? "-" : "\"" + std::string(boneNames[boneParents[b]]) + "\"") + "\n";
    // Three keys per bone, at frames 0, 29 and 59, sit on the clip limits: walk covers 0 to 29 and
    // run 30 to 59. Bone 3, for example, gets 13 5 -20 at frame 29 and -30 3 40 at frame 59.
    for (int b = 0; b < boneCount; ++b) {
        text += "key 0 \"" + std::string(boneNames[b]) + "\" 0 0 0\n";
        text += "key 29 \"" + std::string(boneNames[b]) + "\" " + std::to_string(10 + b) + " 5 -20\n";
        text += "key 59 \"" + std::string(boneNames[b]) + "\" -30 " + std::to_string(b) + " 40\n";
    }
    text += "clip walk 0 29\nclip run 30 59\n";
    AnimDescription d;
    std::string error;
    AnimGenerator::parse(text, d, error);
    Data clips;
    clips.parseXml(AnimGenerator::clipList(d));
    SkeletalAnimation a;
    parseSkeletalAnimation(AnimGenerator::encode(AnimGenerator::build(d)), &clips, a);
    // The local animation is moved into the registry, so finishing has to work on the registered
    // object and not on the emptied local.
    finishSkeletalAnimation(*registerSkeletalAnimation("benchunit", std::move(a)));
    loadAllSkeletalAnimations();
}

std::unique_ptr<CorvaneModelCollection> skeleton()
{
    Pmb2File file;
    // Offsets match the translation row of the baseline's matrices: bone 4 sits at (0, 0.5, 1.0)
    // in both.
    for (int b = 0; b < boneCount; ++b)
        file.bones.push_back(Pmb2Bone { boneNames[b], boneParents[b] < 0 ? "" : boneNames[boneParents[b]],
            { 0, 0.5f, 0.25f * static_cast<float>(b) }, {} });
    auto collection = std::make_unique<CorvaneModelCollection>();
    collection->setContents(std::move(file));
    collection->finishLoading();
    return collection;
}

void BM_SkinnedUnitsCrossFading(benchmark::State& state)
{
    // Comes before the units are made, because they start their clips by name.
    registerAnimation();
    auto model = skeleton();
    std::vector<SkeletonNode> nodes;
    for (int b = 0; b < boneCount; ++b)
        nodes.push_back({ b, boneParents[b], boneNames[b] });
    std::vector<std::unique_ptr<BoneControllerCollection>> units;
    for (int u = 0; u < unitCount; ++u) {
        units.push_back(std::make_unique<BoneControllerCollection>("benchunit.pmb2", nodes));
        units.back()->controller()->loop = true;
        // Starts a clip before timing begins, since the timed loop reads the front of the queue
        // without testing whether it is empty.
        units.back()->controller()->playAnimation("walk", 0.0f);
    }
    std::vector<Matrix4x4> palette(boneCount);
    int step = 0;
    for (auto _ : state) {
        for (auto& unit : units) {
            BoneController* c = unit->controller();
            // A new cross-fade starts only when the front entry is not a fade, so a running fade
            // is left to finish. At 0.2 s it spans six steps of 1/30 s.
            if (!c->queue().front()->isFade())
                c->playAnimation(step % 2 == 0 ? "run" : "walk", 0.2f);
            unit->advance(frameSeconds);
            model->computeSkinPalette(*unit, palette);
            benchmark::DoNotOptimize(palette.data());
        }
        // Advances after the whole crowd, so units that start a fade in the same frame pick the
        // same clip.
        ++step;
    }
    state.SetItemsProcessed(state.iterations() * unitCount);
}
BENCHMARK(BM_SkinnedUnitsCrossFading);

// The baseline: per unit two clip samples, a blend, and the parent-chained matrices.
void BM_FlatArrayBoneMaths(benchmark::State& state)
{
    // One flat table, frame by frame with the bones side by side: frame 30 of bone 2 is at 30 * 8
    // + 2 = 242.
    std::vector<Quaternion> keys(static_cast<std::size_t>(frames * boneCount));
    for (int f = 0; f < frames; ++f) {
        for (int b = 0; b < boneCount; ++b)
            keys[static_cast<std::size_t>(f * boneCount + b)]
                = eulerToQuaternion(static_cast<float>(f) * 0.5f, static_cast<float>(b), -static_cast<float>(f));
    }
    std::vector<float> times(unitCount, 0.0f);
    std::vector<Matrix4x4> palette(boneCount);
    // Blends the two keys around time t in the clip starting at frame first. For t = 0.05 the
    // position is 1.5, so keys 1 and 2 mix half and half. Capping f0 at 28 keeps f0 + 1 within the
    // clip's 30 frames, and for the clip at 30 within the table.
    const auto sample = [&keys](int first, float t, int b) {
        const float pos = t / frameSeconds;
        const int f0 = std::min(static_cast<int>(pos), 28);
        const float w = pos - static_cast<float>(f0);
        return blendRotations(keys[static_cast<std::size_t>((first + f0) * boneCount + b)],
            keys[static_cast<std::size_t>((first + f0 + 1) * boneCount + b)], w);
    };
    for (auto _ : state) {
        for (int u = 0; u < unitCount; ++u) {
            float& t = times[static_cast<std::size_t>(u)];
            // Wraps to 0 when the next step would pass 0.9 s, about frame 27, so walk sampling
            // stays short of its last key.
            t = t + frameSeconds > 0.9f ? 0.0f : t + frameSeconds;
            for (int b = 0; b < boneCount; ++b) {
                // The fade is held at its midpoint: walk moves with t while run stays on its first
                // frame, so the amount of sampling is the same each frame.
                const Quaternion q = blendRotations(sample(0, t, b), sample(30, 0.0f, b), 0.5f);
                const float x = q[0], y = q[1], z = q[2], w = q[3];
                // Rotation matrix of a unit quaternion stored x, y, z, w. The translation is in
                // the last row, so vectors multiply from the left and a child's matrix goes to the
                // left of its parent's.
                Matrix4x4 local { 1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, 2 * (x * z + y * w),
                    2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, 0, 0.5f, 0.25f * static_cast<float>(b), 1 };
                const int parent = boneParents[b];
                Matrix4x4& out = palette[static_cast<std::size_t>(b)];
                if (parent < 0) {
                    out = local;
                    continue;
                }
                // Writing out while reading p is sound because a bone is not its own parent, so
                // the two entries never overlap.
                const Matrix4x4& p = palette[static_cast<std::size_t>(parent)];
                for (int r = 0; r < 4; ++r) {
                    for (int c = 0; c < 4; ++c) {
                        float sum = 0.0f;
                        for (int k = 0; k < 4; ++k)
                            sum += local[static_cast<std::size_t>(r * 4 + k)] * p[static_cast<std::size_t>(k * 4 + c)];
                        out[static_cast<std::size_t>(r * 4 + c)] = sum;
                    }
                }
            }
            benchmark::DoNotOptimize(palette.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * unitCount);
}
BENCHMARK(BM_FlatArrayBoneMaths);

} // namespace
