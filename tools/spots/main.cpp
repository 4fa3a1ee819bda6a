/*
 * Hands the arguments after the program name to RunSpotsTool and returns its status.
 */
#include <iostream>

#include "SpotsTool.h"

int main(int argc, char** argv) {
  return skyswing::tools::RunSpotsTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
