// The INI text the settings and the hall are kept in: integers and texts in named sections, read
// leniently and changed in place, so every line a change does not touch stays as it was. Plain
// C++ on a string: where the text comes from and goes to is the store's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Integer value rules: decimal with an optional "+" or "-"; "$" followed by hex digits; or,
// for values longer than two characters, "0x"/"0X" followed by hex digits. Hex takes up to 32 bits
// as the bit pattern ("$FFFFFFFF" is -1); decimal must lie in the int32 range. Surrounding blanks
// are ignored; anything else (empty, a sign on hex, stray characters) is not a number.
bool IniParseInteger(std::string_view value, int32_t& result);

class TIniText {
 public:
  TIniText() = default;
  explicit TIniText(std::string text) : text_(std::move(text)) {}

  // Section and key names match in any letter case; the first matching key line in file order wins,
  // also across repeated sections of the same name.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;

  // The key's value as written, blanks around it dropped; `def` where there is no such key.
  std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;

  // Changes only the text held in memory: the value of the key line that ReadInteger finds, or a
  // new key line at the end of the section's keys, or a new section at the end.
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  // The same for a text: line breaks in it become blanks, so it stays one key line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  const std::string& Text() const { return text_; }

 protected:
  std::string text_;
};
