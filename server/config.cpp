/*
 * Builds the settings in three layers: the defaults of THallConfig, then a file, then environment
 * variables. Both sources go through Set, which finds the key in one table of setters; the setter
 * parses the text, checks it and writes the field. A bad value throws EConfig, and Set adds where
 * it was found. Values worked out from other values come last, once both sources have been read.
 */
#include "config.h"

#include <boost/algorithm/string.hpp>
#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "store_file.h"

namespace {

// Far more than every setting with a long comment each.
constexpr size_t ConfigMaxSize = 64 * 1024;

using TSetter = std::function<void(THallConfig&, const std::string&)>;

// T is deduced from the field and from both bounds, so the int64_t fields name it themselves: a
// plain 0 would make the compiler find int and int64_t at once. Both bounds are allowed values.
template <typename T>
TSetter Number(T THallConfig::*field, T min, T max) {
  return [=](THallConfig& c, const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "250ms"
    // would otherwise pass as 250.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
      throw EConfig("\"" + text + "\" is not a number from " + std::to_string(min) + " to " + std::to_string(max));
    c.*field = value;
  };
}

TSetter Text(std::string THallConfig::*field) {
  return [=](THallConfig& c, const std::string& text) { c.*field = text; };
}

// Built once, on the first call. Keys in the file must match these lower-case names exactly;
// LoadConfig lowers the names from the environment.
const std::map<std::string, TSetter>& Keys() {
  static const std::map<std::string, TSetter> keys = {
      {"database", Text(&THallConfig::Database)},
      {"listen", Text(&THallConfig::Listen)},
      {"port",
       [](THallConfig& c, const std::string& t) {
         // Read as an int and narrowed only after the range check; a bare cast of 70000 would give
         // 4464.
         int port = 0;
         const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), port);
         if (error != std::errc() || end != t.data() + t.size() || port < 0 || port > 65535)
           throw EConfig("\"" + t + "\" is not a port from 0 to 65535");
         c.Port = static_cast<uint16_t>(port);
       }},
      {"io_threads", Number(&THallConfig::IoThreads, 1, 256)},
      {"db_connections", Number(&THallConfig::DbConnections, 1, 512)},
      {"check_workers", Number(&THallConfig::CheckWorkers, 0, 1024)},
      {"check_queue", Number(&THallConfig::CheckQueue, 0, 1'000'000)},
      {"header_timeout_ms", Number(&THallConfig::HeaderTimeoutMs, 100, 600'000)},
      {"body_timeout_ms", Number(&THallConfig::BodyTimeoutMs, 100, 600'000)},
      {"max_connections", Number(&THallConfig::MaxConnections, 1, 1'000'000)},
      {"address_rate", Number(&THallConfig::AddressRate, 0.001, 1e9)},
      {"address_burst", Number(&THallConfig::AddressBurst, 1.0, 1e9)},
      {"key_rate", Number(&THallConfig::KeyRate, 0.001, 1e9)},
      {"key_burst", Number(&THallConfig::KeyBurst, 1.0, 1e9)},
      {"early_tolerance_ms", Number<int64_t>(&THallConfig::EarlyToleranceMs, 0, 600'000)},
      {"late_tolerance_ms", Number<int64_t>(&THallConfig::LateToleranceMs, 0, 3'600'000)},
      {"late_tolerance_ratio", Number(&THallConfig::LateToleranceRatio, 0.0, 10.0)},
      {"ticket_lifetime_s", Number<int64_t>(&THallConfig::TicketLifetimeS, 60, 365 * 86400)},
      {"max_game_ticks", Number<int64_t>(&THallConfig::MaxGameTicks, 1, 100'000'000)},
      {"hall_cache_ms", Number(&THallConfig::HallCacheMs, 0, 60'000)},
      {"drain_timeout_ms", Number(&THallConfig::DrainTimeoutMs, 0, 600'000)},
      {"cors_origins",
       [](THallConfig& c, const std::string& t) {
         // The value replaces the whole list. "a, b," splits into a, b and an empty piece, which
         // is dropped below.
         c.CorsOrigins.clear();
         std::vector<std::string> parts;
         boost::split(parts, t, boost::is_any_of(" ,"), boost::token_compress_on);
         for (auto& p : parts)
           if (!p.empty()) c.CorsOrigins.push_back(p);
       }},
      {"secret",
       [](THallConfig& c, const std::string& t) {
         // Counts bytes after trimming. An empty value is refused as well, so a hall that uses the
         // shared key leaves this setting out.
         if (t.size() < 32) throw EConfig("a secret needs at least 32 characters");
         c.Secret = t;
       }},
      {"test_clock",
       [](THallConfig& c, const std::string& t) {
         if (t != "on" && t != "off") throw EConfig("\"" + t + "\" is neither on nor off");
         c.TestClock = t == "on";
       }},
  };
  return keys;
}

void Set(THallConfig& config, const std::string& key, const std::string& value, const std::string& where) {
  const auto found = Keys().find(key);
  if (found == Keys().end()) throw EConfig(where + ": no setting \"" + key + "\"");
  try {
    found->second(config, boost::trim_copy(value));
  } catch (const EConfig& e) {
    // Reads, for example: hall.ini: port: "x" is not a port from 0 to 65535.
    throw EConfig(where + ": " + key + ": " + e.what());
  }
}

}  // namespace

THallConfig LoadConfig(const std::string& path, char** environment) {
  THallConfig config;
  if (!path.empty()) {
    // Read as the game reads a file handed to it: a FIFO or a device there would hang the start.
    const TReadResult read = ReadFileCapped(path, ConfigMaxSize);
    if (read.State != TReadState::Loaded)
      throw EConfig(path + ": " + (read.State == TReadState::Missing ? std::string("no such file") : read.Error));
    boost::property_tree::ptree tree;
    try {
      std::istringstream text(read.Text);
      boost::property_tree::read_ini(text, tree);
    } catch (const boost::property_tree::ini_parser_error& e) {
      throw EConfig(path + ": " + e.what());
    }
    for (const auto& [key, value] : tree) {
      // read_ini hands over a section as a node with children, a plain setting as one with only a
      // value.
      if (!value.empty()) throw EConfig(path + ": sections are not used; \"" + key + "\" is one");
      Set(config, key, value.data(), path);
    }
  }
  constexpr std::string_view prefix = "ZUMBRAX_HALL_";
  for (char** e = environment; e && *e; ++e) {
    const std::string_view entry = *e;
    // The first = ends the name, so a value may hold more of them: ZUMBRAX_HALL_DATABASE=host=db
    // gives the key database and the value host=db.
    const size_t eq = entry.find('=');
    if (entry.substr(0, prefix.size()) != prefix || eq == std::string_view::npos) continue;
    const std::string key = boost::to_lower_copy(std::string(entry.substr(prefix.size(), eq - prefix.size())));
    // Not in the table, so Set would refuse it as unknown.
    if (key == "config") continue;
    Set(config, key, std::string(entry.substr(eq + 1)), std::string(entry.substr(0, eq)));
  }
  if (config.Database.empty()) throw EConfig("no database: set \"database\" to a PostgreSQL connection string");
  // hardware_concurrency may return 0 when the count is unknown, hence at least 1.
  if (config.CheckWorkers == 0)
    config.CheckWorkers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Needs the final worker count: 8 workers give room for 32 waiting games.
  if (config.CheckQueue == 0) config.CheckQueue = 4 * config.CheckWorkers;
  return config;
}
