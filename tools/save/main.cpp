/*
 * Hands the arguments after the program name to RunSaveTool and returns its exit code.
 */
#include "SaveTool.h"

#include <iostream>

int main(int argc, char** argv) {
  return sky::tools::RunSaveTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
