#include "game/world/BlockFaceAddOn.h"

namespace {

FaceAddOnMaker& installedMaker()
{
    static FaceAddOnMaker maker = nullptr;
    return maker;
}

} // namespace

std::unique_ptr<BlockFaceAddOn> createFaceAddOn(
    std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player)
{
    FaceAddOnMaker maker = installedMaker();
    if (maker == nullptr) {
        return nullptr;
    }
    return maker(type, face, team, player);
}

void setFaceAddOnMaker(FaceAddOnMaker maker)
{
    installedMaker() = maker;
}
