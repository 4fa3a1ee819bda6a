/*
 * Keeps a panel of sliders and switches in step with the player's settings, in both directions.
 * ShowSettings fills the widgets from the settings, and from then on OnFrame takes moved sliders
 * back into the settings and refreshes the texts. Slider rows find their setting by name in one
 * table, so they share the same code, while switches are handled by name in Flip and SwitchText.
 * Graphics quality also lives in the renderer, so the code that changes it has to update both
 * places.
 */
#include "frontend/SettingsPanel.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/app/Application.h"
#include "platform/app/PlayerSettings.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchLayout.h"

namespace skyswing {
namespace {

constexpr float kPercent = 100;

// The slider settings: a factor of the game's own tuning, shown in whole percent.
struct Factor {
  // Must equal the setting text of a slider row; a row whose name is not in the table is skipped.
  const char* name;
  // A pointer to the member lets the same code read and write whichever setting the row names.
  float sky::PlayerSettings::*member;
  float min, max;
};

constexpr Factor kFactors[] = {
    {"lookTouch", &sky::PlayerSettings::touchLookSensitivity, sky::PlayerSettings::kMinLookSensitivity,
     sky::PlayerSettings::kMaxLookSensitivity},
    {"lookMouse", &sky::PlayerSettings::mouseLookSensitivity, sky::PlayerSettings::kMinLookSensitivity,
     sky::PlayerSettings::kMaxLookSensitivity},
    {"musicVolume", &sky::PlayerSettings::musicVolume, 0, 1},
    {"effectsVolume", &sky::PlayerSettings::effectsVolume, 0, 1},
    {"controlSize", &sky::PlayerSettings::controlSize, sky::PlayerSettings::kMinControlSize,
     sky::PlayerSettings::kMaxControlSize},
    {"controlOpacity", &sky::PlayerSettings::controlOpacity, sky::PlayerSettings::kMinControlOpacity,
     sky::PlayerSettings::kMaxControlOpacity},
    {"textScale", &sky::PlayerSettings::textScale, sky::PlayerSettings::kMinTextScale,
     sky::PlayerSettings::kMaxTextScale},
};

const Factor* FindFactor(const std::string& name) {
  for (const Factor& f : kFactors)
    if (name == f.name) return &f;
  return nullptr;
}

// Rounds to the nearest percent rather than cutting off: 0.299 gives 30, not 29.
int Percent(float factor) { return static_cast<int>(std::lround(factor * kPercent)); }

std::string SwitchText(const std::string& name, const sky::PlayerSettings& s) {
  if (name == "invertLook") return s.invertLook ? "ON" : "OFF";
  if (name == "vibrateOnHit") {
    const bool phone = sky::Application::Platform() == sky::RuntimePlatform::Android;
    return std::string(s.vibrateOnHit ? "ON" : "OFF") + (phone ? "" : " (phones)");
  }
  // Shows the rate that FrameRateFor works out, which is also what Flip tests, so a press starts
  // from the rate on display.
  if (name == "frameRate") return std::to_string(s.FrameRateFor(sky::PlayerSettings::kHighFrameRate)) + " FPS";
  // Reads the renderer's level rather than the stored setting, so the text tells what is being
  // drawn.
  if (name == "quality") return sky::RenderQuality::level() == sky::QualityLevel::High ? "HIGH" : "LOW";
  return "?";
}

}  // namespace

void SettingsSlider::Describe(sky::Fields<SettingsSlider>& f) {
  f.Field("setting", &SettingsSlider::setting)
      .Field("slider", &SettingsSlider::slider)
      .Field("valueText", &SettingsSlider::valueText);
}

void SettingsSwitch::Describe(sky::Fields<SettingsSwitch>& f) {
  f.Field("setting", &SettingsSwitch::setting).Field("valueText", &SettingsSwitch::valueText);
}

// The explicit ShowSettings also refreshes a panel that was already active.
void SettingsPanel::Open() {
  gameObject().SetActive(true);
  ShowSettings();
}

// Takes the sliders first, so a move made since the last frame is stored before the flush writes
// the store out.
void SettingsPanel::Close() {
  TakeSliders();
  gameObject().SetActive(false);
  sky::SettingsStore::Instance().Flush();
}

// Changes one setting, stores it and refreshes the texts. An unknown name is logged and returns
// before anything is stored.
void SettingsPanel::Flip(const std::string& name) {
  sky::PlayerSettings& s = sky::PlayerSettings::Current();
  if (name == "invertLook") {
    s.invertLook = !s.invertLook;
  } else if (name == "vibrateOnHit") {
    s.vibrateOnHit = !s.vibrateOnHit;
  } else if (name == "frameRate") {
    const bool high = s.FrameRateFor(sky::PlayerSettings::kHighFrameRate) == sky::PlayerSettings::kHighFrameRate;
    s.frameRate = high ? sky::PlayerSettings::kLowFrameRate : sky::PlayerSettings::kHighFrameRate;
  } else if (name == "quality") {
    // What the renderer draws now, the other way round; it draws the new one from the next frame.
    const bool high = sky::RenderQuality::level() == sky::QualityLevel::High;
    s.quality = static_cast<int>(high ? sky::GraphicsQuality::Low : sky::GraphicsQuality::High);
    sky::RenderQuality::Set(high ? sky::QualityLevel::Low : sky::QualityLevel::High);
  } else {
    sky::Log::Error("SettingsPanel: no switch is named \"{}\"", name);
    return;
  }
  s.Store();
  ShowTexts();
}

// Gives the scene's touch layout only while on-screen controls are shown, and null otherwise. The
// arrange button and ArrangeControls both ask here, so they agree on when arranging is possible.
sky::TouchLayout* SettingsPanel::ArrangeableControls() {
  auto* layout = scene().FindComponent<sky::TouchLayout>();
  return layout && sky::Input::onScreenControlsShown() ? layout : nullptr;
}

void SettingsPanel::ArrangeControls() {
  sky::TouchLayout* layout = ArrangeableControls();
  if (!layout) {
    sky::Log::Info("SettingsPanel: no on-screen controls to arrange here");
    return;
  }
  // Closing first hides the panel and stores pending slider moves before the editing starts.
  Close();
  layout->StartEditing();
}

void SettingsPanel::ResetToDefaults() {
  sky::PlayerSettings& s = sky::PlayerSettings::Current();
  s.ResetToDefaults(sky::SettingsStore::Instance());
  const bool high = s.graphicsQuality() == sky::GraphicsQuality::High;
  // The renderer holds its own level, so the default quality has to be handed to it as well.
  sky::RenderQuality::Set(high ? sky::QualityLevel::High : sky::QualityLevel::Low);
  // The sliders must move to the defaults now; otherwise the next TakeSliders would read their old
  // positions as moves by the player and undo the reset.
  ShowSettings();
}

// Has to run before TakeSliders reads the rows, or the positions the sliders happen to have would
// be taken as settings. OnActivate sees to that when the panel appears.
void SettingsPanel::ShowSettings() {
  if (arrangeButton) arrangeButton->interactable = ArrangeableControls() != nullptr;
  const sky::PlayerSettings& s = sky::PlayerSettings::Current();
  for (SettingsSlider& row : sliders) {
    const Factor* f = FindFactor(row.setting);
    if (!f || !row.slider) continue;
    row.slider->wholeNumbers = true;
    // The range comes before the value, so the value is set against the limits it belongs to. Both
    // are in percent: a volume runs from 0 to 100.
    row.slider->SetRange(static_cast<float>(Percent(f->min)), static_cast<float>(Percent(f->max)));
    row.slider->SetValue(static_cast<float>(Percent(s.*(f->member))));
  }
  ShowTexts();
}

void SettingsPanel::TakeSliders() {
  sky::PlayerSettings& s = sky::PlayerSettings::Current();
  bool changed = false;
  for (const SettingsSlider& row : sliders) {
    const Factor* f = FindFactor(row.setting);
    if (!f || !row.slider) continue;
    const int percent = static_cast<int>(std::lround(row.slider->value()));
    // Compares in whole percent, so an untouched slider does not round its setting: a volume of
    // 0.333 shows as 33 and stays 0.333, while a move to 34 writes 0.34.
    if (percent == Percent(s.*(f->member))) continue;
    s.*(f->member) = static_cast<float>(percent) / kPercent;
    changed = true;
  }
  // Stores once after the loop, and not at all on frames where no slider moved.
  if (changed) s.Store();
}

void SettingsPanel::ShowTexts() {
  const sky::PlayerSettings& s = sky::PlayerSettings::Current();
  for (const SettingsSlider& row : sliders) {
    const Factor* f = FindFactor(row.setting);
    if (f && row.valueText) row.valueText->text = fmt::format("{}%", Percent(s.*(f->member)));
  }
  for (const SettingsSwitch& row : switches)
    if (row.valueText) row.valueText->text = SwitchText(row.setting, s);
}

// Sliders go first, so the texts show a dragged value in the same frame.
void SettingsPanel::OnFrame() {
  TakeSliders();
  ShowTexts();
}

void SettingsPanel::Describe(sky::ComponentType<SettingsPanel>& t) {
  t.Field("sliders", &SettingsPanel::sliders)
      .Field("switches", &SettingsPanel::switches)
      .Field("arrangeButton", &SettingsPanel::arrangeButton);
  t.Operation("Open", &SettingsPanel::Open)
      .Operation("Close", &SettingsPanel::Close)
      .Operation("Flip", &SettingsPanel::Flip)
      .Operation("ResetToDefaults", &SettingsPanel::ResetToDefaults)
      .Operation("ArrangeControls", &SettingsPanel::ArrangeControls);
}

}  // namespace skyswing
