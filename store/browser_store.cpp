// The kept files on the page: the browser's storage (localStorage), where a path names a key and
// StorageSettingsPrefix names the settings' keys. The storage may be missing (site data blocked,
// an embedded frame) or refuse a write (a full quota): reads then find nothing, writes fail with
// the browser's reason told to the page (Module.onStorageRefused; the page's build has no C++
// exceptions, so nothing is thrown), and the game plays on. It has no lock to wait on; each write is one
// read, merge and write within one call of the page's one thread, and another tab's `storage`
// event makes the page merge again.
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "storage_keys.h"
#include "store_file.h"

namespace {

// A new text for the caller to free, or 0 where there is no such key or no storage.
// clang-format off
EM_JS(char*, StorageGet, (const char* key), {
  try {
    const value = window.localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
  } catch (error) {
    return 0;
  }
});
// clang-format on

// 0 when stored, else the browser's reason as a new text for the caller to free.
// clang-format off
EM_JS(char*, StorageSet, (const char* key, const char* value), {
  let reason;
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (error) {
    reason = "the browser" + String.fromCharCode(39) + "s storage refused them (" + error.name + ")";
    try {
      if (!window.localStorage) reason = "this browser keeps no data for this page";
    } catch (blocked) {
      reason = "this browser keeps no data for this page";
    }
  }
  if (Module.onStorageRefused) Module.onStorageRefused(reason);
  const size = lengthBytesUTF8(reason) + 1;
  const text = _malloc(size);
  stringToUTF8(reason, text, size);
  return text;
});
// clang-format on

// clang-format off
EM_JS(void, TellRefused, (const char* reason), {
  if (Module.onStorageRefused) Module.onStorageRefused(UTF8ToString(reason));
});
// clang-format on

// clang-format off
EM_JS(void, StorageRemove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (error) {
  }
});
// clang-format on

std::optional<std::string> Get(const std::string& key) {
  std::unique_ptr<char, decltype(&std::free)> value(StorageGet(key.c_str()), &std::free);
  if (!value) return std::nullopt;
  return std::string(value.get());
}

// The reason the storage refused, or empty.
std::string Set(const std::string& key, const std::string& value) {
  std::unique_ptr<char, decltype(&std::free)> reason(StorageSet(key.c_str(), value.c_str()), &std::free);
  return reason ? std::string(reason.get()) : std::string();
}

bool IsSettings(const std::string& path) { return path == StorageSettingsPrefix; }

TReadResult Read(const std::string& path, size_t maxSize) {
  if (IsSettings(path)) return {TReadState::Loaded, SettingsTextFromStorage(Get), {}};
  std::optional<std::string> text = Get(path);
  if (!text) return {TReadState::Missing, {}, "No such file or directory"};
  if (text->size() > maxSize) return {TReadState::Refused, {}, "File too large"};
  return {TReadState::Loaded, std::move(*text), {}};
}

}  // namespace

TReadResult ReadFileCapped(const std::string& path, size_t maxSize) { return Read(path, maxSize); }

TReadResult ReadKept(const std::string& path, size_t maxSize) { return Read(path, maxSize); }

void UpdateKept(const std::string& path, const TKeepRules& rules, const std::function<std::string()>& produce) {
  const std::string text = produce();
  if (text.size() > rules.MaxSize) return TellRefused("there is too much of them");
  if (IsSettings(path)) {
    StoreSettingsText(text, [&](const std::string& key, const std::string& value) { return Set(key, value).empty(); });
  } else {
    Set(path, text);
  }
}

bool CreateKept(const std::string& path, std::string_view text, bool) {
  if (Get(path)) return false;
  Set(path, std::string(text));
  return true;
}

bool RemoveKept(const std::string& dir, const std::string& name, std::string&) {
  StorageRemove((dir + "/" + name).c_str());
  return true;
}

// What the page leaves behind are the settings' keys under their names of before (no prefix):
// moved once, at start.
void RemoveLeftovers(const std::string& path) {
  if (!IsSettings(path)) return;
  for (const char* key : {"Left", "Top", "HiScore", "Hi2"}) {
    const std::optional<std::string> old = Get(key);
    if (!old) continue;
    if (!Get(std::string(StorageSettingsPrefix) + key) && !Set(std::string(StorageSettingsPrefix) + key, *old).empty())
      return;
    StorageRemove(key);
  }
}

bool KeptFileUsable(const std::string&, size_t) { return true; }

void KeepFail(const std::string& path, const std::string& reason) {
  throw EStoreException("Unable to write to " + path + ": " + reason);
}

void SetStoreStepHook(TStoreStepHook) {}
