/*
 * Answers the hall's HTTP requests: tickets, commitments, submitted games, ranking pages, replay
 * files, health and metrics. Handle routes a request after the address rate limit; what needs no
 * database is answered on the calling thread. The rest runs through WithDb on a pool whose threads
 * each keep their own THallDb. A submitted game moves from thread to thread: a database job for
 * Precheck, a check worker that replays it, then a second database job for Add. Each path has to
 * call the request's done once, from whichever thread finishes it, and the service must outlive
 * the jobs that hold it.
 */
#include "hall_service.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <chrono>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pqxx/except>
#include <unordered_map>

#include "game_check.h"
#include "hall_db.h"
#include "replay_file.h"
#include "rules.h"

using nlohmann::json;

namespace {

constexpr const char* kBusy = "The hall is busy checking other games. Please try again in a moment.";
constexpr const char* kStoreDown = "The hall cannot reach its records just now. Please try again later.";

TResponse Answer(int status, json body) {
  TResponse r;
  r.Status = status;
  r.Body = body.dump();
  return r;
}

// "error" is a sentence for people, "reason" a fixed word that a program can test.
TResponse Refusal(int status, const std::string& why, const std::string& reason) {
  return Answer(status, {{"error", why}, {"reason", reason}});
}

TResponse RetryLater(const std::string& why, const std::string& reason, int seconds) {
  TResponse r = Refusal(503, why, reason);
  r.Headers.emplace_back("Retry-After", std::to_string(seconds));
  return r;
}

// The replay path leads back to ReplayFile through Handle.
json EntryJson(const TWorldEntry& e) {
  return {{"id", e.Id},       {"rank", e.Rank}, {"name", e.Name},   {"score", e.Score},
          {"level", e.Level}, {"date", e.Date}, {"timed", e.Timed}, {"replay", "/v1/replays/" + std::to_string(e.Id)}};
}

// Sixteen digits and the closing zero. Leading zeros are kept because Hall accepts exactly 16
// digits.
std::string MazesHex() {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(MazeTableDigest()));
  return text;
}

// Lower case only, as MazesHex writes it.
bool IsHex(const std::string& text, size_t size) {
  return text.size() == size && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A JSON object's string member; absent is empty, another type is an error.
bool StringField(const json& j, const char* name, std::string& value) {
  // null counts as absent. In both cases value is left alone, so callers pass in an empty string.
  const auto it = j.find(name);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  value = it->get<std::string>();
  return true;
}

// stol throws on text without a number or beyond a long, and stops quietly at other characters;
// comparing used with the size refuses "10x". On failure value keeps what it had, such as a
// caller's default.
bool ParseInt(const std::string& text, int min, int max, int& value) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size() || v < min || v > max) return false;
    value = static_cast<int>(v);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Each database thread has its own connection, since a THallDb serves one thread at a time. WithDb
// opens it when first needed and drops it after a failure.
thread_local std::unique_ptr<THallDb> ThreadDb;

// CPU time, not wall time: a check waiting for a core is not a slower check.
int64_t ThreadCpuMicros() {
  // Only the difference of two readings on the same thread means anything.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

}  // namespace

// Atomic because the calling threads, the database threads and the check workers all count here
// without a lock.
struct THallService::TMetrics {
  std::atomic<int64_t> Requests{0};
  std::atomic<int64_t> Tickets{0};
  std::atomic<int64_t> Commitments{0};
  std::atomic<int64_t> Ranked{0};
  std::atomic<int64_t> Retries{0};
  std::atomic<int64_t> Refused{0};
  std::atomic<int64_t> Busy{0};
  std::atomic<int64_t> RateLimited{0};
  std::atomic<int64_t> StoreErrors{0};
  std::atomic<int64_t> Checks{0};
  std::atomic<int64_t> CheckMicros{0};
  std::atomic<int64_t> HallReads{0};
  std::atomic<int64_t> CacheHits{0};
};

