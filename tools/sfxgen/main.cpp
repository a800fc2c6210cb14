// sfxgen: synthesises the game's sound effects as WAV files, one for each cue.
//   sfxgen write DIR    writes <cue>.wav into DIR and prints each effect's length, peak and loudness
//   sfxgen check DIR    fails unless the files in DIR are exactly what it would write
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cues.h"
#include "effects.h"
#include "file_bytes.h"
#include "synth.h"
#include "wav.h"

namespace {

struct TEffectFile : TGeneratedFile {
  std::vector<double> Levelled;  // what the file holds, in [-1, 1]
};

std::vector<TEffectFile> SynthesiseAll() {
  std::vector<TEffectFile> all;
  for (int32_t c = 0; c < CueCount; ++c) {
    const TCue cue = static_cast<TCue>(c);
    const std::vector<int16_t> samples = Level(Render(EffectFor(cue)));
    std::vector<double> levelled;
    for (int16_t s : samples) levelled.push_back(s / 32768.0);
    all.push_back({{std::string(CueName(cue)) + ".wav", EncodeWav(samples, SampleRate)}, levelled});
  }
  return all;
}

int Usage() {
  std::fprintf(stderr, "usage: sfxgen write DIR | check DIR\n");
  return 2;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  const std::string& mode = args[0];
  const std::string& target = args[1];
  if (mode == "write") {
    std::filesystem::create_directories(target);
    std::printf("%-14s %8s %8s %9s\n", "effect", "ms", "peak dB", "loudness");
    for (const TEffectFile& out : SynthesiseAll()) {
      WriteFileBytes(target + "/" + out.FileName, out.Bytes);
      std::printf("%-14s %8.1f %8.2f %9.2f\n", out.FileName.c_str(), out.Levelled.size() * 1000.0 / SampleRate,
                  PeakDb(out.Levelled), Loudness(out.Levelled));
    }
    return 0;
  }
  if (mode == "check") {
    const std::vector<TEffectFile> effects = SynthesiseAll();
    return CountStaleFiles(target, {effects.begin(), effects.end()}, "sfxgen") == 0 ? 0 : 1;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) { return RunTool("sfxgen", argc, argv, Run); }
