// Small mazes drawn in a test: '#' wall, 'o' pill, '.' floor, 'T' tail, '=' body, and the head
// as '<', '^', '>' or 'v'. The snake lies straight, as in every built-in maze.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game.h"
#include "levels.h"

inline void LoadFixture(TGame& game, const std::vector<std::string>& lines) {
  game.ResetModel();
  TPlayfield& field = game.Playfield;
  field.Height = static_cast<int32_t>(lines.size());
  field.Width = static_cast<int32_t>(lines.front().size());
  int32_t headDir = dirRight;
  for (const std::string& line : lines)
    for (char c : line) {
      if (c == '<') headDir = dirLeft;
      if (c == '^') headDir = dirUp;
      if (c == '>') headDir = dirRight;
      if (c == 'v') headDir = dirDown;
    }
  for (int32_t y = 1; y <= field.Height; ++y)
    for (int32_t x = 1; x <= field.Width; ++x) {
      int32_t code = tcEmpty;
      switch (lines[y - 1][x - 1]) {
        case '#': code = tcWallPost; break;
        case 'o': code = tcPill; break;
        case 'T': code = tcTail + headDir; break;
        case '=': code = tcBody; break;
        case '<':
        case '^':
        case '>':
        case 'v': code = tcHead + headDir; break;
        default: break;
      }
      field.Cell(x, y).Code = code;
    }
  game.PrepareSnake();
}

// The grid drawn back in the fixture's characters, with the snake's real codes shown as
// 'T' (tail), '=' (body) and the head's arrow.
inline std::vector<std::string> DrawnGrid(const TGame& game) {
  const TPlayfield& field = game.Playfield;
  std::vector<std::string> out;
  for (int32_t y = 1; y <= field.Height; ++y) {
    std::string line;
    for (int32_t x = 1; x <= field.Width; ++x) {
      const int32_t code = field.Cell(x, y).Code;
      char c = '?';
      if (code == tcEmpty)
        c = '.';
      else if (code == tcPill)
        c = 'o';
      else if (code >= 1 && code <= 16)
        c = '#';
      else if (code >= tcHead && code < tcHead + 4)
        c = "<^>v"[code - tcHead];
      else if (code >= tcTail && code < tcTail + 4)
        c = 'T';
      else if (code == tcBody)
        c = '=';
      line += c;
    }
    out.push_back(line);
  }
  return out;
}
