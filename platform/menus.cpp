// The menu bar of a form and its commands, over QMenuBar, QMenu and QAction.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>
#include <utility>

#include "qt_bridge.h"
#include "qt_peer.h"
#include "translator_peer.h"

namespace {

// The low byte of a shortcut is the virtual key and the bits above it are the modifiers: scCtrl |
// 'N' gives Ctrl+N. Zero, or a key without a Qt counterpart, gives an empty sequence, which
// ApplyShortCuts leaves out.
QKeySequence KeySequenceOf(TShortCut shortCut) {
  const int key = QtKeyOfVirtualKey(static_cast<uint16_t>(shortCut & 0xFF));
  if (shortCut == 0 || key == 0) return {};
  Qt::KeyboardModifiers mods;
  if (shortCut & scShift) mods |= Qt::ShiftModifier;
  if (shortCut & scCtrl) mods |= Qt::ControlModifier;
  if (shortCut & scAlt) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

}  // namespace

TMainMenu::TMainMenu(TForm* owner) : owner_(owner), impl_(std::make_unique<TImpl>()) {
  if (!owner) throw std::invalid_argument("A main menu needs a form");
  impl_->bar = new QMenuBar(FormWindowOf(*owner));
  impl_->bar->setNativeMenuBar(false);  // the layout counts on the bar inside the window
  impl_->bar->hide();
  // The first menu made for a form becomes its menu; a later one doesn't displace it.
  if (!owner->Menu()) owner->SetMenu(this);
}

// The form must outlive its menu, because the form is asked here whether it still points to this
// one.
TMainMenu::~TMainMenu() {
  if (owner_->Menu() == this) owner_->SetMenu(nullptr);
  delete impl_->bar.data();
}

TMenuItem::TMenuItem(TMainMenu* menu) : impl_(std::make_unique<TImpl>()) {
  if (!menu) throw std::invalid_argument("A menu item needs a menu");
  TForm& form = *menu->Owner();
  impl_->mainMenu = menu;
  impl_->menu = new QMenu(menu->Impl().bar);
  impl_->action = impl_->menu->menuAction();
  menu->Impl().bar->addMenu(impl_->menu);
  if (form.Menu() == menu) MenuBarChanged(form);
}

TMenuItem::TMenuItem(TMenuItem* parent) : impl_(std::make_unique<TImpl>()) {
  if (!parent || !parent->impl_->menu) throw std::invalid_argument("Commands sit in a menu on the bar");
  impl_->action = new QAction(parent->impl_->menu);
  impl_->action->setShortcutContext(Qt::WindowShortcut);
  parent->impl_->menu->addAction(impl_->action);
  // The lambda keeps a bare this, so the connection has to end with the item: the destructor
  // deletes the action.
  QObject::connect(impl_->action, &QAction::triggered, [this] {
    // Qt has already flipped a checkable action; the tick is the handler's to change.
    if (impl_->action->isCheckable()) impl_->action->setChecked(checked_);
    RunHandler(OnClick);
  });
}

// The tag selects this overload for an item that opens a menu of its own and so can be a parent in
// turn. mainMenu is not set, so a new caption here doesn't report a change of the bar.
TMenuItem::TMenuItem(TMenuItem* parent, TSubmenu) : impl_(std::make_unique<TImpl>()) {
  if (!parent || !parent->impl_->menu) throw std::invalid_argument("Commands sit in a menu on the bar");
  impl_->menu = new QMenu(parent->impl_->menu);
  impl_->action = impl_->menu->menuAction();
  parent->impl_->menu->addMenu(impl_->menu);
}

TMenuItem::~TMenuItem() {
  // An item with a menu must not delete its action as well: that action is the QMenu's own and
  // dies with it.
  if (impl_->menu)
    delete impl_->menu.data();  // its bar entry goes with it
  else if (impl_->action)
    delete impl_->action.data();
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (impl_->menu) {
    ShowText(*impl_->menu, caption);
    // A wider bar may wrap.
    if (impl_->mainMenu && impl_->mainMenu->Owner()->Menu() == impl_->mainMenu)
      MenuBarChanged(*impl_->mainMenu->Owner());
  } else {
    ShowText(*impl_->action, caption);
  }
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  shortCut_ = shortCut;
  ApplyShortCuts();
}

void TMenuItem::SetSecondaryShortCuts(std::vector<TShortCut> shortCuts) {
  secondaryShortCuts_ = std::move(shortCuts);
  ApplyShortCuts();
}

// The first key in the list is the one the menu shows.
void TMenuItem::ApplyShortCuts() {
  QList<QKeySequence> keys;
  for (TShortCut s : secondaryShortCuts_)
    if (const QKeySequence k = KeySequenceOf(s); !k.isEmpty()) keys.append(k);
  // Prepended after the loop, so the main shortcut leads whichever setter ran last. Without a
  // usable one, the first usable secondary takes its place.
  if (const QKeySequence k = KeySequenceOf(shortCut_); !k.isEmpty()) keys.prepend(k);
  impl_->action->setShortcuts(keys);
}

bool TMenuItem::Enabled() const { return impl_->action->isEnabled(); }
void TMenuItem::SetEnabled(bool enabled) { impl_->action->setEnabled(enabled); }

// The first call makes the item checkable for good, even with false. checked_ is the state that a
// click restores before the handler runs.
void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  impl_->action->setCheckable(true);
  impl_->action->setChecked(checked);
}

// Calls the handler directly, even on a disabled item, and leaves the tick alone.
void TMenuItem::Click() {
  if (OnClick) OnClick();
}

// The item keeps ownership; the action is gone once the item is destroyed.
QAction* QtActionOf(const TMenuItem& item) { return item.Impl().action; }
