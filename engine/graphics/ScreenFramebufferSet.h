// The driver's set of up to three screen framebuffers, whose colour texture is the display
// surface.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CvFramebuffer;
class CvTexture;

// Makes `count` (at most 3) framebuffers through the factory and marks them as screen
// framebuffers ("screenfbo", platform-provided when the platform supplies the display).
void createScreenFramebufferSet(int count);
void beginScreenFramebufferSetup();
// The set keeps the attachment textures made for its framebuffers alive with them.
void adoptScreenTexture(std::unique_ptr<CvTexture> texture);
// The i-th screen framebuffer, or null.
CvFramebuffer* getScreenFramebuffer(int index);
int getScreenFramebufferCount();
// Checks that every member has the same attachments (format, flags, size) as the first; a
// mismatch is a programming error (assert).
void validateScreenFramebufferSet();
// Resizes colour 0 and the depth texture of every member.
void resizeFramebufferSet(int width, int height);
void setScreenViewportOverride(std::array<std::int32_t, 2> corner, std::array<std::int32_t, 2> size);
void releaseScreenGpuObjects();
// Releases the GPU storage of every colour and depth texture of the set.
void releaseScreenAttachmentTextures();
// Hands the framebuffers to the graphics front object's release lists (deleted at once when
// there is none) and forgets the set. The attachment textures go the same way.
void destroyScreenFramebufferSet();
