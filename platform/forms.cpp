// Forms over top-level Qt windows and the key routing the game's handlers rely on.
#include "forms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "qt_bridge.h"
#include "qt_peer.h"
#include "resource_bitmap.h"
#include "translator_peer.h"

namespace {

using TKeyHandler = std::function<void(uint16_t&, TShiftState)>;

// False when the handler threw: the key is then taken as handled.
bool FireKey(const TKeyHandler& handler, uint16_t& key, const QKeyEvent& event) {
  if (!handler) return true;
  const TShiftState shift = ShiftStateOf(event.modifiers());
  return RunHandler([&] { handler(key, shift); });
}

// Qt finds a shortcut by the character its key gives, so on a layout without Latin letters Ctrl+S
// would find nothing, nor Ctrl+0 where the 0 key gives "à" without Shift (AZERTY): such a key
// goes by its place, as the form's key codes do.
bool RunShortcutByPlace(QWidget* window, const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
  uint16_t letter = DigitByPlace(key);
  if (!letter && IsNonLatinLetter(key.key())) letter = VirtualKeyOf(key);
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9'))) return false;
  const QKeySequence typed(QKeyCombination(mods, static_cast<Qt::Key>(letter)));
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->isEnabled() && action->shortcut() == typed) {
      action->trigger();
      return true;
    }
  }
  return false;
}

class FormWindow;

// Watches the key events bound for one form's widgets, before any of them sees one.
class KeyRouter : public QObject {
 public:
  explicit KeyRouter(FormWindow* window);
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  FormWindow* window_;
  QEvent* forwarding_ = nullptr;
};

