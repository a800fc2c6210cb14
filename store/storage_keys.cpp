// The settings' storage keys and the settings file's text.
#include "storage_keys.h"

#include "ini_text.h"

namespace {

bool UsableValue(const std::optional<std::string>& value) {
  return value && value->size() <= StorageMaxValue && value->find_first_of("\r\n") == std::string::npos;
}

}  // namespace

std::string SettingsTextFromStorage(const TStorageGet& get) {
  std::string text = "[main]\n";
  for (const char* key : StorageSettingsKeys) {
    std::optional<std::string> value = get(std::string(StorageSettingsPrefix) + key);
    if (!value) value = get(key);
    if (UsableValue(value)) text += std::string(key) + "=" + *value + "\n";
  }
  return text;
}

bool StoreSettingsText(const std::string& text, const TStorageSet& set) {
  const TIniText ini(text);
  for (const char* key : StorageSettingsKeys) {
    // Two different defaults give the same answer only where the text holds the key.
    const std::string value = ini.ReadString("main", key, "\n");
    if (value == "\n") continue;
    if (!set(std::string(StorageSettingsPrefix) + key, value)) return false;
  }
  return true;
}
