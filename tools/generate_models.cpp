// Writes the game's block models: every description file given becomes "<name>.pmb2" and
// "<name>.xml" in the output folder.
#include "tools/DescriptionText.h"
#include "tools/ModelGenerator.h"

int main(int argc, char** argv)
{
    return runDescriptionGenerator<ModelDescription, ModelGenerator>(argc, argv, "model");
}
