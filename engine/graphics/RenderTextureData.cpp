/*
 * Renders display objects into textures once each, through a process-wide list that is walked in
 * stages. `prepareAllForRender` builds a pass per pending entry, `activeRenderPasses` gathers
 * those passes for drawing, and `finishAllRenders` ends them. While a pass exists it holds queues
 * lent by the source, so `attachSource`, `renderOnce` and the destructor take them back before
 * dropping either object.
 */
#include "engine/graphics/RenderTextureData.h"

#include "engine/core/Log.h"
#include "engine/graphics/RenderPassTexture.h"

#include <algorithm>

namespace {

// A function-local static is built on first use, so a render texture constructed during static
// initialisation still finds the list ready.
std::vector<RenderTextureData*>& list()
{
    static std::vector<RenderTextureData*> textures;
    return textures;
}

} // namespace

RenderTextureData::RenderTextureData(std::string_view textureName)
    : TextureData(textureName)
{
    className = "RenderTextureData";
    list().push_back(this);
}

RenderTextureData::~RenderTextureData()
{
    std::vector<RenderTextureData*>& textures = list();
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    // Must run in the destructor body: the members, and with them the pass and source, are
    // destroyed only after it.
    if (pass_ != nullptr && source_ != nullptr)
        source_->releaseRenderQueues();
}

const std::vector<RenderTextureData*>& RenderTextureData::renderTextures()
{
    return list();
}

void RenderTextureData::prepareAllForRender()
{
    // Copied: preparing a source may create or drop render textures.
    const std::vector<RenderTextureData*> textures = list();
    for (RenderTextureData* entry : textures) {
        if (!entry->pending || entry->source_ == nullptr)
            continue;
        entry->source_->prepareForRender();
        entry->prepareRender();
    }
}

std::vector<RenderPass*> RenderTextureData::activeRenderPasses()
{
    std::vector<RenderPass*> passes;
    for (RenderTextureData* entry : list()) {
        // A pending entry can lack a pass, because `prepareRender` returns early when the texture
        // is null.
        if (entry->pending && entry->source_ != nullptr && entry->pass_ != nullptr)
            passes.push_back(entry->pass_.get());
    }
    return passes;
}

void RenderTextureData::finishAllRenders()
{
    const std::vector<RenderTextureData*> textures = list();
    for (RenderTextureData* entry : textures) {
        // An entry without a pass stays pending, so the next prepare walk tries it again.
        if (entry->pending && entry->pass_ != nullptr)
            entry->renderOnce();
    }
}

void RenderTextureData::attachSource(std::unique_ptr<RenderTextureSource> source)
{
    if (pass_ != nullptr && source_ != nullptr)
        source_->releaseRenderQueues();
    pass_.reset();
    source_ = std::move(source);
}

void RenderTextureData::detachSource()
{
    source_.reset();
}

void RenderTextureData::prepareRender()
{
    if (source_ == nullptr || texture == nullptr) {
        KM_LOG_ERROR("RenderTextureData::prepareRender - %s has no source or no texture", name.c_str());
        return;
    }
    if (pass_ != nullptr)
        source_->releaseRenderQueues();
    pass_ = std::make_unique<RenderPassTexture>(texture);
    pass_->pngPath = imageFileName;
    pass_->bmpPath = secondFileName;
    source_->submitRenderQueues(pass_.get());
}

void RenderTextureData::renderOnce()
{
    if (source_ != nullptr && pass_ != nullptr)
        source_->releaseRenderQueues();
    pass_.reset();
    detachSource();
    pending = false;
}
