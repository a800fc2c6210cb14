// The About box: the game's title and version in a small window of its own, shown modally
// from the Help menu and closed by its OK button.
#pragma once

#include "controls.h"
#include "forms.h"
#include "graphics.h"

class TFM_About : public TForm {
 public:
  TFM_About();

  // Parents before their children, so the children go first.
  TPanel PAN_About{this};
  TPanel Panel2{&PAN_About};
  TLabel LAB_Title{&Panel2};
  TLabel Label3{&Panel2};
  TLabel LAB_Version{&Panel2};
  TLabel LAB_Date{&Panel2};
  TLabel Label9{&Panel2};
  TBitBtn BT_Close{&PAN_About};

  void FormCreate();
  // The OK button right under the title panel, the box no higher than that needs.
  void LayOutTightly();
  void FormShow();
  void BT_CloseClick();
};

// The OK button's picture, 16 x 16: a green check mark with a black edge and a grey shadow, on
// a background colour (the bottom-left pixel's) that the button shows as its face.
void DrawCheckGlyph(TBitmap& glyph);
inline constexpr TColor clCheckBackground = RGBColor(128, 128, 0);
inline constexpr TColor clCheckGreen = RGBColor(0, 128, 0);
inline constexpr TColor clCheckShadow = RGBColor(128, 128, 128);
