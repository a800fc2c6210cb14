// The INI text kept in a file.
#include "ini_file.h"

namespace {

constexpr TKeepRules kIniRules{IniMaxFileSize, true};

}  // namespace

void TIniFile::Reload() {
  TReadResult read = ReadKept(fileName_, IniMaxFileSize);
  load_ = read.State;
  refusal_ = read.Error;
  text_ = read.State == TReadState::Loaded ? std::move(read.Text) : std::string();
  if (load_ != TReadState::Missing || readFrom_.empty()) return;
  TReadResult from = ReadKept(readFrom_, IniMaxFileSize);
  if (from.State == TReadState::Loaded) text_ = std::move(from.Text);
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) { Reload(); }

TIniFile::TIniFile(std::string fileName, std::string readFrom)
    : fileName_(std::move(fileName)), readFrom_(std::move(readFrom)) {
  Reload();
}

void TIniFile::UpdateFile() { Save(nullptr); }

void TIniFile::Update(const std::function<void(TIniFile&)>& change) { Save(&change); }

void TIniFile::Save(const std::function<void(TIniFile&)>* change) {
  UpdateKept(fileName_, kIniRules, [&]() -> std::string {
    if (change) {
      Reload();
      (*change)(*this);
    }
    // A file we could not read whole is left alone rather than replaced by a part of it.
    if (load_ == TReadState::Refused) KeepFail(fileName_, refusal_);
    return text_;
  });
}
