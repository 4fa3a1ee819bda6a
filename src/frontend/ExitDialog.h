#pragma once
// The exit panel of the main menu: each time it opens it shows one of its entries, drawn
// at random, whose link the panel's picture opens. Its buttons quit (MainMenu.Exit) or
// close the panel.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/Picture.h"

namespace skyswing {

// One entry of the exit panel: a picture and the link it opens.
struct Ads {
  sky::Picture _image;
  std::string _url;
  std::string BundleId;  // kept with the entry; nothing reads it

  static void Describe(sky::Fields<Ads>& f) {
    f.Field("_image", &Ads::_image).Field("_url", &Ads::_url).Field("BundleId", &Ads::BundleId);
  }
};

class ExitDialog : public sky::Component {
 public:
  sky::Handle<sky::ImageWidget> _adsImage;
  std::vector<Ads> adsArray;

  void OnActivate() override;
  void OnAdsButtonClick();
  void Close();  // the panel's "stay" control

  int shownEntry() const { return random; }
  static void Describe(sky::ComponentType<ExitDialog>& t);

 private:
  int random = 0;
};

}  // namespace skyswing
