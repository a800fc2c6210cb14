/*
 * Issues and checks tokens that prove themselves: a ticket reads "t1.id.ms.mac", a commitment
 * "c1.ms.mac", and the MAC is an HMAC-SHA256 under the signer's secret. A reader splits the token,
 * checks the form of its pieces, then recomputes the MAC and compares, so it looks nothing up. A
 * commitment carries neither its ticket nor its digest: ReadCommitment needs both exactly as
 * Commit got them.
 */
#include "tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

std::string Hex(const unsigned char* data, size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    text[2 * i] = digits[data[i] >> 4];
    text[2 * i + 1] = digits[data[i] & 15];
  }
  return text;
}

bool ParseMs(std::string_view text, int64_t& value) {
  // Fifteen digits always fit an int64_t, so no accepted length can overflow.
  if (text.empty() || text.size() > 15) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first non-digit, so "12x" is refused by the end check, and
  // "-5" by the sign check.
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

bool IsHex(std::string_view text, size_t size) {
  return text.size() == size && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Splits "a.b.c" into exactly `n` pieces.
std::vector<std::string_view> Pieces(std::string_view token, size_t n) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < n) {
    const size_t dot = token.find('.');
    if (dot == std::string_view::npos) return {};
    parts.push_back(token.substr(0, dot));
    token.remove_prefix(dot + 1);
  }
  // The last piece keeps any further dots: "a.b.c.d" with n = 3 ends in "c.d", which the readers'
  // hex check refuses.
  parts.push_back(token);
  return parts;
}

constexpr size_t kMacHex = 32;  // 128 bits

}  // namespace

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return Hex(digest, sizeof digest);
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> data(bytes);
  if (RAND_bytes(data.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes from OpenSSL");
  return Hex(data.data(), bytes);
}

bool SameSecret(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same number of bytes from both, so the sizes must match first.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string TSigner::Mac(std::string_view what) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
       reinterpret_cast<const unsigned char*>(what.data()), what.size(), mac, &size);
  return Hex(mac, size).substr(0, kMacHex);
}

std::string TSigner::IssueTicket(int64_t nowMs) const {
  const std::string body = "t1." + RandomHex(16) + "." + std::to_string(nowMs);
  return body + "." + Mac(body);
}

std::optional<TTicket> TSigner::ReadTicket(std::string_view token) const {
  const auto parts = Pieces(token, 4);
  int64_t ms = 0;
  if (parts.size() != 4 || parts[0] != "t1" || !IsHex(parts[1], 32) || !ParseMs(parts[2], ms) ||
      !IsHex(parts[3], kMacHex))
    return std::nullopt;
  // Cuts the MAC and its dot; the checks above make the token long enough for the subtraction.
  const std::string_view body = token.substr(0, token.size() - kMacHex - 1);
  if (!SameSecret(Mac(body), parts[3])) return std::nullopt;
  return TTicket{std::string(parts[1]), ms};
}

std::string TSigner::Commit(std::string_view ticket, std::string_view digest, int64_t nowMs) const {
  const std::string ms = std::to_string(nowMs);
  // The "c1|" prefix keeps a ticket's MAC, made over text starting "t1.", from passing as a
  // commitment's.
  return "c1." + ms + "." + Mac(std::string("c1|").append(ticket).append("|").append(digest).append("|").append(ms));
}

std::optional<int64_t> TSigner::ReadCommitment(std::string_view ticket, std::string_view digest,
                                               std::string_view token) const {
  const auto parts = Pieces(token, 3);
  int64_t ms = 0;
  if (parts.size() != 3 || parts[0] != "c1" || !ParseMs(parts[1], ms) || !IsHex(parts[2], kMacHex)) return std::nullopt;
  // Signs the time's text as it came, not the parsed number, so a respelling such as "007" for "7"
  // fails.
  const std::string expected =
      Mac(std::string("c1|").append(ticket).append("|").append(digest).append("|").append(parts[1]));
  if (!SameSecret(expected, parts[2])) return std::nullopt;
  return ms;
}
