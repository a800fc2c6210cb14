// The effects mixed into one stream of the sound server. Qt's QSoundEffect (6.4) plays an effect
// once and then stays "playing" for good with PulseAudio, and its pulling sink reads far ahead, so
// the game keeps its own: the WAV files decoded once into memory, one QAudioSink opened at
// start-up, and the mix of the effects sounding now written into it as it has room; with no effect
// sounding the stream is suspended and nothing wakes. The sink lives on a thread of its own: a
// running stream wakes its thread every 20 ms (Qt's own timer, and the top-ups), which on the
// game's thread would be four times the wakes of play itself.
#include "sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "qt_peer.h"

namespace {

constexpr int kSampleRate = 22050;
// What the stream holds ahead of the speaker: a cue waits at most this long behind sound already
// queued, so it is short; long enough that the short effects (the pill's, the bonus count's,
// the last seconds') go in one write, with no top-up.
constexpr qsizetype kBufferBytes = 2 * kSampleRate * 60 / 1000;
// How often the stream is topped up while a longer effect sounds: well inside what it holds.
constexpr int kFeedMs = 20;
// How long after start-up the sound server is reached.
constexpr int kOpenDelayMs = 100;
// How long after the last effect the stream is suspended: what it held has gone out by then.
constexpr int kRestMs = 90;

// Qt's own words on a sound server that is not there, which our one line replaces.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

QAudioDevice DefaultOutput() {
  const QtMessageHandler previous = qInstallMessageHandler(DropMessage);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  qInstallMessageHandler(previous);
  return device;
}

// The samples of a 16-bit mono PCM WAV file at the effects' rate, as sfxgen writes them; empty for
// anything else.
std::vector<int16_t> ReadWav(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto u16 = [&](qsizetype at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  const auto u32 = [&](qsizetype at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " || u16(20) != 1 || u16(22) != 1 ||
      u32(24) != kSampleRate || u16(34) != 16 || bytes.mid(36, 4) != "data")
    return {};
  const qsizetype count = std::min<qsizetype>(u32(40), bytes.size() - 44) / 2;
  std::vector<int16_t> samples(static_cast<size_t>(count));
  for (qsizetype i = 0; i < count; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>(u16(44 + 2 * i));
  return samples;
}

// The sum of the effects sounding now, handed out as far as the sound server has room.
class TMixer {
 public:
  explicit TMixer(const std::vector<std::vector<int16_t>>& effects) : effects_(effects) {}

  // Restarts an effect that is still sounding rather than doubling it.
  void Start(size_t effect) {
    for (TVoice& v : voices_)
      if (v.Effect == effect) {
        v.At = 0;
        return;
      }
    voices_.push_back({effect, 0});
  }

  bool Sounding() const { return !voices_.empty(); }

  // The next `n` samples of the mix, silence after the effects end: the server starts a stream
  // only once it holds a few milliseconds, which the end of a short effect may not fill.
  std::vector<int16_t> Take(size_t n) {
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
      int32_t sum = 0;
      for (const TVoice& v : voices_) {
        const std::vector<int16_t>& e = effects_[v.Effect];
        if (v.At + i < e.size()) sum += e[v.At + i];
      }
      out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
    }
    for (TVoice& v : voices_) v.At += n;
    std::erase_if(voices_, [this](const TVoice& v) { return v.At >= effects_[v.Effect].size(); });
    return out;
  }

 private:
  struct TVoice {
    size_t Effect;
    size_t At;  // the next sample
  };
  const std::vector<std::vector<int16_t>>& effects_;
  std::vector<TVoice> voices_;
};

}  // namespace

// Everything below but Play's queue is touched on the sound thread only.
struct TSoundEffects::TImpl {
  std::vector<std::vector<int16_t>> effects;
  std::unique_ptr<TMixer> mixer;
  QThread thread;
  QObject* home = nullptr;  // lives on `thread`; the sink and the timers are its
  QAudioSink* sink = nullptr;
  QIODevice* stream = nullptr;  // the sink's while it is open, written to
  QTimer* feed = nullptr;       // tops the stream up while an effect sounds
  QTimer* rest = nullptr;       // suspends the stream once the last effect has gone out
  bool audible = false;

  // The cues of this turn of the game's event loop, handed over together at its end.
  std::mutex queueLock;
  std::vector<size_t> queued;
  bool kicked = false;              // game thread only: a hand-over is due at the end of this turn
  QObject gameSide;                 // on the game's thread, for the hand-over's timer
  std::atomic<double> volume{1.0};  // set on the game's thread, read on the sound thread

