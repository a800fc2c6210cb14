// The controls over their Qt widgets: panels with classic bevels, plain labels, true-pixel
// images that repaint only what changed, and push buttons.
#include "controls.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <vector>

#include "qt_bridge.h"
#include "qt_peer.h"
#include "resource_bitmap.h"
#include "translator_peer.h"

// ---- shared helpers ----

QWidget* ClientWidgetOf(TWinControl* parent) { return parent ? parent->Peer().inner.data() : nullptr; }

QWidget* QtWidgetOf(const TControl& control) { return control.Peer().widget; }
QWidget* QtClientOf(const TWinControl& control) { return control.Peer().client; }

namespace {

const char* const kPeerProperty = "zumbraxPeer";

QWidget& Client(const TControl& c) { return *c.Peer().client; }

void ApplyPalette(TControlPeer& peer) { peer.client->setPalette(peer.ownPalette); }

void ApplyBoundsAround(TControlPeer& peer);

// The font's pixel size is the game's; the zoom multiplies it on screen. A zoomed form that never
// set a size scales the desktop's, so its controls grow with it.
void ApplyFont(TControlPeer& peer) {
  QFont font = peer.ownFont;
  // Below 1, rounded down: a text is not narrower by the same share as its font, and a label
  // must still hold it.
  const auto zoomed = [&peer](int pixels) {
    const double size = pixels * peer.zoom;
    return std::max(1, static_cast<int>(peer.zoom < 1 ? std::floor(size) : std::lround(size)));
  };
  if (peer.ownFont.resolveMask() & QFont::SizeResolved)
    font.setPixelSize(zoomed(peer.ownFont.pixelSize()));
  else if (peer.zoom != 1 && peer.widget->isWindow())
    font.setPixelSize(zoomed(QFontInfo(QApplication::font()).pixelSize()));
  peer.client->setFont(font);
  if (qobject_cast<const QLabel*>(peer.widget.data())) ApplyBoundsAround(peer);
}

// The control's design place within its window, its parents' places added.
QPoint DesignOrigin(const TControlPeer& peer) {
  QPoint at;
  for (const TControl* c = peer.owner; c && c->Parent(); c = c->Parent()) at += c->Peer().bounds.topLeft();
  return at;
}

// Edges rounded where they lie in the window, not within the parent, so that a zoom of a
// fraction does not add up its roundings down the nesting; outwards, so the control covers its
// exact place (a picture is clipped to it). A whole zoom gives the products.
int Floor(int v, double zoom) { return static_cast<int>(std::floor(v * zoom + 1e-9)); }
int Ceil(int v, double zoom) { return static_cast<int>(std::ceil(v * zoom - 1e-9)); }
int Scaled(int v, double zoom) { return static_cast<int>(std::lround(v * zoom)); }

// The box the game gave, zoomed, within the parent.
QRect ZoomedBox(const TControlPeer& peer) {
  const QRect& b = peer.bounds;
  const double z = peer.zoom;
  const QPoint at = DesignOrigin(peer), parent = at - b.topLeft();
  const int left = Floor(at.x(), z), top = Floor(at.y(), z);
  return QRect(left - Floor(parent.x(), z), top - Floor(parent.y(), z), Ceil(at.x() + b.width(), z) - left,
               Ceil(at.y() + b.height(), z) - top);
}

// The width a left-aligned label needs on screen for its whole text, at least its box's.
int ShownWidth(const TControlPeer& peer) {
  const int boxWidth = ZoomedBox(peer).width();
  const auto* label = qobject_cast<const QLabel*>(peer.widget.data());
  if (!label || (label->alignment() & Qt::AlignHCenter) || label->text().isEmpty()) return boxWidth;
  // Every layout of a neighbour asks again; the metrics are measured once for each text and font.
  if (peer.measuredText != label->text() || peer.measuredFont != label->font()) {
    const QFontMetricsF metrics(label->font(), label);
    peer.measuredNeeds =
        std::max(metrics.horizontalAdvance(label->text()), metrics.boundingRect(label->text()).right());
    peer.measuredText = label->text();
    peer.measuredFont = label->font();
  }
  const QMargins margins = label->contentsMargins();
  return std::max(boxWidth, static_cast<int>(std::ceil(peer.measuredNeeds)) + margins.left() + margins.right());
}

std::vector<TControlPeer*> SiblingPeers(const TControlPeer& peer) {
  std::vector<TControlPeer*> peers;
  if (QWidget* parent = peer.widget->parentWidget())
    for (QObject* child : parent->children())
      if (auto* w = qobject_cast<QWidget*>(child); w && w != peer.widget)
        if (TControlPeer* p = PeerOfWidget(w); p && !w->isWindow()) peers.push_back(p);
  return peers;
}

// How far a box must move right for the grown labels left of it on its line.
int PushOf(const TControlPeer& peer, const std::vector<TControlPeer*>& siblings) {
  const QRect& b = peer.bounds;
  const double z = peer.zoom;
  const QRect box = ZoomedBox(peer);
  int push = 0;
  for (const TControlPeer* left : siblings) {
    if (left == &peer) continue;
    const QRect& l = left->bounds;
    // A label only, at this zoom (one not yet zoomed lays this out again when it is).
    if (!qobject_cast<const QLabel*>(left->widget.data()) || left->zoom != z) continue;
    if (l.right() >= b.left() || l.bottom() < b.top() || l.top() > b.bottom()) continue;
    const QRect leftBox = ZoomedBox(*left);
    const int shown = ShownWidth(*left);
    if (shown <= leftBox.width()) continue;
    const int gap = Scaled(std::min(b.left() - (l.left() + l.width()), 6), z);
    push = std::max(push, leftBox.x() + shown + gap - box.x());
  }
  return push;
}

// A language may need more room than the English a box was laid out for: a label grows to hold
// its whole text, and a box to its right on the same line moves over where the label would
// reach it, keeping a gap of a few pixels, so no text is ever cut short or run into. The boxes
// of one column (the same left edge) move together, so the column stays straight.
void ApplyBounds(TControlPeer& peer) {
  const double z = peer.zoom;
  const QRect box = ZoomedBox(peer);
  const QPoint at = DesignOrigin(peer);
  peer.shift = QPointF(at.x() * z - Floor(at.x(), z), at.y() * z - Floor(at.y(), z));
  std::vector<TControlPeer*> siblings = SiblingPeers(peer);
  int push = PushOf(peer, siblings);
  siblings.push_back(&peer);
  for (const TControlPeer* other : siblings)
    if (other != &peer && other->bounds.left() == peer.bounds.left() && other->zoom == z)
      push = std::max(push, PushOf(*other, siblings));
  const int width = ShownWidth(peer);
  int x = box.x() + push;
  // One grown past its panel's edge (a label in the corner) grows to the left instead.
  if (const TControlPeer* parent = PeerOfWidget(peer.widget->parentWidget());
      parent && width > box.width() && !parent->widget->isWindow() && parent->zoom == z) {
    const QMargins frame = peer.widget->parentWidget()->contentsMargins();
    x = std::max(0, std::min(x, ZoomedBox(*parent).width() - frame.right() - width));
  }
  const QRect placed(x, box.y(), width, box.height());
  // Children of a control that moved lie in a new place of the window: rounded anew at a zoom of a
  // fraction, so their next text lays them out whole.
  if (placed != peer.widget->geometry())
    for (QObject* child : peer.inner ? peer.inner->children() : QObjectList())
      if (auto* w = qobject_cast<QWidget*>(child))
        if (TControlPeer* p = PeerOfWidget(w)) p->laidOut = false;
  peer.widget->setGeometry(placed);
  peer.shownWidth = width;
  peer.laidOut = true;
}

// After a label's text or font changed: itself, and what lies to its right.
void ApplyBoundsAround(TControlPeer& peer) {
  ApplyBounds(peer);
  if (qobject_cast<const QLabel*>(peer.widget.data()))
    for (TControlPeer* p : SiblingPeers(peer))
      if (p->bounds.left() > peer.bounds.right()) ApplyBounds(*p);
}

// After a label's text changed: laid out again only when the text takes other room than before.
void RefitText(TControlPeer& peer) {
  if (peer.laidOut && ShownWidth(peer) == peer.shownWidth) return;
  ApplyBoundsAround(peer);
}

}  // namespace

