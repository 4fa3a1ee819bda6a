// The settings panel as the player uses it: what it shows, what a slider or a switch
// changes at once, what the next run finds, and the reset.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "frontend/SettingsPanel.h"
#include "platform/app/PlayerSettings.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skyswing::test {
namespace {

// Builds a canvas with the settings panel from its template and two sound sources, works the panel
// through its own sliders and buttons, and reads the effect in the labels, the player settings,
// the render quality and the heard volume. The sliders used here count in percent while the
// settings hold factors, so 40 on a slider is 0.4 in the settings. The helpers find a row by
// putting this path before its name, so the names in the template are part of what is tested.
// Settings and quality are process-wide: each screen loads them when built and puts the defaults
// back when destroyed.
constexpr const char* kBox = "Settings Panel/Box/";

struct SettingsScreen : FrontendWorld {
  SettingsScreen() {
    sky::PlayerSettings::LoadCurrent();
    sky::RenderQuality::Set(sky::QualityLevel::High);  // a desktop run's renderer
    // The scene text below names AudioSource as a component type, so the audio types are
    // registered before the scene is built. Both sources have volume 0.5 and differ only in the
    // music flag, which lets a test tell the music setting from a general volume.
    sky::RegisterAudioComponents();
    auto doc = sky::SceneFile::Parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Settings Panel", "template": "frontend/SettingsPanel.json"}]},
      {"name": "Music", "components": [{"type": "AudioSource", "fields": {"music": true, "volume": 0.5}}]},
      {"name": "Punch", "components": [{"type": "AudioSource", "fields": {"volume": 0.5}}]}]})", "settings test");
    EXPECT_TRUE(doc) << doc.error();
    EXPECT_TRUE(sky::SceneFile::Build(scene(), *doc, "settings test"));
    panel = Below("Settings Panel")->GetComponent<SettingsPanel>();
  }
  // Objects under the canvas, shown or not.
  sky::SceneObject* Below(const std::string& path) {
    return &scene().Find("Canvas")->transform().Find(path)->gameObject();
  }
  // Without this, the choices made in one test would be the starting state of the next, whose
  // expectations begin at the defaults.
  ~SettingsScreen() {
    sky::PlayerSettings::Current() = sky::PlayerSettings();
    sky::RenderQuality::Set(sky::QualityLevel::High);
  }
  // Relies on the template naming each slider object after its row, as in "Music Slider". The
  // result is used unchecked, so a renamed object breaks the tests that ask for it.
  sky::Slider* SliderOf(const std::string& row) {
    return Below(kBox + row + " Slider")->GetComponent<sky::Slider>();
  }
  std::string TextOf(const std::string& path) { return Below(kBox + path)->GetComponent<sky::Text>()->text; }
  void Press(const std::string& path) { Below(kBox + path)->GetComponent<sky::Button>()->Click(); }
  float Heard(const char* source) { return scene().Find(source)->GetComponent<sky::AudioSource>()->HeardVolume(); }

  DataFolder data;
  SettingsPanel* panel = nullptr;
};

