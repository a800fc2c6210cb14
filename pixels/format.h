// Integers as the status panel writes them ("%2.2d", "%8.8d"). Plain C++.
#pragma once

#include <string>

// Decimal with zeros in front to at least `digits` digits and a longer number in full; a negative
// number keeps its minus sign in front of the zeros ("-05" for 2 digits), as printf writes it.
std::string FormatInt(int value, int digits);
