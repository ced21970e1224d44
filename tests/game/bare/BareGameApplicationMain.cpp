// A krellmark program whose application is the engine's bare GameApplication instead of the
// game's: the same options, script and start-up, but the default screens (GameMainMenu on
// -100, GameOptionsScreen on -98) and the opening loading window. Program runs of those
// defaults start it.
#include "game/ApplicationBootUp.h"
#include "game/GameApplication.h"
#include "game/ProgramMain.h"

#include <memory>

namespace {

// The game's boot-up answers, with a bare GameApplication as the application.
class BareBootUp : public ApplicationBootUp {
public:
    std::unique_ptr<CorvaneApplication> createApplication() override { return std::make_unique<GameApplication>(); }
};

} // namespace

int main(int argc, char** argv)
{
    static BareBootUp bootUp;
    return runKrellmarkProgram(argc, argv, &bootUp);
}
