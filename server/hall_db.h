// The hall in PostgreSQL: one connection, used by one thread at a time. Every query is a prepared
// statement with parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TWorldEntry {
  int64_t Id = 0;
  std::string Name;
  int32_t Score = 0;
  int32_t Level = 0;
  std::string Date;  // YYYY-MM-DD, UTC
  bool Timed = false;
  int64_t Rank = 0;  // 1 the best, among the games timed as this one
};

struct TNewGame {
  std::string Mazes;
  std::string Name;
  std::string KeyHash;
  int32_t Score = 0;
  int32_t Level = 0;
  int64_t Ticks = 0;
  bool Over = false;
  bool Timed = false;
  int32_t Format = 0;
  std::string Version;  // the program that recorded it; empty in format 1
  std::string Ticket;   // the ticket's id; empty: none
  std::string FileDigest;
  std::string GameDigest;
  std::string Body;
};

enum class TStoreOutcome { Added, Existing, NameTaken, TicketUsed, GameTaken };
struct TStoreResult {
  TStoreOutcome Outcome = TStoreOutcome::Added;
  TWorldEntry Entry;  // Added and Existing
};

class THallDb {
 public:
  // Applies the migrations not yet applied, each in its own transaction, one server at a time.
  static void Migrate(const std::string& connection, const std::function<void(const std::string&)>& log);
  // After Migrate.
  explicit THallDb(const std::string& connection);
  ~THallDb();
  // The ticket key shared by every server of the hall; the first server makes it.
  std::string SharedSecret();
  // What can be decided before a game is checked: its name's key, its ticket, a retry's entry.
  std::optional<TStoreResult> Precheck(const std::string& name, const std::string& keyHash, const std::string& ticket,
                                       const std::string& fileDigest);
  // Committed when it returns Added.
  TStoreResult Add(const TNewGame& game);
  std::vector<TWorldEntry> Top(const std::string& mazes, bool timed, int limit, int offset);
  std::optional<TWorldEntry> Best(const std::string& mazes, const std::string& name, bool timed);
  std::optional<std::string> Replay(int64_t id);
  void Ping();

 private:
  struct TConnection;
  void Prepare();
  std::unique_ptr<TConnection> conn_;
};
