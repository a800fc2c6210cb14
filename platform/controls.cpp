// The controls over their Qt widgets: panels with classic bevels, plain labels, true-pixel
// images that repaint only what changed, and push buttons.
#include "controls.h"

#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "qt_bridge.h"
#include "qt_peer.h"

// ---- shared helpers ----

QWidget* ClientWidgetOf(TWinControl* parent) { return parent ? parent->Peer().client.data() : nullptr; }

QWidget* QtWidgetOf(const TControl& control) { return control.Peer().widget; }
QWidget* QtClientOf(const TWinControl& control) { return control.Peer().client; }

TImagePaintStats& ImagePaintStats() {
  static TImagePaintStats stats;
  return stats;
}

namespace {

QWidget& Client(const TControl& c) { return *c.Peer().client; }

void ApplyPalette(TControlPeer& peer) { peer.client->setPalette(peer.ownPalette); }
void ApplyFont(TControlPeer& peer) { peer.client->setFont(peer.ownFont); }

}  // namespace

// ---- TFont ----

std::string TFont::Name() const { return FromQt(Client(owner_).font().family()); }

void TFont::SetName(const std::string& family) {
  TControlPeer& p = owner_.Peer();
  p.ownFont.setFamily(ToQt(family));
  ApplyFont(p);
}

int TFont::Size() const {
  const QFont f = Client(owner_).font();
  return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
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
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      p.ownPalette.setColor(group, role, c);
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
  // A child made after its window was shown must be shown by hand; before, this only marks it.
  if (parent_ && peer_->widget) peer_->widget->show();
}

TControl::~TControl() {
  // The parent may have taken the widget with it already.
  if (peer_->widget) delete peer_->widget.data();
}

int TControl::Left() const { return peer_->widget->x(); }
int TControl::Top() const { return peer_->widget->y(); }

int TControl::Width() const {
  const QWidget& w = *peer_->widget;
  return w.isWindow() ? w.frameGeometry().width() : w.width();
}

int TControl::Height() const {
  const QWidget& w = *peer_->widget;
  return w.isWindow() ? w.frameGeometry().height() : w.height();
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
    w.setGeometry(left, top, width, height);
  }
}

bool TControl::Visible() const { return !peer_->widget->isHidden(); }
void TControl::SetVisible(bool visible) { peer_->widget->setVisible(visible); }
bool TControl::Enabled() const { return peer_->widget->isEnabled(); }
void TControl::SetEnabled(bool enabled) { peer_->widget->setEnabled(enabled); }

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
bool TWinControl::Focused() const { return Peer().widget->hasFocus(); }

// ---- TPanel ----

namespace {

class PanelWidget : public QWidget {
 public:
  explicit PanelWidget(QWidget* parent) : QWidget(parent) {}
  TBevelCut bevel = bvRaised;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (bevel == bvNone || w < 1 || h < 1) return;
    // The classic one-pixel frame: the top-left colour owns the top row and left column up to
    // the last pixel but one; the bottom-right colour takes the right column and bottom row whole.
    const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
    const QColor& topLeft = bevel == bvRaised ? light : dark;
    const QColor& bottomRight = bevel == bvRaised ? dark : light;
    p.fillRect(0, 0, w - 1, 1, topLeft);
    p.fillRect(0, 0, 1, h - 1, topLeft);
    p.fillRect(w - 1, 0, 1, h, bottomRight);
    p.fillRect(0, h - 1, w, 1, bottomRight);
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

TLabel::TLabel(TWinControl* parent) : TControl(parent, std::make_unique<TControlPeer>(MakeLabel(ClientWidgetOf(parent)))) {}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  LabelOf(*this).setText(ToQt(caption));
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

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(QWidget* parent) : QWidget(parent) {}
  TBitmap* picture = nullptr;  // the owner's, or none yet

  // One picture pixel is this many logical pixels: a whole number of device pixels.
  qreal PixelSize() const {
    const qreal dpr = devicePixelRatioF();
    return std::max(1.0, std::floor(dpr + 1e-6)) / dpr;
  }

  void PictureChanged(const TRect& r) {
    UpdateOpacity();
    const qreal k = PixelSize();
    const int left = static_cast<int>(std::floor(r.Left * k)), top = static_cast<int>(std::floor(r.Top * k));
    const int right = static_cast<int>(std::ceil(r.Right * k)), bottom = static_cast<int>(std::ceil(r.Bottom * k));
    update(QRect(left, top, right - left, bottom - top));
  }

  // Where the picture covers the whole control nothing behind it needs painting first.
  void UpdateOpacity() {
    const qreal k = PixelSize();
    const bool covers = picture && picture->Width() * k >= width() && picture->Height() * k >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { UpdateOpacity(); }

  void paintEvent(QPaintEvent* event) override {
    TImagePaintStats& stats = ImagePaintStats();
    ++stats.Events;
    for (const QRect& r : event->region()) stats.Pixels += static_cast<int64_t>(r.width()) * r.height();
    const QRect box = event->region().boundingRect();
    stats.Last = Rect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());

    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
    const int w = picture->Width(), h = picture->Height();
    // A view of the pixel buffer: nothing is copied.
    const QImage image(reinterpret_cast<const uchar*>(picture->Bits()), w, h, w * 4, QImage::Format_RGB32);
    const qreal k = PixelSize();
    const QRect dirty = event->rect();
    const int x0 = std::clamp(static_cast<int>(std::floor(dirty.left() / k)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(dirty.top() / k)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil((dirty.left() + dirty.width()) / k)), 0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil((dirty.top() + dirty.height()) / k)), 0, h);
    if (x1 <= x0 || y1 <= y0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.scale(k, k);
    p.drawImage(QPoint(x0, y0), image, QRect(x0, y0, x1 - x0, y1 - y0));
  }
};

ImageWidget* ImageOf(const TControl& c) { return static_cast<ImageWidget*>(c.Peer().widget.data()); }

}  // namespace

TImage::TImage(TWinControl* parent)
    : TControl(parent, std::make_unique<TControlPeer>(new ImageWidget(ClientWidgetOf(parent)))) {}

TImage::~TImage() {
  if (ImageWidget* w = ImageOf(*this)) w->picture = nullptr;
}

TBitmap& TImage::Picture() {
  if (!picture_) {
    picture_ = std::make_unique<TBitmap>(Width(), Height());
    QPointer<ImageWidget> widget = ImageOf(*this);
    widget->picture = picture_.get();
    picture_->Canvas().OnChange = [widget](const TRect& r) {
      if (widget) widget->PictureChanged(r);
    };
    widget->PictureChanged(Rect(0, 0, picture_->Width(), picture_->Height()));
  }
  return *picture_;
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

TButton::TButton(TWinControl* parent) : TWinControl(parent, std::make_unique<TControlPeer>(MakeButton(ClientWidgetOf(parent)))) {
  QObject::connect(&ButtonOf(*this), &QPushButton::clicked, [this] { RunHandler(OnClick); });
}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  ButtonOf(*this).setText(ToQt(caption));
}

void TButton::Click() {
  if (OnClick) OnClick();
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