TEST(SettingsPanelTest, ASliderTakesEffectAtOnceAndTheNextRunFindsIt) {
  SettingsScreen screen;
  screen.panel->Open();
  screen.Frames(1);
  EXPECT_FLOAT_EQ(screen.SliderOf("Music")->value(), 100);
  EXPECT_EQ(screen.TextOf("Music Value"), "100%");
  // 40 gives a music volume of 0.4, so the music source is heard at 0.5 times 0.4, which is 0.2,
  // while the punch stays at 0.5.
  screen.SliderOf("Music")->SetValue(40);
  screen.SliderOf("Touch Look")->SetValue(250);
  screen.Frames(1);
  EXPECT_FLOAT_EQ(sky::PlayerSettings::Current().musicVolume, 0.4f);
  EXPECT_FLOAT_EQ(sky::PlayerSettings::Current().touchLookSensitivity, 2.5f);
  EXPECT_EQ(screen.TextOf("Music Value"), "40%");
  EXPECT_FLOAT_EQ(screen.Heard("Music"), 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(screen.Heard("Punch"), 0.5f) << "the effects keep their own volume";
  // Taken after the sliders have moved, so that the one extra flush can only come from closing the
  // panel.
  const int flushes = FrontendWorld::store().FlushCount();
  screen.Press("Close Button");
  EXPECT_FALSE(screen.Below("Settings Panel")->activeSelf());
  EXPECT_EQ(FrontendWorld::store().FlushCount(), flushes + 1) << "closing the panel puts the choices on disk";

  // Plays a restart: after it, the settings have to come back from what was stored.
  NewRun();
  sky::PlayerSettings::LoadCurrent();
  EXPECT_FLOAT_EQ(sky::PlayerSettings::Current().musicVolume, 0.4f);
  EXPECT_FLOAT_EQ(sky::PlayerSettings::Current().touchLookSensitivity, 2.5f);
  // The screen is the old one, so this also shows that opening reads the settings again.
  screen.panel->Open();
  EXPECT_FLOAT_EQ(screen.SliderOf("Music")->value(), 40) << "the panel opens on the settings as they are";
}

TEST(SettingsPanelTest, SwitchesFlipAndShowTheirState) {
  SettingsScreen screen;
  screen.panel->Open();
  screen.Frames(1);
  struct Case {
    const char* row;
    const char* before;
    const char* after;
  };
  // Each row is pressed once and starts from its default. Quality starts at HIGH because the
  // screen set the renderer to High.
  const Case cases[] = {
      {"Invert Look", "OFF", "ON"},
      {"Vibration", "ON (phones)", "OFF (phones)"},  // a desktop run: vibration is a phone's
      {"Frame Rate", "60 FPS", "30 FPS"},
      {"Quality", "HIGH", "LOW"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.row) + " Switch/Label";
    EXPECT_EQ(screen.TextOf(label), c.before) << c.row;
    screen.Press(std::string(c.row) + " Switch");
    EXPECT_EQ(screen.TextOf(label), c.after) << c.row;
  }
  // A reference to the live settings, so it also shows the effect of the second press on the frame
  // rate below without being fetched again.
  const sky::PlayerSettings& s = sky::PlayerSettings::Current();
  EXPECT_TRUE(s.invertLook);
  EXPECT_FALSE(s.vibrateOnHit);
  EXPECT_EQ(s.FrameRateFor(60), 30) << "the player's choice wins over the menu's 60";
  EXPECT_EQ(s.graphicsQuality(), sky::GraphicsQuality::Low);
  EXPECT_EQ(sky::RenderQuality::level(), sky::QualityLevel::Low) << "the renderer takes it at once";
  // A second press goes back from 30 to 60, so the switch flips between the two and does not just
  // lower the rate.
  screen.Press("Frame Rate Switch");
  EXPECT_EQ(s.FrameRateFor(60), 60);
}

TEST(SettingsPanelTest, ResetBringsBackTheDefaultsOnTheSlidersAndInTheStore) {
  SettingsScreen screen;
  screen.panel->Open();
  // Changes one slider, one plain switch and the quality, so the reset has something to undo in
  // each kind of setting.
  screen.SliderOf("Text Scale")->SetValue(130);
  screen.Press("Invert Look Switch");
  screen.Press("Quality Switch");
  screen.Frames(1);
  // Stops the test if the change did not arrive, since the reset checks would then pass without a
  // reset.
  ASSERT_FLOAT_EQ(sky::PlayerSettings::Current().textScale, 1.3f);
  screen.Press("Reset Button");
  screen.Frames(1);
  EXPECT_FLOAT_EQ(sky::PlayerSettings::Current().textScale, 1);
  EXPECT_FALSE(sky::PlayerSettings::Current().invertLook);
  EXPECT_FLOAT_EQ(screen.SliderOf("Text Scale")->value(), 100);
  EXPECT_EQ(screen.TextOf("Invert Look Switch/Label"), "OFF");
  EXPECT_EQ(sky::RenderQuality::level(), sky::QualityLevel::High) << "the desktop's own quality again";
  // The store is checked after closing, when the choices have been written. A setting at its
  // default is left out of the store altogether and not saved as 1.
  screen.Press("Close Button");
  EXPECT_FALSE(FrontendWorld::store().HasKey(sky::PlayerSettings::kTextScaleKey));
}

TEST(SettingsPanelTest, ArrangeCanOnlyBePressedWhereThereAreOnScreenControls) {
  SettingsScreen screen;  // no on-screen controls on this screen
  screen.panel->Open();
  EXPECT_FALSE(screen.Below("Settings Panel/Box/Arrange Button")->GetComponent<sky::Button>()->interactable);
  // Called directly, past the disabled button, to show that the method itself also leaves the
  // panel open when there is nothing to arrange.
  screen.panel->ArrangeControls();
  EXPECT_TRUE(screen.Below("Settings Panel")->activeSelf()) << "nothing to arrange: the panel stays";
}

}  // namespace
}  // namespace skyswing::test
