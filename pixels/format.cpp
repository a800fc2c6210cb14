// Zero-padded integers.
#include "format.h"

#include <cstdint>

std::string FormatInt(int value, int digits) {
  // In 64 bits, so the most negative int has a magnitude too.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string reversed;
  do {
    reversed += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (static_cast<int>(reversed.size()) < digits) reversed.append(static_cast<size_t>(digits) - reversed.size(), '0');
  if (value < 0) reversed += '-';
  return std::string(reversed.rbegin(), reversed.rend());
}
