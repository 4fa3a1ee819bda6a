/*
 * Generates a city or indoor world from a seed and prints its named spots as JSON, optionally
 * limited to names with a given prefix. The world is chosen first because it decides the default
 * seed, which --seed may then overwrite. Nothing is generated until all arguments have been
 * accepted.
 */
#include "SpotsTool.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "world/CityPlan.h"
#include "world/IndoorPlan.h"

namespace skyswing::tools {
namespace {

constexpr int kUsageError = 2;
constexpr uint32_t kCitySeed = 7;    // MyGamePlay's
constexpr uint32_t kIndoorSeed = 3;  // IndoorScene's
constexpr const char* kUsage =
    "usage: skyswing-spots city|indoor [--seed N] [--prefix TEXT]\n"
    "  prints the named spots of the generated city or prison as JSON: name -> [x, y, z] (m);\n"
    "  the seed is the scene's (7 for MyGamePlay, 3 for IndoorScene) unless given\n";

int Fail(std::ostream& err, const std::string& message) {
  err << "skyswing-spots: " << message << "\n\n" << kUsage;
  return kUsageError;
}

// Returns metres, rounded to three decimals: 1.23456 becomes 1235 and then 1.235. Widening to
// double first keeps the float's stray digits out of the JSON.
double Millimetres(float metres) { return std::round(static_cast<double>(metres) * 1000) / 1000; }

}  // namespace

int RunSpotsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Fail(err, "which world: city or indoor");
  const std::string& world = args[0];
  if (world != "city" && world != "indoor") return Fail(err, "unknown world '" + world + "'");
  uint32_t seed = world == "city" ? kCitySeed : kIndoorSeed;
  std::string prefix;
  for (size_t i = 1; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--seed") {
      // A missing value becomes an empty string, which the test below rejects together with "-1",
      // "7x" and numbers beyond 32 bits.
      const std::string& v = hasValue ? args[++i] : std::string();
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || ec != std::errc() || p != v.data() + v.size()) return Fail(err, "--seed needs a whole number");
    } else if (args[i] == "--prefix") {
      if (!hasValue) return Fail(err, "--prefix needs the start of the names");
      prefix = args[++i];
    } else {
      return Fail(err, "unknown argument '" + args[i] + "'");
    }
  }
  const std::vector<CitySpot> spots =
      world == "city" ? GenerateCity({.seed = seed}).spots : GenerateIndoor({.seed = seed}).spots;
  nlohmann::ordered_json list = nlohmann::ordered_json::object();
  for (const CitySpot& s : spots)
    if (s.name.starts_with(prefix)) list[s.name] = {Millimetres(s.position.x), Millimetres(s.position.y), Millimetres(s.position.z)};
  out << list.dump(1) << "\n";
  return 0;
}

}  // namespace skyswing::tools
