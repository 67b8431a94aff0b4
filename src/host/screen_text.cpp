/*
 * Reads the shared screen state back as text: the characters on display, and the stretches of text
 * cells that are mostly lit. Both functions hold sLock only while they copy or measure the cells,
 * then build their strings from local arrays.
 */
#include "host/screen_text.h"

#include "console/screen.h"
#include "console/sjis_text.h"

namespace quil {

namespace {

void put_cell(std::string &out, const text_cell &c) {
  if (c.b1 == 0xF0 && c.b2 >= 0x20 && c.b2 <= 0x7E) {  // a small character
    out += static_cast<char>(c.b2);
    return;
  }
  char bytes[2] = {static_cast<char>(c.b1), static_cast<char>(c.b2)};
  char utf8[16];
  sjis_to_utf8(bytes, c.b2 ? 2 : 1, utf8, sizeof utf8);
  out += utf8;
}

// A zero cell and a plain space both count as blank, which lets the graphics text show through in
// screen_text.
bool shows(const text_cell &c) { return c.b1 != 0 && !(c.b1 == ' ' && c.b2 == 0); }

}  // namespace

std::string screen_text() {
  text_cell rows[TEXT_ROWS][TEXT_COLS];
  {
    std::lock_guard<std::mutex> hold(sLock);
    // A row is 16 dots high: an origin of 32 puts row 2 of the graphics cells at the top.
    int top = sGraphOrigin / 16;
    for (int r = 0; r < TEXT_ROWS; ++r)
      for (int c = 0; c < TEXT_COLS; ++c) {
        const text_cell &t = sTextCells[r][c];
        rows[r][c] = shows(t) ? t : sGraphCells[r + top][c];
      }
  }
  std::string out;
  out.reserve(TEXT_ROWS * (TEXT_COLS + 8));
  for (int r = 0; r < TEXT_ROWS; ++r) {
    for (int c = 0; c < TEXT_COLS; ++c) {
      const text_cell &cell = rows[r][c];
      if (!shows(cell)) {
        out += ' ';
        continue;
      }
      put_cell(out, cell);
      if (cell.wide && c + 1 < TEXT_COLS) ++c;  // the glyph covers the next cell
    }
    out += '\n';
  }
  return out;
}

std::string screen_reversed() {
  bool rev[TEXT_ROWS][TEXT_COLS];
  {
    std::lock_guard<std::mutex> hold(sLock);
    for (int r = 0; r < TEXT_ROWS; ++r)
      for (int c = 0; c < TEXT_COLS; ++c) {
        int lit = 0;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 8; ++x) lit += sTextVram[(r * 16 + y) * SCREEN_W + c * 8 + x] != 0;
        // A cell has 8 x 16 = 128 dots; exactly 64 lit ones do not count as reversed.
        rev[r][c] = lit > 64;
      }
  }
  std::string out = "reversed:";
  for (int r = 0; r < TEXT_ROWS; ++r)
    for (int c = 0; c < TEXT_COLS; ++c) {
      if (!rev[r][c]) continue;
      // Cells 5 to 9 of row 3 give " 3:5-9", and the scan resumes at cell 10.
      int last = c;
      while (last + 1 < TEXT_COLS && rev[r][last + 1]) ++last;
      out += " " + std::to_string(r) + ":" + std::to_string(c) + "-" + std::to_string(last);
      c = last;
    }
  return out + "\n";
}

}  // namespace quil
