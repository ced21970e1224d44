// The OpenGL ES framebuffer: a framebuffer object with cached attachment points, clears by
// load action and invalidation or resolve by store action at the end of its pass.
#pragma once

#include "engine/graphics/CvFramebuffer.h"

#include <array>
#include <cstdint>

class CvFramebuffer_Gl : public CvFramebuffer {
public:
    CvFramebuffer_Gl();
    ~CvFramebuffer_Gl() override;

    void buildAttachments() override;
    void releaseGpuObjects() override;
    void bindImpl(bool keepContents) override;
    // True when the framebuffer object is complete (logs when it is not).
    virtual bool checkComplete();
    // Ends the pass of the framebuffer being left: resolve and invalidation by store action.
    virtual void endPass();
    virtual void clearByLoadActions();
    // Called by a texture that destroys its GPU object.
    void detachTexture(const class CvTexture* texture);

    std::uint32_t glFramebuffer() const { return glFramebuffer_; }

private:
    struct AttachmentState {
        std::uint32_t name = 0;
        std::uint16_t isTexture = 0;
        std::uint16_t layered = 0;
        bool operator==(const AttachmentState&) const = default;
    };
    // Points 0-3 colour, 4 depth, 5 stencil.
    void applyAttachment(int point, AttachmentState wanted);
    void detachPoint(int point);
    static std::uint32_t pointEnum(int point);

    std::uint32_t glFramebuffer_ = 0;
    std::array<AttachmentState, 6> attachmentStates_ {};
    // Colour count last given to DrawBuffers (the state belongs to the framebuffer object);
    // -1 when not set since the object was made.
    int drawBufferCount_ = -1;
};
