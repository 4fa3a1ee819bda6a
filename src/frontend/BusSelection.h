#pragma once
// The suit showroom: the hero's suits stand on plinths, one on display at a time with the
// camera gliding to it. It shows whether the suit is owned or what it costs, hands it
// over for coins, and goes on to the level select with an owned one. Every opening sets
// the coins to a fixed 5000 and the suit number to 1, but keeps the suit on display, so
// after a return the texts describe suit 1 until the player browses. The chosen number
// stays in vehcileNumber for the rest of the run, for the gameplay scenes to dress the
// hero with.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Text.h"

namespace skyswing {

class BusSelection : public sky::Component {
 public:
  static constexpr int kAllowanceCoins = 5000;      // the balance at every opening
  static constexpr float kCameraBackDistance = 15;  // metres behind the suit on display
  static constexpr float kCameraGlideRate = 5;      // per second
  static constexpr const char* kOwnedKeyPrefix = "Vehicle";  // "Vehicle1": 1 when suit 1 is owned
  static constexpr const char* kNotEnoughCash = "yOU DON HAVE ENOUGH  CASH";
  static constexpr const char* kBuyFirst = "Please puy the Bus first";

  std::vector<sky::Handle<sky::SceneObject>> buses;  // suit n at entry n - 1
  std::vector<sky::Handle<sky::SceneObject>> specs;  // one description panel per suit
  std::vector<int> prices;                           // coins
  sky::Handle<sky::SceneObject> lockImage;
  sky::Handle<sky::SceneObject> buyButton;
  sky::Handle<sky::Text> totalEarning;
  sky::Handle<sky::Text> price;
  static inline int vehcileNumber = 0;  // 1-based; 0 until the screen first opens in a run
  int activeObjectIdx = 0;
  sky::Vector3 cameraOffset;
  sky::Handle<sky::SceneObject> leftButton;
  sky::Handle<sky::SceneObject> RightButton;

  void OnActivate() override;
  void OnFrame() override;

  void LeftFun();
  void RightFun();
  void BuyButton();
  void SelectVehicle();
  void BackButton();
  void SetLock();
  void SetSpecsAndGUn();

  static std::string OwnedKey(int vehicle);
  static void Describe(sky::ComponentType<BusSelection>& t);

 private:
  int StoredOwnership() const;  // of the suit vehcileNumber names
  int PriceOfDisplayed() const;
  void ShowChosen();
};

}  // namespace skyswing
