// The Hall of Fame box.
#include "hall_window.h"

#include <string>

#include "game_text.h"
#include "resource_bitmap.h"

namespace {

constexpr const char* kFont = "Arial";
constexpr int kRowHeight = 24;
constexpr int kHeadingsTop = 40;
constexpr int kTop = kHeadingsTop + 22;
// The status column's numbers.
constexpr TColor kNumberColor = RGBColor(0, 0, 255);

}  // namespace

TFM_HallOfFame::TFM_HallOfFame() {
  SetCaption(GAME_TEXT("zumbrax", "Hall of Fame"));
  SetClientWidth(496);
  SetClientHeight(kTop + HallPlaces * kRowHeight + 56);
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
    r.Place.SetCaption(std::to_string(i + 1) + ".");
    r.Watch.SetBounds(418, top + 1, 56, 22);
    r.Watch.SetCaption(GAME_TEXT("zumbrax", "Watch"));
    r.Watch.OnClick = [this, i] {
      const THallEntry entry = hall_.Entries[static_cast<size_t>(i)];
      Close();
      if (OnWatch) OnWatch(entry);
    };
  }
  BT_Close.SetBounds(201, ClientHeight() - 14 - 38, 80, 28);
  BT_Close.SetCaption(GAME_TEXT("zumbrax", "OK"));
  BT_Close.OnClick = [this] { Close(); };
}

void TFM_HallOfFame::Show(const THall& hall) {
  hall_ = hall;
  for (size_t i = 0; i < Rows.size(); ++i) {
    TRow& r = *Rows[i];
    const bool used = i < hall.Entries.size();
    const THallEntry e = used ? hall.Entries[i] : THallEntry{};
    r.Name.SetCaption(used ? (e.Name.empty() ? "?" : e.Name) : "...", false);
    r.Score.SetCaption(used ? std::to_string(e.Score) : "");
    r.Level.SetCaption(used ? std::to_string(e.Level) : "");
    r.Date.SetCaption(e.Date);
    r.Watch.SetVisible(used);
  }
}
