// The status panel's captions.
#include "status_text.h"

#include "format.h"

// Turns numbers into zero-padded captions, so 7 reads 00000007 or 07.
std::string ScoreCaption(int32_t value) { return FormatInt(value, ScoreDigits); }

std::string SmallCaption(int32_t value) { return FormatInt(value, SmallDigits); }
