/*
 * Turns the words of the command line into a RunnerOptions, or into a message about the first
 * thing that does not hold. ParseRunnerOptions walks the words once from left to right, and an
 * option that takes a value also consumes the word after it. Rules that join several options are
 * checked after the walk, so the options may come in any order. Only the form of the values is
 * checked here, not whether a scene, file or watched object exists.
 */
#include "platform/automation/RunnerOptions.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace sky {
namespace {

// True only when the whole text is one number: "12x" stops after two of three characters and
// fails. The output may already be overwritten on failure, so callers must not use it then.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    // std::stod throws both for text without a number and for a value out of range; either one
    // becomes false.
    try {
      size_t used = 0;
      out = static_cast<T>(std::stod(text, &used));
      return used == text.size();
    } catch (...) {
      return false;
    }
  } else {
    // Stricter than stod: no leading space or plus sign is accepted, nor a minus for an unsigned
    // type, so a seed of -1 fails. A number too big for the type fails through ec.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
  }
}

using R = Result<RunnerOptions>;

}  // namespace

// The pieces join into one literal that lives as long as the program, so nobody frees it. Nothing
// ties the text to the parser: a new option has to be added in both places.
const char* RunnerUsage() {
  return "usage:\n"
         "  skyswing [--scene NAME|INDEX|FILE] [--level N] [--phone] [--data-dir DIR] [--seed S]\n"
         "           [--width W] [--height H] [--quality low|high]\n"
         "  skyswing --headless --scene NAME|INDEX|FILE --frames N [--frame-time SECONDS] [--seed S]\n"
         "           [--level N] [--input TIMELINE.json] [--dump OUT.json] [--watch \"Object/Component.field\"]...\n"
         "           [--every-frame] [--screenshot FRAME:FILE.png]... [--data-dir DIR] [--phone]\n"
         "           [--quality low|high] [--set \"Object/Component.field=JSON\"]...\n"
         "\n"
         "  --headless      run without a window on screen (offscreen rendering, silent audio), at a fixed\n"
         "                  frame time; the same arguments and seed give the same dump, byte for byte\n"
         "  --scene         a scene of the build list by name or index, or the path of a scene file\n"
         "  --frames        how many frames a headless run plays (required with --headless)\n"
         "  --watch         a value to dump: \"Path/To/Object/Component.field\", or Transform.position,\n"
         "                  Transform.localPosition, Transform.rotation, Transform.eulerAngles, Transform.active\n"
         "  --every-frame   dump the watched values of every frame too\n"
         "  --screenshot    write the frame numbered FRAME (from 0) to a PNG file\n"
         "  --quality       the renderer's quality: high (sun shadows, full resolution) or low (no\n"
         "                  shadows, lower resolution); low by default in phone mode\n"
         "  --set           before the first frame, set a value named as --watch names it (also\n"
         "                  Transform.eulerAngles and localScale) to JSON, e.g.\n"
         "                  --set \"Hero/Transform.position=[10, 0, 5]\"\n";
}

