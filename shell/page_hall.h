// The page's hall of fame: the hall's rules (hall_of_fame.h) over the browser's storage, kept as
// the page has always kept it, so a page still cached in a player's browser reads it too:
// "zumbrax.hall" a JSON list of {name, date, level, score, replay} best first, each with its
// replay's whole text, and "zumbrax.hallName" the name last entered. The storage belongs to
// anyone who opens the browser's tools, so a row is shown only once its replay checks to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hall_of_fame.h"

// Where the page keeps its hall: storage keys on the page, files in native tests.
struct TPageHallKeys {
  std::string Hall = "zumbrax.hall";
  std::string LastName = "zumbrax.hallName";
};

// The stored rows that are entries at all (an integer score that can enter, a replay text), best
// first; Replay holds the replay's text.
THall ReadPageHall(const TPageHallKeys& keys);

// The game entered, read, merged and written in one call (the page has no lock; another tab's
// write shows in its `storage` event). The claim (score, level) is the replay's own.
THallEntered EnterPageHall(const TPageHallKeys& keys, const std::string& typedName, std::time_t when,
                           const std::string& replayText);

// A row as the page shows it: checked genuine, or still to be checked; a row whose replay does
// not reach what it claims is no row.
struct TPageHallRow {
  THallEntry Entry;
  bool Checked = false;
};

// Whether a replay's text reaches the score and level the row claims under this game's rules.
using THallReplayCheck = std::function<bool(const THallEntry&)>;
bool ReplayChecksTo(const THallEntry& entry);

// The hall's rows in rank order, each checked at most once (the answers are kept): at most
// `maxChecks` new checks are made this call, the rows not reached yet come back unchecked.
std::vector<TPageHallRow> PageHallRows(const THall& hall, int maxChecks,
                                       const THallReplayCheck& check = ReplayChecksTo);
