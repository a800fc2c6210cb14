// Short sound effects on the desktop's sound device, each loaded once and started at once when
// asked. With no sound server or device the game plays on silently.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TSoundEffects {
 public:
  // Loads each named effect from the program's built-in sounds (<name>.wav), and reaches the
  // sound device once the event loop has run a moment; where no device plays sound, it writes one
  // line on standard error saying so and stays silent.
  explicit TSoundEffects(const std::vector<std::string>& names);
  ~TSoundEffects();
  TSoundEffects(const TSoundEffects&) = delete;
  TSoundEffects& operator=(const TSoundEffects&) = delete;

  // Starts effect `index` from its beginning, mixed with the others sounding, the same one still
  // sounding started again. Nothing without a device.
  void Play(size_t index);
  // The loudness of every effect, 0 to 1 (1 as recorded), kept for a device reached later.
  void SetVolume(double volume);
  double Volume() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
