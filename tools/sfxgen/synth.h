// The sound chip the effects are written for: square, triangle and noise voices, each note with
// its envelope and pitch sweep, mixed, softened and levelled to one loudness.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int32_t SampleRate = 22050;

enum class TVoice { Square, Triangle, Noise };

// Attack to full, decay to the sustain level, held, then the release to silence after the
// note's length; times in milliseconds.
struct TEnvelope {
  double AttackMs = 2;
  double DecayMs = 0;
  double Sustain = 1;
  double ReleaseMs = 10;
};

struct TNote {
  TVoice Voice = TVoice::Square;
  double StartMs = 0;
  double LengthMs = 50;  // until the release begins
  double FromHz = 440;   // the pitch glides from here ...
  double ToHz = 440;     // ... to here over the note's length, evenly in octaves
  double Level = 1;      // relative, within the effect
  double Duty = 0.5;     // square only
  double VibratoHz = 0;
  double VibratoCents = 0;
  TEnvelope Envelope;
};

using TEffect = std::vector<TNote>;

// The mix of the notes in [-1, 1] scale, before levelling.
std::vector<double> Render(const TEffect& effect);

// The loudness of a sound in dB below full scale, after a weighting that hears as the ear does
// (less of the lows, a little more of the presence range), over its 10 ms blocks that are within
// 20 dB of its loudest: the silent gaps between notes do not count.
double Loudness(const std::vector<double>& samples);
// The highest absolute sample, in dB below full scale.
double PeakDb(const std::vector<double>& samples);

inline constexpr double TargetLoudness = -18;  // dB
inline constexpr double PeakCeiling = -3.5;    // dB, under the -3 dB the effects promise

// Scaled to TargetLoudness, or lower where its peaks would pass PeakCeiling; then 16-bit samples.
std::vector<int16_t> Level(const std::vector<double>& samples);
