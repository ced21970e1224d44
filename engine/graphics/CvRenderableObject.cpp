/*
 * Enters each renderable in a process-wide registry when it is constructed and takes it out again
 * when it is destroyed.
 */
#include "engine/graphics/CvRenderableObject.h"

SlotRegistry<CvRenderableObject>& renderableRegistry()
{
    static LastingSlotRegistry<CvRenderableObject> registry;
    return registry.get();
}

CvRenderableObject::CvRenderableObject()
{
    registryIndex_ = renderableRegistry().add(this).value_or(SlotRegistry<CvRenderableObject>::noSlot);
}

CvRenderableObject::~CvRenderableObject()
{
    renderableRegistry().remove(registryIndex_, this);
}
