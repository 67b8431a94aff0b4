// The screen as a person reads it: 32 lines of 96 cells in UTF-8, from the
// text plane and, where the text plane shows nothing, the text drawn into
// the visible graphics page, placed by cell.
#pragma once
#include <string>

namespace quil {

// One line per row, each ended by "\n"; trailing blanks are kept so that
// every line has 96 cells.
std::string screen_text();

// The cells of the text plane shown reversed (a cursor, a bar, a highlight)
// as one line: "reversed:" and for each stretch of such cells in a row
// " row:first-last", columns inclusive, rows and columns from 0. A cell
// counts as reversed when most of its dots are lit.
std::string screen_reversed();

}  // namespace quil
