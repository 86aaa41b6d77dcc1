/*
 * Builds text from a format string and a list of arguments in one pass from left to right. Plain
 * characters and "%%" go straight to the output; a specifier is parsed in the fixed order index,
 * "-", width, precision, type, made into a field of its own and then padded. One cursor runs
 * through the arguments and an index moves it, so in "%1:s %s" the second specifier takes argument
 * 2. Text ahead of a specifier that throws has already been appended to out.
 */
#include "common/format.h"

#include <stdexcept>

namespace vorlux {

namespace {

// The remainders come lowest digit first, so they are buffered and copied backwards. The do loop
// gives "0" for zero, and 24 bytes hold the longest case used here, the 20 decimal digits of a
// 64-bit value.
void AppendDigits(std::string& digits, uint64_t v, unsigned base) {
  static const char kDigits[] = "0123456789ABCDEF";
  char buf[24];
  int n = 0;
  do {
    buf[n++] = kDigits[v % base];
    v /= base;
  } while (v != 0);
  while (n > 0) digits += buf[--n];
}

}  // namespace

void FormatTo(std::string& out, std::string_view fmt, std::initializer_list<FormatArg> args) {
  const FormatArg* argv = args.begin();
  const size_t argc = args.size();
  size_t next = 0;
  size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Optional "index:" (a number directly followed by a colon).
    size_t j = i;
    // These digits may be an index or a width, and only a following colon tells which. Until then
    // i stays put, so in "%5d" the width loop reads the 5 again.
    size_t number = 0;
    bool haveNumber = false;
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') {
      number = number * 10 + static_cast<size_t>(fmt[j] - '0');
      haveNumber = true;
      ++j;
    }
    if (haveNumber && j < fmt.size() && fmt[j] == ':') {
      next = number;
      i = j + 1;
    }
    bool left = false;
    if (i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    size_t width = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') width = width * 10 + (fmt[i++] - '0');
    bool havePrecision = false;
    size_t precision = 0;
    if (i < fmt.size() && fmt[i] == '.') {
      havePrecision = true;
      ++i;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
        precision = precision * 10 + (fmt[i++] - '0');
    }
    if (i >= fmt.size()) throw std::invalid_argument("format: incomplete specifier");
    char type = fmt[i++];
    if (next >= argc) throw std::invalid_argument("format: missing argument");
    const FormatArg& arg = argv[next++];
    std::string field;
    switch (type) {
      case 'd':
      case 'D':
      case 'x':
      case 'X': {
        if (arg.IsText()) throw std::invalid_argument("format: number expected");
        int64_t v = arg.Int();
        bool hex = type == 'x' || type == 'X';
        bool negative = false;
        uint64_t magnitude;
        if (hex) {
          // A negative value is cut to its low 32 bits, so -1 prints as FFFFFFFF and not as 16
          // digits.
          magnitude = v < 0 ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
        } else {
          negative = v < 0;
          // Adding 1 before negating avoids overflow for the smallest int64_t, which has no
          // positive counterpart.
          magnitude = negative ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
        }
        std::string digits;
        AppendDigits(digits, magnitude, hex ? 16 : 10);
        // The zeros are filled in while the sign is still missing, so the precision does not count
        // it: -5 with "%.3d" gives -005.
        if (havePrecision && digits.size() < precision)
          digits.insert(0, precision - digits.size(), '0');
        if (negative) field += '-';
        field += digits;
        break;
      }
      case 's':
      case 'S': {
        if (!arg.IsText()) throw std::invalid_argument("format: text expected");
        std::string_view t = arg.Text();
        if (havePrecision && t.size() > precision) t = t.substr(0, precision);
        field.assign(t);
        break;
      }
      default:
        throw std::invalid_argument("format: unknown type");
    }
    if (field.size() < width) {
      if (left) {
        out += field;
        out.append(width - field.size(), ' ');
      } else {
        out.append(width - field.size(), ' ');
        out += field;
      }
    } else {
      out += field;
    }
  }
}

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  std::string out;
  FormatTo(out, fmt, args);
  return out;
}

}  // namespace vorlux
