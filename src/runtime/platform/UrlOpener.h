#pragma once

#include <string>
#include <vector>

namespace rt {

// Opens a web page in a new browser window. Only http and https addresses are opened; anything
// else (file:, javascript:, a bare command) is refused and reported false.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool open(const std::string& url) = 0;
  [[nodiscard]] static bool isWebAddress(const std::string& url);
};

// Asks the desktop (through SDL) to open the page.
class SystemUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

// Headless runs and tests: remembers what would have been opened.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
  [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace rt
