/*
 * Stores ranked games in PostgreSQL and reads them back with their ranks. Migrate brings the
 * schema up to date and must come before a THallDb is made, whose constructor prepares the
 * statements on its own connection. A new game first goes through Precheck, which only reads, and
 * then through Add, which tests the same things again while writing, because other servers and
 * threads may store games in between. A transaction that is left without a commit is rolled back,
 * and the early returns rely on that.
 */
#include "hall_db.h"

#include <pqxx/pqxx>

#include "migrations.h"
#include "tokens.h"

namespace {

// EntryFrom reads these by position, so the two change together. The "entry" statement appends
// mazes as column 6, which Precheck reads.
constexpr const char* kEntryColumns =
    "id, name, score, level, to_char(created_at AT TIME ZONE 'UTC', 'YYYY-MM-DD'), timed";

// Rank stays 0 here; the caller fills it in.
TWorldEntry EntryFrom(const pqxx::row& row) {
  TWorldEntry e;
  e.Id = row[0].as<int64_t>();
  e.Name = row[1].as<std::string>();
  e.Score = row[2].as<int32_t>();
  e.Level = row[3].as<int32_t>();
  e.Date = row[4].as<std::string>();
  e.Timed = row[5].as<bool>();
  return e;
}

// Ties go below the games that made the score first, as in the local hall.
int64_t RankOf(pqxx::transaction_base& t, const std::string& mazes, const TWorldEntry& e) {
  // Counts the games above this one and adds 1. With 500 (id 3), 400 (id 5) and 400 (id 9), the
  // last has two above it and ranks 3.
  return t.exec_prepared1("rank", mazes, e.Timed, e.Score, e.Id)[0].as<int64_t>() + 1;
}

}  // namespace

struct THallDb::TConnection {
  explicit TConnection(const std::string& text) : C(text) {}
  pqxx::connection C;
};

THallDb::THallDb(const std::string& connection) : conn_(std::make_unique<TConnection>(connection)) { Prepare(); }
// Defaulted here, where TConnection is complete; in the header unique_ptr could not delete it.
THallDb::~THallDb() = default;

void THallDb::Migrate(const std::string& connection, const std::function<void(const std::string&)>& log) {
  pqxx::connection c(connection);
  {
    pqxx::work t(c);
    // The lock is held until the transaction ends, so a second server starting now waits here. IF
    // NOT EXISTS alone can still fail when two sessions create the table at once.
    t.exec("SELECT pg_advisory_xact_lock(7217001)");
    t.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, name text NOT NULL, "
        "applied_at timestamptz NOT NULL DEFAULT now())");
    t.commit();
  }
  for (const TMigration& m : Migrations()) {
    pqxx::work t(c);
    // The lock went with the previous commit, so each migration takes it again.
    t.exec("SELECT pg_advisory_xact_lock(7217001)");
    // Asked under the lock, as another server may have applied this one while we waited. Moving on
    // drops the transaction with nothing written.
    if (!t.exec_params("SELECT 1 FROM schema_migrations WHERE version = $1", m.Number).empty()) continue;
    t.exec(m.Sql);
    // In the same transaction as the migration itself: a failure leaves neither the change nor its
    // record.
    t.exec_params("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)", m.Number, std::string(m.Name));
    t.commit();
    log(std::string("applied migration ") + m.Name);
  }
}

