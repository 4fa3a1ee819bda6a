#pragma once
// skyswing-spots: lists the named spots of a generated world, for placing level content.
//   skyswing-spots city [--seed N] [--prefix TEXT]      (seed 7 by default, MyGamePlay's)
//   skyswing-spots indoor [--seed N] [--prefix TEXT]    (seed 3 by default, IndoorScene's)
// Prints one JSON object, spot name to [x, y, z] in metres (to the millimetre), in the
// builder's order.
#include <ostream>
#include <string>
#include <vector>

namespace skyswing::tools {

// Returns the exit status: 0, or 2 with the usage on `err` for bad arguments.
int RunSpotsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace skyswing::tools
