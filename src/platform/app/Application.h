#pragma once
// Application-wide services: where the game keeps its files, which platform it runs on,
// the frame-rate target, the quit request, network reachability and opening links.
// All of it is process-wide state used from the main thread.
#include <optional>
#include <string>
#include <string_view>

namespace sky {

enum class RuntimePlatform {
  Android,  // a phone, or the desktop build in phone mode
  Editor,   // the desktop development build
};

class Application {
 public:
  static constexpr std::string_view kIdentifier = "com.skyswing.game";
  static constexpr int kDefaultFrameRate = -1;  // -1: no limit beyond the display's own pacing

  // The private folder for the settings store and the save file. On the desktop it is
  // $XDG_DATA_HOME/skyswing, else ~/.local/share/skyswing; it is created on first use.
  static std::string PersistentDataPath();
  static void SetPersistentDataPath(const std::string& folder);  // tests and --data-dir
  static void ResetPersistentDataPath();                          // back to the default

  static std::string_view Identifier() { return kIdentifier; }

  static RuntimePlatform Platform();
  static void SetPlatform(RuntimePlatform platform);  // desktop phone mode reports Android

  // Frames per second the frame limiter aims for; kDefaultFrameRate for no limit.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  static void Quit();  // asks the main loop to stop after the current frame
  static bool QuitRequested();
  static void ClearQuitRequest();

  // True when some non-loopback network interface is up. Tests may force the answer.
  static bool NetworkReachable();
  static void SetNetworkReachableOverride(std::optional<bool> reachable);

  // Opens an http, https, mailto or market link with the system's handler (SDL_OpenURL), without a
  // shell. Anything else is refused with a log line; headless runs only log the link.
  static bool OpenURL(std::string_view url);
  static bool IsOpenableURL(std::string_view url);
  static void SetHeadless(bool headless);
  static bool Headless();

  // Seconds since the operating system started this process (10 ms resolution on Linux);
  // negative when it cannot be told.
  static double SecondsSinceProcessStart();

  // A short buzz of the phone's vibrator; the desktop build (phone mode included) has none,
  // so there it does nothing. Returns whether a vibrator took it.
  static bool Vibrate(int milliseconds);

  // True when path names something that exists and is not a folder.
  static bool FileExists(const std::string& path);
};

}  // namespace sky