// The first element is already read as an option, so the program name must be left out. A repeated
// option with a single value keeps the last one, while --watch, --screenshot and --set collect all
// of theirs.
Result<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args) {
  RunnerOptions o;
  bool framesGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read that word again as an option. The
    // reference a was bound before and still names the option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--every-frame") o.dumpEveryFrame = true;
    else if (a == "--phone") o.phone = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--scene") {
      if (!value(o.scene)) return R::Fail("--scene needs a scene name, index or file");
    } else if (a == "--level") {
      // Parsed into a plain int first, because o.level is an optional and must stay empty when no
      // level is given.
      int level = 0;
      if (!value(v) || !ParseNumber(v, level) || level < 1) return R::Fail("--level needs a level number from 1");
      o.level = level;
    } else if (a == "--frames") {
      if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 1)
        return R::Fail("--frames needs a whole number of frames (at least 1)");
      framesGiven = true;
    } else if (a == "--frame-time") {
      // Written as a negated range so that NaN, which stod accepts as "nan", is refused too: every
      // comparison with it is false.
      if (!value(v) || !ParseNumber(v, o.frameTime) || !(o.frameTime > 0 && o.frameTime <= 1))
        return R::Fail("--frame-time needs seconds above 0 and at most 1");
    } else if (a == "--seed") {
      if (!value(v) || !ParseNumber(v, o.seed)) return R::Fail("--seed needs a whole number");
    } else if (a == "--input") {
      if (!value(o.inputTimeline)) return R::Fail("--input needs a timeline file");
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return R::Fail("--dump needs an output file");
    } else if (a == "--watch") {
      if (!value(v)) return R::Fail("--watch needs \"Object/Component.field\"");
      o.watches.push_back(v);
    } else if (a == "--screenshot") {
      if (!value(v)) return R::Fail("--screenshot needs FRAME:FILE.png");
      // Split at the first colon, so the file name may hold more of them: "30:a:b.png" is frame 30
      // and file "a:b.png". An empty frame or file part is refused.
      const size_t colon = v.find(':');
      ScreenshotRequest s;
      if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), s.frame) || s.frame < 0 || colon + 1 == v.size())
        return R::Fail("--screenshot needs FRAME:FILE.png, got '" + v + "'");
      s.file = v.substr(colon + 1);
      o.screenshots.push_back(s);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return R::Fail("--data-dir needs a folder");
    } else if (a == "--width") {
      if (!value(v) || !ParseNumber(v, o.width) || o.width < 64) return R::Fail("--width needs pixels (at least 64)");
    } else if (a == "--height") {
      if (!value(v) || !ParseNumber(v, o.height) || o.height < 64) return R::Fail("--height needs pixels (at least 64)");
    } else if (a == "--quality") {
      if (!value(o.quality) || (o.quality != "low" && o.quality != "high")) return R::Fail("--quality needs low or high");
    } else if (a == "--set") {
      // A missing value and a missing '=' share one error path. The first '=' splits, so the JSON
      // may contain others: A/B.c="x=y" gives the path A/B.c and the JSON "x=y".
      const size_t eq = value(v) ? v.find('=') : std::string::npos;
      if (eq == std::string::npos || eq == 0) return R::Fail("--set needs \"Object/Component.field=JSON\"");
      const std::string json = v.substr(eq + 1);
      // Parsed just to refuse bad text early; what gets stored is the text itself.
      if (nlohmann::json::parse(json, nullptr, false).is_discarded())
        return R::Fail("--set '" + v.substr(0, eq) + "': the value '" + json + "' is not JSON");
      o.assignments.push_back({v.substr(0, eq), json});
    } else {
      return R::Fail("unknown argument '" + a + "'");
    }
  }
  if (o.headless && o.scene.empty()) return R::Fail("--headless needs --scene");
  // A frame count above 0 means --frames was given, since the loop refuses anything below 1.
  if (!o.headless && (!o.watches.empty() || !o.dumpFile.empty() || o.frames > 0 || !o.screenshots.empty() || !o.inputTimeline.empty()))
    return R::Fail("--frames, --input, --dump, --watch and --screenshot need --headless");
  if (!o.watches.empty() && o.dumpFile.empty()) return R::Fail("--watch needs --dump");
  if (!o.headless && !o.assignments.empty()) return R::Fail("--set needs --headless");
  // A headless run has no window to close: without a frame count it would have no end.
  if (o.headless && !framesGiven && !o.help) return R::Fail("--headless needs --frames N");
  // Frames count from 0, so --frames 120 allows screenshots of frames 0 to 119 and refuses 120.
  for (const auto& s : o.screenshots)
    if (s.frame >= o.frames) return R::Fail("--screenshot frame " + std::to_string(s.frame) + " is past --frames");
  return o;
}

}  // namespace sky