class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* owner) : form(owner), client(new QWidget(this)), stage(new QWidget(client)) {
    client->setAutoFillBackground(true);
    resize(320, 240);
    design = size();
    LayOut();
    qApp->installEventFilter(new KeyRouter(this));
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive && isVisible() && !dying) RunHandler(form->OnAway);
    });
  }
  ~FormWindow() override {
    if (modalLoop) modalLoop->exit();
  }

  TForm* form;
  QWidget* client;  // the area under the menu bar, in the form's colour
  QWidget* stage;   // where the controls sit: the client area's design size times the zoom shown
  QSize design;     // ClientWidth x ClientHeight
  int zoom = 1;     // as asked for
  int shown = 1;    // as shown: larger when maximised
  // As shown exactly: below 1 only where the screen cannot hold the design size (ReducedZoom).
  double shownExactly = 1;
  QPointer<QMenuBar> menuBar;
  QEventLoop* modalLoop = nullptr;
  bool shownBefore = false;
  bool dying = false;
  bool sizeable = true;  // the form's BorderStyle is bsSizeable
  // The last two places of the frame in neither state, the newest last (NoteRestoredPlace).
  QPoint restored[2];
  int restoredCount = 0;

  int MenuHeight(int width) const {
    if (!menuBar || menuBar->isHidden()) return 0;
    const int h = menuBar->heightForWidth(width);
    return h > 0 ? h : menuBar->sizeHint().height();
  }

  bool FillsScreen() const { return isMaximized() || isFullScreen(); }

  // A maximised, full-screen or hand-sized window shows the largest whole zoom that fits, centred
  // on the form's colour; a fixed-size one the zoom asked for. A window at the size its zoom asks
  // for shows that zoom.
  void LayOut() {
    const int mh = MenuHeight(width());
    if (menuBar) menuBar->setGeometry(0, 0, width(), mh);
    const QSize area(width(), std::max(0, height() - mh));
    client->setGeometry(0, mh, area.width(), area.height());
    double z = zoom;
    if ((FillsScreen() || sizeable) && design.width() > 0 && design.height() > 0) {
      z = std::max(1, std::min(area.width() / design.width(), area.height() / design.height()));
      if (area.width() < design.width() || area.height() < design.height()) z = ReducedZoom(area);
    }
    if (z != shownExactly) ShowZoom(z);
    const QSize size = ShownSize();
    stage->setGeometry(QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
  }

  QSize ShownSize() const {
    return QSize(static_cast<int>(std::lround(design.width() * shownExactly)),
                 static_cast<int>(std::lround(design.height() * shownExactly)));
  }

  // Where `area` cannot hold the design size (a high screen scale on a small screen: 337 x 286
  // at scale 3 is 1011 x 858 device pixels), the largest whole number of device pixels per design
  // pixel that it holds, as a zoom below 1; 1 where there is no such number short of the scale.
  double ReducedZoom(QSize area) const {
    const qreal dpr = devicePixelRatioF();
    const int k = static_cast<int>(
        std::floor(std::min(area.width() * dpr / design.width(), area.height() * dpr / design.height()) + 1e-9));
    return k >= 1 && k < dpr ? k / dpr : 1.0;
  }

  // The smallest zoom the window takes: 1, or what the screen's work area holds where it cannot
  // hold zoom 1 (the desktop's frame and the menu bar taken off).
  double FloorZoom() const {
    const QScreen* s = isVisible() ? screen() : QGuiApplication::primaryScreen();
    if (!s || design.width() <= 0 || design.height() <= 0) return 1;
    const QSize frame = frameGeometry().size() - size();
    const QSize room = s->availableGeometry().size() - frame - QSize(0, MenuHeight(design.width()));
    if (room.width() >= design.width() && room.height() >= design.height()) return 1;
    return ReducedZoom(room);
  }

  // A move in neither state is the place to go back to; but the desktop may move a window that it
  // maximises before it says so, so the move that put the frame where the state then has it is
  // taken back.
  void NoteRestoredPlace() {
    if (windowState() != Qt::WindowNoState) return;
    if (restoredCount > 0 && restored[1] == pos()) return;
    restored[0] = restored[1];
    restored[1] = pos();
    restoredCount = std::min(restoredCount + 1, 2);
  }
  void StateChanged(Qt::WindowStates old) {
    if (!(old & (Qt::WindowMaximized | Qt::WindowFullScreen)) && FillsScreen() && restoredCount == 2 &&
        restored[1] == pos()) {
      restored[1] = restored[0];
      restoredCount = 1;
    }
  }
  QPoint RestoredPlace() const {
    if (restoredCount > 0 && windowState() != Qt::WindowNoState) return restored[1];
    return pos();
  }

  void ShowZoom(double z) {
    shownExactly = z;
    shown = std::max(1, static_cast<int>(z));
    ZoomControl(form->Peer(), z);
    for (QWidget* child : stage->findChildren<QWidget*>())
      if (TControlPeer* peer = PeerOfWidget(child)) ZoomControl(*peer, z);
  }

  // The window's size for the design size at the zoom asked for; no smaller by hand than zoom 1,
  // or than what the screen holds where it cannot hold zoom 1.
  void Fit() {
    const double least = FloorZoom();
    const QSize smallest(static_cast<int>(std::lround(design.width() * least)),
                         static_cast<int>(std::lround(design.height() * least)));
    if (sizeable) setMinimumSize(smallest.width(), smallest.height() + MenuHeight(smallest.width()));
    if (FillsScreen()) return LayOut();
    const QSize size = least < 1 ? smallest : design * zoom;
    SetSize(QSize(size.width(), size.height() + MenuHeight(size.width())));
  }

  void SetSize(QSize size) {
    if (form->BorderStyle() != bsSizeable)
      setFixedSize(size);
    else
      resize(size);
    LayOut();
  }

  // A window grown past the work area's right or bottom edge moves back just far enough.
  void KeepOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry(), frame = frameGeometry();
    int x = frame.x(), y = frame.y();
    if (frame.right() > area.right()) x = std::max(area.left(), area.right() + 1 - frame.width());
    if (frame.bottom() > area.bottom()) y = std::max(area.top(), area.bottom() + 1 - frame.height());
    if (x != frame.x() || y != frame.y()) move(x, y);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { LayOut(); }

  void moveEvent(QMoveEvent*) override {
    if (isVisible()) NoteRestoredPlace();
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
      LayOut();
      if (isMinimized() && !dying) RunHandler(form->OnAway);
    }
    QWidget::changeEvent(event);
  }

  void showEvent(QShowEvent* event) override {
    if (event->spontaneous() || dying) return;
    if (!shownBefore && form->Position() != poDesigned) Centre();
    shownBefore = true;
    RunHandler(form->OnShow);
  }

  void hideEvent(QHideEvent* event) override {
    if (!event->spontaneous() && modalLoop) modalLoop->exit();
    if (event->spontaneous() && !dying) RunHandler(form->OnAway);  // the desktop took it away
  }

  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowDeactivate && !dying) RunHandler(form->OnDeactivate);
    return QWidget::event(event);
  }

  void closeEvent(QCloseEvent* event) override {
    if (dying || form->CloseRequested())
      event->accept();
    else
      event->ignore();
  }

 private:
  // Centred on the primary screen, the way the desktop will frame it.
  void Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QSize frame = size();
    if (TForm* main = Application.MainForm(); main && main != form) {
      const QWidget* mw = FormWindowOf(*main);
      if (mw->isVisible()) frame += mw->frameGeometry().size() - mw->size();
    }
    // Not QRect::center(), whose inclusive right edge puts an even-sized box a pixel high and left.
    const QRect area = screen->availableGeometry();
    // Over the main form (or, before there is one, the window that has the keyboard), wherever it
    // is, but never off the work area of its screen.
    TForm* main = Application.MainForm();
    const QWidget* mw = main && main != form ? FormWindowOf(*main) : QApplication::activeWindow();
    if (form->Position() == poMainFormCenter && mw && mw != this && mw->isVisible()) {
      const QRect over = mw->frameGeometry();
      const QRect room = mw->screen() ? mw->screen()->availableGeometry() : area;
      const int x = over.x() + (over.width() - frame.width()) / 2, y = over.y() + (over.height() - frame.height()) / 2;
      move(std::clamp(x, room.left(), std::max(room.left(), room.x() + room.width() - frame.width())),
           std::clamp(y, room.top(), std::max(room.top(), room.y() + room.height() - frame.height())));
      return;
    }
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
  }
};

