#pragma once

#include <string>

namespace rt {
class DisplayObjectContainer;
}  // namespace rt

namespace game {

class AudienceTracker;

// The one audience-measurement reporter of the run: made on the first GetInstance call, which
// sends the "played" report once; later calls return it and ignore their arguments.
class Tracker {
 public:
  static Tracker& GetInstance(rt::DisplayObjectContainer* container, const std::string& title = "",
                              const std::string& videoId = "");
  [[nodiscard]] static bool HasInstance();
  static void Reset();  // tests

  // The options the report was sent with.
  [[nodiscard]] const std::string& publisherId() const { return publisherId_; }
  [[nodiscard]] const std::string& media() const { return media_; }
  [[nodiscard]] const std::string& title() const { return title_; }
  [[nodiscard]] const std::string& videoId() const { return videoId_; }
  [[nodiscard]] rt::DisplayObjectContainer* container() const { return container_; }
  // The client the report went through (null when the program installed none).
  [[nodiscard]] AudienceTracker* qc() const { return qc_; }

 private:
  Tracker(rt::DisplayObjectContainer* container, std::string title, std::string videoId);

  rt::DisplayObjectContainer* container_;
  std::string publisherId_;
  std::string media_;
  std::string title_;
  std::string videoId_;
  AudienceTracker* qc_;
};

}  // namespace game
