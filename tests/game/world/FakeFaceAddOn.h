// A face add-on kind for the tests: type 7 attaches and is updated every turn, type 8 refuses
// every face, any other type has no kind. It records what the face asks of it.
#pragma once

#include "game/world/BlockFaceAddOn.h"

#include <memory>
#include <string>
#include <vector>

class FakeFaceAddOn : public BlockFaceAddOn {
public:
    static constexpr std::int32_t attachingType = 7;
    static constexpr std::int32_t refusingType = 8;

    FakeFaceAddOn(BlockFace* onFace, std::int32_t addOnType)
        : BlockFaceAddOn(onFace, addOnType)
    {
        hasModel = 1;
    }
    bool canAttach(BlockFace& /*target*/) override { return type != refusingType; }
    void start() override { calls().push_back("start"); }
    void removeModel() override { calls().push_back("remove model"); }
    void moveBy(float dx, float dy, float dz) override
    {
        calls().push_back("move " + std::to_string(static_cast<int>(dx)) + " " + std::to_string(static_cast<int>(dy))
            + " " + std::to_string(static_cast<int>(dz)));
    }
    void onCharacterEnter(ITerrainCharacter* /*character*/) override { calls().push_back("enter"); }
    void onCharacterLeave(ITerrainCharacter* /*character*/) override { calls().push_back("leave"); }
    void update() override { calls().push_back("update " + std::to_string(id)); }
    ~FakeFaceAddOn() override { calls().push_back("destroyed"); }

    // What every fake add-on was asked, in order.
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> list;
        return list;
    }

    static std::unique_ptr<BlockFaceAddOn> make(
        std::int32_t type, BlockFace& face, std::int32_t /*team*/, std::int32_t /*player*/)
    {
        if (type != attachingType && type != refusingType) {
            return nullptr;
        }
        auto made = std::make_unique<FakeFaceAddOn>(&face, type);
        made->strength = 4;
        made->moveCostPercent = 20;
        made->speedPercent = -30;
        made->climbable = 1;
        made->updatedEachTurn = 1;
        return made;
    }
};
