// The Hall of Fame box: the ten best games in the game's colours under their columns' headings,
// each row with a Watch button that closes the box and plays that game's replay. It opens centred
// over the game's window. Its World view shows the world's hall ten rows a page, the player's own
// rank and the switch that sends the player's games there.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "controls.h"
#include "forms.h"
#include "hall_of_fame.h"
#include "world_hall.h"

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
    explicit TRow(TWinControl* parent)
        : Place(parent), Name(parent), Score(parent), Level(parent), Date(parent), Watch(parent) {}
    TLabel Place, Name, Score, Level, Date;
    TButton Watch;
  };
  std::array<std::unique_ptr<TRow>, HallPlaces> Rows;
  TButton BT_Close{&PAN_Hall};
  TButton BT_World{&PAN_Hall};  // "World", or "Local" in the World view
  TButton BT_Earlier{&PAN_Hall};
  TButton BT_Later{&PAN_Hall};
  TCheckBox CB_Send{&PAN_Hall};
  TLabel LAB_Own{&PAN_Hall};
  TLabel LAB_Note{&PAN_Hall};  // over the rows: why the world's rows are not there

  // Fills the rows; empty places show dots and no Watch.
  void Show(const THall& hall);
  // The box of Race a Hall of Fame Row...: each row's button reads Race, and chooses the ghost.
  void ChooseGhost();
  // The row whose Watch was pressed, once the box has closed.
  std::function<void(const THallEntry&)> OnWatch;

  // The World view, asked for by its button: `OnWorld` reads the hall and calls ShowWorld with it,
  // now or later; without it the button is hidden.
  std::function<void()> OnWorld;
  void ShowWorld(const TWorldHallPage& page);
  bool InWorld() const { return world_; }
  // The switch, turned by the player.
  std::function<void(bool)> OnSendChanged;
  std::function<void(const TWorldRow&)> OnWatchWorld;

 private:
  void ShowPage();
  void ShowLocal();
  THall hall_;
  bool world_ = false;
  TWorldHallPage worldPage_;
  size_t first_ = 0;  // the World view's first row shown
};