KeyRouter::KeyRouter(FormWindow* window) : QObject(window), window_(window) {}

bool KeyRouter::eventFilter(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  // A menu that opens takes the keyboard while the window stays active.
  if (type == QEvent::Show && receiver->isWidgetType()) {
    const auto* shown = static_cast<QWidget*>(receiver);
    if (shown->windowType() == Qt::Popup && shown->parentWidget() && shown->parentWidget()->window() == window_ &&
        !window_->dying)
      RunHandler(window_->form->OnDeactivate);
    return false;
  }
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || event == forwarding_) return false;
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget || widget->window() != window_ || window_->dying) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // X11 and Wayland send a release before every repeated press of a held key. The key is still
  // held, so only the presses go on.
  if (type == QEvent::KeyRelease && key->isAutoRepeat()) {
    key->accept();
    return true;
  }
  if (type == QEvent::KeyPress && RunShortcutByPlace(window_, *key)) {
    key->accept();
    return true;
  }
  TForm* form = window_->form;
  // A box closes on Escape, as on its OK button.
  if (type == QEvent::KeyPress && form->BorderStyle() == bsDialog && key->key() == Qt::Key_Escape &&
      (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    key->accept();
    window_->close();
    return true;
  }
  if (!form->KeyPreview()) return false;
  uint16_t code = VirtualKeyOf(*key);
  if (!FireKey(type == QEvent::KeyPress ? form->OnKeyDown : form->OnKeyUp, code, *key) || code == 0) {
    key->accept();
    return true;
  }
  // Deliver it ourselves, so the form is not asked again while the event climbs the parents.
  QPointer<QObject> target = receiver;
  if (target) {
    QEvent* outer = forwarding_;
    forwarding_ = event;
    QCoreApplication::sendEvent(target, event);
    forwarding_ = outer;
  }
  key->accept();
  return true;
}

