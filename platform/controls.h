// The controls the game's windows are built from: panels, labels, images and buttons, with the
// key codes and shift states their events carry. Positions are pixels in the parent's client area.
//
// The toolkit layer offers what the game's two windows, its message box and its keys use, under the
// toolkit names the game is written in, and nothing more: an operation that only its own tests
// would call does not belong here. It grows when a caller needs more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graphics.h"

// Virtual key codes, the ones the game tells apart. Letters are 'A'..'Z' and digits '0'..'9'
// whatever Shift or Caps Lock say; the number pad's digits read as digits, but for 4, 8, 6 and 2,
// its arrows with Num Lock off, which read as the arrows either way.
inline constexpr uint16_t VK_ESCAPE = 27;
inline constexpr uint16_t VK_LEFT = 37;
inline constexpr uint16_t VK_UP = 38;
inline constexpr uint16_t VK_RIGHT = 39;
inline constexpr uint16_t VK_DOWN = 40;
// The number pad's arrows, Num Lock on or off: a steering binding of their own beside the keys
// the player chooses.
inline constexpr uint16_t VK_NUMPAD2 = 98;
inline constexpr uint16_t VK_NUMPAD4 = 100;
inline constexpr uint16_t VK_NUMPAD6 = 102;
inline constexpr uint16_t VK_NUMPAD8 = 104;
inline constexpr uint16_t VK_ADD = 107;       // the number pad's +; as a shortcut, "+" on any key
inline constexpr uint16_t VK_SUBTRACT = 109;  // the number pad's -
inline constexpr uint16_t VK_F11 = 122;
inline constexpr uint16_t VK_OEM_PLUS = 187;   // the "=" key of the US layout
inline constexpr uint16_t VK_OEM_MINUS = 189;  // the "-" key of the US layout
inline constexpr uint16_t VK_NONAME = 252;     // a key without a code of its own

enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftFlag flag) : bits_(flag) {}
  constexpr bool Contains(TShiftFlag flag) const { return (bits_ & flag) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  friend constexpr TShiftState operator|(TShiftState a, TShiftState b) {
    TShiftState s;
    s.bits_ = static_cast<uint8_t>(a.bits_ | b.bits_);
    return s;
  }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;

 private:
  uint8_t bits_ = 0;
};
constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) { return TShiftState(a) | TShiftState(b); }

// What a modal showing ended with.
using TModalResult = int;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrNo = 7;

class TControl;
class TWinControl;
class TControlPeer;  // the Qt side of a control, known only inside the toolkit layer

// The font of a control. Until a control's font is changed it follows its parent's font; the
// getters read the font the control shows. Changes show at once.
class TFont {
 public:
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  std::string Name() const;
  void SetName(const std::string& family);
  // Character height in pixels.
  int Size() const;
  void SetSize(int pixels);
  TFontStyles Style() const;
  void SetStyle(TFontStyles style);
  TColor Color() const;
  void SetColor(TColor color);

  void Set(const std::string& family, int pixels, TFontStyles style, TColor color);

 private:
  friend class TControl;
  explicit TFont(TControl& owner) : owner_(owner) {}
  TControl& owner_;
};

// A control lives as long as its C++ object and owns its on-screen widget. Declare children
// after their parent (members of a form in layout order) so they go first.
class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  TWinControl* Parent() const { return parent_; }

  // For a form: the outer frame's position on the screen and its size.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);

  // The control's own flag: a visible control of a hidden parent reads true.
  bool Visible() const;
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // A disabled control shows greyed and takes no input.
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Background colour (a form's client area, a panel's face, an opaque label's box).
  TColor Color() const;
  void SetColor(TColor color);

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  TControlPeer& Peer() const { return *peer_; }

 protected:
  TControl(TWinControl* parent, std::unique_ptr<TControlPeer> peer);

 private:
  TWinControl* parent_;
  std::unique_ptr<TControlPeer> peer_;
  TFont font_{*this};
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
 public:
  void SetFocus();

 protected:
  using TControl::TControl;
};

// A rectangle of colour with an optional one-pixel bevel (raised: light top-left, dark
// bottom-right). Color defaults to clBtnFace().
class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* parent);

  TBevelCut BevelOuter() const;
  void SetBevelOuter(TBevelCut bevel);  // default bvRaised
};

// One line of text, top-left aligned (or centred) in a box of fixed size. Opaque labels fill the
// box with Color, which follows the parent's until set; transparent ones show what lies behind.
class TLabel : public TControl {
 public:
  explicit TLabel(TWinControl* parent);

  const std::string& Caption() const { return caption_; }
  // Shown in the chosen language; `translated` false shows it as given (a player's name).
  void SetCaption(const std::string& caption, bool translated = true);
  void SetTransparent(bool transparent);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment alignment);

 private:
  std::string caption_;
  bool translated_ = false;
  bool shown_ = false;  // a caption was given
};

// Shows a picture true to the pixel, at its top-left corner. Drawing on the canvas repaints only
// the rectangles that changed. On a high-DPI screen each picture pixel becomes a whole number of
// device pixels, never smoothed.
class TImage : public TControl {
 public:
  explicit TImage(TWinControl* parent);
  ~TImage() override;

  // The picture; an image without one gets a bitmap of its own size on first use. Resizing the
  // control later leaves the picture's size alone.
  TBitmap& Picture();
  TCanvas& Canvas() { return Picture().Canvas(); }
  // Shows a picture someone else owns and draws on; it must outlive the image. The image takes
  // its canvas's change reports.
  void SetPicture(TBitmap& picture);

 private:
  void Watch(TBitmap& picture);
  std::unique_ptr<TBitmap> owned_;
  TBitmap* picture_ = nullptr;
};

// A push button. Space or Enter on the focused button clicks it. "&" in the caption marks the
// access key.
class TButton : public TWinControl {
 public:
  explicit TButton(TWinControl* parent);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // Runs OnClick as a user's click would.
  void Click();

  std::function<void()> OnClick;

 private:
  std::string caption_;
};

// A box to tick, its caption beside it. Space on the focused box or a click ticks it or clears it,
// then OnClick runs.
class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TWinControl* parent);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);  // without OnClick

  std::function<void()> OnClick;

 private:
  std::string caption_;
};

// A slider across a range of whole numbers; OnChange runs after the user moved it.
class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TWinControl* parent);

  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int position);  // without OnChange

  std::function<void()> OnChange;
};

// A push button with a picture left of its caption.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TWinControl* parent);
  ~TBitBtn() override;

  // Copies the picture. Pixels of `transparent` (by default the bottom-left pixel's colour)
  // show the button's face.
  void SetGlyph(const TBitmap& glyph, std::optional<TColor> transparent = std::nullopt);
  // Empty until SetGlyph.
  const TBitmap& Glyph() const { return *glyph_; }

 private:
  std::unique_ptr<TBitmap> glyph_;
};