void RefitControl(QWidget& widget) {
  if (TControlPeer* peer = PeerOfWidget(&widget); peer && !widget.isWindow()) RefitText(*peer);
}

TControlPeer* PeerOfWidget(const QWidget* widget) {
  return widget ? static_cast<TControlPeer*>(widget->property(kPeerProperty).value<void*>()) : nullptr;
}

// ---- TFont ----

std::string TFont::Name() const { return FromQt(Client(owner_).font().family()); }

void TFont::SetName(const std::string& family) {
  TControlPeer& p = owner_.Peer();
  p.ownFont.setFamily(ToQt(family));
  ApplyFont(p);
}

int TFont::Size() const {
  const TControlPeer& p = owner_.Peer();
  if (p.ownFont.resolveMask() & QFont::SizeResolved) return p.ownFont.pixelSize();
  const QFont f = Client(owner_).font();
  const int shown = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
  return static_cast<int>(std::lround(shown / p.zoom));
}

void TFont::SetSize(int pixels) {
  TControlPeer& p = owner_.Peer();
  p.ownFont.setPixelSize(std::max(1, pixels));
  ApplyFont(p);
}

TFontStyles TFont::Style() const {
  const QFont f = Client(owner_).font();
  TFontStyles s = 0;
  if (f.bold()) s |= fsBold;
  return s;
}

