/*
 * Holds the application's process-wide state in one AppState behind a mutex, and asks the
 * operating system about the data folder, network interfaces, process age, links and vibration.
 * Accessors lock for the length of one call. The mutex is not recursive, so a method that holds it
 * must not call another that locks: OpenURL asks Headless without the lock, and
 * ResetPersistentDataPath leaves the locking to SetPersistentDataPath. Overrides for the folder
 * and the network answer come before what the system reports.
 */
#include "platform/app/Application.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>

namespace sky {
namespace {

constexpr std::string_view kDataFolderName = "skyswing";
// Entries must be lower case, because they are compared with the lowered result of LowerScheme.
constexpr std::array<std::string_view, 4> kLinkSchemes = {"http", "https", "mailto", "market"};

struct AppState {
  std::mutex mutex;
  std::string dataPathOverride;
  std::string lastCreateFailure;  // so a folder that cannot be made is logged once
  RuntimePlatform platform = RuntimePlatform::Editor;
  int targetFrameRate = Application::kDefaultFrameRate;
  bool quitRequested = false;
  bool headless = false;
  // Empty means ask the system; a held false is a forced "not reachable", which a plain bool could
  // not tell apart.
  std::optional<bool> reachableOverride;
};

AppState& State() {
  static AppState state;
  return state;
}

// An empty HOME counts as unset; the user database comes next, and the temporary folder is the
// last resort.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return std::filesystem::temp_directory_path().string();
}

std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const std::filesystem::path base = (xdg && xdg[0] == '/') ? std::filesystem::path(xdg)
                                                             : std::filesystem::path(HomeFolder()) / ".local/share";
  return (base / kDataFolderName).string();
}

// The caller must hold s.mutex, since lastCreateFailure is read and written here. A folder that
// already exists is no error. Only the latest failing folder is remembered, so failures of A, B
// and A again give three log lines, while A twice in a row gives one.
void EnsureFolder(AppState& s, const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec) return;
  if (s.lastCreateFailure != folder) Log::Error("cannot create the data folder {}: {}", folder, ec.message());
  s.lastCreateFailure = folder;
}

std::string LowerScheme(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

bool HasControlCharacter(std::string_view url) {
  return std::any_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text in a link is not taken for control characters.
    return u < 0x20 || u == 0x7f;
  });
}

// SDL hands the link to the system's handler as one argument, never through a shell
// (xdg-open on the desktop, an intent on Android).
bool SpawnOpener(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("cannot open link {}: {}", url, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace

// The path is returned even when the folder could not be made, so a caller still has to handle
// failing file access. Without an override the environment is read again at each call.
std::string Application::PersistentDataPath() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  const std::string folder = s.dataPathOverride.empty() ? DefaultDataPath() : s.dataPathOverride;
  EnsureFolder(s, folder);
  return folder;
}

void Application::SetPersistentDataPath(const std::string& folder) {
  std::lock_guard lock(State().mutex);
  State().dataPathOverride = folder;
}

// An empty override is what PersistentDataPath takes as "use the default".
void Application::ResetPersistentDataPath() { SetPersistentDataPath({}); }

RuntimePlatform Application::Platform() {
  std::lock_guard lock(State().mutex);
  return State().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
  std::lock_guard lock(State().mutex);
  State().platform = platform;
}

int Application::TargetFrameRate() {
  std::lock_guard lock(State().mutex);
  return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
  std::lock_guard lock(State().mutex);
  State().targetFrameRate = framesPerSecond;
}

void Application::Quit() {
  std::lock_guard lock(State().mutex);
  State().quitRequested = true;
}

bool Application::QuitRequested() {
  std::lock_guard lock(State().mutex);
  return State().quitRequested;
}

void Application::ClearQuitRequest() {
  std::lock_guard lock(State().mutex);
  State().quitRequested = false;
}

bool Application::NetworkReachable() {
  {
    // The inner block releases the lock before the interfaces are listed, so other accessors do
    // not wait on the system calls.
    std::lock_guard lock(State().mutex);
    if (State().reachableOverride) return *State().reachableOverride;
  }
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (const ifaddrs* it = list; it && !reachable; it = it->ifa_next) {
    // getifaddrs may list an interface without an address; reading its family would follow a null
    // pointer.
    if (!it->ifa_addr) continue;
    const int family = it->ifa_addr->sa_family;
    const bool ip = family == AF_INET || family == AF_INET6;
    // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational, so both are
    // needed. Neither proves that a distant server answers.
    const bool up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
    reachable = ip && up && !(it->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return reachable;
}

void Application::SetNetworkReachableOverride(std::optional<bool> reachable) {
  std::lock_guard lock(State().mutex);
  State().reachableOverride = reachable;
}

bool Application::IsOpenableURL(std::string_view url) {
  const std::string scheme = LowerScheme(url);
  if (scheme.empty() || HasControlCharacter(url)) return false;
  if (std::find(kLinkSchemes.begin(), kLinkSchemes.end(), scheme) == kLinkSchemes.end()) return false;
  const std::string_view rest = url.substr(scheme.size() + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  return !rest.empty();
}

bool Application::OpenURL(std::string_view url) {
  const std::string link(url);
  if (!IsOpenableURL(url)) {
    Log::Warning("refused to open link \"{}\": only http, https, mailto and market links are opened", link);
    return false;
  }
  // Comes after the refusal above, so a headless run turns down the same links as a normal one.
  if (Headless()) {
    Log::Info("open link (headless, not started): {}", link);
    return true;
  }
  Log::Info("open link: {}", link);
  return SpawnOpener(link);
}

void Application::SetHeadless(bool headless) {
  std::lock_guard lock(State().mutex);
  State().headless = headless;
}

bool Application::Headless() {
  std::lock_guard lock(State().mutex);
  return State().headless;
}

bool Application::FileExists(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // status follows symbolic links, so a link to a folder counts as a folder and a dangling link as
  // missing. A path that cannot be examined also gives false.
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

double Application::SecondsSinceProcessStart() {
  // Field 22 of /proc/self/stat is the start time in clock ticks since boot; the command
  // name before it is in parentheses and may hold spaces, so read from the last ')'.
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // Skips the parenthesis and the space after it, so the next word is field 3.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Reads fields 3 to 21, 19 words, which leaves field 22 next. If the text ends early the stream
  // fails, and the read of startTicks below then returns -1.
  for (int i = 3; i < 22 && fields >> field; ++i) {}
  unsigned long long startTicks = 0;
  timespec now{};
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  // CLOCK_BOOTTIME also counts from boot, so the two can be subtracted: 50000 ticks at 100 per
  // second is 500 s, and at 512.25 s since boot the process is 12.25 s old.
  const double started = static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

}  // namespace sky

namespace sky {

bool Application::Vibrate(int milliseconds) {
#ifdef __ANDROID__
  constexpr float kVibrationStrength = 0.6f;  // of the vibrator's full strength
  // Opened on the first call and kept for later ones. While no device has been opened it stays
  // null, so the next call tries again.
  static SDL_Haptic* vibrator = nullptr;
  if (!vibrator) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return false;
    vibrator = SDL_HapticOpen(0);
    if (!vibrator || SDL_HapticRumbleInit(vibrator) != 0) return false;
  }
  // The duration must not be negative: the cast would turn -1 into 4294967295. SDL's 0 for success
  // becomes true.
  return SDL_HapticRumblePlay(vibrator, kVibrationStrength, static_cast<Uint32>(milliseconds)) == 0;
#else
  (void)milliseconds;
  return false;
#endif
}

}  // namespace sky
