// Windows, their menus and the application object: what starts the game, runs its event loop,
// shows the About box modally and opens the help beside the game.
//
// Like the rest of the toolkit layer (see controls.h) it holds what the game's windows use and
// grows only when a caller needs more.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"

enum TCloseAction { caNone, caHide };
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };
enum TFormBorderStyle { bsSizeable, bsDialog };  // bsDialog: fixed size
enum TWindowState { wsNormal, wsMaximized, wsFullScreen };

enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = uint8_t;  // TBorderIcon bits; 0: no title-bar buttons at all
inline constexpr TBorderIcons biAll = biSystemMenu | biMinimize | biMaximize;

// A key with its modifiers: the key code in the low byte, then scShift, scCtrl, scAlt.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut ShortCut(uint16_t key, TShiftState shift) {
  return static_cast<TShortCut>((key & 0xFF) | (shift.Contains(ssShift) ? scShift : 0) |
                                (shift.Contains(ssCtrl) ? scCtrl : 0) | (shift.Contains(ssAlt) ? scAlt : 0));
}

class TForm;
class TMenuItem;

// The menu bar of a form. The first main menu made on a form becomes its Menu.
class TMainMenu {
 public:
  explicit TMainMenu(TForm* owner);
  ~TMainMenu();
  TMainMenu(const TMainMenu&) = delete;
  TMainMenu& operator=(const TMainMenu&) = delete;

  TForm* Owner() const { return owner_; }

  struct TImpl;
  TImpl& Impl() const { return *impl_; }

 private:
  TForm* owner_;
  std::unique_ptr<TImpl> impl_;
};

// A menu on the bar (made on a TMainMenu) or a command in such a menu (made on that item), in
// the order made. Shortcuts work wherever the form has the keyboard; a key press that is a
// shortcut runs the command and never reaches the form's OnKeyDown.
class TMenuItem {
 public:
  explicit TMenuItem(TMainMenu* menu);
  explicit TMenuItem(TMenuItem* parent);
  // A menu of its own inside `parent`'s, its items made with this as their parent.
  struct TSubmenu {};
  TMenuItem(TMenuItem* parent, TSubmenu);
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);  // "&" marks the access key
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);  // 0: none
  // More keys for the same command; the menu shows only ShortCut.
  void SetSecondaryShortCuts(std::vector<TShortCut> shortCuts);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // A tick beside the caption once set; choosing the item leaves it to OnClick to change it.
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // Runs OnClick as choosing the item would.
  void Click();

  std::function<void()> OnClick;

  struct TImpl;
  TImpl& Impl() const { return *impl_; }

 private:
  void ApplyShortCuts();

  std::string caption_;
  TShortCut shortCut_ = 0;
  std::vector<TShortCut> secondaryShortCuts_;
  bool checked_ = false;
  std::unique_ptr<TImpl> impl_;
};

