// The world's hall of fame, the client's rules.
#include "world_hall.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "game_text.h"
#include "hall_of_fame.h"
#include "ini_text.h"
#include "replay_format.h"
#include "store_file.h"
#include "translations.h"

using json = nlohmann::json;

namespace {

constexpr const char* kSection = "World";
constexpr size_t kSettingsMost = 64 * 1024;
constexpr size_t kKeyMost = 256;
// A hundred games of the longest kind would not fit the page's storage anyway; a queue this big
// is a broken one.
constexpr size_t kQueueMost = 32u * 1024 * 1024;

// Keeps the closing slash so that a file name can be added directly. A path without a slash gives
// an empty folder, which leaves the names relative.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool KeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The 43 characters of MakeWorldKey lie well inside this range, and its alphabet is the one
// KeyCharacter accepts.
bool KeyLooksRight(const std::string& key) {
  return key.size() >= 32 && key.size() <= 128 && std::all_of(key.begin(), key.end(), KeyCharacter);
}

// Works on bytes, not letters: "é" in UTF-8 becomes "%C3%A9". The loop variable must be unsigned,
// or a byte above 127 would index `hex` with a negative number.
std::string PercentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (KeyCharacter(static_cast<char>(c)) || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Text that is not JSON parses to a discarded value, which is no object, so it yields no games.
// `nextSeq` is raised past the numbers read and is not lowered: starting at 1, games 3 and 7 leave
// it at 8. Entries without a positive number or a replay are dropped.
std::vector<TWorldGame> ParseQueue(const std::string& text, int64_t& nextSeq) {
  std::vector<TWorldGame> games;
  const json j = json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("games") || !j["games"].is_array()) return games;
  for (const json& g : j["games"]) {
    if (!g.is_object()) continue;
    TWorldGame game;
    game.Seq = g.value("seq", int64_t{0});
    game.Replay = g.value("replay", std::string());
    game.Name = g.value("name", std::string());
    game.Ticket = g.value("ticket", std::string());
    game.Commitment = g.value("commitment", std::string());
    if (game.Seq <= 0 || game.Replay.empty()) continue;
    nextSeq = std::max(nextSeq, game.Seq + 1);
    games.push_back(std::move(game));
  }
  return games;
}

std::string QueueText(const std::deque<TWorldGame>& games) {
  json list = json::array();
  for (const TWorldGame& g : games)
    list.push_back(
        {{"seq", g.Seq}, {"replay", g.Replay}, {"name", g.Name}, {"ticket", g.Ticket}, {"commitment", g.Commitment}});
  return json{{"games", list}}.dump() + "\n";
}

// The hall's own words for a refusal, else a status of our own.
std::string ErrorOf(const TWorldAnswer& a) {
  // Status 0 means that no answer came, so there is no body to look into.
  if (a.Status == 0) return GAME_TEXT("zumbrax", "The world's hall of fame cannot be reached.");
  const json j = json::parse(a.Body, nullptr, false);
  if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
  return FillText(GAME_TEXT("zumbrax", "The world's hall of fame answered %1."), {std::to_string(a.Status)});
}

bool Ok(const TWorldAnswer& a) { return a.Status >= 200 && a.Status < 300; }
// Worth sending again: nothing came, or the hall said "later".
bool Later(const TWorldAnswer& a) { return a.Status == 0 || a.Status == 429 || a.Status >= 500; }

// A missing field takes its default, but one of the wrong type makes value() throw, and then the
// whole row is dropped.
std::optional<TWorldRow> RowOf(const json& e) {
  if (!e.is_object()) return std::nullopt;
  TWorldRow r;
  try {
    r.Rank = e.value("rank", int64_t{0});
    r.Name = e.value("name", std::string());
    r.Score = e.value("score", int32_t{0});
    r.Level = e.value("level", int32_t{0});
    r.Date = e.value("date", std::string());
    r.Replay = e.value("replay", std::string());
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return r;
}

}  // namespace

TWorldFiles WorldFilesBeside(const std::string& settingsPath) {
  const std::string dir = FolderOf(settingsPath);
  return {dir + "WORLD.INI", dir + "WORLDKEY", dir + "WORLDQUEUE.JSON"};
}

TWorldFiles PageWorldFiles() { return {"zumbrax.world", "zumbrax.worldKey", "zumbrax.worldQueue"}; }

TWorldSettings ReadWorldSettings(const std::string& path) {
  const TReadResult read = ReadKept(path, kSettingsMost);
  // A file that could not be loaded reads as empty text, which gives the defaults: sending off, no
  // address, no name. Of the stored values, 1 alone turns sending on.
  const TIniText ini(read.State == TReadState::Loaded ? read.Text : std::string());
  TWorldSettings s;
  s.Send = ini.ReadInteger(kSection, "Send", 0) == 1;
  s.Url = CleanWorldUrl(ini.ReadString(kSection, "Url", ""));
  s.Name = HallName(ini.ReadString(kSection, "Name", ""));
  return s;
}

void WriteWorldSettings(const std::string& path, const TWorldSettings& s) {
  UpdateKept(path, {kSettingsMost}, [&] {
    // Read again inside the update, so that what else the file holds is carried over. A file that
    // exists but cannot be read goes to KeepFail; building on it would replace its contents with
    // these three lines alone.
    const TReadResult read = ReadKept(path, kSettingsMost);
    if (read.State == TReadState::Refused || read.State == TReadState::Unreadable) KeepFail(path, read.Error);
    TIniText ini(read.Text);
    ini.WriteInteger(kSection, "Send", s.Send ? 1 : 0);
    ini.WriteString(kSection, "Url", s.Url);
    ini.WriteString(kSection, "Name", s.Name);
    return ini.Text();
  });
}

// 32 bytes are 256 bits: 42 characters take 252 of them, and the last 4 bits, filled up with two
// zeros, make the 43rd. An empty result means the system gave no random bytes.
std::string MakeWorldKey() {
  unsigned char bytes[32];
  if (getentropy(bytes, sizeof bytes) != 0) return {};
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string key;
  uint32_t bits = 0;
  int held = 0;
  for (const unsigned char b : bytes) {
    // Older bits fall off the top of the 32-bit value without harm, as at most 13 low bits are
    // still wanted here. A first byte of 255 gives index 63, "_", and leaves 2 bits held.
    bits = (bits << 8) | b;
    held += 8;
    while (held >= 6) {
      held -= 6;
      key += abc[(bits >> held) & 63];
    }
  }
  if (held > 0) key += abc[(bits << (6 - held)) & 63];
  return key;
}

std::string WorldKey(const std::string& path, std::string& error) {
  // The second round is for a key file that appeared between the read and the create: CreateKept
  // then returns false, and the next read finds the other copy's key.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const TReadResult read = ReadKept(path, kKeyMost);
    if (read.State == TReadState::Loaded) {
      std::string key = read.Text;
      while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
      // A file with something else in it is reported and left as it is, not replaced by a new key.
      if (KeyLooksRight(key)) return key;
      error = FillText(GAME_TEXT("zumbrax", "%1: this is not a player's key"), {path});
      return {};
    }
    // Only a missing file leads on to making a key. After any other failure a key may still be
    // there, and a new one would make the player a stranger to the hall.
    if (read.State != TReadState::Missing) {
      error = path + ": " + read.Error;
      return {};
    }
    const std::string key = MakeWorldKey();
    if (key.empty()) {
      error = GAME_TEXT("zumbrax", "The system gave no random numbers for the player's key.");
      return {};
    }
    try {
      // Another copy of the game may have made one meanwhile: then its key is ours.
      if (CreateKept(path, key + "\n", true)) return key;
    } catch (const EStoreException& e) {
      error = e.what();
      return {};
    }
  }
  error = FillText(GAME_TEXT("zumbrax", "%1: the player's key could not be kept"), {path});
  return {};
}

