// The About box's layout and handlers.
#include "about_box.h"

#include <string_view>

#include "about.h"
#include "resource_bitmap.h"

namespace {

constexpr const char* kArial = "Arial";
constexpr const char* kCourier = "Courier New";

// '.' background, 'K' black edge, 'G' green, 'S' grey shadow falling down and to the right.
constexpr std::string_view kCheckRows[16] = {
    "................", "............K...", "...........KGK..", "..........KGGGK.",
    ".........KGGGKSS", "........KGGGGKS.", "..KK....KGGGKSS.", ".KGGK..KGGGKSS..",
    ".KGGGKKGGGKSS...", "..KGGGGGGGKS....", "...KGGGGGKSS....", "....KGGGKSS.....",
    ".....KGKSS......", "......KSS.......", ".......S........", "................",
};

void Place(TControl& control, int left, int top, int width, int height) { control.SetBounds(left, top, width, height); }

}  // namespace

void DrawCheckGlyph(TBitmap& glyph) {
  glyph.SetSize(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      TColor c = clCheckBackground;
      switch (kCheckRows[y][x]) {
        case 'K': c = clBlack; break;
        case 'G': c = clCheckGreen; break;
        case 'S': c = clCheckShadow; break;
        default: break;
      }
      glyph.SetPixel(x, y, c);
    }
  }
}

TFM_About::TFM_About() {
  // The contents need 327 x 392 with a margin of 7 all round; the frame is the desktop's.
  SetClientWidth(327);
  SetClientHeight(392);
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  SetPosition(poScreenCenter);
  SetColor(clNavy);
  Font().Set(kArial, 13, 0, clBlack);

  Place(PAN_About, 7, 7, 313, 378);
  PAN_About.SetBevelOuter(bvRaised);
  PAN_About.SetColor(clBtnFace());

  Place(Panel2, 8, 8, 297, 89);
  Panel2.SetBevelOuter(bvLowered);
  Panel2.SetColor(clSilver);

  Place(LAB_Title, 54, 8, 189, 22);
  LAB_Title.SetAlignment(taCenter);
  LAB_Title.Font().Set(kArial, 19, fsBold, clRed);

  Place(Label3, 60, 32, 48, 16);
  Label3.Font().Set(kArial, 13, 0, clNavy);
  Label3.SetCaption(AboutVersionLabel);

  Place(LAB_Version, 116, 32, 24, 16);
  LAB_Version.Font().Set(kCourier, 13, fsBold, clBlack);

  Place(LAB_Date, 156, 32, 80, 16);
  LAB_Date.Font().Set(kCourier, 13, fsBold, clBlack);

  Place(Label9, 260, 2, 33, 16);  // "32 bit" is 33 px wide in its font
  Label9.Font().Set(kArial, 13, 0, clRed);
  Label9.SetCaption(AboutBitsLabel);

  Place(BT_Close, 96, 344, 121, 25);
  BT_Close.SetCaption(AboutOkCaption);
  BT_Close.Font().Set(kArial, 11, fsBold, clBlack);
  TBitmap glyph;
  DrawCheckGlyph(glyph);
  BT_Close.SetGlyph(glyph);

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  BT_Close.OnClick = [this] { BT_CloseClick(); };
}

void TFM_About::FormCreate() {
  LAB_Version.SetCaption(GameVersion);
  LAB_Date.SetCaption(GameVersionDate);
  SetCaption(AboutCaption);
  LAB_Title.SetCaption(GameName);
  if (RoomForClientHeight() < ClientHeight()) LayOutTightly();
}

// A screen too low for the box (a large screen scale on a small screen) would put OK below its
// edge: the empty part between the title panel and the button goes.
void TFM_About::LayOutTightly() {
  BT_Close.SetTop(105);
  PAN_About.SetHeight(BT_Close.Top() + BT_Close.Height() + 9);
  SetClientHeight(PAN_About.Top() + PAN_About.Height() + 7);
}

// The OK button is first in the tab order: it has the keyboard whenever the box opens.
void TFM_About::FormShow() { BT_Close.SetFocus(); }

void TFM_About::BT_CloseClick() { Close(); }
