// Writes the skeletal animations of the game's skinned block models: every description file
// given becomes "<name>.anim" (and its clip list "<name>.xml" when it has its own) in the
// output folder.
#include "tools/AnimGenerator.h"
#include "tools/DescriptionText.h"

int main(int argc, char** argv)
{
    return runDescriptionGenerator<AnimDescription, AnimGenerator>(argc, argv, "animation");
}
