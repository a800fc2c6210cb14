// The page's way to the world's hall of fame: the shell's client over the page script's fetch,
// crypto.subtle and setTimeout (web/world_hall.js); its settings, key and queue in the browser's
// storage.
#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "page_hall.h"
#include "page_world.h"
#include "world_hall.h"

namespace {

// clang-format off
EM_JS(void, WorldFetch, (int id, const char* method, const char* url, const char* body), {
  Module.worldFetch(id, UTF8ToString(method), UTF8ToString(url), UTF8ToString(body));
});
EM_JS(void, WorldDigest, (int id, const char* text), { Module.worldDigest(id, UTF8ToString(text)); });
// Only the id crosses into the script. When the time is up, the exported web_world_later gets it
// back and finds the stored function by it.
EM_JS(void, WorldLater, (int id, int ms), { setTimeout(() => Module._web_world_later(id), ms); });
// The page's handler is optional: with no Module.onWorldChanged set, the news is dropped without
// an error.
EM_JS(void, WorldChanged, (), { if (Module.onWorldChanged) Module.onWorldChanged(); });
EM_JS(void, WorldHallRead, (const char* json), { if (Module.onWorldHall) Module.onWorldHall(UTF8ToString(json)); });
EM_JS(void, WorldReplayFetched, (const char* text, const char* error), {
  if (Module.onWorldReplay) Module.onWorldReplay(UTF8ToString(text), UTF8ToString(error));
});
// clang-format on

class TPageTransport : public TWorldTransport {
 public:
  // The callback is stored before the script is called, so an answer finds it however soon it
  // comes. The script copies the strings during the call, so their pointers need not outlive it.
  void Send(const TWorldRequest& r, std::function<void(const TWorldAnswer&)> done) override {
    const int id = next_++;
    answers_[id] = std::move(done);
    WorldFetch(id, r.Method.c_str(), r.Url.c_str(), r.Body.c_str());
  }
  void Digest(const std::string& text, std::function<void(const std::string&)> done) override {
    const int id = next_++;
    digests_[id] = std::move(done);
    WorldDigest(id, text.c_str());
  }
  void Later(int ms, std::function<void()> fn) override {
    const int id = next_++;
    timers_[id] = std::move(fn);
    WorldLater(id, ms);
  }
  template <class TMap, class... TArgs>
  static void Run(TMap& map, int id, TArgs&&... args) {
    // An id that is not in the map, such as one already answered, is ignored, so each callback
    // runs at most once.
    const auto it = map.find(id);
    if (it == map.end()) return;
    // Moved out and erased before it runs: the function may itself send, digest or set a timer,
    // which changes these maps, and a repeated answer for the same id then finds nothing.
    auto fn = std::move(it->second);
    map.erase(it);
    fn(std::forward<TArgs>(args)...);
  }
  std::map<int, std::function<void(const TWorldAnswer&)>> answers_;
  std::map<int, std::function<void(const std::string&)>> digests_;
  std::map<int, std::function<void()>> timers_;

 private:
  // One counter serves all three maps: a Send may take 1, a Later 2 and the next Send 3. An id
  // handed to the wrong map therefore matches nothing there.
  int next_ = 1;
};

// Declared before the client that is given it, so it is destroyed after it.
TPageTransport transport;
// Null until web_world_start; the calls that use it test for that first.
std::unique_ptr<TWorldClient> client;

std::string RowJson(const TWorldRow& r) {
  return nlohmann::json{{"rank", r.Rank},   {"name", r.Name}, {"score", r.Score},
                        {"level", r.Level}, {"date", r.Date}, {"replay", r.Replay}}
      .dump();
}

}  // namespace

void PageWorldGameStarted() {
  if (client) client->GameStarted();
}

void PageWorldGameEnded(const std::string& replayText, int32_t score) {
  // The name is looked up in the local hall as the game ends, not when it started.
  if (client) client->GameEnded(replayText, score, HallSuggestedName(ReadPageHall(TPageHallKeys{})));
}

extern "C" {

// Starts the client once the page knows its hall's address (its configuration file, or its own
// origin when that serves the hall): what waits from an earlier visit goes now.
EMSCRIPTEN_KEEPALIVE void web_world_start(const char* fallbackUrl) {
  client = std::make_unique<TWorldClient>(PageWorldFiles(), transport, fallbackUrl);
  // Set before Resume, so that changes Resume brings about already reach the page.
  client->OnChange = [] { WorldChanged(); };
  client->Resume();
}

// An empty object before the client starts. Otherwise the text stays valid until the next call,
// which overwrites it.
EMSCRIPTEN_KEEPALIVE const char* web_world_state() {
  static std::string text;
  if (!client) return "{}";
  const TWorldSettings& s = client->Settings();
  text = nlohmann::json{{"send", s.Send},
                        {"url", s.Url},
                        {"address", client->Url()},
                        {"name", s.Name},
                        {"waiting", client->Waiting()},
                        {"note", client->Note()}}
             .dump();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* web_world_set(int send, const char* url) {
  static std::string error;
  error = client ? client->SetSettings(send != 0, url) : "The page is still starting.";
  return error.c_str();
}

EMSCRIPTEN_KEEPALIVE void web_world_read_hall() {
  if (!client) return;
  // The rows are parsed back from RowJson's text so that they nest as objects, not as quoted
  // strings. "own" is left out when the page has no own row, so the script must test for it.
  client->ReadHall([](const TWorldHallPage& page) {
    nlohmann::json rows = nlohmann::json::array();
    for (const TWorldRow& r : page.Rows) rows.push_back(nlohmann::json::parse(RowJson(r)));
    nlohmann::json j{{"error", page.Error}, {"rows", rows}};
    if (page.Own) j["own"] = nlohmann::json::parse(RowJson(*page.Own));
    WorldHallRead(j.dump().c_str());
  });
}

EMSCRIPTEN_KEEPALIVE void web_world_fetch_replay(const char* replay) {
  if (!client) return;
  client->FetchReplay(replay, [](const std::string& text, const std::string& error) {
    WorldReplayFetched(text.c_str(), error.c_str());
  });
}

// The page script's answers.
EMSCRIPTEN_KEEPALIVE void web_world_answer(int id, int status, const char* body, int retryAfter) {
  TPageTransport::Run(transport.answers_, id, TWorldAnswer{status, body, retryAfter});
}
EMSCRIPTEN_KEEPALIVE void web_world_digest(int id, const char* hex) {
  TPageTransport::Run(transport.digests_, id, std::string(hex));
}
// A timer's function takes no arguments, so the id alone is enough.
EMSCRIPTEN_KEEPALIVE void web_world_later(int id) { TPageTransport::Run(transport.timers_, id); }

}  // extern "C"
