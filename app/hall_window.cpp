// The Hall of Fame box.
#include "hall_window.h"

#include <string>

#include "game_text.h"
#include "resource_bitmap.h"
#include "translations.h"

namespace {

constexpr const char* kFont = "Arial";
constexpr int kRowHeight = 24;
constexpr int kHeadingsTop = 40;
// The first row starts at 40 + 22 = 62, just under the headings.
constexpr int kTop = kHeadingsTop + 22;
// The status column's numbers.
constexpr TColor kNumberColor = RGBColor(0, 0, 255);

}  // namespace

TFM_HallOfFame::TFM_HallOfFame() {
  SetCaption(GAME_TEXT("zumbrax", "Hall of Fame"));
  SetClientWidth(496);
  // 62 + 10 * 24 + 84 = 386: the last 84 hold the switch's line, the buttons and the margins.
  SetClientHeight(kTop + HallPlaces * kRowHeight + 84);
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  SetPosition(poMainFormCenter);
  SetColor(clNavy);
  Font().Set(kFont, 13, 0, clBlack);
  // The status column's look: a raised grey panel, black bold captions, the numbers in blue.
  PAN_Hall.SetBounds(7, 7, 482, ClientHeight() - 14);
  PAN_Hall.SetBevelOuter(bvRaised);
  PAN_Hall.SetColor(clBtnFace());
  LAB_Title.SetBounds(8, 8, 466, 24);
  LAB_Title.SetAlignment(taCenter);
  LAB_Title.Font().Set(kFont, 16, fsBold, clBlack);
  LAB_Title.SetCaption(GAME_TEXT("zumbrax", "HALL OF FAME"));
  // In the status column's captions' black bold, each over its column's labels.
  const struct {
    TLabel& label;
    const char* caption;
    int left, width;
  } headings[] = {{LAB_Name, GAME_TEXT("zumbrax", "Name"), 40, 180},
                  {LAB_Score, GAME_TEXT("zumbrax", "Score"), 222, 70},
                  {LAB_Level, GAME_TEXT("zumbrax", "Level"), 298, 36},
                  {LAB_Date, GAME_TEXT("zumbrax", "Date"), 340, 76}};
  // Each heading's left and width repeat those of its column's labels in the row loop below, so a
  // column moved in one place must be moved in the other.
  for (const auto& h : headings) {
    h.label.SetBounds(h.left, kHeadingsTop, h.width, 18);
    h.label.Font().Set(kFont, 13, fsBold, clBlack);
    h.label.SetCaption(h.caption);
  }
  for (int i = 0; i < HallPlaces; ++i) {
    Rows[static_cast<size_t>(i)] = std::make_unique<TRow>(&PAN_Hall);
    TRow& r = *Rows[static_cast<size_t>(i)];
    const int top = kTop + i * kRowHeight;
    r.Place.SetBounds(8, top + 3, 28, 18);
    r.Name.SetBounds(40, top + 3, 180, 18);
    r.Score.SetBounds(222, top + 3, 70, 18);
    r.Level.SetBounds(298, top + 3, 36, 18);
    r.Date.SetBounds(340, top + 3, 76, 18);
    for (TLabel* l : {&r.Place, &r.Name, &r.Level, &r.Date}) l->Font().Set(kFont, 13, fsBold, clBlack);
    r.Score.Font().Set(kFont, 13, fsBold, kNumberColor);
    r.Watch.SetBounds(418, top + 1, 56, 22);
    r.Watch.SetCaption(GAME_TEXT("zumbrax", "Watch"));
    // Which hall the button reads is decided at the click, not here, as the same ten buttons serve
    // both views.
    r.Watch.OnClick = [this, i] {
      if (world_) {
        // On the second page first_ is 10, so the fourth button (i = 3) takes Rows[13]. The index
        // stays in range because ShowPage shows Watch only on rows that are filled. The row is a
        // copy, so the handler still has it whole if the page is replaced after the box closes.
        const TWorldRow row = worldPage_.Rows[first_ + static_cast<size_t>(i)];
        Close();
        if (OnWatchWorld) OnWatchWorld(row);
        return;
      }
      // No bounds check is needed as long as Show hides Watch on the places past the end of
      // Entries.
      const THallEntry entry = hall_.Entries[static_cast<size_t>(i)];
      Close();
      if (OnWatch) OnWatch(entry);
    };
  }
  // 386 - 14 is the panel's height, 372; 38 less puts the buttons at 334, and their height of 28
  // leaves 10 below them.
  const int bottom = ClientHeight() - 14 - 38;
  BT_Close.SetBounds(201, bottom, 80, 28);
  BT_Close.SetCaption(GAME_TEXT("zumbrax", "OK"));
  BT_Close.OnClick = [this] { Close(); };
  BT_World.SetBounds(8, bottom, 80, 28);
  BT_World.SetCaption(GAME_TEXT("zumbrax", "World"));
  BT_World.OnClick = [this] {
    if (world_) return ShowLocal();
    world_ = true;
    // The waiting text goes in as the page's Error with no rows, so ShowPage puts it in the note
    // and hides the rows. This must come before OnWorld, which may call ShowWorld at once: set
    // afterwards, it would wipe out the answer.
    worldPage_ = {GAME_TEXT("zumbrax", "Reading the world's hall of fame..."), {}, {}};
    first_ = 0;
    ShowPage();
    if (OnWorld) OnWorld();
  };
  BT_Earlier.SetBounds(394, bottom, 38, 28);
  BT_Earlier.SetCaption(GAME_TEXT("zumbrax", "<"));
  BT_Earlier.OnClick = [this] {
    // first_ is unsigned, so taking 10 from a smaller value would wrap to a huge index; it stops
    // at 0 instead.
    first_ = first_ >= HallPlaces ? first_ - HallPlaces : 0;
    ShowPage();
  };
  BT_Later.SetBounds(436, bottom, 38, 28);
  BT_Later.SetCaption(GAME_TEXT("zumbrax", ">"));
  BT_Later.OnClick = [this] {
    // With 23 rows first_ goes 0, 10, 20 and stays there, since 30 is not below 23.
    if (first_ + HallPlaces < worldPage_.Rows.size()) first_ += HallPlaces;
    ShowPage();
  };
  const int line = kTop + HallPlaces * kRowHeight + 4;
  CB_Send.SetBounds(8, line, 340, 20);
  CB_Send.SetCaption(GAME_TEXT("zumbrax", "Send my games to the world's hall of fame"));
  CB_Send.OnClick = [this] {
    if (OnSendChanged) OnSendChanged(CB_Send.Checked());
  };
  LAB_Own.SetBounds(352, line + 2, 122, 18);
  LAB_Own.Font().Set(kFont, 13, fsBold, clBlack);
  LAB_Note.SetBounds(8, kTop + 4 * kRowHeight, 466, 40);
  LAB_Note.SetAlignment(taCenter);
  LAB_Note.Font().Set(kFont, 13, fsBold, clBlack);
  // The box starts in the local view with an empty hall. OnWorld can't be set yet, so the World
  // button is hidden until a later Show finds it set.
  ShowLocal();
}

