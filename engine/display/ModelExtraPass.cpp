#include "engine/display/Layer.h"
#include "engine/display/Model.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderState.h"

namespace {

// The extra pass draws each mesh with the plain built-in program.
constexpr int extraPassProgram = 0;

} // namespace

void Model::updateExtraPass()
{
    if (!hasExtraPass() || activeVariant == nullptr) {
        extraPassItems.clear();
        return;
    }
    const std::size_t meshes = activeVariant->modelCount();
    resizeItemList(extraPassItems, meshes);
    for (std::size_t i = 0; i < meshes; ++i)
        setupExtraPassItem(*extraPassItems[i], i);
}

void Model::setupExtraPassItem(RenderItem& item, std::size_t meshIndex)
{
    setupAuxItem(item, meshIndex, extraPassProgram);
    // The obscured-objects bucket draws it where it lies behind what was drawn before and
    // marks those pixels in the stencil for the owner's fill. Both faces are drawn: the plain
    // state culls the side the block meshes wind as their front, which left the mark empty.
    item.state.setAutoCulling(false);
    item.state.addClassFlags(ClassFlag::OBSCURED);
}

void Model::submitExtraPassItem(std::size_t meshIndex)
{
    if (meshIndex < extraPassItems.size())
        extraPassItems[meshIndex]->submit(0, layer);
}
