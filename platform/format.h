// Numbers as the status panel writes them: printf-style "%W.Pd" formats. Plain C++.
#pragma once

#include <string>
#include <string_view>

// `format` holds one integer conversion "%[-][0][width][.precision]d" with any text around it
// ("%%" for a percent sign). The precision gives the least number of digits, so "%8.8d" writes 1234
// as "00001234", and a longer number in full; negative numbers keep their minus sign in front
// ("-05" for "%2.2d"). Any other format throws std::invalid_argument naming it.
std::string Format(std::string_view format, int value);
