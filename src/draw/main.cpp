// molframe-draw: the picture of a finished run, its molecule seen down VV and down VS.
//   molframe-draw RUN [-o FILE.svg] [--png]
#include <iostream>
#include <string>
#include <vector>

#include "draw/draw_command.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return molframe::runDraw(args, std::cout, std::cerr);
}
