// The page keeps the settings file's [main] keys each under a storage key of its own
// ("zumbrax.HiScore"), as it always has, so a page still cached in a player's browser reads them
// too. These turn the stored keys into the settings file's text and back.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The storage path that names the settings: the prefix of their keys.
inline constexpr const char* StorageSettingsPrefix = "zumbrax.";

// The keys kept, in the settings file's own letter case.
inline constexpr const char* StorageSettingsKeys[] = {"Left", "Top", "HiScore", "Hi2", "Sound", "Language"};

// No value of ours is longer; a longer one is junk and spoils only its own key.
inline constexpr size_t StorageMaxValue = 32;

using TStorageGet = std::function<std::optional<std::string>(const std::string& key)>;
using TStorageSet = std::function<bool(const std::string& key, const std::string& value)>;

// "[main]" and a line for each stored key whose value is a short single line; a key kept under
// its name of before (no prefix, a page of long ago) stands where the prefixed one is missing.
std::string SettingsTextFromStorage(const TStorageGet& get);

// Each kept key the text's [main] holds, stored under its prefixed name; false as soon as the
// storage refuses one.
bool StoreSettingsText(const std::string& text, const TStorageSet& set);
