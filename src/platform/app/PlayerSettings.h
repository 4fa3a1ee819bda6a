#pragma once
// The player's comfort settings: look sensitivity, volumes, vibration, frame rate,
// graphics quality, on-screen control size and opacity, text scale. They are kept in the
// settings store under keys of their own ("settings." + name), so they never meet the
// game's progress keys, and are read where they apply (camera, audio, widgets, the frame
// limiter) every time, so a change takes effect at once.
//
//   sky::PlayerSettings::LoadCurrent();                        // at start-up
//   sky::PlayerSettings& s = sky::PlayerSettings::Current();
//   s.musicVolume = 0.5f;
//   s.Store();                          // written to the store (held until a flush)
//   sky::SettingsStore::Instance().Flush();
#include <string>

namespace sky {

class SettingsStore;

enum class GraphicsQuality { Low = 0, High = 1 };

struct PlayerSettings {
  // Store keys; values are whole percentages (1 = 100) or 0/1 flags.
  static constexpr const char* kLookTouchKey = "settings.lookTouch";
  static constexpr const char* kLookMouseKey = "settings.lookMouse";
  static constexpr const char* kInvertLookKey = "settings.invertLook";
  static constexpr const char* kMusicVolumeKey = "settings.musicVolume";
  static constexpr const char* kEffectsVolumeKey = "settings.effectsVolume";
  static constexpr const char* kVibrateKey = "settings.vibrateOnHit";
  static constexpr const char* kFrameRateKey = "settings.frameRate";
  static constexpr const char* kQualityKey = "settings.quality";
  static constexpr const char* kControlSizeKey = "settings.controlSize";
  static constexpr const char* kControlOpacityKey = "settings.controlOpacity";
  static constexpr const char* kTextScaleKey = "settings.textScale";

  // Ranges of the scaled settings (factors of the game's own tuning).
  static constexpr float kMinLookSensitivity = 0.25f, kMaxLookSensitivity = 3.0f;
  static constexpr float kMinControlSize = 0.6f, kMaxControlSize = 1.5f;
  static constexpr float kMinControlOpacity = 0.2f, kMaxControlOpacity = 1.0f;
  static constexpr float kMinTextScale = 0.8f, kMaxTextScale = 1.3f;
  static constexpr int kLowFrameRate = 30, kHighFrameRate = 60;  // frames per second

  float touchLookSensitivity = 1;  // factor on finger-drag look input
  float mouseLookSensitivity = 1;  // factor on mouse look input
  bool invertLook = false;         // flips vertical look (tilt) input
  float musicVolume = 1;           // 0..1, sources marked as music
  float effectsVolume = 1;         // 0..1, every other source
  bool vibrateOnHit = true;        // phones only; nothing happens on the desktop
  int frameRate = 0;               // 0: not chosen, the game's own target applies; else 30 or 60
  int quality = -1;                // -1: the platform's default; else a GraphicsQuality
  float controlSize = 1;           // factor on on-screen control sizes
  float controlOpacity = 1;        // factor on on-screen control opacity
  float textScale = 1;             // factor on panel text sizes

  // The settings of this run: the defaults until LoadCurrent reads the store.
  static PlayerSettings& Current();
  static void LoadCurrent();  // from SettingsStore::Instance(), at start-up (and by tests, as a new run)

  void Load(const SettingsStore& store);  // absent keys give the defaults; out-of-range values are clamped
  void Store(SettingsStore& store) const; // every key written (not flushed)
  void Store() const;                     // into SettingsStore::Instance()
  // Back to the defaults; the keys are deleted so a later default change reaches the player.
  void ResetToDefaults(SettingsStore& store);

  // What the frame limiter aims for: the player's choice, or the game's own target.
  int FrameRateFor(int gameTarget) const { return frameRate > 0 ? frameRate : gameTarget; }
  // Low on phones (and phone mode), high on the desktop, unless the player chose.
  GraphicsQuality graphicsQuality() const;
  float VolumeFor(bool music) const { return music ? musicVolume : effectsVolume; }
  float VerticalLookSign() const { return invertLook ? -1.0f : 1.0f; }
};

}  // namespace sky
