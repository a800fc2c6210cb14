// The race as both front ends show it: the ghost caught up after every call of the game clock, its
// snake over the playfield, its score in the status column and the standing on the board where the
// board would be blank. A front end calls StartGame after the clock's Start Game, AfterClock after
// every call of the clock, and wakes at NextWake; it shows Picture() in the playfield's place
// while Overlaid(). A replay watched that names the ghost chosen shows it beside as well.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game_clock.h"
#include "game_view.h"
#include "race.h"

class TRaceScreen {
 public:
  TRaceScreen(TGameClock& clock, TGameView& view) : clock_(clock), view_(view) {}
  ~TRaceScreen() { Unhook(); }
  TRaceScreen(const TRaceScreen&) = delete;
  TRaceScreen& operator=(const TRaceScreen&) = delete;

  // The ghost's picture, by the loader the view's pictures come through.
  void LoadTiles(TPictureLoader load) { load(tiles_, "ghost"); }

  TRace& Race() { return race_; }
  const TRace& Race() const { return race_; }
  // As TRace::Choose, and the status column told. A game running goes on without it until the
  // next Start Game.
  std::string Choose(const TReplay& ghost, TGhostFrom from, int32_t hallRow = 0);
  void Clear();
  // The language of the race's board texts from the next one shown.
  void SetLanguage(TLanguage language) { language_ = language; }

  // After the clock's Start Game: the ghost starts beside the new game.
  void StartGame();
  // After every call of the clock.
  void AfterClock(int64_t now);
  // The clock's next wake, or an earlier one for the ghost or the race's result; -1 for none.
  int64_t NextWake(int64_t now) const;

  // The playfield with the ghost over it, while a race shows.
  bool Overlaid() const { return overlaid_; }
  TBitmap& Picture() { return overlay_.Picture(); }
  // Told when Overlaid() changes, so the front end shows the other picture.
  std::function<void()> OnOverlaidChanged;

  // The player's replay of a raced game, with the line naming its ghost; others as they are.
  TReplay Marked(TReplay replay) const;

 private:
  void SetOverlaid(bool on);
  void AfterWatchedTick();
  // While overlaid, the playfield's changes are gathered for the next update; whoever listened
  // before hears from the overlay instead, and again from the playfield once it shows again.
  void Hook();
  void Unhook();

  TGameClock& clock_;
  TGameView& view_;
  TRace race_;
  TGhostOverlay overlay_;
  TBitmap tiles_;
  bool overlaid_ = false;
  bool hooked_ = false;
  std::function<void(const TRect&)> listener_;  // the playfield's listener before the hook
  // The playfield's parts drawn since the last update; past the last place, one around them all.
  static constexpr int32_t ChangedPlaces = 64;
  TRect changed_[ChangedPlaces];
  int32_t changedCount_ = 0;
  bool racing_ = false;    // the player's game running now races a ghost
  bool watching_ = false;  // a replay watched runs with its ghost beside
  const TReplayRun* watched_ = nullptr;
  std::string racedLine_;   // the ghost line of the game last started
  int64_t resultDue_ = -1;  // when the result follows the game's own last text
  int32_t resultLead_ = 0;
  std::string standing_;  // the race's text on the board now, or empty
  TLanguage language_ = TLanguage::English;
};
