// SDL's game controller API for the pads, SDL's events read on the game's thread.
#include "gamepad.h"

#include <SDL2/SDL.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kControls = static_cast<int>(TPadControl::Back) + 1;
using THeld = std::bitset<kControls>;

// How often a connected pad is read: about a screen frame, well inside a snake step.
constexpr int kReadMs = 16;
// How long after start-up SDL is started; the first picture does not wait for it.
constexpr int kStartDelayMs = 150;
// A device node appears before its permissions are set: looked at again a little later.
constexpr int kLookAgainMs[] = {300, 1500};
// How far the stick goes (of 32767) before it steers, as on the page.
constexpr int kStickDead = 16384;

int Bit(TPadControl c) { return static_cast<int>(c); }

THeld HeldOn(SDL_GameController* pad) {
  THeld held;
  const auto button = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
  held[Bit(TPadControl::DPadLeft)] = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  held[Bit(TPadControl::DPadUp)] = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  held[Bit(TPadControl::DPadRight)] = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  held[Bit(TPadControl::DPadDown)] = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  held[Bit(TPadControl::A)] = button(SDL_CONTROLLER_BUTTON_A);
  held[Bit(TPadControl::Start)] = button(SDL_CONTROLLER_BUTTON_START);
  held[Bit(TPadControl::Back)] = button(SDL_CONTROLLER_BUTTON_BACK);
  // The stick steers one way at a time, the way it leans most.
  const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  if (std::max(std::abs(x), std::abs(y)) >= kStickDead) {
    if (std::abs(x) > std::abs(y))
      held[Bit(x < 0 ? TPadControl::StickLeft : TPadControl::StickRight)] = true;
    else
      held[Bit(y < 0 ? TPadControl::StickUp : TPadControl::StickDown)] = true;
  }
  return held;
}

SDL_GameControllerButton ButtonOf(TPadControl c) {
  switch (c) {
    case TPadControl::DPadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case TPadControl::DPadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case TPadControl::DPadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case TPadControl::DPadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case TPadControl::A: return SDL_CONTROLLER_BUTTON_A;
    case TPadControl::Start: return SDL_CONTROLLER_BUTTON_START;
    case TPadControl::Back: return SDL_CONTROLLER_BUTTON_BACK;
    default: return SDL_CONTROLLER_BUTTON_INVALID;
  }
}

// The test hook's names of the controls, in TPadControl's order.
constexpr const char* kControlNames[kControls] = {
    "left", "up", "right", "down", "stick-left", "stick-up", "stick-right", "stick-down", "a", "start", "back"};

}  // namespace

struct TGamepads::TImpl {
  TGamepads* owner;
  bool started = false;
  std::vector<SDL_GameController*> pads;
  THeld held;
  QTimer read;
  QFileSystemWatcher devices;
  int testPad = -1;  // the virtual joystick's device index, while attached
  SDL_Joystick* testJoystick = nullptr;
  int script = -1;  // the test hook's FIFO
  std::unique_ptr<QSocketNotifier> scriptReady;
  std::string scriptLine;

  // Only a FIFO: the hook never reads a file that happens to be named. Opened for writing too,
  // so that a test's writer closing it is no end of file.
  void OpenScript() {
    const char* path = std::getenv("ZUMBRAX_TEST_GAMEPAD");
    if (!path || !*path) return;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    script = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (script < 0) return;
    scriptReady = std::make_unique<QSocketNotifier>(script, QSocketNotifier::Read);
    QObject::connect(scriptReady.get(), &QSocketNotifier::activated, [this] { ReadScript(); });
  }

