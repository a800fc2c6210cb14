// hall_load: real games sent to a hall on loopback (127.0.0.1 only), bounded in count and time.
//   hall_load submit PORT GAMES_DIR [--rate R] [--clients C] [--seconds S] [--count N]
//   hall_load read|players PORT MAZES [--rate R] [--clients C] [--seconds S] [--players N]
// (read: pages of the hall; players: the best of the players a submit run made, with its rank)
// Submit asks for every game's ticket and commitment first, the ticket issued back in time by the
// length of the game (the hall's test clock), then times the games' sending alone. With a rate,
// each request has its due time and its latency counts from then, so a slow hall cannot hide
// its queue by slowing the sender. Prints one JSON line of figures.
#include <openssl/sha.h>
#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

class TClient {
 public:
  explicit TClient(uint16_t port) : port_(port) {}
  // The status, or -1 when the connection failed.
  int Do(http::verb verb, const std::string& target, const std::string& body, std::string& answer) {
    try {
      if (!open_) {
        stream_ = std::make_unique<beast::tcp_stream>(io_);
        stream_->connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
        open_ = true;
      }
      http::request<http::string_body> req{verb, target, 11};
      req.set(http::field::host, "127.0.0.1");
      req.keep_alive(true);
      if (!body.empty()) {
        req.set(http::field::content_type, "application/json");
        req.body() = body;
      }
      req.prepare_payload();
      http::write(*stream_, req);
      beast::flat_buffer buffer;
      http::response<http::string_body> res;
      http::read(*stream_, buffer, res);
      answer = std::move(res.body());
      if (!res.keep_alive()) Close();
      return res.result_int();
    } catch (const std::exception&) {
      Close();
      return -1;
    }
  }

 private:
  void Close() {
    if (stream_) {
      beast::error_code ec;
      stream_->socket().close(ec);
    }
    stream_.reset();
    open_ = false;
  }
  uint16_t port_;
  asio::io_context io_;
  std::unique_ptr<beast::tcp_stream> stream_;
  bool open_ = false;
};

struct TFigures {
  std::mutex Mutex;
  std::vector<double> LatencyMs;
  std::map<int, int64_t> Statuses;
  void Add(int status, double ms) {
    std::lock_guard lock(Mutex);
    LatencyMs.push_back(ms);
    ++Statuses[status];
  }
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

std::string Sha256Hex(const std::string& text) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : d) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

int64_t Ticks(const std::string& replay) {
  const size_t at = replay.find("\nticks ");
  return at == std::string::npos ? 0 : std::stoll(replay.substr(at + 7));
}

// Runs `count` requests over `clients` threads, each at its due time when `rate` > 0.
template <typename F>
double Drive(int clients, double rate, double seconds, size_t count, TFigures& figures, F request) {
  std::atomic<size_t> next{0};
  const auto start = Clock::now();
  const auto stop = start + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      (void)c;
      for (;;) {
        const size_t i = next++;
        if (i >= count) return;
        auto due = Clock::now();
        if (rate > 0) {
          due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / rate));
          std::this_thread::sleep_until(due);
        }
        if (Clock::now() > stop) return;
        const int status = request(i);
        figures.Add(status, std::chrono::duration<double, std::milli>(Clock::now() - due).count());
      }
    });
  for (auto& t : threads) t.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

json Summary(TFigures& f, double elapsed) {
  json statuses;
  int64_t ok = 0;
  for (auto [status, n] : f.Statuses) {
    statuses[std::to_string(status)] = n;
    if (status == 200 || status == 201) ok += n;
  }
  const size_t sent = f.LatencyMs.size();
  return {{"sent", sent},
          {"ok", ok},
          {"seconds", elapsed},
          {"ok_per_second", static_cast<double>(ok) / elapsed},
          {"p50_ms", Percentile(f.LatencyMs, 0.50)},
          {"p99_ms", Percentile(f.LatencyMs, 0.99)},
          {"max_ms", Percentile(f.LatencyMs, 1.0)},
          {"statuses", statuses}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr
        << "usage: hall_load submit PORT GAMES_DIR | read|players PORT MAZES [--rate R] [--clients C] [--seconds S] "
           "[--count N]\n";
    return 2;
  }
  const std::string mode = argv[1];
  const auto port = static_cast<uint16_t>(std::stoi(argv[2]));
  const std::string what = argv[3];
  double rate = 0, seconds = 10;
  int clients = 16;
  size_t count = 1'000'000;
  size_t players = 2000;  // the names a submit run of 2,000 games made: load-0 to load-1999
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--rate")
      rate = std::stod(argv[i + 1]);
    else if (opt == "--clients")
      clients = std::stoi(argv[i + 1]);
    else if (opt == "--seconds")
      seconds = std::min(120.0, std::stod(argv[i + 1]));
    else if (opt == "--count")
      count = std::stoul(argv[i + 1]);
    else if (opt == "--players")
      players = std::max<size_t>(1, std::stoul(argv[i + 1]));
  }
  TFigures figures;
  if (mode == "read" || mode == "players") {
    const double elapsed = Drive(clients, rate, seconds, count, figures, [&](size_t i) {
      thread_local TClient client(port);
      std::string answer;
      const std::string target = mode == "players"
                                     ? "/v1/hall/" + what + "/players/load-" + std::to_string(i * 7919 % players)
                                     : "/v1/hall/" + what + (i % 10 == 9 ? "?limit=20&offset=100" : "?limit=100");
      return client.Do(http::verb::get, target, "", answer);
    });
    std::cout << Summary(figures, elapsed).dump() << std::endl;
    return 0;
  }

  std::vector<std::string> games;
  for (const auto& e : std::filesystem::directory_iterator(what)) {
    std::ifstream in(e.path(), std::ios::binary);
    games.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::sort(games.begin(), games.end());
  count = std::min(count, games.size());
  // Tickets and commitments ahead of time, not timed.
  std::vector<std::string> bodies(count);
  std::atomic<size_t> next{0};
  std::vector<std::thread> prep;
  for (int c = 0; c < 16; ++c)
    prep.emplace_back([&] {
      TClient client(port);
      for (size_t i; (i = next++) < count;) {
        std::string answer;
        json ticketAsk = {{"test_issued_ms_ago", Ticks(games[i]) * 50 + 300}};
        if (client.Do(http::verb::post, "/v1/tickets", ticketAsk.dump(), answer) != 200) continue;
        const std::string ticket = json::parse(answer)["ticket"];
        if (client.Do(http::verb::post, "/v1/commitments",
                      json{{"ticket", ticket}, {"digest", Sha256Hex(games[i])}}.dump(), answer) != 200)
          continue;
        const std::string name = "load-" + std::to_string(i % players);
        bodies[i] = json{{"replay", games[i]},
                         {"name", name},
                         {"key", Sha256Hex("key " + name)},
                         {"ticket", ticket},
                         {"commitment", json::parse(answer)["commitment"]}}
                        .dump();
      }
    });
  for (auto& t : prep) t.join();
  int64_t ticks = 0;
  for (size_t i = 0; i < count; ++i) ticks += Ticks(games[i]);
  const double elapsed = Drive(clients, rate, seconds, count, figures, [&](size_t i) {
    thread_local TClient client(port);
    std::string answer;
    return client.Do(http::verb::post, "/v1/games", bodies[i], answer);
  });
  json summary = Summary(figures, elapsed);
  summary["games"] = count;
  summary["mean_game_s"] = static_cast<double>(ticks) / static_cast<double>(count) / 20.0;
  std::cout << summary.dump() << std::endl;
  return 0;
}