void TFont::SetStyle(TFontStyles style) {
  TControlPeer& p = owner_.Peer();
  p.ownFont.setBold((style & fsBold) != 0);
  ApplyFont(p);
}

TColor TFont::Color() const { return FromQColor(Client(owner_).palette().color(QPalette::WindowText)); }

void TFont::SetColor(TColor color) {
  TControlPeer& p = owner_.Peer();
  const QColor c = ToQColor(color);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) p.ownPalette.setColor(group, role, c);
  ApplyPalette(p);
}

void TFont::Set(const std::string& family, int pixels, TFontStyles style, TColor color) {
  SetName(family);
  SetSize(pixels);
  SetStyle(style);
  SetColor(color);
}

// ---- TControl ----

TControl::TControl(TWinControl* parent, std::unique_ptr<TControlPeer> peer) : parent_(parent), peer_(std::move(peer)) {
  peer_->owner = this;
  peer_->widget->setProperty(kPeerProperty, QVariant::fromValue(static_cast<void*>(peer_.get())));
  if (parent_) {
    peer_->bounds = peer_->widget->geometry();
    if (parent_->Peer().zoom != 1) ZoomControl(*peer_, parent_->Peer().zoom);
  }
  // A child made after its window was shown must be shown by hand; before, this only marks it.
  // Its size is the one its bounds give: without the mark, showing it would first size it to
  // its contents, loading a font for every label at start-up.
  if (parent_ && peer_->widget) {
    peer_->widget->setAttribute(Qt::WA_Resized);
    peer_->widget->show();
  }
}

TControl::~TControl() {
  // The parent may have taken the widget with it already.
  if (peer_->widget) delete peer_->widget.data();
}

int TControl::Left() const { return peer_->widget->isWindow() ? peer_->widget->x() : peer_->bounds.x(); }
int TControl::Top() const { return peer_->widget->isWindow() ? peer_->widget->y() : peer_->bounds.y(); }

int TControl::Width() const {
  const QWidget& w = *peer_->widget;
  return w.isWindow() ? w.frameGeometry().width() : peer_->bounds.width();
}

int TControl::Height() const {
  const QWidget& w = *peer_->widget;
  return w.isWindow() ? w.frameGeometry().height() : peer_->bounds.height();
}

void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void TControl::SetBounds(int left, int top, int width, int height) {
  QWidget& w = *peer_->widget;
  width = std::max(0, width);
  height = std::max(0, height);
  if (w.isWindow()) {
    // Width and Height are the outer frame's; the frame itself is the desktop's.
    const QRect frame = w.frameGeometry();
    const int dw = frame.width() - w.width(), dh = frame.height() - w.height();
    w.move(left, top);
    const QSize size(std::max(0, width - dw), std::max(0, height - dh));
    if (w.minimumSize() == w.maximumSize()) w.setFixedSize(size);  // a form of fixed size
    w.resize(size);
  } else {
    peer_->bounds = QRect(left, top, width, height);
    ApplyBoundsAround(*peer_);
  }
}

bool TControl::Visible() const { return !peer_->widget->isHidden(); }
bool TControl::Enabled() const { return peer_->widget->isEnabled(); }
void TControl::SetEnabled(bool enabled) { peer_->widget->setEnabled(enabled); }
void TControl::SetVisible(bool visible) { peer_->widget->setVisible(visible); }

TColor TControl::Color() const { return FromQColor(peer_->client->palette().color(QPalette::Window)); }

void TControl::SetColor(TColor color) {
  const QColor c = ToQColor(color);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    peer_->ownPalette.setColor(group, QPalette::Window, c);
  ApplyPalette(*peer_);
  peer_->client->update();
}

// ---- TWinControl ----

void TWinControl::SetFocus() { Peer().widget->setFocus(Qt::OtherFocusReason); }

