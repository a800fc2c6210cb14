// Gamepads through SDL's game controller API: which of a pad's controls are held, told as they go
// down and up, over every pad plugged in. Pads come and go while the game runs. A pad is read
// only while one is connected; with none, only a change in /dev/input wakes the search for one.
#pragma once

#include <functional>
#include <memory>

// The controls the game uses, by their places on a standard pad.
enum class TPadControl {
  DPadLeft,
  DPadUp,
  DPadRight,
  DPadDown,
  StickLeft,
  StickUp,
  StickRight,
  StickDown,
  A,
  Start,
  Back
};

class TGamepads {
 public:
  // SDL starts a moment later, once the event loop runs; its own signal handlers stay off, so
  // SIGTERM and SIGINT remain the program's.
  TGamepads();
  ~TGamepads();
  TGamepads(const TGamepads&) = delete;
  TGamepads& operator=(const TGamepads&) = delete;

  // A control went down (true) or up: held on any pad, or let go on all; a pad unplugged lets
  // go of what it held.
  std::function<void(TPadControl, bool)> OnControl;

  // Pads connected now.
  int Connected() const;

  // A test hook: a pad made inside the program (SDL's virtual joystick), as if plugged in now;
  // its controls set by hand. These machines have no /dev/uinput for a real one. An end-to-end
  // test names a FIFO in ZUMBRAX_TEST_GAMEPAD and writes lines to it: "attach", "detach", or a
  // control ("left", "up", "right", "down", "stick-left", "stick-up", "stick-right",
  // "stick-down", "a", "start", "back") and 1 or 0.
  void AttachTestPad();
  void SetTestPadControl(TPadControl control, bool held);
  void DetachTestPad();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
