// artgen: draws the game's four pictures as BMP files and its desktop icons as PNG files.
//   artgen write DIR        writes tiles.bmp, intro.bmp, letters.bmp and brush.bmp into DIR, and
//                           icons/zumbrax-SIZE.png at every icon size
//   artgen check DIR        fails unless the files in DIR are exactly what it would write
//   artgen maze OUT.bmp     maze 1 painted from the tile sheet, to look at the walls joined
//   artgen board OUT.bmp [TEXT]   the message board showing TEXT as the game centres it
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "file_bytes.h"
#include "icons.h"
#include "intro_picture.h"
#include "led_pictures.h"
#include "game.h"
#include "levels.h"
#include "playfield.h"
#include "png_writer.h"
#include "tile_sheet.h"

namespace {

std::vector<TGeneratedFile> DrawAll() {
  std::vector<TGeneratedFile> all = {{"tiles.bmp", EncodeBmp(DrawTileSheet(), TBmpFormat::Rle8)},
                              {"intro.bmp", EncodeBmp(DrawIntroPicture(), TBmpFormat::Rle8)},
                              {"letters.bmp", EncodeBmp(DrawLetters(), TBmpFormat::Plain4)},
                              {"brush.bmp", EncodeBmp(DrawBrush(), TBmpFormat::Plain4)}};
  for (int size : IconSizes())
    all.push_back({"icons/zumbrax-" + std::to_string(size) + ".png", EncodePng(DrawIcon(size))});
  return all;
}

// Maze 1 as the game ships it, snake included, from the packed maze table.
std::vector<std::vector<int>> MazeOne() {
  TGame game;
  game.LoadMaze(1);
  const TPlayfield& field = game.Playfield;
  std::vector<std::vector<int>> codes(field.Height, std::vector<int>(field.Width));
  for (int32_t y = 1; y <= field.Height; ++y)
    for (int32_t x = 1; x <= field.Width; ++x) codes[y - 1][x - 1] = field.Cell(x, y).Code;
  return codes;
}

int Usage() {
  std::fprintf(stderr,
               "usage: artgen write DIR | check DIR | maze OUT.bmp | board OUT.bmp [TEXT]\n");
  return 2;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  const std::string& mode = args[0];
  const std::string& target = args[1];
  if (mode == "write") {
    std::filesystem::create_directories(target + "/icons");
    for (const TGeneratedFile& out : DrawAll()) WriteFileBytes(target + "/" + out.FileName, out.Bytes);
    return 0;
  }
  if (mode == "check") return CountStaleFiles(target, DrawAll(), "artgen") == 0 ? 0 : 1;
  if (mode == "maze") {
    WriteFileBytes(target, EncodeBmp(ComposeMaze(DrawTileSheet(), MazeOne()), TBmpFormat::Rle8));
    return 0;
  }
  if (mode == "board") {
    const std::string text = args.size() > 2 ? args[2] : "WELCOME TO zUMbRAX!";
    // Centred as the game centres its messages, two pixels in and four down.
    const int n = int(text.size());
    const int left = ((309 - n * 14) / 2 / 2) * 2 + 2;
    WriteFileBytes(target, EncodeBmp(DrawBoard(DrawLetters(), DrawBrush(), text, left, 4),
                                     TBmpFormat::Plain4));
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) { return RunTool("artgen", argc, argv, Run); }
