// The world's hall of fame, the client's rules, over a transport the test answers by hand.
#include "world_hall.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "file_fixture.h"

using json = nlohmann::json;

namespace {

// Nothing is answered and no timer fires by itself: requests pile up in Pending and delayed calls
// in Timers until the test answers or runs them. That lets a test fix the order of events, such as
// a ticket that comes after its game has ended.
struct TFakeTransport : TWorldTransport {
  struct TPending {
    TWorldRequest Request;
    std::function<void(const TWorldAnswer&)> Done;
  };
  std::vector<TPending> Pending;
  std::vector<std::pair<int, std::function<void()>>> Timers;

  void Send(const TWorldRequest& r, std::function<void(const TWorldAnswer&)> done) override {
    Pending.push_back({r, std::move(done)});
  }
  // Done runs before Digest returns, and the digest is only the text's length: "game one" has 8
  // characters and gives "d8". Texts of equal length therefore share a digest.
  void Digest(const std::string& text, std::function<void(const std::string&)> done) override {
    done("d" + std::to_string(text.size()));
  }
  void Later(int ms, std::function<void()> fn) override { Timers.emplace_back(ms, std::move(fn)); }

  // Answers the oldest request to `path`; returns its body.
  json Answer(const std::string& path, int status, const json& body = json::object()) {
    const std::string url = "http://127.0.0.1:9/" + path;
    auto it = std::find_if(Pending.begin(), Pending.end(), [&](const TPending& p) { return p.Request.Url == url; });
    EXPECT_NE(it, Pending.end()) << "nothing sent to " << path;
    if (it == Pending.end()) return {};
    // The request leaves the list before its Done runs, because Done may send the next request at
    // once, and a push into Pending would invalidate the iterator.
    TPending p = std::move(*it);
    Pending.erase(it);
    // A request without a body gives a null json; parsing the empty text would throw.
    const json sent = p.Request.Body.empty() ? json() : json::parse(p.Request.Body);
    // The body goes out as JSON text, so a plain string arrives with its quotes. Status 0 plays a
    // hall out of reach.
    p.Done({status, body.dump(), 0});
    return sent;
  }
  void RunTimers() {
    // The list is moved out first, since a timer that fails again calls Later and would grow the
    // vector being walked. Such new timers wait for the next RunTimers; the delays are not waited
    // for.
    auto timers = std::move(Timers);
    Timers.clear();
    for (auto& [ms, fn] : timers) fn();
  }
};

// Clients made in one test share the same files, so making a second one plays a restart. Net is a
// fixture member and outlives the clients, which are locals of the test bodies.
class WorldClientTest : public TFileFixture {
 protected:
  TWorldFiles Files() const { return WorldFilesBeside(PathOf("ZUMBRAX.INI")); }
  // The blanks and the trailing slash are there on purpose: Answer matches whole addresses, so it
  // finds a request only if the client cleaned them away. With send false the settings stay as the
  // files give them.
  std::unique_ptr<TWorldClient> Client(bool send = true) {
    auto c = std::make_unique<TWorldClient>(Files(), Net);
    if (send) {
      EXPECT_EQ(c->SetSettings(true, " http://127.0.0.1:9/ "), "");
    }
    return c;
  }
  // A game played with a ticket, its commitment answered: its body as the hall receives it.
  void Play(TWorldClient& c, const std::string& replay, const std::string& ticket) {
    c.GameStarted();
    Net.Answer("v1/tickets", 200, {{"ticket", ticket}});
    c.GameEnded(replay, 10, "Ann");
    const json commit = Net.Answer("v1/commitments", 200, {{"commitment", "c-" + ticket}});
    EXPECT_EQ(commit, (json{{"ticket", ticket}, {"digest", "d" + std::to_string(replay.size())}}));
  }
  TFakeTransport Net;
};

TEST_F(WorldClientTest, OffUntilTheSwitchIsOn) {
  auto c = Client(false);
  EXPECT_FALSE(c->Settings().Send);
  c->GameStarted();
  c->GameEnded("replay", 10, "Ann");
  EXPECT_TRUE(Net.Pending.empty());
  EXPECT_EQ(c->Waiting(), 0u);
  // On, a game of no points is not sent either (the hall would only refuse it).
  auto on = Client();
  // The ticket is asked for at the start, when the score is not yet known; the zero only stops
  // what would follow the game's end.
  on->GameStarted();
  Net.Answer("v1/tickets", 200, {{"ticket", "t"}});
  on->GameEnded("nothing", 0, "Ann");
  EXPECT_TRUE(Net.Pending.empty());
  EXPECT_EQ(on->Waiting(), 0u);
  // The switch on without an address sends nothing either: none is built in.
  EXPECT_EQ(c->SetSettings(true, ""), "");
  // An empty address is accepted as a setting but leaves the client not sending, while one that is
  // no web address is refused with a reason.
  EXPECT_FALSE(c->Sending());
  EXPECT_NE(c->SetSettings(true, "ftp://x"), "");
}

TEST_F(WorldClientTest, TicketCommitmentThenGame) {
  auto c = Client();
  Play(*c, "game one", "t1");
  const json game = Net.Answer("v1/games", 201, {{"entry", {{"id", 1}}}});
  EXPECT_EQ(game["replay"], "game one");
  EXPECT_EQ(game["name"], "Ann");
  EXPECT_EQ(game["ticket"], "t1");
  EXPECT_EQ(game["commitment"], "c-t1");
  EXPECT_EQ(c->Waiting(), 0u);
  EXPECT_EQ(c->Note(), "");
  EXPECT_EQ(c->Settings().Name, "Ann");
  // The key is the same every game, and kept for the player alone.
  struct stat st {};
  ASSERT_EQ(stat(Files().Key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFile(Files().Key), game["key"].get<std::string>() + "\n");
  Play(*c, "game two", "t2");
  EXPECT_EQ(Net.Answer("v1/games", 201)["key"], game["key"]);
}

TEST_F(WorldClientTest, UnreachableGamesWaitAndGoInOrderAfterARestart) {
  {
    auto c = Client();
    c->GameStarted();
    // Without a ticket there is nothing to commit to, so the game goes straight to v1/games with
    // both fields empty.
    Net.Answer("v1/tickets", 0);  // out of reach: the game has no ticket
    c->GameEnded("first", 10, "Ann");
    const json sent = Net.Answer("v1/games", 0);
    EXPECT_EQ(sent["ticket"], "");
    EXPECT_EQ(sent["commitment"], "");
    ASSERT_EQ(Net.Timers.size(), 1u);
    EXPECT_EQ(Net.Timers[0].first, WorldRetryFirstMs);
    // The ticket and the commitment are still fetched while the first game waits; only the game
    // itself is held back, to keep the order.
    Play(*c, "second", "t2");  // waits behind the first: nothing sent yet
    EXPECT_TRUE(Net.Pending.empty());
    EXPECT_EQ(c->Waiting(), 2u);
    Net.RunTimers();
    EXPECT_EQ(Net.Answer("v1/games", 503, {{"error", "busy"}})["replay"], "first");
    EXPECT_EQ(c->Note(), "busy");
    // The wait doubles with the second failure in a row. The new timer is at index 0 because
    // RunTimers emptied the list.
    EXPECT_EQ(Net.Timers.at(0).first, 2 * WorldRetryFirstMs);
  }
  // A timer of the client that is gone does nothing.
  Net.RunTimers();
  EXPECT_TRUE(Net.Pending.empty());
  auto c = Client();
  // Both games come back from the files, as the client that queued them is destroyed.
  ASSERT_EQ(c->Waiting(), 2u);
  c->Resume();
  EXPECT_EQ(Net.Answer("v1/games", 201)["replay"], "first");
  // The answer to the first game sends the second without a timer. A 200 for a game the hall
  // already has takes it off the queue just as a 201 does.
  const json second = Net.Answer("v1/games", 200, {{"already", true}});
  EXPECT_EQ(second["replay"], "second");
  EXPECT_EQ(second["commitment"], "c-t2");  // kept with the game
  EXPECT_EQ(c->Waiting(), 0u);
  // A further client on the same files finds no games, so accepted ones are removed on disk too.
  EXPECT_EQ(TWorldClient(Files(), Net).Waiting(), 0u);
}

TEST_F(WorldClientTest, ARefusalDropsTheGameWithTheHallsWords) {
  auto c = Client();
  Play(*c, "forged", "t1");
  Play(*c, "fair", "t2");
  // Unlike status 0 or 503, which keep the game for another try, a 422 is final: the game is
  // dropped and the next one goes out at once.
  Net.Answer("v1/games", 422, {{"error", "This game does not reach its score."}, {"reason", "mismatch"}});
  EXPECT_EQ(c->Note(), "The world's hall of fame refused a game: This game does not reach its score.");
  EXPECT_EQ(Net.Answer("v1/games", 201)["replay"], "fair");
  EXPECT_EQ(c->Waiting(), 0u);
}

TEST_F(WorldClientTest, TheGameWaitsForItsCommitmentAndALateTicketIsNoOnes) {
  auto c = Client();
  c->GameStarted();
  c->GameEnded("quick", 10, "  Bo\tb  ");  // the ticket had not come yet
  // The game has already gone out without a ticket, so this answer must not be attached to it.
  Net.Answer("v1/tickets", 200, {{"ticket", "late"}});
  const json quick = Net.Answer("v1/games", 201);
  EXPECT_EQ(quick["ticket"], "");
  EXPECT_EQ(quick["name"], "Bob");  // cleaned as the local hall cleans it
  EXPECT_EQ(c->Settings().Name, "Bob");
  // A commitment that fails sends the game on its ticket alone, after the answer.
  c->GameStarted();
  Net.Answer("v1/tickets", 200, {{"ticket", "t"}});
  c->GameEnded("slow", 10, "Ann");
  EXPECT_EQ(Net.Pending.size(), 1u);  // only the commitment
  Net.Answer("v1/commitments", 0);
  const json game = Net.Answer("v1/games", 201);
  EXPECT_EQ(game["ticket"], "t");
  EXPECT_EQ(game["commitment"], "");
}

TEST_F(WorldClientTest, ABrokenKeyFileStopsSendingAndSaysWhy) {
  WriteFile(Files().Key, "not a key\n");
  auto c = Client();
  c->GameEnded("game", 10, "Ann");
  EXPECT_TRUE(Net.Pending.empty());
  // The game is kept in the queue, not dropped, though it cannot be sent.
  EXPECT_EQ(c->Waiting(), 1u);
  EXPECT_NE(c->Note().find("not a player's key"), std::string::npos);
}

TEST_F(WorldClientTest, WorldViewRowsAndOwnRank) {
  auto c = Client();
  Play(*c, "mine", "t1");
  // Playing a game also stored the name Ann in the settings, which ReadHall uses below to ask for
  // the player's own rank.
  Net.Answer("v1/games", 201);
  std::optional<TWorldHallPage> page;
  c->ReadHall([&](const TWorldHallPage& p) { page = p; });
  const json row{{"rank", 1},  {"name", "<b>Zed</b>"}, {"score", 900},
                 {"level", 3}, {"date", "2027-01-04"}, {"replay", "/v1/replays/7"}};
  // The entry "junk" is no object and is skipped, leaving one row. The markup in the name must
  // come through unchanged.
  Net.Answer("v1/hall/" + WorldMazes() + "?limit=100", 200, {{"entries", {row, "junk"}}});
  EXPECT_FALSE(page);  // the own rank still to come
  Net.Answer("v1/hall/" + WorldMazes() + "/players/Ann", 200, {{"entry", {{"rank", 12}, {"score", 50}}}});
  ASSERT_TRUE(page);
  ASSERT_EQ(page->Rows.size(), 1u);
  EXPECT_EQ(page->Rows[0].Name, "<b>Zed</b>");
  EXPECT_EQ(page->Rows[0].Score, 900);
  ASSERT_TRUE(page->Own);
  EXPECT_EQ(page->Own->Rank, 12);

  std::string text, error;
  c->FetchReplay("/v1/replays/7", [&](const std::string& t, const std::string& e) { text = t, error = e; });
  Net.Answer("v1/replays/7", 200, "replay text");
  EXPECT_EQ(text, "\"replay text\"");
  // Another host, a missing id and a path that climbs out are each refused through the callback,
  // with no request made.
  for (const char* foreign : {"http://elsewhere/v1/replays/7", "/v1/replays/", "/v1/replays/7/../../x"}) {
    error.clear();
    c->FetchReplay(foreign, [&](const std::string&, const std::string& e) { error = e; });
    EXPECT_NE(error, "") << foreign;
  }
  EXPECT_TRUE(Net.Pending.empty());
}

TEST(WorldRules, Addresses) {
  const struct {
    const char* typed;
    const char* clean;
  } cases[] = {{"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
               {"  https://hall.example.org//  ", "https://hall.example.org"},
               {"https://h/x/", "https://h/x"},
               {"hall.example.org", ""},
               {"http://", ""},
               {"javascript:alert(1)", ""},
               {"http://a b", ""},
               {"http://h/?q", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(CleanWorldUrl(c.typed), c.clean) << c.typed;
}

TEST(WorldRules, KeysAreRandomAndFitTheHall) {
  const std::string a = MakeWorldKey(), b = MakeWorldKey();
  EXPECT_EQ(a.size(), 43u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
}

TEST_F(WorldClientTest, FallbackAddressUnlessThePlayerSetOne) {
  TWorldClient c(Files(), Net, "http://127.0.0.1:9/");
  EXPECT_EQ(c.Url(), "http://127.0.0.1:9");
  EXPECT_EQ(c.SetSettings(true, "https://mine.example"), "");
  EXPECT_EQ(c.Url(), "https://mine.example");
  // This client has no fallback, so the address can only come from the saved settings.
  EXPECT_EQ(TWorldClient(Files(), Net).Settings().Url, "https://mine.example");
}

}  // namespace