std::string WorldMazes() {
  // 16 digits and the closing zero. The padding keeps the length fixed when the digest begins with
  // zeros.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(MazeTableDigest()));
  return text;
}

std::string CleanWorldUrl(const std::string& typed) {
  const size_t first = typed.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  std::string url = typed.substr(first, typed.find_last_not_of(" \t\r\n") - first + 1);
  while (!url.empty() && url.back() == '/') url.pop_back();
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!scheme || url.find_first_of(" \t\r\n?#") != std::string::npos) return {};
  const size_t host = url.find("://") + 3;
  if (host >= url.size()) return {};
  return url;
}

// files_ is declared before settings_ in the class and so is filled first, which reading the
// settings relies on. Games from an earlier run are loaded here but not sent: that waits for
// Resume or for a game's end.
TWorldClient::TWorldClient(TWorldFiles files, TWorldTransport& transport, std::string fallbackUrl)
    : files_(std::move(files)),
      transport_(transport),
      fallbackUrl_(CleanWorldUrl(fallbackUrl)),
      settings_(ReadWorldSettings(files_.Settings)),
      alive_(std::make_shared<TWorldClient*>(this)) {
  const TReadResult read = ReadKept(files_.Queue, kQueueMost);
  if (read.State == TReadState::Loaded)
    for (TWorldGame& g : ParseQueue(read.Text, nextSeq_)) queue_.push_back(std::move(g));
}

