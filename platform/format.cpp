// printf-style integer formats, written out by hand so a format from anywhere is safe to use.
#include "format.h"

#include <cstdlib>
#include <stdexcept>

namespace {

[[noreturn]] void BadFormat(std::string_view format) {
  throw std::invalid_argument("Format \"" + std::string(format) + "\" is no integer format");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal run at `i`; -1 when there is none.
int ReadNumber(std::string_view s, size_t& i) {
  if (i >= s.size() || !IsDigit(s[i])) return -1;
  int n = 0;
  while (i < s.size() && IsDigit(s[i])) {
    n = n * 10 + (s[i++] - '0');
    if (n > 1000) BadFormat(s);  // no field on a status panel is that wide
  }
  return n;
}

}  // namespace

std::string Format(std::string_view format, int value) {
  std::string out;
  bool converted = false;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool leftAlign = false, zeroPad = false;
    for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) (format[i] == '-' ? leftAlign : zeroPad) = true;
    const int width = ReadNumber(format, i);
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = ReadNumber(format, i);
      if (precision < 0) precision = 0;
    }
    if (i >= format.size() || format[i] != 'd' || converted) BadFormat(format);
    ++i;
    converted = true;

    const long long v = value;
    std::string digits = std::to_string(std::llabs(v));
    if (precision == 0 && v == 0) digits.clear();  // as printf: "%.0d" of 0 writes nothing
    if (precision > 0 && static_cast<int>(digits.size()) < precision)
      digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    std::string sign = v < 0 ? "-" : "";
    const size_t len = sign.size() + digits.size();
    if (width > 0 && len < static_cast<size_t>(width)) {
      const size_t fill = static_cast<size_t>(width) - len;
      if (leftAlign)
        digits.append(fill, ' ');
      else if (zeroPad && precision < 0)
        digits.insert(0, fill, '0');
      else
        sign.insert(0, fill, ' ');
    }
    out += sign + digits;
  }
  if (!converted) BadFormat(format);
  return out;
}
