// Qt's keys as the virtual key codes the game's handlers know, and back for menu shortcuts.
#include <QChar>
#include <QKeyEvent>
#include <array>
#include <utility>

#include "qt_bridge.h"
#include "qt_peer.h"

namespace {

// Keys without a range of their own. Punctuation goes by the key it sits on in the US layout,
// so a shifted digit still reads as that digit.
constexpr std::array<std::pair<int, uint16_t>, 62> kKeys{{
    {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},          {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},       {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},       {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},           {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},             {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, 44},             {Qt::Key_Insert, VK_INSERT},     {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Meta, VK_LWIN},         {Qt::Key_Super_L, VK_LWIN},      {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, VK_APPS},         {Qt::Key_NumLock, VK_NUMLOCK},   {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, 186},        {Qt::Key_Colon, 186},            {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},             {Qt::Key_Comma, 188},            {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},            {Qt::Key_Underscore, 189},       {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},          {Qt::Key_Slash, 191},            {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},        {Qt::Key_AsciiTilde, 192},       {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},        {Qt::Key_Backslash, 220},        {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},     {Qt::Key_BraceRight, 221},       {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},         {Qt::Key_Exclam, '1'},           {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},       {Qt::Key_Dollar, '4'},           {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},      {Qt::Key_Ampersand, '7'},        {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},        {Qt::Key_ParenRight, '0'},
}};

// The arithmetic keys of the number pad.
uint16_t KeypadKey(int key) {
  switch (key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;
  }
}

// The letter keys by their place: the native scan codes (evdev codes + 8, as X11 and Wayland
// number them) of the letters on a US keyboard, A to Z.
constexpr std::array<quint32, 26> kUsLetterScanCodes{38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                     57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};

}  // namespace

bool IsNonLatinLetter(int key) {
  if (key <= 0xFF || key > 0x10FFFF) return false;
  const auto ucs4 = static_cast<char32_t>(key);
  return QChar::isLetter(ucs4) && QChar::script(ucs4) != QChar::Script_Latin;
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
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<uint16_t>(keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
  if (keypad)
    if (const uint16_t k = KeypadKey(key)) return k;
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
  if (key >= VK_F1 && key < VK_F1 + 24) return Qt::Key_F1 + (key - VK_F1);
  for (const auto& [qt, vk] : kKeys)  // the first Qt key listed for a code is its plain one
    if (vk == key) return qt;
  return 0;
}