// The hall's pages as read in the last moment: the top of a busy hall is asked for far more
// often than it changes.
class THallService::TPageCache {
 public:
  explicit TPageCache(int ms) : ms_(ms) {}
  bool Get(const std::string& key, std::string& body) {
    if (ms_ <= 0) return false;
    std::lock_guard lock(mutex_);
    const auto it = pages_.find(key);
    // The steady clock keeps a page's age right when the system time is changed. An old page stays
    // in the map until Put replaces it.
    if (it == pages_.end() || std::chrono::steady_clock::now() - it->second.At > std::chrono::milliseconds(ms_))
      return false;
    body = it->second.Body;
    return true;
  }
  void Put(const std::string& key, std::string body) {
    // With 0 or less neither Get nor Put touches the map, so each page is read afresh.
    if (ms_ <= 0) return;
    std::lock_guard lock(mutex_);
    // The keys come from the limits and offsets that clients choose, so the map needs a bound.
    // Past 10,000 pages everything goes at once; the cost is one more read for each page still
    // wanted.
    if (pages_.size() > 10'000) pages_.clear();
    pages_[key] = {std::move(body), std::chrono::steady_clock::now()};
  }

 private:
  struct TPage {
    std::string Body;
    std::chrono::steady_clock::time_point At;
  };
  int ms_;
  std::mutex mutex_;
  std::unordered_map<std::string, TPage> pages_;
};

THallService::THallService(THallConfig config, std::function<void(const std::string&)> log)
    : config_(std::move(config)),
      log_(std::move(log)),
      metrics_(std::make_unique<TMetrics>()),
      cache_(std::make_unique<TPageCache>(config_.HallCacheMs)),
      byAddress_(config_.AddressRate, config_.AddressBurst),
      byKey_(config_.KeyRate, config_.KeyBurst) {
  // Before anything else opens a THallDb: both SharedSecret and the prepared statements need the
  // tables.
  THallDb::Migrate(config_.Database, log_);
  std::string secret = config_.Secret;
  // A short-lived connection, opened only when no secret is configured. Servers on the same
  // database then sign with the same key and can read each other's tickets.
  if (secret.empty()) secret = THallDb(config_.Database).SharedSecret();
  signer_ = std::make_unique<TSigner>(secret);
  // Room for every connection's request in the database queue: the check queue is what bounds games.
  db_ = std::make_unique<TWorkPool>(config_.DbConnections, static_cast<size_t>(config_.MaxConnections),
                                    [] { ThreadDb.reset(); });
  // Made after db_, because a check that finishes posts its result there.
  checks_ = std::make_unique<TWorkPool>(config_.CheckWorkers, static_cast<size_t>(config_.CheckQueue));
}

THallService::~THallService() { Stop(); }

// Also run by the destructor, whether or not the owner has called it before.
void THallService::Stop() {
  // Checks first: a finished check still stores its game.
  if (checks_) checks_->Stop();
  if (db_) db_->Stop();
}

// Wall-clock time, because the moment goes into tickets that another server of the hall, or this
// one after a restart, may read. A steady clock could not be compared there.
int64_t THallService::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A match sends back the caller's own origin, even when the setting is "*". The answer then
// differs from origin to origin, which Vary tells the caches.
void THallService::AddCors(const std::string& origin, TResponse& response) const {
  if (origin.empty()) return;
  for (const std::string& o : config_.CorsOrigins)
    if (o == origin || o == "*") {
      response.Headers.emplace_back("Access-Control-Allow-Origin", origin);
      response.Headers.emplace_back("Vary", "Origin");
      return;
    }
}

void THallService::Handle(const TRequest& r, TDone done) {
  ++metrics_->Requests;
  // Wrapping done here gives the CORS headers to errors and to answers from the pools as well. The
  // origin is copied, since the request may be gone by the time a job answers.
  TDone reply = [this, origin = r.Origin, done = std::move(done)](TResponse response) {
    AddCors(origin, response);
    done(std::move(response));
  };
  const auto url = boost::urls::parse_origin_form(r.Target);
  if (!url) return reply(Refusal(400, "This address cannot be read.", "bad_target"));
  std::vector<std::string> path;
  // segments() decodes each part, so a player's name may hold a space or a slash: Jo%20Li arrives
  // as "Jo Li", still one element.
  for (const auto& segment : url->segments()) path.push_back(segment);
  std::map<std::string, std::string> query;
  // A parameter given twice keeps its last value.
  for (const auto& p : url->params()) query[p.key] = p.value;

  // A browser's preflight is answered for every path and before the rate limit. Whether the origin
  // is allowed shows only in the header that AddCors adds.
  if (r.Method == "OPTIONS") {
    TResponse pre;
    pre.Status = 204;
    pre.ContentType.clear();
    pre.Headers = {{"Access-Control-Allow-Methods", "GET, POST"},
                   {"Access-Control-Allow-Headers", "Content-Type"},
                   {"Access-Control-Max-Age", "86400"}};
    return reply(pre);
  }
  // Makes path[1] valid below.
  if (path.size() < 2 || path[0] != "v1") return reply(Refusal(404, "There is nothing at this address.", "not_found"));
  const std::string& what = path[1];
  // Health and metrics are the operator's, and not limited.
  if (r.Method == "GET" && path.size() == 2 && what == "health") return Health(reply);
  if (r.Method == "GET" && path.size() == 2 && what == "metrics") return reply(Metrics());
  int retry = 0;
  // From here on each request costs the address a token, also one that ends in the 404 below.
  if (!byAddress_.Take(r.Address, retry)) {
    ++metrics_->RateLimited;
    TResponse limited = Refusal(429, "Too many requests from this address. Please wait a little.", "rate_limited");
    limited.Headers.emplace_back("Retry-After", std::to_string(retry));
    return reply(limited);
  }
  if (r.Method == "POST" && path.size() == 2 && what == "tickets") return Ticket(r, reply);
  if (r.Method == "POST" && path.size() == 2 && what == "commitments") return Commitment(r, reply);
  if (r.Method == "POST" && path.size() == 2 && what == "games") return Submit(r, reply);
  // Three parts ask for a page of the ranking, five for one player's best game:
  // /v1/hall/<mazes>/players/<name>.
  if (r.Method == "GET" && what == "hall" && path.size() == 3) return Hall(path[2], "", query, reply);
  if (r.Method == "GET" && what == "hall" && path.size() == 5 && path[3] == "players")
    return Hall(path[2], path[4], query, reply);
  if (r.Method == "GET" && what == "replays" && path.size() == 3) return ReplayFile(path[2], reply);
  return reply(Refusal(404, "There is nothing at this address.", "not_found"));
}

void THallService::Ticket(const TRequest& r, const TDone& done) {
  int64_t issued = NowMs();
  // Only with the test clock on does the body count: {"test_issued_ms_ago": 60000} dates the
  // ticket a minute back. A body that cannot be parsed is ignored, since parse is told not to
  // throw.
  if (config_.TestClock && !r.Body.empty()) {
    const json j = json::parse(r.Body, nullptr, false);
    if (j.is_object() && j.contains("test_issued_ms_ago") && j["test_issued_ms_ago"].is_number_integer())
      issued -= j["test_issued_ms_ago"].get<int64_t>();
  }
  ++metrics_->Tickets;
  done(Answer(200, {{"ticket", signer_->IssueTicket(issued)}, {"mazes", MazesHex()}}));
}

void THallService::Commitment(const TRequest& r, const TDone& done) {
  // Without exceptions, bad JSON gives a discarded value that is not an object, so the check below
  // catches it.
  const json j = json::parse(r.Body, nullptr, false);
  std::string ticket, digest;
  if (!j.is_object() || !StringField(j, "ticket", ticket) || !StringField(j, "digest", digest))
    return done(Refusal(400, "The hall could not read this request: it expects a ticket and a digest.", "bad_request"));
  const auto t = signer_->ReadTicket(ticket);
  if (!t) return done(Refusal(422, "This ticket was not issued by this hall.", "bad_ticket"));
  // Submit hashes the replay text exactly as it arrives and compares it with this digest, so the
  // client must hash the same bytes.
  if (!IsHex(digest, 64))
    return done(Refusal(400, "The digest must be the game file's SHA-256, 64 hex digits.", "bad_digest"));
  const int64_t now = NowMs();
  // Compared in milliseconds: the default of 86400 s allows an age of up to 86,400,000 ms, that
  // value included.
  if (now - t->IssuedMs > config_.TicketLifetimeS * 1000)
    return done(Refusal(422, "This ticket has expired.", "ticket_expired"));
  ++metrics_->Commitments;
  // Nothing is stored. The commitment itself carries its time, which Submit reads back later.
  done(Answer(200, {{"commitment", signer_->Commit(ticket, digest, now)}}));
}

// The tests run from cheap to dear: the fields, the name and key, the rate limit, the parsed
// replay and the signatures here, then the database, and only then the replaying of the game. A
// game that fails early never takes a check worker.
void THallService::Submit(const TRequest& r, const TDone& done) {
  const json j = json::parse(r.Body, nullptr, false);
  std::string text, name, key, ticket, commitment;
  if (!j.is_object() || !StringField(j, "replay", text) || !StringField(j, "name", name) ||
      !StringField(j, "key", key) || !StringField(j, "ticket", ticket) || !StringField(j, "commitment", commitment) ||
      text.empty())
    return done(
        Refusal(400, "The hall could not read this game: it expects a replay, a name and a key.", "bad_request"));
  // Captures by reference, so it may be used only before Submit returns. The jobs below count
  // their refusals themselves.
  auto refuse = [&](int status, const std::string& why, const std::string& reason) {
    ++metrics_->Refused;
    done(Refusal(status, why, reason));
  };
  if (const std::string why = NameRefusal(name); !why.empty()) return refuse(422, why, "bad_name");
  if (!KeyLooksRandom(key))
    return refuse(400, "The player's key must be 32 to 128 letters, digits, - or _, made at random.", "bad_key");
  // Only the hash goes further; the players table and the rate limit both work with it.
  const std::string keyHash = Sha256Hex(key);
  int retry = 0;
  // Taken before the replay is parsed, so games that turn out unreadable count against the
  // player's rate too.
  if (!byKey_.Take(keyHash, retry)) {
    ++metrics_->RateLimited;
    TResponse limited = Refusal(429, "Too many games from this player at once. Please wait a little.", "rate_limited");
    limited.Headers.emplace_back("Retry-After", std::to_string(retry));
    return done(limited);
  }
  const TReplayParse read = ParseReplay(text);
  if (!read.Ok) return refuse(422, "This replay cannot be read: " + read.Error + ".", "bad_replay");
  const TReplay& replay = read.Replay;
  if (replay.Score <= 0) return refuse(422, "A game without points does not enter the hall.", "no_score");
  // The messages count 20 ticks a second: 180,000 ticks are 150 minutes, against 120 for the
  // default limit of 144,000. Without this limit a long claim would hold a check worker for as
  // long as it takes to play.
  if (replay.Ticks > config_.MaxGameTicks)
    return refuse(422,
                  "This game claims " + std::to_string(replay.Ticks / 20 / 60) +
                      " minutes of play; the hall takes games of up to " +
                      std::to_string(config_.MaxGameTicks / 20 / 60) + " minutes.",
                  "too_long");
  const std::string fileDigest = Sha256Hex(text);

  // Three cases: without a ticket the game is untimed; with a ticket alone it is untimed too, but
  // the ticket is stored with it and so used up; with a commitment as well its timing is judged.
  bool timed = false;
  std::string ticketId, timingRefusal;
  if (!ticket.empty()) {
    const auto t = signer_->ReadTicket(ticket);
    if (!t) return refuse(422, "This ticket was not issued by this hall.", "bad_ticket");
    ticketId = t->Id;
    if (!commitment.empty()) {
      const auto committed = signer_->ReadCommitment(ticket, fileDigest, commitment);
      if (!committed)
        return refuse(422, "This game is not the one committed to on its ticket: the file was changed afterwards.",
                      "wrong_commitment");
      // Measures from the ticket to the commitment, not to now, so a slow or repeated upload does
      // not count against the player. Issued at 1,000,000 and committed at 1,130,000, the game is
      // judged on 130,000 ms.
      const TTiming timing = JudgeTiming(GameLength(replay), *committed - t->IssuedMs, config_);
      // Held back rather than answered here, because the database job may have a more telling
      // answer first.
      timingRefusal = timing.Refusal;
      timed = timing.Timed;
    }
  } else if (!commitment.empty()) {
    return refuse(422, "A commitment comes with the ticket it was made on.", "bad_ticket");
  }

  // Shared, as the jobs run after Submit has returned. One job at a time has the game: the check
  // worker fills in GameDigest before it posts the job that stores it.
  auto game = std::make_shared<TNewGame>();
  // From this program's own maze table, not from anything in the request.
  game->Mazes = MazesHex();
  game->Name = name;
  game->KeyHash = keyHash;
  game->Score = replay.Score;
  game->Level = replay.Level;
  game->Ticks = replay.Ticks;
  game->Over = replay.Over;
  game->Timed = timed;
  game->Format = replay.Format;
  game->Version = replay.Version;
  game->Ticket = ticketId;
  game->FileDigest = fileDigest;
  game->Body = text;
  auto parsed = std::make_shared<TReplay>(replay);

  // Turns an outcome into the answer, for Precheck and Add alike. A new entry gets 201; a game
  // sent again gets 200 with its entry, so a client that lost the first answer can simply send it
  // once more.
  auto stored = [this, done, parsed](const TStoreResult& result) {
    switch (result.Outcome) {
      case TStoreOutcome::Added:
        ++metrics_->Ranked;
        return done(
            Answer(201, {{"entry", EntryJson(result.Entry)}, {"check", std::string(ReplayCheckKind(*parsed))}}));
      case TStoreOutcome::Existing:
        ++metrics_->Retries;
        return done(Answer(200, {{"entry", EntryJson(result.Entry)}, {"already", true}}));
      case TStoreOutcome::NameTaken:
        ++metrics_->Refused;
        return done(Refusal(403,
                            "This name belongs to another player. Choose another name, or send the game from where "
                            "this name was first used.",
                            "name_taken"));
      case TStoreOutcome::TicketUsed:
        ++metrics_->Refused;
        return done(Refusal(409, "This ticket was already used for another game.", "ticket_used"));
      case TStoreOutcome::GameTaken:
        ++metrics_->Refused;
        return done(Refusal(409, "This game is already in the hall under another name.", "game_taken"));
    }
  };

  WithDb(done, [this, done, game, parsed, stored, timingRefusal](THallDb& db) {
    // A used ticket or a taken name says more than the clock does.
    const auto early = db.Precheck(game->Name, game->KeyHash, game->Ticket, game->FileDigest);
    // The order matters: a taken name, ticket or game first, then the timing, and an existing
    // entry only when the timing holds.
    if (early && early->Outcome != TStoreOutcome::Existing) return stored(*early);
    if (!timingRefusal.empty()) {
      ++metrics_->Refused;
      return done(Refusal(422, timingRefusal, "timing"));
    }
    // Only Existing can still be here.
    if (early) return stored(*early);
    // Replaying happens in the other pool, so a long game does not hold a database thread and its
    // connection.
    const bool queued = checks_->Post([this, done, game, parsed, stored] {
      const int64_t start = ThreadCpuMicros();
      const TGameCheck check = CheckGame(*parsed);
      ++metrics_->Checks;
      // Both readings are taken on this worker, as ThreadCpuMicros requires.
      metrics_->CheckMicros += ThreadCpuMicros() - start;
      if (!check.Refusal.empty()) {
        ++metrics_->Refused;
        return done(Refusal(422, "This game does not reach what it claims: " + check.Refusal + ".", "mismatch"));
      }
      game->GameDigest = check.GameDigest;
      // Back to a database thread. Add decides anew, since the same game or ticket may have been
      // stored during the check.
      WithDb(done, [game, stored](THallDb& db) { stored(db.Add(*game)); });
    });
    // The queue was full and the job did not run, so this is the request's only answer. Nothing
    // has been written, and a retry starts from the beginning.
    if (!queued) {
      ++metrics_->Busy;
      done(RetryLater(kBusy, "busy", 2));
    }
  });
}

// An empty name asks for a page, any other for that player's best game.
void THallService::Hall(const std::string& mazes, const std::string& name,
                        const std::map<std::string, std::string>& query, const TDone& done) {
  // Only the form is checked; well-formed mazes without games give an empty page.
  if (!IsHex(mazes, 16)) return done(Refusal(404, "There is no hall for these mazes.", "not_found"));
  int limit = 100, offset = 0;
  if (query.count("limit") && !ParseInt(query.at("limit"), 1, 100, limit))
    return done(Refusal(400, "\"limit\" must be a number from 1 to 100.", "bad_request"));
  if (query.count("offset") && !ParseInt(query.at("offset"), 0, 1'000'000, offset))
    return done(Refusal(400, "\"offset\" must be a number from 0 to 1000000.", "bad_request"));
  // Anything but "untimed" shows the timed list, also a missing or unknown value.
  const bool timed = !query.count("list") || query.at("list") != "untimed";
  ++metrics_->HallReads;
  // Built from the parsed numbers, so leaving limit out and asking for limit=100 share one page;
  // both end in /t/100/0 on the first timed page.
  const std::string key = mazes + (timed ? "/t/" : "/u/") + std::to_string(limit) + "/" + std::to_string(offset);
  // Pages only: the key holds no player's name. A hit is answered on the calling thread, without
  // the database.
  if (TResponse cached; name.empty() && cache_->Get(key, cached.Body)) {
    ++metrics_->CacheHits;
    return done(cached);
  }
  // Copies what it needs, since the references passed to Hall may be gone when the job runs.
  WithDb(done, [=, this](THallDb& db) {
    if (name.empty()) {
      json rows = json::array();
      for (const TWorldEntry& e : db.Top(mazes, timed, limit, offset)) rows.push_back(EntryJson(e));
      TResponse page = Answer(200, {{"mazes", mazes}, {"timed", timed}, {"entries", rows}});
      // Reached only after a successful read, as a database error throws past it; failures are not
      // cached.
      cache_->Put(key, page.Body);
      return done(page);
    }
    const auto best = db.Best(mazes, name, timed);
    if (!best) return done(Refusal(404, "No game under this name is in the hall yet.", "not_found"));
    done(Answer(200, {{"mazes", mazes}, {"entry", EntryJson(*best)}}));
  });
}

void THallService::ReplayFile(const std::string& id, const TDone& done) {
  int number = 0;
  // "0" and "abc" get the same 404 as an id without a replay, but never reach the database.
  if (!ParseInt(id, 1, INT32_MAX, number)) return done(Refusal(404, "There is no such replay.", "not_found"));
  WithDb(done, [=](THallDb& db) {
    const auto body = db.Replay(number);
    if (!body) return done(Refusal(404, "There is no such replay.", "not_found"));
    TResponse r;
    r.ContentType = "text/plain; charset=us-ascii";
    r.Body = *body;
    // THallDb only inserts replays and never changes them, so a copy can be kept for a year
    // (31,536,000 seconds).
    r.Headers = {
        {"Content-Disposition", "attachment; filename=\"" + std::to_string(number) + ReplayFileExtension + "\""},
        {"Cache-Control", "public, max-age=31536000, immutable"}};
    done(r);
  });
}

void THallService::Health(const TDone& done) {
  WithDb(done, [this, done](THallDb& db) {
    // If this throws, WithDb answers 503 instead, so "ok" means that the database was reached
    // through the same queue the games use.
    db.Ping();
    done(Answer(200, {{"status", "ok"},
                      {"mazes", MazesHex()},
                      {"replay_format", ReplayFormatVersion},
                      {"check_workers", config_.CheckWorkers}}));
  });
}

// Works on the calling thread and without the database, so it still answers when that is down. The
// counters are read one after another and need not add up to a single moment.
TResponse THallService::Metrics() const {
  const TMetrics& m = *metrics_;
  std::string text;
  // Each metric is its help line, its type line and its value, in the Prometheus text format.
  auto counter = [&](const char* name, const char* help, int64_t value, const char* type = "counter") {
    text.append("# HELP ").append(name).append(" ").append(help).append("\n");
    text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
    text.append(name).append(" ").append(std::to_string(value)).append("\n");
  };
  counter("zumbrax_hall_requests_total", "Requests received.", m.Requests);
  counter("zumbrax_hall_tickets_total", "Tickets issued.", m.Tickets);
  counter("zumbrax_hall_commitments_total", "Commitments made.", m.Commitments);
  counter("zumbrax_hall_games_ranked_total", "Games checked and stored.", m.Ranked);
  counter("zumbrax_hall_games_resent_total", "Games sent again and answered with their entry.", m.Retries);
  counter("zumbrax_hall_games_refused_total", "Games refused, for any reason.", m.Refused);
  counter("zumbrax_hall_busy_total", "Games answered busy: the check queue was full.", m.Busy);
  counter("zumbrax_hall_rate_limited_total", "Requests refused by a rate limit.", m.RateLimited);
  counter("zumbrax_hall_store_errors_total", "Requests the database could not serve.", m.StoreErrors);
  counter("zumbrax_hall_checks_total", "Games re-played.", m.Checks);
  counter("zumbrax_hall_check_cpu_microseconds_total", "CPU time spent re-playing games.", m.CheckMicros);
  counter("zumbrax_hall_read_cache_hits_total", "Hall pages answered from the last second's copy.", m.CacheHits);
  counter("zumbrax_hall_reads_total", "Hall reads.", m.HallReads);
  // A gauge, because unlike the counters it also goes down.
  counter("zumbrax_hall_check_queue", "Games waiting for a check.", static_cast<int64_t>(checks_->Waiting()), "gauge");
  TResponse r;
  r.ContentType = "text/plain; version=0.0.4";
  r.Body = std::move(text);
  return r;
}

// Runs job on a database thread with that thread's connection. The job calls done itself; if it
// throws instead, WithDb answers for it. A job must therefore not throw once it has called done,
// or the request would be answered twice.
void THallService::WithDb(const TDone& done, std::function<void(THallDb&)> job) {
  const bool queued = db_->Post([this, done, job = std::move(job)] {
    try {
      // Opened on the first job and again after a failure. If opening fails, the exception ends up
      // in the same handlers as a failed query.
      if (!ThreadDb) ThreadDb = std::make_unique<THallDb>(config_.Database);
      job(*ThreadDb);
      // Skips the failure answer below, which only the handlers lead to.
      return;
    } catch (const pqxx::in_doubt_error& e) {
      log_(std::string("database: commit in doubt: ") + e.what());
    } catch (const pqxx::broken_connection& e) {
      log_(std::string("database: connection lost: ") + e.what());
    } catch (const pqxx::sql_error& e) {
      log_(std::string("database: ") + e.what() + " (SQLSTATE " + e.sqlstate() + ")");
    } catch (const std::exception& e) {
      log_(std::string("database: ") + e.what());
    }
    // Whatever failed, the connection starts afresh; the client's retry finds what was committed.
    ThreadDb.reset();
    ++metrics_->StoreErrors;
    done(RetryLater(kStoreDown, "store_unavailable", 5));
  });
  // The job was not taken, so done is still unused and is called here. This can also meet a game
  // whose check has just passed: it is not stored, and the client has to send it again.
  if (!queued) {
    ++metrics_->Busy;
    done(RetryLater(kBusy, "busy", 2));
  }
}