// Once the client is gone the callbacks' lock() normally fails. The null covers a callback that is
// holding the pointer at the moment the client is destroyed.
TWorldClient::~TWorldClient() { *alive_ = nullptr; }

std::string TWorldClient::Url() const { return settings_.Url.empty() ? fallbackUrl_ : settings_.Url; }

std::string TWorldClient::SetSettings(bool send, const std::string& url) {
  TWorldSettings s = settings_;
  s.Send = send;
  s.Url = CleanWorldUrl(url);
  // An empty address is allowed and brings back the fallback. Blanks alone are not: they are typed
  // text that cleans to nothing.
  if (!url.empty() && s.Url.empty())
    return GAME_TEXT("zumbrax", "The hall's address must begin with http:// or https://.");
  try {
    WriteWorldSettings(files_.Settings, s);
  } catch (const EStoreException& e) {
    return e.what();
  }
  // Taken over only after the write succeeded, so a failed write leaves both the switch and the
  // address as they were in memory.
  settings_ = s;
  Resume();
  return {};
}

void TWorldClient::Changed() {
  if (OnChange) OnChange();
}

// `change` runs twice, on the queue in memory and on the list just read from the file, so it must
// find games by number, not by position, and must not use up what it captured. If the write fails,
// the change still holds in memory for this run and the reason goes into the note.
void TWorldClient::Keep(const std::function<void(std::deque<TWorldGame>&)>& change) {
  change(queue_);
  try {
    UpdateKept(files_.Queue, {kQueueMost}, [&] {
      // Another copy of the game may have added games meanwhile: theirs stay, ours change.
      const TReadResult read = ReadKept(files_.Queue, kQueueMost);
      // A copy, because ParseQueue raises the number it is given and the client's own counter is
      // not to move here.
      int64_t next = nextSeq_;
      std::deque<TWorldGame> kept;
      if (read.State == TReadState::Loaded)
        for (TWorldGame& g : ParseQueue(read.Text, next)) kept.push_back(std::move(g));
      change(kept);
      return QueueText(kept);
    });
  } catch (const EStoreException& e) {
    note_ = e.what();
  }
  Changed();
}

void TWorldClient::GameStarted() {
  ++playing_;
  ticket_.clear();
  if (!Sending()) return;
  // playing_ goes up at both start and end, so it names one stretch of play. If the start makes it
  // 1 and the end 2, a ticket that arrives late still carries 1 and is dropped.
  const int64_t game = playing_;
  std::weak_ptr<TWorldClient*> alive = alive_;
  transport_.Send({"POST", Url() + "/v1/tickets", "{}"}, [alive, game](const TWorldAnswer& a) {
    const auto self = alive.lock();
    if (!self || !*self || (*self)->playing_ != game || !Ok(a)) return;
    const json j = json::parse(a.Body, nullptr, false);
    if (j.is_object() && j.contains("ticket") && j["ticket"].is_string())
      (*self)->ticket_ = j["ticket"].get<std::string>();
  });
}

