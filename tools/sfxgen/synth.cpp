// The voices and the levelling. The waves are counted out from phase accumulators and a noise
// register, not drawn by library functions, so a rebuild gives the same bytes.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {

double MsToSamples(double ms) { return ms * SampleRate / 1000; }

double EnvelopeAt(const TEnvelope& e, double t, double lengthMs) {
  if (t < 0) return 0;
  if (t < e.AttackMs) return t / e.AttackMs;
  const double afterAttack = t - e.AttackMs;
  double held = afterAttack < e.DecayMs ? 1 - (1 - e.Sustain) * afterAttack / e.DecayMs : e.Sustain;
  if (t < lengthMs) return held;
  // The release starts from where the note stood when it was let go.
  const double r = (t - lengthMs) / e.ReleaseMs;
  if (lengthMs <= e.AttackMs) held = lengthMs / e.AttackMs;
  return r >= 1 ? 0 : held * (1 - r) * (1 - r);
}

// The step a square's edges take, smoothed over the sample it falls in, so that edges do not
// alias into a whistle (polyBLEP).
double Blep(double phase, double step) {
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1;
  }
  if (phase > 1 - step) {
    const double x = (phase - 1) / step;
    return x * x + x + x + 1;
  }
  return 0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

// A biquad of the cookbook's forms, at the effects' rate.
struct TBiquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

TBiquad HighPass(double hz, double q) {
  const double w = 2 * M_PI * hz / SampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

TBiquad LowPass(double hz, double q) {
  const double w = 2 * M_PI * hz / SampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
  return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

TBiquad HighShelf(double hz, double gainDb) {
  const double a = std::pow(10, gainDb / 40), w = 2 * M_PI * hz / SampleRate, c = std::cos(w);
  const double alpha = std::sin(w) / 2 * std::sqrt(2.0), sa = 2 * std::sqrt(a) * alpha;
  const double a0 = (a + 1) - (a - 1) * c + sa;
  return {a * ((a + 1) + (a - 1) * c + sa) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
          a * ((a + 1) + (a - 1) * c - sa) / a0, 2 * ((a - 1) - (a + 1) * c) / a0, ((a + 1) - (a - 1) * c - sa) / a0};
}

void RenderNote(const TNote& n, std::vector<double>& out) {
  const size_t first = static_cast<size_t>(MsToSamples(n.StartMs));
  const size_t count = static_cast<size_t>(MsToSamples(n.LengthMs + n.Envelope.ReleaseMs));
  if (out.size() < first + count) out.resize(first + count, 0);
  const double octaves = std::log2(n.ToHz / n.FromHz);
  double phase = 0;
  uint32_t lfsr = 0x7FFF;  // the noise register, clocked at the note's pitch
  double noise = 1;
  for (size_t i = 0; i < count; ++i) {
    const double t = i * 1000.0 / SampleRate;
    const double along = std::min(t / n.LengthMs, 1.0);
    double hz = n.FromHz * std::exp2(octaves * along);
    if (n.VibratoCents > 0) hz *= std::exp2(n.VibratoCents / 1200 * std::sin(2 * M_PI * n.VibratoHz * t / 1000));
    const double step = hz / SampleRate;
    double v = 0;
    switch (n.Voice) {
      case TVoice::Square: {
        v = (phase < n.Duty ? 1 : -1) + Blep(phase, step) - Blep(Wrap(phase + 1 - n.Duty), step);
        // Around zero whatever the duty, so a narrow pulse is not a click of DC.
        v -= 2 * n.Duty - 1;
        break;
      }
      case TVoice::Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
      case TVoice::Noise: v = noise; break;
    }
    out[first + i] += n.Level * EnvelopeAt(n.Envelope, t, n.LengthMs) * v;
    phase += step;
    if (phase >= 1) {
      phase -= 1;
      const uint32_t bit = (lfsr ^ (lfsr >> 1)) & 1;
      lfsr = (lfsr >> 1) | (bit << 14);
      noise = (lfsr & 1) ? 1 : -1;
    }
  }
}

}  // namespace

std::vector<double> Render(const TEffect& effect) {
  std::vector<double> mix;
  for (const TNote& n : effect) RenderNote(n, mix);
  // Soft at the top so nothing is shrill, and no rumble or offset at the bottom.
  TBiquad low = LowPass(6000, 0.707), high = HighPass(60, 0.707);
  for (double& s : mix) s = high.Run(low.Run(s));
  return mix;
}

double Loudness(const std::vector<double>& samples) {
  TBiquad shelf = HighShelf(1500, 4), cut = HighPass(100, 0.5);
  const size_t block = static_cast<size_t>(MsToSamples(10));
  std::vector<double> power;
  double sum = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double w = cut.Run(shelf.Run(samples[i]));
    sum += w * w;
    if ((i + 1) % block == 0 || i + 1 == samples.size()) {
      power.push_back(sum / static_cast<double>(i % block + 1));
      sum = 0;
    }
  }
  const double loudest = power.empty() ? 0 : *std::max_element(power.begin(), power.end());
  double gated = 0;
  int n = 0;
  for (double p : power)
    if (p >= loudest / 100) {
      gated += p;
      ++n;
    }
  return n == 0 || gated <= 0 ? -200 : 10 * std::log10(gated / n);
}

double PeakDb(const std::vector<double>& samples) {
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  return peak <= 0 ? -200 : 20 * std::log10(peak);
}

std::vector<int16_t> Level(const std::vector<double>& samples) {
  const double gainDb = std::min(TargetLoudness - Loudness(samples), PeakCeiling - PeakDb(samples));
  const double gain = std::pow(10, gainDb / 20);
  std::vector<int16_t> out;
  out.reserve(samples.size());
  for (double s : samples) out.push_back(static_cast<int16_t>(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767)));
  return out;
}
