// The Hall of Fame box: the ten best games in the game's colours under their columns' headings,
// each row with a Watch button that closes the box and plays that game's replay. It opens centred
// over the game's window.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "controls.h"
#include "forms.h"
#include "hall_of_fame.h"

class TFM_HallOfFame : public TForm {
 public:
  TFM_HallOfFame();

  TPanel PAN_Hall{this};
  TLabel LAB_Title{&PAN_Hall};
  // The columns' headings, over the rows' labels of the same place.
  TLabel LAB_Name{&PAN_Hall};
  TLabel LAB_Score{&PAN_Hall};
  TLabel LAB_Level{&PAN_Hall};
  TLabel LAB_Date{&PAN_Hall};
  struct TRow {
    explicit TRow(TWinControl* parent) : Place(parent), Name(parent), Score(parent), Level(parent), Date(parent), Watch(parent) {}
    TLabel Place, Name, Score, Level, Date;
    TButton Watch;
  };
  std::array<std::unique_ptr<TRow>, HallPlaces> Rows;
  TButton BT_Close{&PAN_Hall};

  // Fills the rows; empty places show dots and no Watch.
  void Show(const THall& hall);
  // The row whose Watch was pressed, once the box has closed.
  std::function<void(const THallEntry&)> OnWatch;

 private:
  THall hall_;
};