FormWindow& WindowOf(const TForm& form) { return static_cast<FormWindow&>(*form.Peer().widget); }

std::unique_ptr<TControlPeer> MakeFormPeer(TForm* form) {
  auto* window = new FormWindow(form);
  return std::make_unique<TControlPeer>(window, window->client, window->stage);
}

void ApplyWindowFlags(FormWindow& w, TBorderIcons icons, TFormBorderStyle style) {
  const bool wasVisible = w.isVisible();
  Qt::WindowFlags flags = style == bsDialog ? Qt::Dialog : Qt::Window;
  if (icons != biAll || style != bsSizeable) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((icons & biMinimize) && style != bsDialog) flags |= Qt::WindowMinimizeButtonHint;
    if ((icons & biMaximize) && style == bsSizeable) flags |= Qt::WindowMaximizeButtonHint;
  }
  w.setWindowFlags(flags);
  w.sizeable = style == bsSizeable;
  if (style == bsSizeable) {
    w.setMinimumSize(0, 0);
    w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    w.setFixedSize(w.size());
  }
  if (wasVisible) w.show();
}

}  // namespace

QWidget* FormWindowOf(const TForm& form) { return &WindowOf(form); }

bool IsFormWindow(const QWidget* widget) { return dynamic_cast<const FormWindow*>(widget) != nullptr; }

void MenuBarChanged(TForm& form) { WindowOf(form).Fit(); }

// ---- TForm ----

TForm::TForm() : TWinControl(nullptr, MakeFormPeer(this)) { SetColor(clBtnFace()); }

TForm::~TForm() {
  DoDestroy();
  Application.FormDestroyed(this);
  WindowOf(*this).dying = true;
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  ShowTitle(WindowOf(*this), caption);
}

int TForm::ClientWidth() const { return WindowOf(*this).design.width(); }
int TForm::ClientHeight() const { return WindowOf(*this).design.height(); }

void TForm::SetClientWidth(int width) {
  FormWindow& w = WindowOf(*this);
  w.design.setWidth(std::max(0, width));
  w.Fit();
}

void TForm::SetClientHeight(int height) {
  FormWindow& w = WindowOf(*this);
  w.design.setHeight(std::max(0, height));
  w.Fit();
}

int TForm::Zoom() const { return WindowOf(*this).zoom; }

int TForm::ShownZoom() const { return WindowOf(*this).shown; }

