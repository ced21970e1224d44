#include "engine/ui/LayoutManager.h"

LayoutManager::LayoutManager() = default;
LayoutManager::~LayoutManager() = default;
