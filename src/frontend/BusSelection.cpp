/*
 * Keeps the selection in two numbers: the 0-based activeObjectIdx picks the suit the camera
 * follows, and the 1-based vehcileNumber picks the ownership key, the price and the description
 * panel. Browsing sets both and redraws through ShowChosen. Ownership is one integer per suit in
 * the settings store and the coins sit in Preferences; a purchase changes both, then SetLock
 * redraws from them.
 */
#include "frontend/BusSelection.h"

#include "persistence/Preferences.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace skyswing {
namespace {

void SetActive(const sky::Handle<sky::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void StoreOwned(int vehicle) {
  sky::SettingsStore& store = sky::SettingsStore::Instance();
  store.SetInt(BusSelection::OwnedKey(vehicle), 1);
  store.Flush();
}

}  // namespace

std::string BusSelection::OwnedKey(int vehicle) { return kOwnedKeyPrefix + std::to_string(vehicle); }

void BusSelection::OnActivate() {
  sky::Preferences::Instance().Coins(kAllowanceCoins);
  vehcileNumber = 1;
  StoreOwned(1);  // the first suit is always owned
  // Comes last because it reads the suit number, the ownership and the coins set above.
  SetLock();
}

int BusSelection::StoredOwnership() const { return sky::SettingsStore::Instance().GetInt(OwnedKey(vehcileNumber), 0); }

int BusSelection::PriceOfDisplayed() const {
  const size_t index = static_cast<size_t>(vehcileNumber - 1);
  // Number 0 would give index -1, which wraps to a huge size_t, so it is refused along with
  // numbers past the list: with three prices, suit 4 has index 3. The result is then 0, after an
  // error in the log.
  if (vehcileNumber < 1 || index >= prices.size()) {
    sky::Log::Error("{}: no price for suit {}", gameObject().Path(), vehcileNumber);
    return 0;
  }
  return prices[index];
}

void BusSelection::SetLock() {
  // A stored value other than 0 or 1 leaves the lock, the button and the price text as they were;
  // the coin total is refreshed in every case.
  const int owned = StoredOwnership();
  if (owned == 1) {
    SetActive(lockImage, false);
    SetActive(buyButton, false);
    if (price) price->text = "Owned";
  } else if (owned == 0) {
    if (price) price->text = std::to_string(PriceOfDisplayed());
    SetActive(lockImage, true);
    SetActive(buyButton, true);
  }
  if (totalEarning) totalEarning->text = std::to_string(sky::Preferences::Instance().Coins());
}

void BusSelection::SetSpecsAndGUn() {
  for (size_t i = 0; i < buses.size() && i < specs.size(); ++i) SetActive(specs[i], false);
  const size_t chosen = static_cast<size_t>(vehcileNumber - 1);
  // The bound check allows for a list with fewer panels than suits: such a suit is shown without a
  // description.
  if (chosen < specs.size()) SetActive(specs[chosen], true);
}

void BusSelection::LeftFun() {
  if (buses.empty()) return;
  // Wraps at the left end: with three suits, index 0 goes to 2 and the suit number becomes 3. The
  // empty list has to be refused first, since its last index would be -1.
  activeObjectIdx = activeObjectIdx == 0 ? static_cast<int>(buses.size()) - 1 : activeObjectIdx - 1;
  vehcileNumber = activeObjectIdx + 1;
  ShowChosen();
}

void BusSelection::RightFun() {
  // With three suits, index 2 steps to 3, which is past the end, and restarts at index 0 and suit
  // 1. An empty list ends at the same values, so no separate check is needed.
  ++activeObjectIdx;
  if (activeObjectIdx >= static_cast<int>(buses.size())) {
    activeObjectIdx = 0;
    vehcileNumber = 1;
  } else {
    vehcileNumber = activeObjectIdx + 1;
  }
  ShowChosen();
}

void BusSelection::ShowChosen() {
  SetLock();
  SetSpecsAndGUn();
}

void BusSelection::BuyButton() {
  const int cost = PriceOfDisplayed();
  sky::Preferences& preferences = sky::Preferences::Instance();
  // A balance equal to the price is enough. A suit already owned is turned down here too, with the
  // same log line as a lack of coins.
  if (preferences.Coins() < cost || StoredOwnership() != 0) {
    sky::Log::Info("{}", kNotEnoughCash);
    return;
  }
  SetActive(buyButton, false);
  // With 5000 coins, a suit priced 1200 leaves 3800. SetLock must follow both this and StoreOwned,
  // or the screen would still show the old total and the lock.
  preferences.Coins(preferences.Coins() - cost);
  StoreOwned(vehcileNumber);
  SetLock();
}

// Scenes are reached by build order, so the one that follows the showroom must come directly after
// it in the build list, and the one BackButton returns to directly before it.
void BusSelection::SelectVehicle() {
  if (StoredOwnership() == 1) {
    sky::SceneManager::LoadScene(scene().buildIndex() + 1);
  } else {
    sky::Log::Info("{}", kBuyFirst);
  }
}

void BusSelection::BackButton() { sky::SceneManager::LoadScene(scene().buildIndex() - 1); }

void BusSelection::OnFrame() {
  sky::Camera* camera = sky::Camera::main();
  const size_t index = static_cast<size_t>(activeObjectIdx);
  if (!camera || index >= buses.size() || !buses[index]) return;
  sky::Transform& eye = camera->transform();
  const sky::Transform& suit = buses[index]->transform();
  const sky::Vector3 goal = suit.position() - eye.forward() * kCameraBackDistance + cameraOffset;
  // Covers a share of the remaining distance each frame: at 0.02 s the factor is 0.1, so a gap of
  // 10 m shrinks to 9 m. The rotation below is not eased but takes the suit's value at once.
  eye.SetPosition(sky::Vector3::Lerp(eye.position(), goal, sky::Time::deltaTime() * kCameraGlideRate));
  eye.SetRotation(suit.rotation());
}

void BusSelection::Describe(sky::ComponentType<BusSelection>& t) {
  t.Field("buses", &BusSelection::buses)
      .Field("specs", &BusSelection::specs)
      .Field("prices", &BusSelection::prices)
      .Field("lockImage", &BusSelection::lockImage)
      .Field("buyButton", &BusSelection::buyButton)
      .Field("totalEarning", &BusSelection::totalEarning)
      .Field("price", &BusSelection::price)
      .Field("activeObjectIdx", &BusSelection::activeObjectIdx)
      .Field("cameraOffset", &BusSelection::cameraOffset)
      .Field("leftButton", &BusSelection::leftButton)
      .Field("RightButton", &BusSelection::RightButton);
  t.Operation("LeftFun", &BusSelection::LeftFun)
      .Operation("RightFun", &BusSelection::RightFun)
      .Operation("BuyButton", &BusSelection::BuyButton)
      .Operation("SelectVehicle", &BusSelection::SelectVehicle)
      .Operation("BackButton", &BusSelection::BackButton);
}

}  // namespace skyswing
