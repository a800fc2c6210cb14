// The catalogs through Qt's translators; each text's English stays on its widget, so a change of
// language can show it again.
#include "translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>
#include <memory>

#include "qt_peer.h"
#include "translator_peer.h"

namespace {

// TranslatedText looks up every text under this context, so the catalogs must carry the same one
// or no lookup finds its entry.
constexpr const char* kContext = "zumbrax";

// `ours` is set only while a catalog is loaded, and `qts` only beside it; with neither, `code` is
// "en" and texts show as written.
struct TTranslators {
  std::string code = "en";
  std::unique_ptr<QTranslator> ours, qts;
  std::function<std::string(const std::string&)> patterns;
};

TTranslators& State() {
  static TTranslators state;
  return state;
}

// Works from the English kept in the object's properties, not from what it shows now, so one
// language can follow another directly. An object without these properties is left as it is.
void Retranslate(QObject& object) {
  const QVariant text = object.property(kEnglishText);
  if (text.isValid()) {
    const QString shown = ToQt(TranslatedText(FromQt(text.toString())));
    if (auto* label = qobject_cast<QLabel*>(&object)) {
      label->setText(shown);
      RefitControl(*label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&object))
      button->setText(shown);
    else if (auto* menu = qobject_cast<QMenu*>(&object))
      menu->setTitle(shown);
    else if (auto* action = qobject_cast<QAction*>(&object))
      action->setText(shown);
  }
  const QVariant title = object.property(kEnglishTitle);
  if (auto* widget = qobject_cast<QWidget*>(&object); widget && title.isValid())
    widget->setWindowTitle(ToQt(TranslatedText(FromQt(title.toString()))));
}

}  // namespace

const char* const kEnglishText = "zumbraxEnglishText";
const char* const kEnglishTitle = "zumbraxEnglishTitle";

void SetTextLanguage(const std::string& code, std::function<std::string(const std::string&)> patterns) {
  TTranslators& s = State();
  // The former language goes first, so nothing of it remains if the new catalog fails to load.
  for (auto* t : {&s.ours, &s.qts})
    if (*t) {
      QCoreApplication::removeTranslator(t->get());
      t->reset();
    }
  s.code = code;
  s.patterns = std::move(patterns);
  if (code != "en") {
    auto ours = std::make_unique<QTranslator>();
    if (ours->load(ToQt(":/translations/zumbrax_" + code + ".qm"))) {
      QCoreApplication::installTranslator(ours.get());
      // The move hands over ownership only; the translator keeps its address, which is the one
      // installed.
      s.ours = std::move(ours);
      // Qt's own, where the system has them (Debian's qt6-translations-l10n).
      auto qts = std::make_unique<QTranslator>();
      if (qts->load(ToQt("qtbase_" + code), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qts.get());
        s.qts = std::move(qts);
      }
    } else {
      // Without a catalog the state falls back to English, so TextLanguage() may differ from the
      // code asked for.
      s.code = "en";
      s.patterns = {};
    }
  }
  for (QWidget* widget : QApplication::allWidgets()) {
    Retranslate(*widget);
    for (QAction* action : widget->actions()) Retranslate(*action);
  }
  // Comes after all texts are set, since the new menu titles can change the bar's height.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (IsFormWindow(window))
      if (TControlPeer* peer = PeerOfWidget(window); peer && peer->owner)
        if (auto* form = dynamic_cast<TForm*>(peer->owner)) MenuBarChanged(*form);
}

const std::string& TextLanguage() { return State().code; }

// The catalog is asked first, then `patterns` for texts it lacks; English is the last resort.
std::string TranslatedText(const std::string& english) {
  const TTranslators& s = State();
  if (!s.ours || english.empty()) return english;
  if (s.ours->isEmpty()) return english;
  const QString found = s.ours->translate(kContext, english.c_str());
  if (!found.isNull()) return FromQt(found);
  return s.patterns ? s.patterns(english) : english;
}

// The property must be set before Retranslate, which reads it back.
void ShowText(QObject& object, const std::string& english) {
  object.setProperty(kEnglishText, ToQt(english));
  Retranslate(object);
}

void ShowTitle(QWidget& widget, const std::string& english) {
  widget.setProperty(kEnglishTitle, ToQt(english));
  Retranslate(widget);
}
