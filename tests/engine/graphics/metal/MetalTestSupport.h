// Test support for the Metal back-end: the graphics created on the recording stand-in device
// (a 64 x 48 screen, the graphics lock held for the test body) and helpers over its call log.
#pragma once

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/host/MetalCommandBuffer.h"
#include "engine/platform/host/MetalDevice.h"
#include "engine/platform/host/MetalLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Puts every graphics registry and global the Metal back-end touches back to its start state.
void resetMetalGraphicsForTests();

class MetalGraphicsTest : public testing::Test {
protected:
    static constexpr int screenWidth = 64;
    static constexpr int screenHeight = 48;

    void SetUp() override;
    void TearDown() override;

    GraphicsDriver_Mtl& driver() { return *getMtlDriver(); }
    mtl::Device& device() { return *device_; }
    // The recorded calls named `method`, in order (every call when `method` is empty).
    std::vector<mtl::MetalCall> calls(const std::string& method = "") const;
    // "method arguments" of every recorded call, in order.
    std::vector<std::string> callLines() const;
    void clearCalls() { device_->calls().clear(); }
    // Starts a frame with a command buffer, as the graphics object does.
    void beginFrame();

    CvTexture* makeTexture(std::uint32_t flags, std::uint8_t format, int width, int height, int mipLevels = 1,
        std::int8_t kind = TEXTURE_KIND_2D);
    CvFramebuffer* makeFramebuffer();

    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::Layer> layer_;
    std::vector<std::unique_ptr<CvTexture>> textures_;
    std::vector<std::unique_ptr<CvFramebuffer>> framebuffers_;
};