// ---- TPanel ----

namespace {

class PanelWidget : public QWidget {
 public:
  explicit PanelWidget(QWidget* parent) : QWidget(parent) {}
  TBevelCut bevel = bvRaised;
  double zoom = 1;  // the frame's thickness

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const qreal w = width(), h = height(), t = zoom;
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (bevel == bvNone || w < 1 || h < 1) return;
    // The classic one-pixel frame: the top-left colour owns the top row and left column up to
    // the last pixel but one; the bottom-right colour takes the right column and bottom row whole.
    const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
    const QColor& topLeft = bevel == bvRaised ? light : dark;
    const QColor& bottomRight = bevel == bvRaised ? dark : light;
    p.fillRect(QRectF(0, 0, w - t, t), topLeft);
    p.fillRect(QRectF(0, 0, t, h - t), topLeft);
    p.fillRect(QRectF(w - t, 0, t, h), bottomRight);
    p.fillRect(QRectF(0, h - t, w, t), bottomRight);
  }
};

PanelWidget& PanelOf(const TControl& c) { return static_cast<PanelWidget&>(*c.Peer().widget); }

}  // namespace

TPanel::TPanel(TWinControl* parent)
    : TWinControl(parent, std::make_unique<TControlPeer>(new PanelWidget(ClientWidgetOf(parent)))) {
  SetColor(clBtnFace());
}

TBevelCut TPanel::BevelOuter() const { return PanelOf(*this).bevel; }

void TPanel::SetBevelOuter(TBevelCut bevel) {
  PanelOf(*this).bevel = bevel;
  PanelOf(*this).update();
}

// ---- TLabel ----

namespace {

QLabel& LabelOf(const TControl& c) { return static_cast<QLabel&>(*c.Peer().widget); }

QLabel* MakeLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setMargin(0);
  label->setIndent(0);
  label->setWordWrap(false);
  label->setAutoFillBackground(true);
  return label;
}

}  // namespace

TLabel::TLabel(TWinControl* parent)
    : TControl(parent, std::make_unique<TControlPeer>(MakeLabel(ClientWidgetOf(parent)))) {}

void TLabel::SetCaption(const std::string& caption, bool translated) {
  if (shown_ && caption == caption_ && translated == translated_) return;
  caption_ = caption;
  translated_ = translated;
  shown_ = true;
  // Showing a translated text lays it out (as a change of language does).
  if (translated)
    ShowText(LabelOf(*this), caption);
  else {
    LabelOf(*this).setProperty(kEnglishText, QVariant());
    LabelOf(*this).setText(ToQt(caption));
    RefitText(Peer());
  }
}

void TLabel::SetTransparent(bool transparent) {
  LabelOf(*this).setAutoFillBackground(!transparent);
  LabelOf(*this).update();
}