void TWorldClient::GameEnded(const std::string& replayText, int32_t score, const std::string& name) {
  // A ticket that comes later belongs to no game.
  ++playing_;
  // Taken out before the early returns, so that a game that is not sent leaves no ticket behind
  // for the next one.
  const std::string ticket = std::exchange(ticket_, {});
  if (!Sending() || score <= 0) return;
  if (queue_.size() >= WorldQueueMost) {
    note_ = GAME_TEXT("zumbrax", "Too many games wait for the world's hall of fame: this one is not sent.");
    return Changed();
  }
  TWorldGame game{nextSeq_++, replayText, HallName(name), ticket, {}};
  if (game.Name.empty()) game.Name = "?";
  // ReadHall asks for the player's own rank under this name. If it cannot be stored, the old name
  // stays in use there, but the game is still queued under the new one.
  if (settings_.Name != game.Name) {
    TWorldSettings s = settings_;
    s.Name = game.Name;
    try {
      WriteWorldSettings(files_.Settings, s);
      settings_ = s;
    } catch (const EStoreException& e) {
      note_ = e.what();
    }
  }
  const int64_t seq = game.Seq;
  // Must come before Keep, which calls OnChange: a listener that calls Resume would otherwise send
  // the game before its commitment was made.
  if (!ticket.empty()) committing_.push_back(seq);
  Keep([&](std::deque<TWorldGame>& q) { q.push_back(game); });
  // Without a ticket there is nothing to commit to, so the game may go at once.
  if (ticket.empty()) return Pump();
  std::weak_ptr<TWorldClient*> alive = alive_;
  // Fixed now, so that a change of address while the digest is being made does not redirect the
  // commitment.
  const std::string url = Url();
  // `this` is used inside only after the alive check, since the digest may arrive when the client
  // is gone.
  transport_.Digest(replayText, [this, alive, seq, ticket, url](const std::string& digest) {
    const auto self = alive.lock();
    if (!self || !*self) return;
    transport_.Send({"POST", url + "/v1/commitments", json{{"ticket", ticket}, {"digest", digest}}.dump()},
                    [alive, seq](const TWorldAnswer& a) {
                      const auto self = alive.lock();
                      if (!self || !*self) return;
                      TWorldClient& c = **self;
                      // Done whatever the answer was. A number left in the list would hold back
                      // this game and those behind it.
                      std::erase(c.committing_, seq);
                      std::string commitment;
                      if (Ok(a)) {
                        const json j = json::parse(a.Body, nullptr, false);
                        if (j.is_object() && j.contains("commitment") && j["commitment"].is_string())
                          commitment = j["commitment"].get<std::string>();
                      }
                      // Without one the game still goes, on its ticket, and is kept apart as untimed.
                      if (!commitment.empty())
                        c.Keep([&](std::deque<TWorldGame>& q) {
                          for (TWorldGame& g : q)
                            if (g.Seq == seq) g.Commitment = commitment;
                        });
                      c.Pump();
                    });
  });
}

void TWorldClient::Resume() {
  // Starts the waiting times afresh. A request or a rest already under way still has to end before
  // Pump sends anything.
  retryMs_ = WorldRetryFirstMs;
  Pump();
}

// Sends the front game and no other: sending_ and resting_ keep a second request from starting, so
// calling this at any time does no harm. Answered removes the game and calls it again, which is
// how the queue empties one by one.
void TWorldClient::Pump() {
  if (sending_ || resting_ || queue_.empty() || !Sending()) return;
  const TWorldGame& head = queue_.front();
  // The games behind could be ready already, but they wait too, which keeps the order of play.
  if (std::find(committing_.begin(), committing_.end(), head.Seq) != committing_.end()) return;
  std::string error;
  const std::string key = WorldKey(files_.Key, error);
  // The game stays queued, and the key is tried again at the next Pump.
  if (key.empty()) {
    note_ = error;
    return Changed();
  }
  sending_ = true;
  const json body{{"replay", head.Replay},
                  {"name", head.Name},
                  {"key", key},
                  {"ticket", head.Ticket},
                  {"commitment", head.Commitment}};
  std::weak_ptr<TWorldClient*> alive = alive_;
  transport_.Send({"POST", Url() + "/v1/games", body.dump()}, [alive](const TWorldAnswer& a) {
    const auto self = alive.lock();
    if (self && *self) (*self)->Answered(a);
  });
}

