#pragma once
// The back key (Android's back, Escape on the desktop, a pad's B in the menus) on a
// screen: it presses the back button of the topmost panel shown (a settings panel's
// Close, a pause panel's Resume), so back always closes what lies on top. With no
// listed panel shown it presses the screen's own back button, if it has one. A listed
// panel without a back button (a loading screen) holds the key while it is shown.
//
// Screens whose back key already has a rule of its own (a game component watching the
// key) leave those panels out of the list, and set screenBackOnPhone off where that rule
// covers the phone.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Button.h"

namespace sky {

struct BackKeyPanel {
  Handle<SceneObject> panel;
  Handle<Button> backButton;  // what back presses while the panel is on top

  static void Describe(Fields<BackKeyPanel>& f) {
    f.Field("panel", &BackKeyPanel::panel).Field("backButton", &BackKeyPanel::backButton);
  }
};

class BackKeyPanels : public Component {
 public:
  std::vector<BackKeyPanel> panels;   // from the bottom up: the last one shown is on top
  Handle<Button> screenBackButton;    // pressed when no listed panel is shown
  bool screenBackOnPhone = true;      // off where a rule of the screen already answers back on phones
  std::vector<std::string> alsoBack{"Cancel"};  // named buttons that count as back

  // Presses what back would press now; false when nothing answers.
  bool Back();
  // The back button of the topmost shown panel, or nullptr.
  Button* TopBackButton() const;
  const BackKeyPanel* TopPanel() const;  // the topmost listed panel shown, or nullptr

  void OnFrame() override;
  static void Describe(ComponentType<BackKeyPanels>& t);

 private:
  bool BackPressed() const;
};

}  // namespace sky
