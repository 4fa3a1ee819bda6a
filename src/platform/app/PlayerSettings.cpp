/*
 * Copies the player's settings between the fields of PlayerSettings and the settings store.
 * Factors travel as whole percentages and are clamped on reading but not on writing, so an
 * out-of-range field is stored as it is and corrected at the next Load. Nothing here flushes the
 * store; that is left to the caller.
 */
#include "platform/app/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"

namespace sky {
namespace {

constexpr float kPercent = 100.0f;

// The fallback takes the same trip through percent as a stored value. With a range of 0.25 to 3, a
// stored 500 becomes 5.0 and is clamped to 3.0.
float ReadFactor(const SettingsStore& store, const char* key, float fallback, float lo, float hi) {
  const int32_t percent = store.GetInt(key, static_cast<int32_t>(std::lround(fallback * kPercent)));
  return std::clamp(static_cast<float>(percent) / kPercent, lo, hi);
}

void WriteFactor(SettingsStore& store, const char* key, float value) {
  // Rounding keeps two decimals: 0.756 is stored as 76 and comes back as 0.76.
  store.SetInt(key, static_cast<int32_t>(std::lround(value * kPercent)));
}

// Snaps a stored rate to one the game offers: 45 gives 30, 144 gives 60, and zero or less means
// not chosen.
int ReadFrameRate(const SettingsStore& store) {
  const int32_t rate = store.GetInt(PlayerSettings::kFrameRateKey, 0);
  if (rate <= 0) return 0;
  return rate < PlayerSettings::kHighFrameRate ? PlayerSettings::kLowFrameRate : PlayerSettings::kHighFrameRate;
}

}  // namespace

PlayerSettings& PlayerSettings::Current() {
  static PlayerSettings current;
  return current;
}

void PlayerSettings::LoadCurrent() {
  // Assigns into the shared object, so references handed out by Current stay valid.
  Current() = PlayerSettings();
  Current().Load(SettingsStore::Instance());
}

void PlayerSettings::Load(const SettingsStore& store) {
  // Fallbacks come from a fresh object, so an absent key resets its field instead of keeping the
  // present value.
  const PlayerSettings d;
  touchLookSensitivity = ReadFactor(store, kLookTouchKey, d.touchLookSensitivity, kMinLookSensitivity, kMaxLookSensitivity);
  mouseLookSensitivity = ReadFactor(store, kLookMouseKey, d.mouseLookSensitivity, kMinLookSensitivity, kMaxLookSensitivity);
  invertLook = store.GetInt(kInvertLookKey, d.invertLook ? 1 : 0) != 0;
  musicVolume = ReadFactor(store, kMusicVolumeKey, d.musicVolume, 0, 1);
  effectsVolume = ReadFactor(store, kEffectsVolumeKey, d.effectsVolume, 0, 1);
  vibrateOnHit = store.GetInt(kVibrateKey, d.vibrateOnHit ? 1 : 0) != 0;
  frameRate = ReadFrameRate(store);
  const int32_t q = store.GetInt(kQualityKey, -1);
  // Negative values become -1 and those above High are capped, so a stored 7 loads as 1 and
  // graphicsQuality can cast the result.
  quality = q < 0 ? -1 : std::min<int32_t>(q, static_cast<int>(GraphicsQuality::High));
  controlSize = ReadFactor(store, kControlSizeKey, d.controlSize, kMinControlSize, kMaxControlSize);
  controlOpacity = ReadFactor(store, kControlOpacityKey, d.controlOpacity, kMinControlOpacity, kMaxControlOpacity);
  textScale = ReadFactor(store, kTextScaleKey, d.textScale, kMinTextScale, kMaxTextScale);
}

void PlayerSettings::Store(SettingsStore& store) const {
  WriteFactor(store, kLookTouchKey, touchLookSensitivity);
  WriteFactor(store, kLookMouseKey, mouseLookSensitivity);
  store.SetInt(kInvertLookKey, invertLook ? 1 : 0);
  WriteFactor(store, kMusicVolumeKey, musicVolume);
  WriteFactor(store, kEffectsVolumeKey, effectsVolume);
  store.SetInt(kVibrateKey, vibrateOnHit ? 1 : 0);
  // "Not chosen" stays absent, so the game's own target keeps applying.
  if (frameRate > 0) store.SetInt(kFrameRateKey, frameRate);
  // Zero is Low, a real choice, hence >= here where the frame rate uses >.
  if (quality >= 0) store.SetInt(kQualityKey, quality);
  WriteFactor(store, kControlSizeKey, controlSize);
  WriteFactor(store, kControlOpacityKey, controlOpacity);
  WriteFactor(store, kTextScaleKey, textScale);
}

void PlayerSettings::Store() const { Store(SettingsStore::Instance()); }

void PlayerSettings::ResetToDefaults(SettingsStore& store) {
  *this = PlayerSettings();
  // A key that Store writes must also be listed here, or its old value would return at the next
  // Load.
  for (const char* key : {kLookTouchKey, kLookMouseKey, kInvertLookKey, kMusicVolumeKey, kEffectsVolumeKey,
                          kVibrateKey, kFrameRateKey, kQualityKey, kControlSizeKey, kControlOpacityKey,
                          kTextScaleKey})
    store.DeleteKey(key);
}

GraphicsQuality PlayerSettings::graphicsQuality() const {
  if (quality >= 0) return static_cast<GraphicsQuality>(quality);
  // Asked at each call, so the default follows a later SetPlatform.
  return Application::Platform() == RuntimePlatform::Android ? GraphicsQuality::Low : GraphicsQuality::High;
}

}  // namespace sky
