// Tickets and commitments, signed rather than stored: any server of the hall checks them with the
// shared secret, and only a ranked game writes a row. Keys are kept as their hashes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view data);
// Cryptographically random bytes as hex.
std::string RandomHex(size_t bytes);
// Compares without telling by its time where two strings differ.
bool SameSecret(std::string_view a, std::string_view b);

struct TTicket {
  std::string Id;
  int64_t IssuedMs = 0;
};

class TSigner {
 public:
  explicit TSigner(std::string secret) : secret_(std::move(secret)) {}
  std::string IssueTicket(int64_t nowMs) const;
  std::optional<TTicket> ReadTicket(std::string_view token) const;
  // The promise that the game with this file digest was finished at `nowMs`.
  std::string Commit(std::string_view ticket, std::string_view digest, int64_t nowMs) const;
  std::optional<int64_t> ReadCommitment(std::string_view ticket, std::string_view digest, std::string_view token) const;

 private:
  std::string Mac(std::string_view what) const;
  std::string secret_;
};
