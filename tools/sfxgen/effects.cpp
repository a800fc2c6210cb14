// The effects. Bright squares in the middle octaves, a triangle under the longer ones for body,
// noise only for the crash; nothing above G6, and every attack a couple of milliseconds, so the
// effects click in on their tick without snapping.
#include "effects.h"

#include <initializer_list>

namespace {

// Equal-tempered pitches, A4 = 440 Hz.
constexpr double G3 = 196.00, B3 = 246.94, C4 = 261.63, E4 = 329.63, F3 = 174.61, G4 = 392.00;
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99, A5 = 880.00;
constexpr double C6 = 1046.50, E6 = 1318.51, G6 = 1567.98;

TNote Square(double startMs, double lengthMs, double hz, double duty = 0.5, double level = 1) {
  TNote n;
  n.StartMs = startMs;
  n.LengthMs = lengthMs;
  n.FromHz = n.ToHz = hz;
  n.Duty = duty;
  n.Level = level;
  n.Envelope = {2, lengthMs, 0.7, 15};
  return n;
}

TNote Triangle(double startMs, double lengthMs, double hz, double level = 0.8) {
  TNote n = Square(startMs, lengthMs, hz, 0.5, level);
  n.Voice = TVoice::Triangle;
  n.Envelope = {4, lengthMs, 0.8, 30};
  return n;
}

TNote Glide(TNote n, double toHz) {
  n.ToHz = toHz;
  return n;
}

TNote Vibrato(TNote n) {
  n.VibratoHz = 7;
  n.VibratoCents = 25;
  return n;
}

// One note after another, each `stepMs` after the one before and `lengthMs` long.
void Run(TEffect& effect, double startMs, double stepMs, double lengthMs, std::initializer_list<double> notes,
         double duty) {
  for (double hz : notes) {
    effect.push_back(Square(startMs, lengthMs, hz, duty));
    startMs += stepMs;
  }
}

}  // namespace

TEffect EffectFor(TCue cue) {
  TEffect e;
  switch (cue) {
    case cuePill: {
      // An upward chirp of an octave, over before the next step's could begin.
      TNote chirp = Glide(Square(0, 36, E5, 0.25), E6);
      chirp.Envelope = {2, 36, 0.5, 12};
      e.push_back(chirp);
      e.push_back(Glide(Triangle(0, 36, E4, 0.6), E5));
      e.back().Envelope = {2, 36, 0.5, 12};
      break;
    }
    case cueGo:
      Run(e, 0, 60, 52, {C5, E5, G5}, 0.5);
      e.push_back(Square(180, 110, C6));
      e.push_back(Triangle(0, 260, C4));
      break;
    case cueCrash: {
      TNote burst;
      burst.Voice = TVoice::Noise;
      burst.LengthMs = 150;
      burst.FromHz = burst.ToHz = 4000;
      burst.Envelope = {1, 150, 0, 10};
      e.push_back(burst);
      TNote fall = Glide(Square(0, 280, 400), 90);
      fall.Level = 0.8;
      fall.Envelope = {2, 280, 0.2, 40};
      e.push_back(fall);
      break;
    }
    case cueTimeOut:
      e.push_back(Vibrato(Square(0, 160, B3)));
      e.push_back(Vibrato(Square(180, 220, F3)));
      e.push_back(Triangle(0, 400, G3 / 2));
      break;
    case cueBonus: {
      TNote coin = Glide(Square(0, 22, G5, 0.25), C6);
      coin.Envelope = {1, 22, 0.6, 10};
      e.push_back(coin);
      break;
    }
    case cueClear:
      Run(e, 0, 65, 58, {C5, E5, G5, C6, G5}, 0.25);
      e.push_back(Vibrato(Square(325, 160, C6, 0.25)));
      e.push_back(Triangle(0, 325, C4));
      e.push_back(Triangle(325, 160, G3));
      break;
    case cueExtraLife:
      Run(e, 0, 60, 52, {G5, C6, E6, C6, E6}, 0.25);
      e.push_back(Vibrato(Square(300, 200, G6, 0.5, 0.8)));
      e.push_back(Triangle(0, 500, C5, 0.7));
      break;
    case cueHurry: Run(e, 0, 60, 50, {A5, E5, A5, E5, A5, E5}, 0.5); break;
    case cueSecond: {
      TNote tock = Square(0, 16, A5, 0.5, 0.8);
      tock.Envelope = {1, 16, 0.4, 14};
      e.push_back(tock);
      e.push_back(Triangle(0, 16, A5 / 2));
      e.back().Envelope = {1, 16, 0.4, 14};
      break;
    }
    case cueGameOver:
      Run(e, 0, 150, 130, {G4, E4, C4}, 0.5);
      e.push_back(Vibrato(Glide(Square(450, 320, G3), F3)));
      e.push_back(Triangle(0, 770, C4 / 2));
      break;
    case cueHiScore:
      Run(e, 0, 45, 40, {C5, D5, E5, G5, C6, E6, G6, E6}, 0.25);
      e.push_back(Vibrato(Square(360, 250, C6, 0.25)));
      e.push_back(Triangle(0, 360, C4));
      e.push_back(Triangle(360, 250, C5, 0.6));
      break;
  }
  return e;
}
