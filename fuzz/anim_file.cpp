// Feeds arbitrary bytes to the skeletal animation reader, with and without a clip list, and
// samples what it accepts.
#include "engine/display/SkeletalAnimation.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/Data.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 24))
        return 0;
    static const Data clipList = [] {
        Data d;
        d.parseXml("<?xml version=\"1.0\"?>\n<animations><a><start>-5</start><end>70000</end></a>"
                   "<b><start>3</start><end>1</end></b></animations>");
        return d;
    }();
    for (const Data* list : { static_cast<const Data*>(nullptr), &clipList }) {
        SkeletalAnimation animation;
        if (!parseSkeletalAnimation({ data, size }, list, animation))
            continue;
        finishSkeletalAnimation(animation);
        std::vector<Quaternion> pose(static_cast<std::size_t>(BoneNames::count()));
        for (std::int32_t clip = -1; clip <= static_cast<std::int32_t>(animation.clips.size()); ++clip) {
            for (float phase : { 0.0f, 0.5f, 1.0f, 1.5f }) {
                sampleClipRotation(animation, clip, 0, phase);
                sampleClipPose(animation, clip, phase, pose);
                sampleClipRootOffset(animation, clip, phase);
                AngleTriple t {};
                if (!animation.nodeTrackNames.empty())
                    sampleClipNodeTrack(animation, clip, animation.nodeTrackNames[0], phase, t);
            }
        }
    }
    // The bone registry is process-wide; keep it from growing without bound across inputs.
    if (BoneNames::count() > 100000)
        BoneNames::resetForTest();
    return 0;
}
