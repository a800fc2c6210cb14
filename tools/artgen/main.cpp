// artgen: draws the game's four pictures as BMP files and its desktop icons as PNG files.
//   artgen write DIR        writes tiles.bmp, ghost.bmp, intro.bmp, letters.bmp and brush.bmp into DIR, and
//                           icons/zumbrax-SIZE.png at every icon size
//   artgen check DIR        fails unless the files in DIR are exactly what it would write
//   artgen maze OUT.bmp     maze 1 painted from the tile sheet, to look at the walls joined
//   artgen race OUT.bmp [ZOOM]    maze 1 with ghost pieces over it, at zoom 1 to 4, to look at
//   artgen board OUT.bmp [TEXT]   the message board showing TEXT as the game centres it
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "file_bytes.h"
#include "game.h"
#include "icons.h"
#include "intro_picture.h"
#include "led_pictures.h"
#include "levels.h"
#include "playfield.h"
#include "png_writer.h"
#include "tile_sheet.h"

namespace {

std::vector<TGeneratedFile> DrawAll() {
  std::vector<TGeneratedFile> all = {{"tiles.bmp", EncodeBmp(DrawTileSheet(), TBmpFormat::Rle8)},
                                     {"ghost.bmp", EncodeBmp(DrawGhostTiles(), TBmpFormat::Rle8)},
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

// Maze 1 with a ghost over it at `zoom`: one ghost on the player's own snake, one a cell to the
// right, one two rows up, one further up and left, so the pieces show over the snake, the pills, the walls and the
// floor.
TPicture RacePreview(int zoom) {
  const TPicture sheet = DrawTileSheet(), ghost = DrawGhostTiles();
  const std::vector<std::vector<int>> codes = MazeOne();
  TPicture maze = ComposeMaze(sheet, codes);
  const uint8_t light = uint8_t(maze.Palette.size());
  maze.Palette.push_back(ghost.Palette[1]);
  maze.Palette.push_back(ghost.Palette[2]);
  for (auto [sx, sy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, -2}, std::pair{-4, -4}})
    for (size_t y = 0; y < codes.size(); ++y)
      for (size_t x = 0; x < codes[y].size(); ++x) {
        if (!IsSnakeCode(codes[y][x])) continue;
        for (int py = 0; py < kTileSize; ++py)
          for (int px = 0; px < kTileSize; ++px) {
            const uint8_t g = ghost.At(px, (codes[y][x] - tcHead) * kTileSize + py);
            if (g != 0)
              maze.Set((int(x) + sx) * kTileSize + px, (int(y) + sy) * kTileSize + py, uint8_t(light + g - 1));
          }
      }
  TPicture shown(maze.Width * zoom, maze.Height * zoom, maze.Palette);
  for (int y = 0; y < shown.Height; ++y)
    for (int x = 0; x < shown.Width; ++x) shown.Set(x, y, maze.At(x / zoom, y / zoom));
  return shown;
}

int Usage() {
  std::fprintf(stderr,
               "usage: artgen write DIR | check DIR | maze OUT.bmp | race OUT.bmp [ZOOM] | board OUT.bmp [TEXT]\n");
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
  if (mode == "race") {
    const int zoom = args.size() > 2 ? std::stoi(args[2]) : 1;
    WriteFileBytes(target, EncodeBmp(RacePreview(zoom < 1 ? 1 : zoom > 4 ? 4 : zoom), TBmpFormat::Rle8));
    return 0;
  }
  if (mode == "board") {
    const std::string text = args.size() > 2 ? args[2] : "WELCOME TO zUMbRAX!";
    // Centred as the game centres its messages, two pixels in and four down.
    const int n = int(text.size());
    const int left = ((309 - n * 14) / 2 / 2) * 2 + 2;
    WriteFileBytes(target, EncodeBmp(DrawBoard(DrawLetters(), DrawBrush(), text, left, 4), TBmpFormat::Plain4));
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) { return RunTool("artgen", argc, argv, Run); }