  void Open() {
    const QAudioDevice device = DefaultOutput();
    audible = !device.isNull();
    if (!audible) {
      std::fprintf(stderr, "zUMbRAX: no sound device; the game plays without sound\n");
      return;
    }
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    sink = new QAudioSink(device, format, home);
    sink->setBufferSize(kBufferBytes);
    sink->setVolume(volume);
    // Opened once: a stream opened for each cue finds the server's output running with the long
    // latency of an idle one, and is heard up to seconds late. Between effects it is suspended,
    // once what it held has gone out.
    stream = sink->start();
    sink->suspend();
  }

  // The cues of one tick (the last pill and the clear) start together, mixed, rather than one
  // behind what the other has already queued.
  void Kick() {
    std::vector<size_t> cues;
    {
      std::lock_guard lock(queueLock);
      cues.swap(queued);
    }
    if (!audible) return;
    for (size_t cue : cues) mixer->Start(cue);
    rest->stop();
    // A server that went away took the stream with it; the next cue tries again.
    if (sink->state() == QAudio::StoppedState) stream = sink->start();
    if (!stream || sink->state() == QAudio::StoppedState) return;
    if (sink->state() == QAudio::SuspendedState) sink->resume();
    Feed();
    if (mixer->Sounding()) feed->start();
  }

  // As much of the mix as the stream has room for; the feed rests once it is all written.
  void Feed() {
    if (sink->state() == QAudio::StoppedState) return feed->stop();
    const qsizetype room = sink->bytesFree() / 2;
    if (room > 0) {
      const std::vector<int16_t> samples = mixer->Take(static_cast<size_t>(room));
      stream->write(reinterpret_cast<const char*>(samples.data()), static_cast<qint64>(samples.size() * 2));
    }
    if (mixer->Sounding()) return;
    feed->stop();
    rest->start();
  }

  void SetUp() {
    feed = new QTimer(home);
    feed->setTimerType(Qt::PreciseTimer);
    feed->setInterval(kFeedMs);
    QObject::connect(feed, &QTimer::timeout, home, [this] { Feed(); });
    rest = new QTimer(home);
    rest->setSingleShot(true);
    rest->setInterval(kRestMs);
    QObject::connect(rest, &QTimer::timeout, home, [this] {
      if (!mixer->Sounding() && sink) sink->suspend();
    });
    // Reaching the sound server takes some milliseconds (Qt's media plug-in, the server's round
    // trips), which the window's first picture does not wait for: no cue comes that soon.
    QTimer::singleShot(kOpenDelayMs, home, [this] { Open(); });
  }

  void TearDown() {
    if (sink) sink->stop();
    delete home;  // the sink and the timers with it
    home = nullptr;
  }
};

TSoundEffects::TSoundEffects(const std::vector<std::string>& names) : impl_(std::make_unique<TImpl>()) {
  for (const std::string& name : names) {
    impl_->effects.push_back(ReadWav(ToQt(":/sounds/" + name + ".wav")));
    if (impl_->effects.back().empty()) std::fprintf(stderr, "zUMbRAX: the sound \"%s\" is missing\n", name.c_str());
  }
  impl_->mixer = std::make_unique<TMixer>(impl_->effects);
  impl_->thread.setObjectName("zumbrax-sound");
  impl_->home = new QObject;
  impl_->home->moveToThread(&impl_->thread);
  impl_->thread.start();
  QMetaObject::invokeMethod(
      impl_->home, [impl = impl_.get()] { impl->SetUp(); }, Qt::QueuedConnection);
}

TSoundEffects::~TSoundEffects() {
  QMetaObject::invokeMethod(
      impl_->home, [impl = impl_.get()] { impl->TearDown(); }, Qt::BlockingQueuedConnection);
  impl_->thread.quit();
  impl_->thread.wait();
}

void TSoundEffects::SetVolume(double volume) {
  impl_->volume = std::clamp(volume, 0.0, 1.0);
  // The sink is the sound thread's.
  QMetaObject::invokeMethod(impl_->home, [impl = impl_.get()] {
    if (impl->sink) impl->sink->setVolume(impl->volume);
  });
}

double TSoundEffects::Volume() const { return impl_->volume; }

void TSoundEffects::Play(size_t index) {
  if (index >= impl_->effects.size() || impl_->effects[index].empty()) return;
  {
    std::lock_guard lock(impl_->queueLock);
    impl_->queued.push_back(index);
  }
  if (impl_->kicked) return;
  impl_->kicked = true;
  // At the end of this turn of the game's loop, which is awake anyway: no wake of its own.
  QTimer::singleShot(0, &impl_->gameSide, [impl = impl_.get()] {
    impl->kicked = false;
    QMetaObject::invokeMethod(
        impl->home, [impl] { impl->Kick(); }, Qt::QueuedConnection);
  });
}
