// The controls of the page, under the names the desktop's toolkit layer gives them: panels, labels
// and images that only keep their state. The page script reads that state (web_controls_json) and
// lays out the same boxes in HTML, so the status panel's own code builds the page's status panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics.h"

enum TFontStyle : uint8_t { fsBold = 1 };
using TFontStyles = uint8_t;
enum TAlignment { taLeftJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };

class TControl;
class TWinControl;

class TFont {
 public:
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return name_; }
  int Size() const { return size_; }
  TFontStyles Style() const { return style_; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void Set(const std::string& family, int pixels, TFontStyles style, TColor color);

 private:
  friend class TControl;
  explicit TFont(TControl& owner) : owner_(owner) {}
  TControl& owner_;
  std::string name_ = "Arial";
  int size_ = 13;
  TFontStyles style_ = 0;
  TColor color_ = clBlack;
};

class TControl {
 public:
  enum class TKind { Form, Panel, Label, Image };

  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  void SetBounds(int left, int top, int width, int height);
  bool Visible() const { return visible_; }
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void SetVisible(bool visible);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  TKind Kind() const { return kind_; }
  TControl* Parent() const { return parent_; }
  int Id() const { return id_; }

  // Every control of the page in creation order, parents before their children.
  static const std::vector<TControl*>& All();
  // Counts every change of any control, so the page redraws its boxes only when one changed.
  static uint32_t Version();

 protected:
  TControl(TKind kind, TWinControl* parent);
  void Changed();

 private:
  friend class TFont;
  TKind kind_;
  TControl* parent_;
  int id_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  TColor color_;
  TFont font_{*this};
};

class TWinControl : public TControl {
 protected:
  using TControl::TControl;
};

// The page's client area, the root of its controls.
class TPageForm : public TWinControl {
 public:
  TPageForm() : TWinControl(TKind::Form, nullptr) {}
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* parent) : TWinControl(TKind::Panel, parent) {}
  TBevelCut BevelOuter() const { return bevel_; }
  void SetBevelOuter(TBevelCut bevel);

 private:
  TBevelCut bevel_ = bvRaised;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TWinControl* parent) : TControl(TKind::Label, parent) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 private:
  std::string caption_;
  bool transparent_ = false;
  TAlignment alignment_ = taLeftJustify;
};

// A picture shown true to the pixel at the control's top-left corner, cut to the control's size.
// It gets a bitmap of the control's size on first use; resizing the control later leaves it alone.
class TImage : public TControl {
 public:
  explicit TImage(TWinControl* parent) : TControl(TKind::Image, parent) {}
  TBitmap& Picture();
  TCanvas& Canvas() { return Picture().Canvas(); }
  bool HasPicture() const { return picture_ != nullptr; }

  // The part of the picture drawn since the page last took it; empty when nothing changed.
  TRect TakeDirty();

 private:
  std::unique_ptr<TBitmap> picture_;
  TRect dirty_;
};
