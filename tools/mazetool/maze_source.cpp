// Parsing the maze pictures and packing them into level records.
#include "maze_source.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "playfield.h"

namespace {

std::string Where(const std::string& file, int32_t line) { return file + ":" + std::to_string(line) + ": "; }

bool IsMazeChar(char c) { return c == '#' || c == '.' || c == 'o' || c == 'T' || c == '=' || c == '>'; }

std::string StripLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// "maze 7: Name" -> number and name; false when the line is no heading.
bool ParseHeading(const std::string& line, int32_t& number, std::string& name, std::string& error) {
  if (line.rfind("maze ", 0) != 0) return false;
  std::size_t pos = 5;
  std::size_t digits = 0;
  number = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && digits < 4) {
    number = number * 10 + (line[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0 || pos >= line.size() || line[pos] != ':') {
    error = "heading must read \"maze <number>: <name>\"";
    return true;
  }
  ++pos;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  name = line.substr(pos);
  if (name.empty()) error = "maze " + std::to_string(number) + " has no name";
  return true;
}

}  // namespace

TMazeBook ParseMazeSource(const std::string& text, const std::string& fileName) {
  TMazeBook book;
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(StripLineEnd(l));
  }
  const int32_t count = static_cast<int32_t>(lines.size());
  for (int32_t i = 0; i < count; ++i) {
    const std::string& line = lines[i];
    const int32_t lineNo = i + 1;
    if (line.empty() || line[0] == ';') continue;
    TMazeSource maze;
    std::string error;
    if (!ParseHeading(line, maze.Number, maze.Name, error)) {
      book.Errors.push_back(Where(fileName, lineNo) +
                            "expected a heading \"maze <number>: <name>\", a comment (;) or a blank line");
      continue;
    }
    if (!error.empty()) {
      book.Errors.push_back(Where(fileName, lineNo) + error);
      continue;
    }
    maze.Line = lineNo;
    const std::string label = "maze " + std::to_string(maze.Number);
    maze.Broken = maze.Number < 1 || maze.Number > LevelCount;
    if (maze.Broken)
      book.Errors.push_back(Where(fileName, lineNo) + label + ": number must be 1 to " + std::to_string(LevelCount));
    int32_t row = 0;
    for (; row < MazeHeight && i + 1 < count; ++row) {
      const std::string& r = lines[i + 1];
      if (r.empty() || r[0] == ';' || r.rfind("maze ", 0) == 0) break;
      ++i;
      const int32_t rowLine = i + 1;
      const std::size_t errorsBefore = book.Errors.size();
      if (static_cast<int32_t>(r.size()) != MazeWidth)
        book.Errors.push_back(Where(fileName, rowLine) + label + ", row " + std::to_string(row + 1) + ": " +
                              std::to_string(r.size()) + " characters, expected " + std::to_string(MazeWidth));
      for (std::size_t c = 0; c < r.size(); ++c)
        if (!IsMazeChar(r[c]))
          book.Errors.push_back(Where(fileName, rowLine) + label + ", cell (" + std::to_string(c + 1) + ", " +
                                std::to_string(row + 1) + "): unknown character '" + r[c] + "' (use # . o T = >)");
      maze.Broken = maze.Broken || book.Errors.size() != errorsBefore;
      maze.Rows.push_back(r);
    }
    if (row != MazeHeight) {
      book.Errors.push_back(Where(fileName, lineNo) + label + ": " + std::to_string(row) + " rows, expected " +
                            std::to_string(MazeHeight));
      continue;
    }
    book.Mazes.push_back(std::move(maze));
  }

  std::sort(book.Mazes.begin(), book.Mazes.end(),
            [](const TMazeSource& a, const TMazeSource& b) { return a.Number < b.Number; });
  std::vector<int32_t> seen(LevelCount + 1, 0);
  for (const TMazeSource& m : book.Mazes) {
    if (m.Number < 1 || m.Number > LevelCount) continue;
    if (seen[m.Number] != 0)
      book.Errors.push_back(Where(fileName, m.Line) + "maze " + std::to_string(m.Number) + " already given at line " +
                            std::to_string(seen[m.Number]));
    else
      seen[m.Number] = m.Line;
  }
  for (int32_t n = 1; n <= LevelCount; ++n)
    if (seen[n] == 0) book.Errors.push_back(fileName + ": maze " + std::to_string(n) + " is missing");
  return book;
}

