// The model's share in both shadow techniques: volumetric caster records and receiver
// items, shadow-map caster items, and the static volumetric casters.
#include "engine/display/Model.h"

void Model::releaseShadowData() { }