// A top-level window. It is made hidden. Left/Top are the outer frame's screen position, applied
// at once and not held inside the screen; ClientWidth/ClientHeight the area under the menu bar,
// at zoom 1.
//
// Handlers run on the event thread; an exception escaping one is shown in an error box
// (Application.ShowException) and the event it came from goes no further: a close whose
// OnCloseQuery or OnClose throws is abandoned.
class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  // The whole contents at a whole multiple of their size: every control's place and size, its
  // font, a panel's bevel and each picture pixel; the client area is Zoom times ClientWidth x
  // ClientHeight. The menu bar keeps the desktop's size. Maximised or full screen, the form shows
  // the largest multiple that fits, centred; a new zoom ends that state. A shown window that would
  // now reach past the screen's work area moves back just enough. At least 1; but where the
  // screen cannot hold zoom 1, the form shows the largest whole number of device pixels per pixel
  // that it holds (ShownZoom then says 1).
  int Zoom() const;
  void SetZoom(int zoom);
  // The zoom on screen: larger than Zoom maximised, smaller in a window made smaller by hand.
  int ShownZoom() const;
  // The largest zoom at which the whole window fits in its screen's work area (in `heightShare`
  // of its height); at least 1.
  int ZoomThatFits(double heightShare = 1) const;

  // The height a client area can have on the work area of the screen the form shows on (the
  // primary one while hidden), with the desktop's frame around it as the main form has it.
  int RoomForClientHeight() const;

  // Maximised or full screen, as the player or the program made it; a minimised window keeps
  // the state it will come back in. Set before the first show, the window opens so.
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  // Left and Top of the window when it is in neither state: where a maximised or full-screen
  // window goes back to.
  int RestoredLeft() const;
  int RestoredTop() const;

  // With KeyPreview on, OnKeyDown and OnKeyUp see every key sent to any control of the form
  // before that control does; setting Key to 0 keeps it from the control; a held key's repeats
  // arrive as further key-downs only. Off (a box without key handlers), they see no keys at all.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }

  // poScreenCenter: centred on the screen the first time it shows, afterwards where it was last;
  // poMainFormCenter: the same over the main form, kept on that form's screen.
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  void SetVisible(bool visible) override;
  void Show() { SetVisible(true); }
  // Shows the form as a modal box and returns when it has closed (the event loop keeps running,
  // so timers keep firing).
  void ShowModal();
  // Asks OnCloseQuery, runs OnClose, then hides the form; closing the application's main form
  // ends Application.Run.
  void Close();

  // OnCreate, once; Application.CreateForm and NewForm call it after construction.
  void DoCreate();
  // OnDestroy, once, while every control still exists. Application, NewForm's holder and ~TForm
  // call it; a derived form whose OnDestroy uses its own members calls it first in its destructor
  // if it may be destroyed any other way.
  void DoDestroy();

  std::function<void()> OnCreate;
  std::function<void()> OnShow;
  std::function<void()> OnDestroy;
  std::function<void(uint16_t& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(uint16_t& Key, TShiftState Shift)> OnKeyUp;
  // The form has lost the keyboard: to another window, the program's own or another program's,
  // or to one of its menus. The releases of keys held now will not reach OnKeyUp.
  std::function<void()> OnDeactivate;
  // The player has left the form: it was minimised or hidden by the desktop, or the keyboard went
  // to another program (not to a window or box of this one).
  std::function<void()> OnAway;
  std::function<void(bool& CanClose)> OnCloseQuery;
  std::function<void(TCloseAction& Action)> OnClose;

  // Toolkit-internal: the close that the window's frame or Close() asks for. True when it goes on.
  bool CloseRequested();

 private:
  std::string caption_;
  bool keyPreview_ = false;
  TPosition position_ = poDesigned;
  TBorderIcons borderIcons_ = biAll;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TMainMenu* menu_ = nullptr;
  bool created_ = false;
  bool destroyed_ = false;
};

// Destroys a form the clean way: OnDestroy first, then the form.
struct TFormDeleter {
  void operator()(TForm* form) const;
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// A form of one's own (tests, extra windows): made, then its OnCreate run.
template <class T, class... Args>
TFormPtr<T> NewForm(Args&&... args) {
  TFormPtr<T> form(new T(std::forward<Args>(args)...));
  form->DoCreate();
  return form;
}

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Starts the windowing system (unless the program already did). Where it cannot start (no
  // display, or one that does not answer) the program ends here, with one line on standard
  // error and exit status 1.
  void Initialize(int& argc, char** argv);

  // Makes a form, sets `reference` to it, then runs its OnCreate. The application owns it; the
  // first form made is the main form. An exception from OnCreate goes to the caller.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T();
    Adopt(form);
    reference = form;
    form->DoCreate();
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and processes events until it has closed, then ShutDown.
  int Run();
  // Destroys every form made by CreateForm (OnDestroy first, newest form first) and the help
  // window, and shuts the windowing system down if Initialize started it. A program that ends
  // without Run (its start failed) calls it before leaving main: the program's static objects go
  // after parts of Qt, too late to take the windowing system down.
  void ShutDown();
  // Ends Run's event loop.
  void Terminate();
  // Inside Run's event loop.
  bool Running() const { return running_; }

  // The window title of boxes that show an exception: the main form's caption, else the program
  // file's name.
  std::string Title() const;

  // An HTML file (its path the file system's bytes); a topic is the anchor named by its number
  // (<a name="999">).
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(const std::string& path) { helpFile_ = path; }
  // Opens the help window beside the main form at `topic` and returns at once; the one window is
  // reused. A missing or unreadable file gives an error box naming it, and false.
  bool HelpContext(int topic);

  // The error box for an exception that reached the event loop: its message with a full stop.
  void ShowException(const std::exception& error);

  // Toolkit-internal.
  void Adopt(TForm* form);
  void FormDestroyed(TForm* form);
  void DestroyAll();
  struct TImpl;
  TImpl& Impl() const { return *impl_; }

 private:
  std::vector<TForm*> forms_;
  TForm* mainForm_ = nullptr;
  bool running_ = false;
  std::string helpFile_;
  int argc_ = 0;
  std::unique_ptr<TImpl> impl_;
};

extern TApplication Application;

// The screens in desktop pixels, the primary one first; none before Initialize.
std::vector<TRect> ScreenRects();
// False where the windowing system places windows itself and does not tell where they are
// (Wayland): there Left and Top are neither applied nor true.
bool WindowPositionsKnown();
