#pragma once
// The settings panel, reached from the main menu and the pause panel: look sensitivity
// (touch and mouse), inverted look, music and effects volume, vibration on hit, frame
// rate, graphics quality, on-screen control size and opacity, text scale, and a reset.
// Every change goes into the player's settings at once (the camera, the audio and the
// widgets read them every frame) and into the settings store; the store is flushed when
// the panel closes.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
class Button;
class Slider;
class Text;
struct PlayerSettings;
class TouchLayout;
}  // namespace sky

namespace skyswing {

// A slider row: which setting it moves, its slider and the text showing its value.
struct SettingsSlider {
  std::string setting;  // "lookTouch", "lookMouse", "musicVolume", "effectsVolume", "controlSize", "controlOpacity", "textScale"
  sky::Handle<sky::Slider> slider;
  sky::Handle<sky::Text> valueText;

  static void Describe(sky::Fields<SettingsSlider>& f);
};

// A switch row: which setting a press flips and the text showing its state.
struct SettingsSwitch {
  std::string setting;  // "invertLook", "vibrateOnHit", "frameRate", "quality"
  sky::Handle<sky::Text> valueText;

  static void Describe(sky::Fields<SettingsSwitch>& f);
};

class SettingsPanel : public sky::Component {
 public:
  std::vector<SettingsSlider> sliders;
  std::vector<SettingsSwitch> switches;
  sky::Handle<sky::Button> arrangeButton;  // pressable only where there are on-screen controls to arrange

  // Bound to the panel's buttons.
  void Open();                         // shows the panel with the settings as they are
  void Close();                        // hides it and flushes the store
  void Flip(const std::string& name);  // the switch named `name`
  void ResetToDefaults();
  void ArrangeControls();              // closes the panel and lets the player move the on-screen controls

  void OnActivate() override { ShowSettings(); }
  void OnFrame() override;
  static void Describe(sky::ComponentType<SettingsPanel>& t);

 private:
  void ShowSettings();   // sliders and texts from the settings
  void TakeSliders();    // settings from the sliders the player moved
  void ShowTexts();
  sky::TouchLayout* ArrangeableControls();
};

}  // namespace skyswing
