/*
 * Hands the arguments after the program name to RunNavBakeTool and returns its status.
 */
#include <iostream>

#include "NavBakeTool.h"

int main(int argc, char** argv) {
  return skyswing::tools::RunNavBakeTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
