#include "runtime/platform/ThreadNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// A locale that writes a decimal comma, when this machine has one.
std::string CommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
    if (locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr))) {
      freelocale(l);
      return name;
    }
  }
  return {};
}

// Sets the process's locale for a test and puts the old one back.
class GlobalLocale {
 public:
  explicit GlobalLocale(const std::string& name) : old_(std::setlocale(LC_ALL, nullptr)) {
    std::setlocale(LC_ALL, name.c_str());
  }
  ~GlobalLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  GlobalLocale(const GlobalLocale&) = delete;
  GlobalLocale& operator=(const GlobalLocale&) = delete;

 private:
  std::string old_;
};

TEST(CNumbersInThisThreadTest, TheThreadLeavesTheProcessLocaleWhileItLivesAndComesBackAfter) {
  const locale_t before = uselocale(static_cast<locale_t>(nullptr));
  {
    const rt::CNumbersInThisThread cNumbers;
    EXPECT_NE(uselocale(static_cast<locale_t>(nullptr)), LC_GLOBAL_LOCALE);
    EXPECT_STREQ(localeconv()->decimal_point, ".");
  }
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), before);
}

TEST(CNumbersInThisThreadTest, AHalfReadsAsAHalfWhileTheProcessIsInADecimalCommaLocale) {
  const std::string comma = CommaLocale();
  if (comma.empty()) GTEST_SKIP() << "this machine has no locale with a decimal comma";
  const GlobalLocale german(comma);
  ASSERT_STREQ(localeconv()->decimal_point, ",");
  EXPECT_EQ(std::strtod("0.5", nullptr), 0.0);  // what a loader would read without it
  const rt::CNumbersInThisThread cNumbers;
  EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
}

}  // namespace