  void ReadScript() {
    char buffer[256];
    const ssize_t n = ::read(script, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') {
        if (scriptLine.size() < 64) scriptLine += buffer[i];
        continue;
      }
      RunScriptLine(scriptLine);
      scriptLine.clear();
    }
  }

  void RunScriptLine(const std::string& line) {
    if (line == "attach") return owner->AttachTestPad();
    if (line == "detach") return owner->DetachTestPad();
    const size_t space = line.find(' ');
    const std::string name = line.substr(0, space);
    for (int c = 0; c < kControls; ++c)
      if (name == kControlNames[c])
        owner->SetTestPadControl(static_cast<TPadControl>(c), line.substr(space + 1) == "1");
  }

  void Start() {
    if (started) return;
    // No handlers of SDL's for SIGINT and SIGTERM: the game's own save the settings.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window of ours to be in the foreground of.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      std::fprintf(stderr, "zUMbRAX: no gamepads: %s\n", SDL_GetError());
      return;
    }
    started = true;
    if (QFileInfo(QStringLiteral("/dev/input")).isDir()) devices.addPath(QStringLiteral("/dev/input"));
    Read();
  }

  // SDL's events (pads added and removed), then what every pad holds, told as it changes. Read
  // again soon only while a pad is connected.
  void Read() {
    if (!started) return;
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          if (std::find(pads.begin(), pads.end(), pad) == pads.end()) pads.push_back(pad);
        }
      } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
        if (pad) {
          std::erase(pads, pad);
          SDL_GameControllerClose(pad);
        }
      }
    }
    THeld now;
    for (SDL_GameController* pad : pads) now |= HeldOn(pad);
    const THeld changed = now ^ held;
    held = now;
    for (int c = 0; c < kControls; ++c)
      if (changed[c] && owner->OnControl) owner->OnControl(static_cast<TPadControl>(c), now[c]);
    if (pads.empty())
      read.stop();
    else if (!read.isActive())
      read.start();
  }

  void LookAgain() {
    Read();
    for (int ms : kLookAgainMs) QTimer::singleShot(ms, &read, [this] { Read(); });
  }
};

TGamepads::TGamepads() : impl_(std::make_unique<TImpl>()) {
  impl_->owner = this;
  impl_->read.setInterval(kReadMs);
  impl_->read.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->read, &QTimer::timeout, [impl = impl_.get()] { impl->Read(); });
  QObject::connect(&impl_->devices, &QFileSystemWatcher::directoryChanged, [impl = impl_.get()] { impl->LookAgain(); });
  QTimer::singleShot(kStartDelayMs, &impl_->read, [impl = impl_.get()] { impl->Start(); });
  impl_->OpenScript();
}

TGamepads::~TGamepads() {
  impl_->scriptReady.reset();
  if (impl_->script >= 0) close(impl_->script);
  if (!impl_->started) return;
  for (SDL_GameController* pad : impl_->pads) SDL_GameControllerClose(pad);
  if (impl_->testPad >= 0) SDL_JoystickDetachVirtual(impl_->testPad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_Quit();
}

int TGamepads::Connected() const { return static_cast<int>(impl_->pads.size()); }

void TGamepads::AttachTestPad() {
  impl_->Start();
  if (!impl_->started || impl_->testPad >= 0) return;
  impl_->testPad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
  if (impl_->testPad < 0) return;
  impl_->Read();
  impl_->testJoystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(impl_->testPad));
}

void TGamepads::SetTestPadControl(TPadControl control, bool held) {
  SDL_Joystick* j = impl_->testJoystick;
  if (!j) return;
  const Sint16 full = held ? 32767 : 0;
  switch (control) {
    case TPadControl::StickLeft:
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(-full));
      break;
    case TPadControl::StickRight: SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, full); break;
    case TPadControl::StickUp:
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-full));
      break;
    case TPadControl::StickDown: SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, full); break;
    default: SDL_JoystickSetVirtualButton(j, ButtonOf(control), held ? 1 : 0);
  }
}

void TGamepads::DetachTestPad() {
  if (impl_->testPad < 0) return;
  SDL_JoystickDetachVirtual(impl_->testPad);
  impl_->testPad = -1;
  impl_->testJoystick = nullptr;
  impl_->Read();
}
