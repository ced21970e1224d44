// The main of every test program: the process runs with a home folder of its own
// (TemporaryHome), so no test reads or writes the user's real data folder.
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const TemporaryHome home;
    if (!home.valid()) {
        std::fprintf(stderr, "TestMain::main - no temporary home folder for the tests\n");
        return EXIT_FAILURE;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
