// Short sound effects on the desktop's sound device, each loaded once and started at once when
// asked. With no sound server or device the game plays on silently.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSoundEffects {
 public:
  // Loads each named effect from the program's built-in sounds (<name>.wav). Where no device
  // plays sound, loads nothing and writes one line on standard error saying so.
  explicit TSoundEffects(const std::vector<std::string>& names);
  ~TSoundEffects();
  TSoundEffects(const TSoundEffects&) = delete;
  TSoundEffects& operator=(const TSoundEffects&) = delete;

  // Starts effect `index` from its beginning, the same one still playing cut short. Nothing
  // without a device.
  void Play(size_t index);
  // A device was found; the effects play on it.
  bool Audible() const;
  // The effects that have finished loading.
  size_t Loaded() const;

  // For measurements: called on the event thread when an effect has begun to play.
  std::function<void(size_t index)> OnStarted;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