// Prepared statements belong to one connection, so every new THallDb prepares them again.
// PostgreSQL looks up the tables at this point, which is why the schema must exist.
void THallDb::Prepare() {
  conn_->C.prepare("ticket_entry", "SELECT name, file_digest, id FROM entries WHERE ticket = $1");
  conn_->C.prepare("file_entry", "SELECT name, id FROM entries WHERE file_digest = $1 LIMIT 1");
  conn_->C.prepare("player_key", "SELECT key_hash FROM players WHERE name = $1");
  conn_->C.prepare("entry", std::string("SELECT ") + kEntryColumns + ", mazes FROM entries WHERE id = $1");
  // The first key stored for a name stays; Add reads it back to see whose it is.
  conn_->C.prepare("claim", "INSERT INTO players (name, key_hash) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING");
  // Any unique conflict yields no row instead of an error, and Add then finds out which it was. An
  // empty ticket is stored as NULL, since NULLs do not collide in an ordinary unique constraint.
  conn_->C.prepare("add",
                   "INSERT INTO entries (mazes, name, score, level, ticks, over, timed, format, ticket, file_digest, "
                   "game_digest, game_version) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, NULLIF($9, ''), $10, $11, "
                   "NULLIF($12, '')) "
                   "ON CONFLICT DO NOTHING RETURNING " +
                       std::string(kEntryColumns));
  conn_->C.prepare("add_replay", "INSERT INTO replays (entry_id, body) VALUES ($1, $2)");
  conn_->C.prepare("same_game", "SELECT name, id FROM entries WHERE game_digest = $1");
  // Must keep the same order as "top" (score, then the lower id), or a game's rank would not match
  // its place on the page.
  conn_->C.prepare(
      "rank",
      "SELECT count(*) FROM entries WHERE mazes = $1 AND timed = $2 AND (score > $3 OR (score = $3 AND id < $4))");
  conn_->C.prepare("top",
                   std::string("SELECT ") + kEntryColumns +
                       " FROM entries WHERE mazes = $1 AND timed = $2 ORDER BY score DESC, id LIMIT $3 OFFSET $4");
  conn_->C.prepare("best",
                   std::string("SELECT ") + kEntryColumns +
                       " FROM entries WHERE mazes = $1 AND name = $2 AND timed = $3 ORDER BY score DESC, id LIMIT 1");
  conn_->C.prepare("replay", "SELECT body FROM replays WHERE entry_id = $1");
}

std::string THallDb::SharedSecret() {
  pqxx::work t(conn_->C);
  // Each server offers a key, but only the first is kept; reading it back gives all of them the
  // same one.
  t.exec_params("INSERT INTO hall_settings (name, value) VALUES ('ticket_secret', $1) ON CONFLICT DO NOTHING",
                RandomHex(32));
  const std::string secret =
      t.exec1("SELECT value FROM hall_settings WHERE name = 'ticket_secret'")[0].as<std::string>();
  t.commit();
  return secret;
}

std::optional<TStoreResult> THallDb::Precheck(const std::string& name, const std::string& keyHash,
                                              const std::string& ticket, const std::string& fileDigest) {
  pqxx::read_transaction t(conn_->C);
  const pqxx::result key = t.exec_prepared("player_key", name);
  // An unknown name passes: it is claimed in Add, not here.
  if (!key.empty() && !SameSecret(key[0][0].as<std::string>(), keyHash))
    return TStoreResult{TStoreOutcome::NameTaken, {}};
  // Ranks the entry among its own mazes, taken from its row, as the caller passes none.
  auto existing = [&](int64_t id) {
    const pqxx::row row = t.exec_prepared1("entry", id);
    TStoreResult r{TStoreOutcome::Existing, EntryFrom(row)};
    r.Entry.Rank = RankOf(t, row[6].as<std::string>(), r.Entry);
    return r;
  };
  if (!ticket.empty()) {
    const pqxx::result used = t.exec_prepared("ticket_entry", ticket);
    if (!used.empty()) {
      // The same name and file on the same ticket is a retry and gets its entry back; anything
      // else is a second use.
      if (used[0][0].as<std::string>() != name || used[0][1].as<std::string>() != fileDigest)
        return TStoreResult{TStoreOutcome::TicketUsed, {}};
      return existing(used[0][2].as<int64_t>());
    }
  }
  // Catches the same file sent again without its ticket or on another one.
  const pqxx::result same = t.exec_prepared("file_entry", fileDigest);
  if (!same.empty()) {
    if (same[0][0].as<std::string>() != name) return TStoreResult{TStoreOutcome::GameTaken, {}};
    return existing(same[0][1].as<int64_t>());
  }
  return std::nullopt;
}

