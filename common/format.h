// Format strings: "%" [index ":"] ["-"] [width] ["." precision] type, type d, x or s.
// Width pads with blanks (left, or right after "-"); for d and x the precision is the
// minimum number of digits; x prints upper-case digits; an index picks an argument by
// position from 0 and later unindexed specifiers continue after it. "%%" is a percent sign.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorlux {

class FormatArg {
 public:
  FormatArg(int v) : FIsText(false), FInt(v) {}
  FormatArg(long v) : FIsText(false), FInt(v) {}
  FormatArg(long long v) : FIsText(false), FInt(v) {}
  FormatArg(unsigned v) : FIsText(false), FInt(v) {}
  FormatArg(const char* s) : FIsText(true), FText(s) {}
  FormatArg(std::string_view s) : FIsText(true), FText(s) {}
  FormatArg(const std::string& s) : FIsText(true), FText(s) {}

  bool IsText() const { return FIsText; }
  int64_t Int() const { return FInt; }
  std::string_view Text() const { return FText; }

 private:
  bool FIsText;
  int64_t FInt = 0;
  std::string_view FText;
};

// Appends the formatted text to out. A specifier that names a missing argument or has
// the wrong kind of argument throws std::invalid_argument (a programming error).
void FormatTo(std::string& out, std::string_view fmt, std::initializer_list<FormatArg> args);
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);

}  // namespace vorlux
