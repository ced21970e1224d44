#include "engine/graphics/IGraphics.h"

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"

#include <mutex>

IGraphics::IGraphics()
{
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->createSharedRenderable();
    createFrameResources();
}

IGraphics::~IGraphics()
{
    releaseFrameResources();
    flushReleases();
}

void IGraphics::resetFrameValues() { }

void IGraphics::setUp() { }

void IGraphics::createFrameResources()
{
    resourcesReleased_ = false;
}

void IGraphics::releaseFrameResources()
{
    resourcesReleased_ = true;
    for (BlockBinding& binding : blockBindings)
        binding = {};
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->onResourcesReleased();
}

template <typename T> void IGraphics::append(ReleaseList<T>& list, std::unique_ptr<T> object)
{
    if (object == nullptr)
        return;
    std::lock_guard<Mutex> lock(list.mutex);
    list.objects.push_back(std::move(object));
}

template <typename T> void IGraphics::flush(ReleaseList<T>& list)
{
    std::lock_guard<Mutex> lock(list.mutex);
    // Deleting may release further objects of the same kind: take the list first.
    while (!list.objects.empty()) {
        std::vector<std::unique_ptr<T>> objects = std::move(list.objects);
        list.objects.clear();
        for (std::unique_ptr<T>& object : objects)
            object.reset();
    }
}

void IGraphics::releaseTexture(std::unique_ptr<CvTexture> object)
{
    append(textures_, std::move(object));
}

void IGraphics::releaseRenderable(std::unique_ptr<CvRenderableObject> object)
{
    append(renderables_, std::move(object));
}

void IGraphics::releaseIndexBuffer(std::unique_ptr<CvIndexBuffer> object)
{
    append(indexBuffers_, std::move(object));
}

void IGraphics::releaseUniformBuffer(std::unique_ptr<CvUniformBuffer> object)
{
    append(uniformBuffers_, std::move(object));
}

void IGraphics::releaseVertexBuffer(std::unique_ptr<CvBuffer> object)
{
    append(vertexBuffers_, std::move(object));
}

void IGraphics::releaseFramebuffer(std::unique_ptr<CvFramebuffer> object)
{
    append(framebuffers_, std::move(object));
}

void IGraphics::releasePipeline(std::unique_ptr<CvShaderPipeline> object)
{
    append(pipelines_, std::move(object));
}

void IGraphics::flushReleases()
{
    GraphicsLock lock;
    flush(vertexBuffers_);
    flush(indexBuffers_);
    flush(uniformBuffers_);
    flush(renderables_);
    flush(framebuffers_);
    flush(textures_);
    flush(pipelines_);
}

std::size_t IGraphics::pendingReleaseCount() const
{
    std::size_t count = 0;
    auto add = [&count](const auto& list) {
        std::lock_guard<Mutex> lock(list.mutex);
        count += list.objects.size();
    };
    add(vertexBuffers_);
    add(indexBuffers_);
    add(uniformBuffers_);
    add(renderables_);
    add(textures_);
    add(framebuffers_);
    add(pipelines_);
    return count;
}

void IGraphics::forgetUniformBuffer(const CvUniformBuffer* buffer)
{
    for (BlockBinding& binding : blockBindings) {
        if (binding.buffer == buffer)
            binding = {};
    }
}

void IGraphics::setScreenSizeValues(float invWidth, float invHeight, float halfInvWidth, float halfInvHeight)
{
    screenSizeValues_ = { invWidth, invHeight, halfInvWidth, halfInvHeight };
}
