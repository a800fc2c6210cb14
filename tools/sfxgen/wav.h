// 16-bit mono PCM in a RIFF WAVE file, the plainest form every player and sound editor opens.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int32_t sampleRate);
