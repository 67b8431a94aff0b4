/*
 * Draws the ten function-key labels on the bottom text row and loads the strings those keys type.
 * fnc_dis programs the keys first where the set calls for it, then picks or builds the labels and
 * hands them to label_bar. The table stgt_tbl is read in three runs of ten: entries 0-9 and 10-19
 * for set 2, entries 20-29 for set 8.
 */
#include "ui/toolkit_labels.h"

#include <cstdio>
#include <cstring>

#include "console/dos_calls.h"
#include "console/iocs.h"
#include "core/config_tables.h"

namespace quil {

namespace {

constexpr int BAR_ROW = 31;
constexpr int DEF_SIZE = 32;
constexpr const char *BLANK = "        ";

// Eight characters each; set 2 is built from the ST/GT presets.
const char *const label_sets[LABEL_SETS][10] = {
    {"  TOP   ", " BOTTOM ", "REPLACE ", "  FIND  ", " F.NEXT ", "  MARK  ", " DELETE ", "  COPY  ",
     "  PASTE ", " DOUBLE "},
    {" NOTES  ", " OPTIM. ", " S.DEL  ", " F.BACK ", " F.PREV ", "SET UNDO", "DO UNDO ", "MIX PST.",
     "REV.PST.", BLANK},
    {BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK},
    {" SYSTEM ", "LA PATCH", "PCM PAT.", "RHY.PAT.", " TIMBRE ", "LOAD CM6", "SAVE CM6", "  PLAY  ",
     "CM6 INIT", "  EXIT  "},
    {"SEND GT ", "SEND VEL", "SEND CH.", "CLR SUM ", "SEND SUM", "END EXCL", BLANK, "CHEK.SUM",
     "EXC LOAD", "EXC SAVE"},
    {"TOP POSI", "LAST POS", "  LINE  ", BLANK, " WAVE-A ", " WAVE-B ", "SIN +CRV", "SIN WAVE",
     "TRIANGLE", " SQUARE "},
    {"REV. U&D", "REV. L&R", " RANDOM ", BLANK, "R.WAVE-A", "R.WAVE-B", "SIN -CRV", "SIN WA/C",
     "TRIANG/C", "SQUARE/C"},
    {"SEND GT ", "SEND VEL", "SEND CH.", "CLR SUM ", "SEND SUM", "END EXCL", BLANK, "CHEK.SUM",
     "REX LOAD", "REX SAVE"},
    {BLANK, "  ppp   ", "   pp   ", "   p    ", "   mp   ", "   mf   ", "   f    ", "   ff   ",
     "  fff   ", BLANK},
};

// Labels are eight columns wide with a one-column gap; the wider gap after the fifth (columns
// 46-49) leaves room for the marker that fnc_dis puts at column 47.
const int label_cols[10] = {2, 11, 20, 29, 38, 50, 59, 68, 77, 86};

// Appends value as three characters, leading blanks sent as 0x5C, which a
// numeric field ignores.
int put3(u8 *def, int n, int value) {
  char t[8];
  // The remainder keeps positive values to three digits: 1234 becomes 234, and 48 is stored as
  // 0x5C, '4', '8'.
  std::snprintf(t, sizeof t, "%3d", value % 1000);
  for (int i = 0; i < 3; ++i) def[n++] = t[i] == ' ' ? 0x5C : static_cast<u8>(t[i]);
  return n;
}

void set_key(int mode, const u8 *def) { _dos_fnckeyst(mode, def); }

void program_stgt() {
  for (int i = 0; i < 10; ++i) {
    for (int shifted = 0; shifted < 2; ++shifted) {
      u8 def[DEF_SIZE] = {};
      int n = 0;
      def[n++] = 12;
      n = put3(def, n, stgt_tbl[i]);
      def[n++] = 15;
      def[n++] = 12;
      // With presets 48 and 40 for F1, string 1 carries 48 and 40, while string 11 carries 48 and
      // 0.
      n = put3(def, n, shifted ? 0 : stgt_tbl[10 + i]);
      def[n++] = 14;
      set_key(1 + i + 10 * shifted, def);
    }
  }
}

void program_velocity() {
  for (int i = 0; i < 10; ++i) {
    u8 def[DEF_SIZE] = {};
    int n = put3(def, 0, stgt_tbl[20 + i]);
    def[n] = 13;
    set_key(1 + i, def);
    set_key(11 + i, def);
  }
}

void clear_keys() {
  u8 none[DEF_SIZE] = {};
  for (int mode = 1; mode <= 20; ++mode) set_key(mode, none);
}

}  // namespace

void fnc_dis(int n) {
  if (n < 0) {
    _iocs_txrascpy((252 << 8) | (BAR_ROW * 4), 4, 3);  // raster 252 is blank
    clear_keys();
    return;
  }
  if (n >= LABEL_SETS) return;
  // The other sets leave the key strings alone, so presets loaded earlier stay until a negative n
  // empties them or the other preset set replaces them.
  if (n == LABELS_STGT) program_stgt();
  if (n == LABELS_VELOCITY) program_velocity();
  char stgt[10][16];
  const char *labels[10];
  for (int i = 0; i < 10; ++i) {
    labels[i] = label_sets[n][i];
    if (n != LABELS_STGT) continue;
    // Presets 48 and 40 give " 48/40  ", eight characters like the fixed labels.
    std::snprintf(stgt[i], sizeof stgt[i], "%3d/%-3d ", stgt_tbl[i], stgt_tbl[10 + i]);
    labels[i] = stgt[i];
  }
  label_bar(n == 1, labels);
  _iocs_b_putmes(3, 47, BAR_ROW, 1, (_iocs_b_sftsns() & 0x10) ? "*" : " ");
}

void label_bar(bool marked, const char *const *labels) {
  _iocs_b_putmes(3, 0, BAR_ROW, 1, marked ? "*" : " ");
  for (int i = 0; i < 10; ++i) _iocs_b_putmes(11, label_cols[i], BAR_ROW, 8, labels[i]);
}

}  // namespace quil
