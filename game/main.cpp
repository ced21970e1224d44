// The krellmark program: the game's own application, run by runKrellmarkProgram.
#include "game/ProgramMain.h"

int main(int argc, char** argv)
{
    return runKrellmarkProgram(argc, argv, nullptr);
}
