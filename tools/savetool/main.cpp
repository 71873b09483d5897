// brisvane-save: players back up and move their saves with it; developers inspect them.
#include <iostream>

#include "tools/savetool/SaveTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return brisvane::savetool::Run(args, std::cin, std::cout, std::cerr);
}
