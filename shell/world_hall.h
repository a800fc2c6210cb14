// The world's hall of fame as the game sees it: the player's switch and the server's address, the
// player's key, the games waiting to be sent and the order they go in, and the World view's rows.
// Plain C++ for both front ends; each supplies only a transport (HTTP, a digest and a timer).
// Nothing here ever waits for the network: every answer comes back through a callback.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where the world's files are kept: paths on the desktop, storage keys on the page.
struct TWorldFiles {
  std::string Settings;  // the switch, the address and the name last sent under
  std::string Key;       // the player's key alone, readable by the player only
  std::string Queue;     // the games not yet answered
};
// Beside the settings file at `settingsPath`.
TWorldFiles WorldFilesBeside(const std::string& settingsPath);
// The page's storage keys.
TWorldFiles PageWorldFiles();

// The desktop's address when the player has set none.
inline constexpr const char* WorldUrlVariable = "ZUMBRAX_HALL_URL";

struct TWorldSettings {
  bool Send = false;  // off until the player turns it on
  std::string Url;    // the server's address; the project runs none, so there is no default
  std::string Name;   // the name the last game was sent under: the World view's own rank
};
TWorldSettings ReadWorldSettings(const std::string& path);
// Throws EStoreException, the old file intact.
void WriteWorldSettings(const std::string& path, const TWorldSettings& settings);

// The player's key, made at random the first time and kept from then on; empty with `error` when
// it can be neither read nor kept. Two copies of the game starting at once keep the same key.
std::string WorldKey(const std::string& path, std::string& error);
// 43 characters of base64url over 32 random bytes from the system.
std::string MakeWorldKey();

// The hall's name for this game's mazes: 16 hex digits of their digest.
std::string WorldMazes();
// An address as the player typed it, blanks and a trailing '/' dropped; empty where it is no
// http:// or https:// address.
std::string CleanWorldUrl(const std::string& typed);

struct TWorldRequest {
  std::string Method;  // "GET" or "POST"
  std::string Url;     // whole: the server's address and the path
  std::string Body;    // JSON, for a POST
};
struct TWorldAnswer {
  int Status = 0;  // 0: no answer (unreachable, timed out, cancelled)
  std::string Body;
  int RetryAfterS = 0;
};

class TWorldTransport {
 public:
  virtual ~TWorldTransport() = default;
  // Sends, and calls `done` later (never from within Send) with what came back.
  virtual void Send(const TWorldRequest& request, std::function<void(const TWorldAnswer&)> done) = 0;
  // The SHA-256 of `text`, as 64 lower-case hex digits; `done` may be called at once.
  virtual void Digest(const std::string& text, std::function<void(const std::string&)> done) = 0;
  // Calls `fn` in about `ms` milliseconds.
  virtual void Later(int ms, std::function<void()> fn) = 0;
};

// A game waiting for the hall's answer.
struct TWorldGame {
  int64_t Seq = 0;
  std::string Replay;
  std::string Name;
  std::string Ticket;      // empty: none was given (the hall was out of reach when it started)
  std::string Commitment;  // empty: none was made
};

struct TWorldRow {
  int64_t Rank = 0;
  std::string Name;  // as the hall keeps it: shown as plain text only
  int32_t Score = 0, Level = 0;
  std::string Date, Replay;
};
struct TWorldHallPage {
  std::string Error;  // empty: read
  std::vector<TWorldRow> Rows;
  std::optional<TWorldRow> Own;  // the player's best, where the hall has one
};

// Waiting before a game is sent again after no answer or a "busy": doubling from the first.
inline constexpr int WorldRetryFirstMs = 2'000;
inline constexpr int WorldRetryMostMs = 300'000;
// The games kept waiting at most; past it a new game is not kept for the hall (the local hall
// and its replay still keep it).
inline constexpr size_t WorldQueueMost = 100;
inline constexpr size_t WorldHallRows = 100;

class TWorldClient {
 public:
  TWorldClient(TWorldFiles files, TWorldTransport& transport, std::string fallbackUrl = {});
  ~TWorldClient();
  TWorldClient(const TWorldClient&) = delete;
  TWorldClient& operator=(const TWorldClient&) = delete;

  const TWorldSettings& Settings() const { return settings_; }
  // The switch and the address, kept at once; the error where they could not be.
  std::string SetSettings(bool send, const std::string& url);
  // The address in use: the player's, else the front end's own (the desktop's variable, the
  // page's configuration or origin).
  std::string Url() const;
  bool Sending() const { return settings_.Send && !Url().empty(); }

  // A game has started: a ticket is asked for it.
  void GameStarted();
  // A game has ended with this replay file and score, to go under `name` (cleaned as the local hall
  // cleans it): its commitment at once, then the game, after any that wait before it. A game of no
  // points is none of the hall's.
  void GameEnded(const std::string& replayText, int32_t score, const std::string& name);
  // Sends what waits from an earlier run, or now that the address or switch changed.
  void Resume();

  size_t Waiting() const { return queue_.size(); }
  // What to tell the player about sending: the last refusal, a write that failed, or empty.
  const std::string& Note() const { return note_; }
  // Called whenever Waiting or Note change.
  std::function<void()> OnChange;

  // The World view: the top rows and the player's own best.
  void ReadHall(std::function<void(const TWorldHallPage&)> done);
  // A row's replay file, fetched; `error` empty when `text` came. Checking it is the watcher's.
  void FetchReplay(const std::string& replay,
                   std::function<void(const std::string& text, const std::string& error)> done);

 private:
  struct TState;
  void Pump();
  void Answered(const TWorldAnswer& answer);
  void Keep(const std::function<void(std::deque<TWorldGame>&)>& change);
  void Changed();

  TWorldFiles files_;
  TWorldTransport& transport_;
  std::string fallbackUrl_;
  TWorldSettings settings_;
  std::deque<TWorldGame> queue_;
  int64_t nextSeq_ = 1;
  // The game being played: its number and the ticket once it came.
  int64_t playing_ = 0;
  std::string ticket_;
  // Games whose commitment has been asked for and not answered: they wait, and so do those after.
  std::vector<int64_t> committing_;
  bool sending_ = false, resting_ = false;
  int retryMs_ = WorldRetryFirstMs;
  std::string note_;
  // Callbacks hold this, not the client, so one that comes after the client is gone does nothing.
  std::shared_ptr<TWorldClient*> alive_;
};
