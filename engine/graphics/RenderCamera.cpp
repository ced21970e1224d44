/*
 * Keeps the frame's cameras as plain pointers in one shared list, with each camera storing its own
 * index there. The list does not own them, so a listed camera empties its entry when destroyed and
 * readers must expect null entries.
 */
#include "engine/graphics/RenderCamera.h"

#include <algorithm>

namespace {

std::vector<RenderCamera*>& list()
{
    static std::vector<RenderCamera*> cameras;
    return cameras;
}

} // namespace

RenderCamera::~RenderCamera()
{
    if (listPosition_ >= 0) {
        std::vector<RenderCamera*>& cameras = list();
        // The later cameras keep their records for this frame; this one's entry is emptied.
        std::replace(cameras.begin(), cameras.end(), this, static_cast<RenderCamera*>(nullptr));
    }
}

void RenderCamera::addToCameraList()
{
    if (listPosition_ >= 0)
        return;
    listPosition_ = static_cast<std::int32_t>(list().size());
    list().push_back(this);
}

const std::vector<RenderCamera*>& cameraList()
{
    return list();
}

void clearCameraList()
{
    // Positions are reset before the list is emptied; otherwise addToCameraList would take these
    // cameras as already listed.
    for (RenderCamera* camera : list()) {
        if (camera != nullptr)
            camera->listPosition_ = -1;
    }
    list().clear();
}