void TForm::SetZoom(int zoom) {
  FormWindow& w = WindowOf(*this);
  w.zoom = std::max(1, zoom);
  // Asked for a size, the window shows that size rather than staying maximised.
  if (w.FillsScreen()) w.setWindowState(w.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  w.Fit();
  if (w.isVisible()) w.KeepOnScreen();
}

int TForm::ZoomThatFits(double heightShare) const {
  const FormWindow& w = WindowOf(*this);
  const QScreen* screen = w.screen();
  if (!screen || w.design.width() <= 0 || w.design.height() <= 0) return 1;
  QSize area = screen->availableGeometry().size();
  area.setHeight(static_cast<int>(area.height() * heightShare));
  const QSize frame = w.frameGeometry().size() - w.size();  // the desktop's frame, known once shown
  int zoom = 1;
  for (;;) {
    const QSize client = w.design * (zoom + 1);
    if (client.width() + frame.width() > area.width() ||
        client.height() + w.MenuHeight(client.width()) + frame.height() > area.height())
      return zoom;
    ++zoom;
  }
}

int TForm::RoomForClientHeight() const {
  const FormWindow& w = WindowOf(*this);
  const QScreen* screen = w.isVisible() ? w.screen() : QGuiApplication::primaryScreen();
  if (!screen) return QWIDGETSIZE_MAX;
  int decoration = 0;
  if (TForm* main = Application.MainForm(); main && FormWindowOf(*main)->isVisible()) {
    const QWidget* mw = FormWindowOf(*main);
    decoration = mw->frameGeometry().height() - mw->height();
  }
  return screen->availableGeometry().height() - decoration;
}

TWindowState TForm::WindowState() const {
  const Qt::WindowStates state = WindowOf(*this).windowState();
  if (state & Qt::WindowFullScreen) return wsFullScreen;
  return state & Qt::WindowMaximized ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  FormWindow& w = WindowOf(*this);
  if (w.windowState() == Qt::WindowNoState) {  // not moved since: a hidden window has had no move event
    w.restored[1] = w.pos();
    w.restoredCount = std::max(w.restoredCount, 1);
  }
  const Qt::WindowStates kept = w.windowState() & Qt::WindowMinimized;
  w.setWindowState(kept | (state == wsFullScreen  ? Qt::WindowFullScreen
                           : state == wsMaximized ? Qt::WindowMaximized
                                                  : Qt::WindowNoState));
  w.LayOut();
}

int TForm::RestoredLeft() const { return WindowOf(*this).RestoredPlace().x(); }
int TForm::RestoredTop() const { return WindowOf(*this).RestoredPlace().y(); }

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyWindowFlags(WindowOf(*this), borderIcons_, borderStyle_);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyWindowFlags(WindowOf(*this), borderIcons_, borderStyle_);
}

void TForm::SetMenu(TMainMenu* menu) {
  FormWindow& w = WindowOf(*this);
  if (w.menuBar) w.menuBar->hide();
  menu_ = menu;
  w.menuBar = menu ? menu->Impl().bar : nullptr;
  if (w.menuBar) w.menuBar->show();
  MenuBarChanged(*this);
}

void TForm::SetVisible(bool visible) {
  FormWindow& w = WindowOf(*this);
  if (visible) {
    w.show();
    w.raise();
    w.activateWindow();
  } else {
    w.hide();
  }
}

void TForm::ShowModal() {
  FormWindow& w = WindowOf(*this);
  if (w.isVisible() || w.modalLoop) throw std::logic_error("Cannot make a visible window modal");
  const TKeyboardComesBack keyboard;
  QPointer<FormWindow> alive(&w);
  w.setWindowModality(Qt::ApplicationModal);
  // Kept above the main window by the desktop.
  if (TForm* main = Application.MainForm(); main && main != this && FormWindowOf(*main)->isVisible()) {
    w.winId();
    if (QWindow* mine = w.windowHandle()) mine->setTransientParent(FormWindowOf(*main)->windowHandle());
  }
  QEventLoop loop;
  w.modalLoop = &loop;
  Show();
  if (w.isVisible()) loop.exec(QEventLoop::DialogExec);
  if (!alive) return;  // the form went while it was shown
  w.modalLoop = nullptr;
  w.setWindowModality(Qt::NonModal);
}

void TForm::Close() { WindowOf(*this).close(); }

bool TForm::CloseRequested() {
  bool canClose = true;
  if (OnCloseQuery && !RunHandler([&] { OnCloseQuery(canClose); })) return false;
  if (!canClose) return false;
  TCloseAction action = caHide;
  if (OnClose && !RunHandler([&] { OnClose(action); })) return false;
  if (action == caNone) return false;
  if (this == Application.MainForm()) Application.Terminate();
  return true;
}

void TForm::DoCreate() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate();
}

void TForm::DoDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  RunHandler(OnDestroy);
}

void TFormDeleter::operator()(TForm* form) const {
  if (!form) return;
  form->DoDestroy();
  delete form;
}
