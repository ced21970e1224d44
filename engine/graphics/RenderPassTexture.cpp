/*
 * Draws queues into a texture owned by someone else, using a depth texture and framebuffer of its
 * own. prepareFrame keeps the depth size equal to the target's and builds the attachments, so it
 * has to run before render, which binds, draws and then saves the files asked for. When
 * construction fails the framebuffer stays null, and both steps do no drawing.
 */
#include "engine/graphics/RenderPassTexture.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/resources/CorvaneWriteFile.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/ImageFileWriters.h"

#include <vector>

RenderPassTexture::RenderPassTexture(CvTexture* target)
    : target_(target)
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr || target_ == nullptr) {
        KM_LOG_ERROR("RenderPassTexture::RenderPassTexture - no graphics factory or target texture");
        return;
    }
    depthTexture_ = factory->createTexture();
    depthTexture_->configure(TEXTURE_FLAG_SAMPLED | TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D,
        TEXTURE_FORMAT_DEPTH24_STENCIL8, target_->width(), target_->height(), 1, 0);
    framebuffer_ = factory->createFramebuffer();
    framebuffer_->name = framebufferName;
    framebuffer_->attachColor(0, target_, LOAD_CLEAR, STORE_STORE);
    // Depth serves only the draws of this pass, so its contents need not be kept afterwards,
    // unlike the colour.
    framebuffer_->attachDepth(depthTexture_.get(), LOAD_CLEAR, STORE_DONT_CARE);
    framebuffer_->setClearColor(0, 0, 0, 0);
}

RenderPassTexture::~RenderPassTexture()
{
    // The target belongs to its texture resource, which may go before the release lists are
    // flushed: the framebuffer lets go of it now.
    if (framebuffer_ != nullptr)
        framebuffer_->attachColor(0, nullptr, LOAD_CLEAR, STORE_STORE);
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    graphics->releaseTexture(std::move(depthTexture_));
    graphics->releaseFramebuffer(std::move(framebuffer_));
}

void RenderPassTexture::prepareFrame()
{
    RenderPass::prepareFrame();
    if (framebuffer_ == nullptr)
        return;
    // The target can be resized from outside, for example from 512 x 512 to 1024 x 512. The depth
    // texture follows before the attachments are built, so both have the same size.
    if (target_->width() != depthTexture_->width() || target_->height() != depthTexture_->height())
        depthTexture_->resize(target_->width(), target_->height());
    framebuffer_->buildAttachments();
}

void RenderPassTexture::render()
{
    if (framebuffer_ == nullptr)
        return;
    // Binding comes before the visibility test, so an empty scene still goes through the
    // framebuffer's clear and can still be saved.
    framebuffer_->bind();
    if (hasVisibleQueues())
        renderQueues(framebuffer_.get(), -1, -1);
    if (!pngPath.empty() || !bmpPath.empty())
        writeFiles();
}

void RenderPassTexture::writeFiles()
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (driver == nullptr)
        return;
    // One read of the pixels serves both file formats.
    const std::vector<std::uint8_t> pixels = driver->readTexturePixels(target_);
    const std::uint32_t width = target_->width();
    const std::uint32_t height = target_->height();
    // Four bytes are expected per pixel, so 256 x 128 needs 131072 bytes. The cast comes first so
    // that the product is worked out in size_t.
    if (pixels.size() < static_cast<std::size_t>(width) * height * 4) {
        KM_LOG_ERROR("RenderPassTexture::render - the target's pixels could not be read");
        return;
    }
    auto write = [&](const std::string& path, bool png) {
        CorvaneWriteFile file(path, LocationDocuments);
        const bool written = file.isOpen()
            && (png ? writePng(file, pixels.data(), width, height) : writeBmp(file, pixels.data(), width, height));
        // close stands on the left of the test so that it runs even after a failed write; a
        // failure of either is logged.
        if (!file.close() || !written)
            KM_LOG_ERROR("RenderPassTexture::render - could not write %s", path.c_str());
    };
    // The paths are not cleared here, so a path that stays set makes each render write its file
    // again.
    if (!pngPath.empty())
        write(pngPath, true);
    if (!bmpPath.empty())
        write(bmpPath, false);
}

void RenderPassTexture::releaseResources()
{
    if (framebuffer_ != nullptr)
        framebuffer_->releaseGpuObjects();
    if (depthTexture_ != nullptr)
        depthTexture_->releaseGpuTexture();
    // The target is not owned, yet its GPU texture is released too; the texture object itself
    // stays with its owner.
    if (target_ != nullptr)
        target_->releaseGpuTexture();
}
