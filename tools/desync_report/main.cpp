// desync-report HASHES_A HASHES_B [ACTIONS_A ACTIONS_B]: where two runs parted.
#include "tools/desync_report/DesyncReportTool.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return runDesyncReport(arguments, std::cout, std::cerr);
}