TAlignment TLabel::Alignment() const {
  const Qt::Alignment a = LabelOf(*this).alignment();
  return (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
}

void TLabel::SetAlignment(TAlignment alignment) {
  const Qt::Alignment h = alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  LabelOf(*this).setAlignment(h | Qt::AlignTop);
}

// ---- TImage ----

namespace {

// Which picture pixel a device pixel shows, along one axis. Picture pixel i covers the device
// pixels from Edge(i) up to Edge(i + 1), where Edge rounds the logical grid line `zoom` x i to
// the nearest device pixel. On a screen of fractional scale (1.25, 1.5, ...) the blocks thus
// differ by at most one device pixel, and the picture fills exactly the place its control has.
// Rounding the whole window to the next whole scale instead would make it larger than the
// desktop asked for, beside every other window at that scale, for the sake of even blocks.
class PixelGrid {
 public:
  // `origin`: where the control's logical origin lies in device pixels.
  PixelGrid(qreal origin, qreal dpr, double zoom, int count) : origin_(origin), step_(dpr * zoom), count_(count) {}

  int Edge(int i) const { return static_cast<int>(std::floor(origin_ + step_ * i + 0.5)); }

  // -1 outside the picture.
  int SourceOf(int device) const {
    int i = static_cast<int>(std::floor((device + 0.5 - origin_) / step_));
    while (Edge(i) > device) --i;
    while (Edge(i + 1) <= device) ++i;
    return i >= 0 && i < count_ ? i : -1;
  }

 private:
  qreal origin_;
  qreal step_;
  int count_;
};

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(QWidget* parent) : QWidget(parent) {}
  TBitmap* picture = nullptr;  // the owner's, or none yet
  // Its control's, known from the start: every changed square asks for the shift.
  const TControlPeer* peer = nullptr;
  double zoom = 1;             // logical pixels per picture pixel
  // Where the picture's exact place lies from the control's rounded one (a zoom of a fraction).
  QPointF Shift() const {
    return peer ? peer->shift : QPointF();
  }

  // Qt rounds the rectangle outwards to device pixels, which covers the blocks' rounded edges.
  void PictureChanged(const TRect& r) {
    UpdateOpacity();
    const QPointF shift = Shift();
    update(QRectF(r.Left * zoom + shift.x(), r.Top * zoom + shift.y(), r.Width() * zoom, r.Height() * zoom)
               .toAlignedRect());
  }

  // Where the picture covers the whole control nothing behind it needs painting first.
  void UpdateOpacity() {
    const bool covers = picture && picture->Width() * zoom >= width() && picture->Height() * zoom >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { UpdateOpacity(); }

  void paintEvent(QPaintEvent* event) override {
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
    QPainter p(this);
    // Drawn in the device pixels of whatever is painted on (the window, or a grab of this
    // control alone), so each block's edges follow that surface's own pixel grid.
    const qreal dpr = devicePixelRatioF();
    const QPointF origin = p.deviceTransform().map(QPointF(0, 0)), shift = Shift();
    const PixelGrid columns(origin.x() + shift.x() * dpr, dpr, zoom, picture->Width()),
        rows(origin.y() + shift.y() * dpr, dpr, zoom, picture->Height());
    // Rectangle by rectangle: a step changes a few cells that may lie at opposite corners,
    // and their bounding box would be most of the picture.
    for (const QRect& r : event->region()) PaintRect(p, r, origin, dpr, columns, rows);
  }

 private:
  void PaintRect(QPainter& p, const QRect& dirty, QPointF origin, qreal dpr, const PixelGrid& columns,
                 const PixelGrid& rows) {
    const int x0 = static_cast<int>(std::floor(origin.x() + dirty.left() * dpr));
    const int y0 = static_cast<int>(std::floor(origin.y() + dirty.top() * dpr));
    const int x1 = static_cast<int>(std::ceil(origin.x() + (dirty.left() + dirty.width()) * dpr));
    const int y1 = static_cast<int>(std::ceil(origin.y() + (dirty.top() + dirty.height()) * dpr));
    if (x1 <= x0 || y1 <= y0) return;

    // Device pixels beyond the picture (a control larger than it) show the control's colour.
    const QRgb background = palette().color(QPalette::Window).rgb();
    const int w = picture->Width();
    source_.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) source_[x - x0] = columns.SourceOf(x);
    QImage shown(x1 - x0, y1 - y0, QImage::Format_RGB32);
    int lastRow = -2;
    for (int y = y0; y < y1; ++y) {
      auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y - y0));
      const int row = rows.SourceOf(y);
      if (row == lastRow) {
        std::copy_n(reinterpret_cast<const QRgb*>(shown.constScanLine(y - y0 - 1)), x1 - x0, line);
        continue;
      }
      lastRow = row;
      const uint32_t* bits = row >= 0 ? picture->Bits() + static_cast<size_t>(row) * w : nullptr;
      for (int x = 0; x < x1 - x0; ++x) line[x] = bits && source_[x] >= 0 ? bits[source_[x]] : background;
    }
    shown.setDevicePixelRatio(dpr);
    p.drawImage(QPointF((x0 - origin.x()) / dpr, (y0 - origin.y()) / dpr), shown);
  }

  std::vector<int> source_;  // kept between paints: a step's few small rectangles need no allocation
};

ImageWidget* ImageOf(const TControl& c) { return static_cast<ImageWidget*>(c.Peer().widget.data()); }

}  // namespace

TImage::TImage(TWinControl* parent)
    : TControl(parent, std::make_unique<TControlPeer>(new ImageWidget(ClientWidgetOf(parent)))) {
  static_cast<ImageWidget&>(*Peer().widget).peer = &Peer();
}

TImage::~TImage() {
  if (ImageWidget* w = ImageOf(*this)) w->picture = nullptr;
}

TBitmap& TImage::Picture() {
  if (!picture_) {
    owned_ = std::make_unique<TBitmap>(Width(), Height());
    Watch(*owned_);
  }
  return *picture_;
}

void TImage::SetPicture(TBitmap& picture) {
  owned_.reset();
  Watch(picture);
}