void TWorldClient::Answered(const TWorldAnswer& a) {
  sending_ = false;
  if (queue_.empty()) return;
  // Such an answer keeps the game at the front; any other, acceptance or refusal, removes it
  // below, so a refused game does not block the rest.
  if (Later(a)) {
    // The same game again, on the same ticket and commitment, once the hall can take it.
    const int wait = std::max(retryMs_, std::min(a.RetryAfterS, WorldRetryMostMs / 1000) * 1000);
    // This doubling counts for the next failure: 2, 4, 8 and so on to 256 seconds, then 300. The
    // hall's own figure wins where it is longer: 10 seconds against a first wait of 2 gives 10. It
    // is capped at 300 before the multiplication, which keeps the product within an int.
    retryMs_ = std::min(retryMs_ * 2, WorldRetryMostMs);
    resting_ = true;
    std::weak_ptr<TWorldClient*> alive = alive_;
    transport_.Later(wait, [alive] {
      const auto self = alive.lock();
      if (!self || !*self) return;
      (*self)->resting_ = false;
      (*self)->Pump();
    });
    // With no answer at all the note is cleared, and the game just counts as waiting; a busy
    // hall's words are shown.
    note_ = a.Status == 0 ? std::string() : ErrorOf(a);
    return Changed();
  }
  retryMs_ = WorldRetryFirstMs;
  note_ = Ok(a) ? std::string()
                : FillText(GAME_TEXT("zumbrax", "The world's hall of fame refused a game: %1"), {ErrorOf(a)});
  // Removed by number, not from the front: Keep also applies this to the file's list, where
  // another copy's game may stand first.
  const int64_t seq = queue_.front().Seq;
  Keep([seq](std::deque<TWorldGame>& q) { std::erase_if(q, [seq](const TWorldGame& g) { return g.Seq == seq; }); });
  Pump();
}

// Makes two requests in turn, the top rows and then the player's own entry, gathering both in a
// page the callbacks share. `done` is called once on each path; without an address that happens
// before this returns.
void TWorldClient::ReadHall(std::function<void(const TWorldHallPage&)> done) {
  const std::string url = Url();
  if (url.empty()) return done({GAME_TEXT("zumbrax", "No address is set for the world's hall of fame."), {}, {}});
  // The maze digest is part of the path, so games with different mazes read different halls.
  const std::string hall = url + "/v1/hall/" + WorldMazes();
  const std::string name = settings_.Name;
  auto page = std::make_shared<TWorldHallPage>();
  auto finish = [page, done] { done(*page); };
  transport_.Send(
      {"GET", hall + "?limit=" + std::to_string(WorldHallRows), {}},
      [this, alive = std::weak_ptr<TWorldClient*>(alive_), page, finish, hall, name](const TWorldAnswer& a) {
        if (!Ok(a)) {
          page->Error = ErrorOf(a);
          return finish();
        }
        const json j = json::parse(a.Body, nullptr, false);
        if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) {
          page->Error = GAME_TEXT("zumbrax", "The world's hall of fame sent a page that cannot be read.");
          return finish();
        }
        // Rows that cannot be read are left out, and the limit is applied here too, in case the
        // hall sends more than it was asked for.
        for (const json& e : j["entries"])
          if (auto r = RowOf(e); r && page->Rows.size() < WorldHallRows) page->Rows.push_back(*r);
        // If the client is gone the rows are still delivered, but transport_ can no longer be
        // reached through `this`, so the second request is left out.
        const auto self = alive.lock();
        if (name.empty() || !self || !*self) return finish();
        transport_.Send({"GET", hall + "/players/" + PercentEncoded(name), {}}, [page, finish](const TWorldAnswer& b) {
          const json o = json::parse(b.Body, nullptr, false);
          // A failure here is not reported: the rows are good without it and Own stays empty. A
          // null entry gives the same, since RowOf takes objects only.
          if (Ok(b) && o.is_object() && o.contains("entry")) page->Own = RowOf(o["entry"]);
          finish();
        });
      });
}

// The path comes from a hall's row and is appended to the address, so its form is checked first.
// "/v1/replays/" is 12 characters and digits must follow: "/v1/replays/42" passes, while the bare
// prefix or "/v1/replays/4/2" does not. A refusal calls `done` before this returns.
void TWorldClient::FetchReplay(const std::string& replay,
                               std::function<void(const std::string& text, const std::string& error)> done) {
  // Only a file of this hall's, by its path there.
  if (Url().empty() || replay.rfind("/v1/replays/", 0) != 0 ||
      replay.find_first_not_of("0123456789", 12) != std::string::npos || replay.size() == 12)
    return done({}, GAME_TEXT("zumbrax", "This row has no replay the hall can send."));
  // The callback holds `done` and nothing of the client, so it needs no alive check.
  transport_.Send({"GET", Url() + replay, {}}, [done](const TWorldAnswer& a) {
    if (Ok(a)) return done(a.Body, {});
    done({}, ErrorOf(a));
  });
}
