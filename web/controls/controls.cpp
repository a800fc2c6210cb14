// The page's controls keep their state and count their changes; the page script does the showing.
#include "controls.h"

#include <algorithm>

#include "resource_bitmap.h"

namespace {

// Keeps the living controls in one list, in creation order, and counts their changes in one shared
// counter. Setters store a value and call Changed, so a reader walks the list only when the
// counter differs from the one it last saw. Drawing on a picture is tracked apart from this, in a
// dirty rectangle that TakeDirty hands over and empties.
std::vector<TControl*>& Registry() {
  static std::vector<TControl*> controls;
  return controls;
}

// Wraps to 0 on overflow, so compare it for difference, not for order.
uint32_t version = 0;
// Only ever counts up, so a destroyed control's id is not given to a later one.
int nextId = 0;

// Labels and images take their parent's colour until given one of their own.
constexpr TColor kParentColor = 0xFFFFFFFFu;

TRect Union(const TRect& a, const TRect& b) {
  // An empty rectangle must not take part: joining (0, 0, 0, 0) with (50, 60, 60, 70) would
  // stretch the result to the origin.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

}  // namespace

void TFont::SetColor(TColor color) {
  color_ = color;
  owner_.Changed();
}

void TFont::Set(const std::string& family, int pixels, TFontStyles style, TColor color) {
  name_ = family;
  size_ = pixels;
  style_ = style;
  color_ = color;
  owner_.Changed();
}

TControl::TControl(TKind kind, TWinControl* parent)
    : kind_(kind),
      parent_(parent),
      id_(nextId++),
      color_(kind == TKind::Panel ? clBtnFace() : kParentColor) {
  // A child's font starts as its parent's, as in the desktop's toolkit.
  if (parent_) {
    // Copied once, so a later change of the parent's font does not reach children that already
    // exist.
    font_.name_ = parent_->font_.name_;
    font_.size_ = parent_->font_.size_;
    font_.style_ = parent_->font_.style_;
    font_.color_ = parent_->font_.color_;
  }
  Registry().push_back(this);
  Changed();
}

TControl::~TControl() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  Changed();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TControl::Changed() { ++version; }

const std::vector<TControl*>& TControl::All() { return Registry(); }

uint32_t TControl::Version() { return version; }

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevel_ = bevel;
  Changed();
}

void TLabel::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Changed();
}

TBitmap& TImage::Picture() {
  if (!picture_) {
    picture_ = std::make_unique<TBitmap>(Width(), Height());
    // Drawing leaves the version alone, so the page has to ask for the dirty part separately.
    picture_->Canvas().OnChange = [this](const TRect& r) { dirty_ = Union(dirty_, r); };
    // The whole bitmap starts dirty, so the first take covers it even if nothing was drawn.
    dirty_ = Rect(0, 0, picture_->Width(), picture_->Height());
    Changed();
  }
  return *picture_;
}

TRect TImage::TakeDirty() {
  const TRect r = dirty_;
  dirty_ = TRect{};
  return r;
}
