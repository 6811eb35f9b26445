// Runs part of a test under a German locale, as the desktop program runs for a German user: the C
// library's decimal separator is then a comma. The locale in force before comes back at the end.
#pragma once

#include <clocale>
#include <cstring>
#include <string>

namespace vm::test {

inline constexpr const char* kGermanLocale = "de_DE.UTF-8";  // package locales-all

class GermanLocale {
 public:
  GermanLocale() {
    const char* before = std::setlocale(LC_ALL, nullptr);
    before_ = before != nullptr ? before : "C";
    std::setlocale(LC_ALL, kGermanLocale);
  }
  ~GermanLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  // Whether numbers printed by the C library now carry a decimal comma. A test asserts this, so a
  // machine without the locale fails rather than passing without having tried anything.
  static bool active() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

 private:
  std::string before_;
};

}  // namespace vm::test