// Passes hall_ to Show, which assigns it to itself; that leaves it unchanged.
void TFM_HallOfFame::ShowLocal() {
  world_ = false;
  Show(hall_);
}

// Keeps its own copy of the page, which the paging buttons and Watch go on reading, and starts
// again from the first row.
void TFM_HallOfFame::ShowWorld(const TWorldHallPage& page) {
  world_ = true;
  worldPage_ = page;
  first_ = 0;
  ShowPage();
}

// Redraws the World view from worldPage_ and first_ alone, so whoever changes either must call it
// afterwards.
void TFM_HallOfFame::ShowPage() {
  LAB_Title.SetCaption(GAME_TEXT("zumbrax", "WORLD HALL OF FAME"));
  BT_World.SetCaption(GAME_TEXT("zumbrax", "Local"));
  for (TControl* c :
       {static_cast<TControl*>(&BT_Earlier), static_cast<TControl*>(&BT_Later), static_cast<TControl*>(&LAB_Own)})
    c->SetVisible(true);
  BT_Earlier.SetEnabled(first_ > 0);
  BT_Later.SetEnabled(first_ + HallPlaces < worldPage_.Rows.size());
  // An error hides the rows even if the page has some, and its text takes precedence over the one
  // for an empty hall.
  const bool rows = worldPage_.Error.empty() && !worldPage_.Rows.empty();
  LAB_Note.SetCaption(!worldPage_.Error.empty() ? worldPage_.Error
                      : rows                    ? ""
                                                : GAME_TEXT("zumbrax", "No game is in the world's hall yet."));
  LAB_Note.SetVisible(!rows);
  for (size_t i = 0; i < Rows.size(); ++i) {
    TRow& r = *Rows[i];
    // On a last page with 3 rows, i = 0 to 2 are used and the other seven show dots with blank
    // columns.
    const bool used = rows && first_ + i < worldPage_.Rows.size();
    // An unused place gets a default row, so nothing is read past the end of Rows.
    const TWorldRow e = used ? worldPage_.Rows[first_ + i] : TWorldRow{};
    for (TControl* c :
         {static_cast<TControl*>(&r.Place), static_cast<TControl*>(&r.Name), static_cast<TControl*>(&r.Score),
          static_cast<TControl*>(&r.Level), static_cast<TControl*>(&r.Date)})
      c->SetVisible(rows);
    r.Place.SetCaption(used ? std::to_string(e.Rank) + "." : "");
    // The hall's names are anyone's text: shown as it is, never as markup.
    r.Name.SetCaption(used ? (e.Name.empty() ? "?" : e.Name) : "...", false);
    r.Score.SetCaption(used ? std::to_string(e.Score) : "");
    r.Level.SetCaption(used ? std::to_string(e.Level) : "");
    r.Date.SetCaption(e.Date, false);
    // A world row may come without a replay; it is listed, but there is nothing to watch.
    r.Watch.SetVisible(used && !e.Replay.empty());
  }
  // Own may be unset, and the label is then blanked so that no rank from an earlier page stays.
  LAB_Own.SetCaption(
      worldPage_.Own ? FillText(GAME_TEXT("zumbrax", "Your best: %1."), {std::to_string(worldPage_.Own->Rank)}) : "");
}

