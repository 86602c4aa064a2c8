#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.h"

namespace game {

// The display object that stands for one banner advert: it holds the address of the ad view it
// loads and shows the advert when it arrives. The game has no banner network of its own, so the
// advert never arrives and the box shows a small paper card in its place.
class AdLoader : public rt::DisplayObjectContainer {
 public:
  // Width and height of the placeholder card (the preloader's ad box).
  static constexpr double kWidth = 300;
  static constexpr double kHeight = 250;

  explicit AdLoader(std::string address);
  ~AdLoader() override;

  // A banner from the pool and sub-pool (query "?poolid=<pool>&subpoolid=<subPool>").
  static std::shared_ptr<AdLoader> LoadAd(int32_t pool, int32_t subPool);
  // A banner for a content spot (query "?contentspotid=<contentSpot>").
  static std::shared_ptr<AdLoader> LoadUnsponsoredAd(const std::string& contentSpot);

  // The loader made last (null before the first request).
  [[nodiscard]] static std::shared_ptr<AdLoader> LastLoader();
  static void Reset();  // tests

  // The ad view address with its query, as it would be loaded.
  [[nodiscard]] const std::string& address() const { return address_; }

  // The three outcomes of the load; each writes its debug line ("INIT COMPLETE(...)",
  // "LOAD COMPLETE(...)", "ERROR(...)"). The placeholder stays shown after an error.
  void onInit(const std::string& text);
  void onLoadComplete(const std::string& text);
  void onLoadError(const std::string& text);

 private:
  void start();
  void drawPlaceholder();

  std::string address_;
  static std::shared_ptr<AdLoader> last_;
};

}  // namespace game
