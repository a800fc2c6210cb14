// Drives the game's world-hall client over Qt Network for the tests against the real server:
//   world_client_run DIR URL play SECONDS NAME FILE...  each file a game started and ended, one
//                                                       after another, under NAME; waits up to
//                                                       SECONDS for the queue
//   world_client_run DIR URL resume SECONDS         sends what DIR's queue holds
// Prints "waiting N" and the client's note. Tickets are asked as issued the game's own length
// ago (the server's test clock), so a game need not take its real time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "http_client.h"
#include "replay_file.h"
#include "world_hall.h"

namespace {

class TTestTransport : public TWorldTransport {
 public:
  int64_t IssuedMsAgo = 0;
  void Send(const TWorldRequest& r, std::function<void(const TWorldAnswer&)> done) override {
    std::string body = r.Body;
    if (r.Url.ends_with("/v1/tickets")) body = nlohmann::json{{"test_issued_ms_ago", IssuedMsAgo}}.dump();
    http_.Send(r.Method, r.Url, body, [done = std::move(done)](const THttpAnswer& a) {
      done({a.Status, a.Body, a.RetryAfterS});
    });
  }
  void Digest(const std::string& text, std::function<void(const std::string&)> done) override {
    done(THttpClient::Sha256Hex(text));
  }
  void Later(int ms, std::function<void()> fn) override { http_.Later(ms, std::move(fn)); }
  int Busy() const { return http_.Busy(); }

 private:
  THttpClient http_;
};

// Runs the event loop until `done` or the deadline.
bool RunUntil(QElapsedTimer& clock, int64_t ms, const std::function<bool()>& done) {
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 5) {
    std::cerr << "usage: world_client_run DIR URL play SECONDS NAME FILE... | resume SECONDS\n";
    return 2;
  }
  const std::string dir = argv[1], url = argv[2], what = argv[3];
  const int64_t deadline = std::stoll(argv[4]) * 1000;
  TTestTransport net;
  TWorldClient client(WorldFilesBeside(dir + "/ZUMBRAX.INI"), net);
  if (const std::string error = client.SetSettings(true, url); !error.empty()) {
    std::cerr << error << "\n";
    return 1;
  }
  QElapsedTimer clock;
  clock.start();
  if (what == "play") {
    const std::string name = argc > 5 ? argv[5] : "";
    for (int i = 6; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const TReplayParse read = ParseReplay(text);
      if (!read.Ok) {
        std::cerr << argv[i] << ": " << read.Error << "\n";
        return 1;
      }
      net.IssuedMsAgo = read.Replay.Ticks * 50 + 300;
      client.GameStarted();
      RunUntil(clock, deadline, [&] { return net.Busy() == 0; });  // the ticket, or none
      client.GameEnded(text, read.Replay.Score, name);
    }
  } else if (what == "resume") {
    client.Resume();
  } else {
    return 2;
  }
  RunUntil(clock, deadline, [&] { return client.Waiting() == 0 && net.Busy() == 0; });
  std::cout << "waiting " << client.Waiting() << "\n";
  if (!client.Note().empty()) std::cout << "note " << client.Note() << "\n";
  return 0;
}
