// The effects over QSoundEffect, which keeps each decoded sample in memory and plays it through
// the sound server's low-latency stream.
#include "sound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <cstdio>

#include "qt_peer.h"

namespace {

// Qt's own words on a sound server that is not there, which our one line replaces.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

QAudioDevice DefaultOutput() {
  const QtMessageHandler previous = qInstallMessageHandler(DropMessage);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  qInstallMessageHandler(previous);
  return device;
}

}  // namespace

struct TSoundEffects::TImpl {
  std::vector<QSoundEffect*> effects;
  bool audible = false;
  ~TImpl() {
    for (QSoundEffect* e : effects) delete e;
  }
};

TSoundEffects::TSoundEffects(const std::vector<std::string>& names) : impl_(std::make_unique<TImpl>()) {
  const QAudioDevice device = DefaultOutput();
  impl_->audible = !device.isNull();
  if (!impl_->audible) {
    std::fprintf(stderr, "zUMbRAX: no sound device; the game plays without sound\n");
    return;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    auto* effect = new QSoundEffect(device);
    effect->setSource(QUrl(ToQt("qrc:/sounds/" + names[i] + ".wav")));
    QObject::connect(effect, &QSoundEffect::playingChanged, [this, effect, i] {
      if (effect->isPlaying() && OnStarted) OnStarted(i);
    });
    impl_->effects.push_back(effect);
  }
}

TSoundEffects::~TSoundEffects() = default;

void TSoundEffects::Play(size_t index) {
  if (index >= impl_->effects.size()) return;
  QSoundEffect* effect = impl_->effects[index];
  // Started again from its first sample rather than left to run on.
  if (effect->isPlaying()) effect->stop();
  effect->play();
}

bool TSoundEffects::Audible() const { return impl_->audible; }

size_t TSoundEffects::Loaded() const {
  size_t n = 0;
  for (const QSoundEffect* e : impl_->effects) n += e->status() == QSoundEffect::Ready;
  return n;
}
