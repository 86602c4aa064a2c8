#include "game/Branding/AdLoader.h"

#include <utility>

#include "runtime/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Settings.h"

namespace game {

std::shared_ptr<AdLoader> AdLoader::last_;

namespace {

constexpr uint32_t kOutline = 0x2b1d14;
constexpr uint32_t kPaper = 0xf3e6c8;
constexpr uint32_t kPaperShade = 0xe2cfa5;
constexpr uint32_t kSeal = 0xb8322a;
constexpr uint32_t kSealShade = 0x8f2520;

std::string AdViewAddress() {
  return rt::Runtime::current().settings().getString("adViewAddress");
}

}  // namespace

AdLoader::AdLoader(std::string address) : address_(std::move(address)) {
  setName("adloader");
  drawPlaceholder();
}

AdLoader::~AdLoader() = default;

std::shared_ptr<AdLoader> AdLoader::LoadAd(int32_t pool, int32_t subPool) {
  auto loader = std::make_shared<AdLoader>(AdViewAddress() + "?poolid=" + std::to_string(pool) +
                                           "&subpoolid=" + std::to_string(subPool));
  loader->start();
  return loader;
}

std::shared_ptr<AdLoader> AdLoader::LoadUnsponsoredAd(const std::string& contentSpot) {
  auto loader = std::make_shared<AdLoader>(AdViewAddress() + "?contentspotid=" + contentSpot);
  loader->start();
  return loader;
}

std::shared_ptr<AdLoader> AdLoader::LastLoader() {
  return last_;
}

void AdLoader::Reset() {
  last_.reset();
}

void AdLoader::start() {
  // The desktop build loads nothing from the ad host into its own process, so there is no
  // cross-domain permission to grant before the request.
  last_ = std::static_pointer_cast<AdLoader>(shared_from_this());
  // No banner network is reachable from this build: the request ends as a failed load, and the
  // card drawn in the constructor stays in the box.
  onLoadError("no banner network for " + address_);
}

void AdLoader::onInit(const std::string& text) {
  rt::Runtime::current().log().write("INIT COMPLETE(" + text + ")");
}

void AdLoader::onLoadComplete(const std::string& text) {
  rt::Runtime::current().log().write("LOAD COMPLETE(" + text + ")");
}

void AdLoader::onLoadError(const std::string& text) {
  rt::Runtime::current().log().write("ERROR(" + text + ")");
}

void AdLoader::drawPlaceholder() {
  auto card = std::make_shared<rt::Shape>();
  rt::Graphics& g = card->graphics();
  // A slightly darker paper edge under the card, then the card and a thin inner frame.
  g.lineStyleNone();
  g.beginFill(kPaperShade);
  g.drawRoundRect(2, 4, kWidth - 2, kHeight - 4, 22, 22);
  g.endFill();
  g.lineStyle(2.5, kOutline);
  g.beginFill(kPaper);
  g.drawRoundRect(1.5, 1.5, kWidth - 3, kHeight - 7, 22, 22);
  g.endFill();
  g.lineStyle(1.5, kPaperShade);
  g.drawRoundRect(12, 12, kWidth - 24, kHeight - 29, 14, 14);
  // A red seal with a light ring, as on a thank-you note.
  g.lineStyle(2.5, kOutline);
  g.beginFill(kSeal);
  g.drawCircle(kWidth / 2, 72, 30);
  g.endFill();
  g.lineStyle(2, kSealShade);
  g.drawCircle(kWidth / 2, 72, 22);
  g.lineStyle(3, kPaper);
  // A little heart in the seal.
  g.moveTo(kWidth / 2, 84);
  g.curveTo(kWidth / 2 - 18, 70, kWidth / 2 - 8, 62);
  g.curveTo(kWidth / 2, 58, kWidth / 2, 67);
  g.curveTo(kWidth / 2, 58, kWidth / 2 + 8, 62);
  g.curveTo(kWidth / 2 + 18, 70, kWidth / 2, 84);
  addChild(card);

  rt::TextLabel::Style title;
  title.font = "display";
  title.size = 28;
  title.bold = true;
  title.color = kOutline;
  title.align = rt::TextLabel::Align::Center;
  auto thanks = std::make_shared<rt::TextLabel>("Thanks for playing!", title, kWidth - 24, 40);
  thanks->setName("thankslabel");
  thanks->setPosition(12, 118);
  thanks->setMouseEnabled(false);
  addChild(thanks);

  rt::TextLabel::Style small;
  small.font = "plain";
  small.size = 14;
  small.color = 0x6b4a32;
  small.align = rt::TextLabel::Align::Center;
  small.wordWrap = true;
  auto note = std::make_shared<rt::TextLabel>(
      "The dojo opens in a moment.\nSharpen your chopsticks!", small, kWidth - 48, 48);
  note->setName("notelabel");
  note->setPosition(24, 166);
  note->setMouseEnabled(false);
  addChild(note);
}

}  // namespace game