void TImage::Watch(TBitmap& picture) {
  picture_ = &picture;
  QPointer<ImageWidget> widget = ImageOf(*this);
  widget->picture = picture_;
  picture_->Canvas().OnChange = [widget](const TRect& r) {
    if (widget) widget->PictureChanged(r);
  };
  widget->PictureChanged(Rect(0, 0, picture_->Width(), picture_->Height()));
}

// ---- TButton, TBitBtn ----

namespace {

QPushButton& ButtonOf(const TControl& c) { return static_cast<QPushButton&>(*c.Peer().widget); }

QPushButton* MakeButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setAutoDefault(true);  // Enter on the focused button clicks it, in any window
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

}  // namespace

TButton::TButton(TWinControl* parent)
    : TWinControl(parent, std::make_unique<TControlPeer>(MakeButton(ClientWidgetOf(parent)))) {
  QObject::connect(&ButtonOf(*this), &QPushButton::clicked, [this] { RunHandler(OnClick); });
}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  ShowText(ButtonOf(*this), caption);
}

void TButton::Click() {
  if (OnClick) OnClick();
}

// ---- TCheckBox, TTrackBar ----

namespace {

QCheckBox& CheckBoxOf(const TControl& c) { return static_cast<QCheckBox&>(*c.Peer().widget); }
QSlider& SliderOf(const TControl& c) { return static_cast<QSlider&>(*c.Peer().widget); }

QCheckBox* MakeCheckBox(QWidget* parent) {
  auto* box = new QCheckBox(parent);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

QSlider* MakeSlider(QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setFocusPolicy(Qt::StrongFocus);
  return slider;
}

}  // namespace

TCheckBox::TCheckBox(TWinControl* parent)
    : TWinControl(parent, std::make_unique<TControlPeer>(MakeCheckBox(ClientWidgetOf(parent)))) {
  QObject::connect(&CheckBoxOf(*this), &QCheckBox::clicked, [this] { RunHandler(OnClick); });
}

void TCheckBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  ShowText(CheckBoxOf(*this), caption);
}

bool TCheckBox::Checked() const { return CheckBoxOf(*this).isChecked(); }
void TCheckBox::SetChecked(bool checked) { CheckBoxOf(*this).setChecked(checked); }

TTrackBar::TTrackBar(TWinControl* parent)
    : TWinControl(parent, std::make_unique<TControlPeer>(MakeSlider(ClientWidgetOf(parent)))) {
  QObject::connect(&SliderOf(*this), &QSlider::actionTriggered, [this](int) {
    // The slider takes its new value after this signal; the handler reads it then.
    QMetaObject::invokeMethod(
        &SliderOf(*this), [this] { RunHandler(OnChange); }, Qt::QueuedConnection);
  });
}

void TTrackBar::SetRange(int min, int max) { SliderOf(*this).setRange(min, max); }
int TTrackBar::Position() const { return SliderOf(*this).value(); }
void TTrackBar::SetPosition(int position) {
  const QSignalBlocker quiet(&SliderOf(*this));
  SliderOf(*this).setValue(position);
}

TBitBtn::TBitBtn(TWinControl* parent) : TButton(parent), glyph_(std::make_unique<TBitmap>()) {}
TBitBtn::~TBitBtn() = default;

void TBitBtn::SetGlyph(const TBitmap& glyph, std::optional<TColor> transparent) {
  const int w = glyph.Width(), h = glyph.Height();
  glyph_->SetSize(w, h);
  std::copy(glyph.Bits(), glyph.Bits() + static_cast<size_t>(w) * h, glyph_->Bits());
  if (w <= 0 || h <= 0) {
    ButtonOf(*this).setIcon(QIcon());
    return;
  }
  const TColor clear = transparent.value_or(glyph.Pixel(0, h - 1));
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const TColor c = glyph.Pixel(x, y);
      line[x] = c == clear ? 0u : (0xFF000000u | c);
    }
  }
  ButtonOf(*this).setIcon(QIcon(QPixmap::fromImage(image)));
  ButtonOf(*this).setIconSize(QSize(w, h));
}

// ---- zoom ----

void ZoomControl(TControlPeer& peer, double zoom) {
  peer.zoom = zoom;
  ApplyFont(peer);
  if (!peer.widget->isWindow()) ApplyBounds(peer);
  if (auto* panel = dynamic_cast<PanelWidget*>(peer.widget.data())) {
    panel->zoom = zoom;
    panel->update();
  } else if (auto* image = dynamic_cast<ImageWidget*>(peer.widget.data())) {
    image->zoom = zoom;
    image->UpdateOpacity();
    image->update();
  }
}