// Only the caption changes: a click still closes the box and calls OnWatch with the row. Neither
// view sets this caption again, so Race stays when the player switches between them.
void TFM_HallOfFame::ChooseGhost() {
  for (const auto& r : Rows) r->Watch.SetCaption(GAME_TEXT("zumbrax", "Race"));
}

void TFM_HallOfFame::Show(const THall& hall) {
  // Kept for the Watch buttons, which look their entry up here, and for the return from the World
  // view.
  hall_ = hall;
  world_ = false;
  LAB_Title.SetCaption("HALL OF FAME");
  BT_World.SetCaption(GAME_TEXT("zumbrax", "World"));
  // Checked at each Show, so OnWorld has to be set before the call for the button to appear.
  BT_World.SetVisible(static_cast<bool>(OnWorld));
  for (TControl* c : {static_cast<TControl*>(&BT_Earlier), static_cast<TControl*>(&BT_Later),
                      static_cast<TControl*>(&LAB_Own), static_cast<TControl*>(&LAB_Note)})
    c->SetVisible(false);
  for (size_t i = 0; i < Rows.size(); ++i) {
    TRow& r = *Rows[i];
    const bool used = i < hall.Entries.size();
    const THallEntry e = used ? hall.Entries[i] : THallEntry{};
    for (TControl* c :
         {static_cast<TControl*>(&r.Place), static_cast<TControl*>(&r.Name), static_cast<TControl*>(&r.Score),
          static_cast<TControl*>(&r.Level), static_cast<TControl*>(&r.Date)})
      c->SetVisible(true);
    // Empty places keep their number here, unlike in the World view, where the rank comes from the
    // row itself.
    r.Place.SetCaption(std::to_string(i + 1) + ".");
    r.Name.SetCaption(used ? (e.Name.empty() ? "?" : e.Name) : "...", false);
    r.Score.SetCaption(used ? std::to_string(e.Score) : "");
    r.Level.SetCaption(used ? std::to_string(e.Level) : "");
    r.Date.SetCaption(e.Date);
    r.Watch.SetVisible(used);
  }
}