TStoreResult THallDb::Add(const TNewGame& g) {
  pqxx::work t(conn_->C);
  // Claim first, then compare: whether the name was new or not, there is now a row to read. A
  // refusal further down rolls a fresh claim back, so a refused game does not reserve the name.
  t.exec_prepared("claim", g.Name, g.KeyHash);
  const pqxx::row key = t.exec_prepared1("player_key", g.Name);
  if (!SameSecret(key[0].as<std::string>(), g.KeyHash)) return {TStoreOutcome::NameTaken, {}};
  const pqxx::result added = t.exec_prepared("add", g.Mazes, g.Name, g.Score, g.Level, g.Ticks, g.Over, g.Timed,
                                             g.Format, g.Ticket, g.FileDigest, g.GameDigest, g.Version);
  if (added.empty()) {
    // Another request got there first: the same game, or the same ticket.
    if (!g.Ticket.empty() && !t.exec_prepared("ticket_entry", g.Ticket).empty()) {
      const pqxx::result used = t.exec_prepared("ticket_entry", g.Ticket);
      if (used[0][0].as<std::string>() == g.Name && used[0][1].as<std::string>() == g.FileDigest) {
        TStoreResult r{TStoreOutcome::Existing, EntryFrom(t.exec_prepared1("entry", used[0][2].as<int64_t>()))};
        r.Entry.Rank = RankOf(t, g.Mazes, r.Entry);
        return r;
      }
      return {TStoreOutcome::TicketUsed, {}};
    }
    // Looked up by the game, not the file: two different files can hold the same game.
    const pqxx::result same = t.exec_prepared("same_game", g.GameDigest);
    if (!same.empty() && same[0][0].as<std::string>() == g.Name) {
      TStoreResult r{TStoreOutcome::Existing, EntryFrom(t.exec_prepared1("entry", same[0][1].as<int64_t>()))};
      r.Entry.Rank = RankOf(t, g.Mazes, r.Entry);
      return r;
    }
    return {TStoreOutcome::GameTaken, {}};
  }
  TStoreResult r{TStoreOutcome::Added, EntryFrom(added[0])};
  // Entry and replay are committed together, so no entry is stored without its replay.
  t.exec_prepared("add_replay", r.Entry.Id, g.Body);
  r.Entry.Rank = RankOf(t, g.Mazes, r.Entry);
  t.commit();
  return r;
}

std::vector<TWorldEntry> THallDb::Top(const std::string& mazes, bool timed, int limit, int offset) {
  pqxx::read_transaction t(conn_->C);
  std::vector<TWorldEntry> entries;
  for (const pqxx::row& row : t.exec_prepared("top", mazes, timed, limit, offset)) {
    entries.push_back(EntryFrom(row));
    // The page is already in rank order, so no count is needed: with offset 100 the first entry
    // gets 101.
    entries.back().Rank = offset + static_cast<int64_t>(entries.size());
  }
  return entries;
}

std::optional<TWorldEntry> THallDb::Best(const std::string& mazes, const std::string& name, bool timed) {
  pqxx::read_transaction t(conn_->C);
  const pqxx::result r = t.exec_prepared("best", mazes, name, timed);
  if (r.empty()) return std::nullopt;
  TWorldEntry e = EntryFrom(r[0]);
  e.Rank = RankOf(t, mazes, e);
  return e;
}

std::optional<std::string> THallDb::Replay(int64_t id) {
  pqxx::read_transaction t(conn_->C);
  const pqxx::result r = t.exec_prepared("replay", id);
  if (r.empty()) return std::nullopt;
  return r[0][0].as<std::string>();
}

// Throws when the connection or the query fails; returning at all is the good news.
void THallDb::Ping() {
  pqxx::read_transaction t(conn_->C);
  t.exec("SELECT 1");
}