TMazeBook ReadMazeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    TMazeBook book;
    book.Errors.push_back(path + ": cannot be read");
    return book;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMazeSource(text.str(), path);
}

namespace {
// Indexed by the arms mask: bit 1 << dirLeft, 1 << dirUp, 1 << dirRight, 1 << dirDown.
constexpr int32_t WallCodeByArms[16] = {15, 14, 12, 11, 10, 4, 3, 5, 16, 9, 2, 13, 1, 6, 8, 7};
}  // namespace

int32_t WallCodeForArms(int32_t arms) { return WallCodeByArms[arms & 15]; }

int32_t ArmsOfWallCode(int32_t code) {
  for (int32_t arms = 0; arms < 16; ++arms)
    if (WallCodeByArms[arms] == code) return arms;
  return -1;
}

TMazeCodes MazeCodes(const TMazeSource& maze) {
  TMazeCodes codes{};
  auto isWall = [&](int32_t x, int32_t y) {
    return x >= 1 && y >= 1 && x <= MazeWidth && y <= MazeHeight && maze.Rows[y - 1][x - 1] == '#';
  };
  for (int32_t y = 1; y <= MazeHeight; ++y)
    for (int32_t x = 1; x <= MazeWidth; ++x) {
      int32_t code = tcEmpty;
      switch (maze.Rows[y - 1][x - 1]) {
        case '#': {
          int32_t arms = 0;
          for (int32_t d = dirLeft; d <= dirDown; ++d)
            if (isWall(x + DirDX[d], y + DirDY[d])) arms |= 1 << d;
          code = WallCodeForArms(arms);
          break;
        }
        case 'o': code = tcPill; break;
        case 'T': code = int32_t{tcTail} + dirRight; break;
        case '=': code = tcBody; break;
        case '>': code = int32_t{tcHead} + dirRight; break;
        default: code = tcEmpty; break;
      }
      codes[y - 1][x - 1] = static_cast<uint8_t>(code);
    }
  return codes;
}

TLevelBytes PackRecord(const TMazeCodes& codes) {
  TLevelBytes rec{};
  auto put32 = [&](int32_t offset, uint32_t v) {
    rec[offset] = static_cast<uint8_t>(v >> 24);
    rec[offset + 1] = static_cast<uint8_t>(v >> 16);
    rec[offset + 2] = static_cast<uint8_t>(v >> 8);
    rec[offset + 3] = static_cast<uint8_t>(v);
  };
  put32(RecordTileDataOffsetAt, LevelTileDataOffset);
  put32(RecordFormatAt, 1);
  put32(RecordWidthAt, MazeWidth);
  put32(RecordHeightAt, MazeHeight);
  const char tag[] = "OKRUv1.0\nMODE_A\n";
  static_assert(sizeof tag == RecordTagSize + 1);
  for (int32_t i = 0; i < RecordTagSize; ++i) rec[RecordTagAt + i] = static_cast<uint8_t>(tag[i]);
  put32(RecordReserved1At, 1);
  put32(RecordReserved2At, 0);
  for (int32_t y = 0; y < MazeHeight; ++y)
    for (int32_t x = 0; x < MazeWidth; ++x) rec[LevelTileDataOffset + y * MazeWidth + x] = codes[y][x];
  return rec;
}

std::string LevelTableSource(const std::vector<TLevelBytes>& records) {
  std::string out;
  out += "// The built-in mazes, packed by mazetool from resources/mazes.txt. Generated; do not edit.\n";
  out += "#include \"levels.h\"\n\n";
  out += "const uint8_t LevelTable[LevelCount * LevelRecordSize] = {\n";
  char buf[8];
  for (std::size_t n = 0; n < records.size(); ++n) {
    out += "    // maze " + std::to_string(n + 1) + "\n";
    for (int32_t i = 0; i < LevelRecordSize; ++i) {
      if (i % 20 == 0) out += "    ";
      std::snprintf(buf, sizeof buf, "%u,", static_cast<unsigned>(records[n][i]));
      out += buf;
      out += (i % 20 == 19 || i == LevelRecordSize - 1) ? "\n" : " ";
    }
  }
  out += "};\n";
  return out;
}
