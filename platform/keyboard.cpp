// Qt's keys as the virtual key codes the game's handlers know, and back for menu shortcuts.
#include <QChar>
#include <QKeyEvent>
#include <array>
#include <utility>

#include "qt_bridge.h"
#include "qt_peer.h"

namespace {

// The keys the game tells apart besides letters and digits: the arrows (the number pad's too, which
// Qt names the same) and the keys of the zoom's shortcuts. Every other key is VK_NONAME, which
// still counts as a key press.
constexpr std::array<std::pair<int, uint16_t>, 10> kKeys{{
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_F11, VK_F11},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    // The "=" and "-" keys of the US layout go by the key, so Shift makes no difference.
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
}};

// The number pad's + and -, and its arrows by the same codes whatever Num Lock says: Num Lock,
// which many desktops switch on at login, must not take the steering away.
uint16_t KeypadKey(int key) {
  switch (key) {
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_4:
    case Qt::Key_Left: return VK_NUMPAD4;
    case Qt::Key_8:
    case Qt::Key_Up: return VK_NUMPAD8;
    case Qt::Key_6:
    case Qt::Key_Right: return VK_NUMPAD6;
    case Qt::Key_2:
    case Qt::Key_Down: return VK_NUMPAD2;
    default: return 0;
  }
}

// The letter keys by their place: the native scan codes (evdev codes + 8, as X11 and Wayland
// number them) of the letters on a US keyboard, A to Z.
constexpr std::array<quint32, 26> kUsLetterScanCodes{38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                     57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
// The digit row's keys 1 to 9, then 0, the same way.
constexpr quint32 kUsDigitOneScanCode = 10, kUsDigitZeroScanCode = 19;

}  // namespace

bool IsNonLatinLetter(int key) {
  if (key <= 0xFF || key > 0x10FFFF) return false;
  const auto ucs4 = static_cast<char32_t>(key);
  return QChar::isLetter(ucs4) && QChar::script(ucs4) != QChar::Script_Latin;
}

uint16_t DigitByPlace(const QKeyEvent& event) {
  const quint32 code = event.nativeScanCode();
  if (event.modifiers().testFlag(Qt::KeypadModifier) || (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) ||
      code < kUsDigitOneScanCode || code > kUsDigitZeroScanCode)
    return 0;
  return static_cast<uint16_t>(code == kUsDigitZeroScanCode ? '0' : '1' + (code - kUsDigitOneScanCode));
}

uint16_t VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  // Qt names a letter key by its capital whatever Shift and Caps Lock do, so on any Latin layout
  // a letter is found wherever the layout puts it.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>(key);
  // A layout without Latin letters has no N or Q to press: its letter keys go by the letter a US
  // keyboard has in their place.
  if (IsNonLatinLetter(key)) {
    for (size_t i = 0; i < kUsLetterScanCodes.size(); ++i)
      if (kUsLetterScanCodes[i] == event.nativeScanCode()) return static_cast<uint16_t>('A' + i);
    return VK_NONAME;
  }
  if (keypad)
    if (const uint16_t k = KeypadKey(key)) return k;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(key);
  for (const auto& [qt, vk] : kKeys)
    if (qt == key) return vk;
  return VK_NONAME;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState s;
  if (modifiers.testFlag(Qt::ShiftModifier)) s = s | ssShift;
  if (modifiers.testFlag(Qt::ControlModifier)) s = s | ssCtrl;
  if (modifiers.testFlag(Qt::AltModifier)) s = s | ssAlt;
  return s;
}

int QtKeyOfVirtualKey(uint16_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
  if (key == VK_ADD) return Qt::Key_Plus;  // "Ctrl++": the character, typed on whichever key
  if (key == VK_SUBTRACT) return Qt::Key_Minus;
  for (const auto& [qt, vk] : kKeys)  // the first Qt key listed for a code is its plain one
    if (vk == key) return qt;
  return 0;
}
