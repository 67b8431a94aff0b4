// The CM-64 tone list: a box at the right of the lower screen listing the
// tones of one group at a time, 16 to a page.
#include "console/iocs.h"
#include "core/module_data.h"
#include "special/la_pcm_pages.h"
#include "special/module_screens.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

using namespace cm64;

constexpr int COL = 66, TOP = 9, LAST = 29, FIRST_NAME_ROW = 13, NAMES = 16;

struct group {
  const char *title;
  char letter;
  int record;  // tone-name record of position 0
};

struct tone_kind {
  int groups, size;  // positions per group
  group g[4];
  int start;         // the group shown the first time
};

const tone_kind kinds[3] = {
    {4, 64, {{"< LA [A] >", 'A', 0}, {"< LA [B] >", 'B', 64}, {" < USER > ", 'I', 128}, {"< RHYTHM >", 'R', 192}}, 2},
    {2, 64, {{" < USER > ", 'I', 128}, {"< RHYTHM >", 'R', 192}}, 0},
    {2, 128, {{"<INTERNAL>", 'I', 256}, {" < CARD > ", 'C', 384}}, 0},
};

// The rhythm group's last position of a rhythm key is timbre 127: none.
bool none_entry(int kind, int g, int pos) { return kind == 1 && g == 1 && pos == 63; }

void show_entry(int kind, int g, int pos, bool current) {
  const group &gr = kinds[kind].g[g];
  const char *text = none_entry(kind, g, pos) ? "--- none" : cm6_tone_text(gr.letter, pos, gr.record + pos);
  tdis(COL, FIRST_NAME_ROW + pos % NAMES, text, 18, current ? 11 : 3);
}

void show_page(int kind, int g, int pos) {
  sdis(COL + 2, PAGE + 16 * (TOP + 2), kinds[kind].g[g].title, 10, 15, 8);
  int first = pos / NAMES * NAMES;
  for (int i = 0; i < NAMES; ++i) show_entry(kind, g, first + i, false);
}

}  // namespace

int cm6_tonesel(int kind) {
  if (kind < 0 || kind > 2) return -1;
  static int last_group[3] = {kinds[0].start, kinds[1].start, kinds[2].start};
  static int last_pos[3];
  const tone_kind &k = kinds[kind];
  int &g = last_group[kind], &pos = last_pos[kind];
  clear_area(COL - 2, TOP, 96 - COL + 2, LAST);
  box((COL - 1) * 8, y_of(TOP) + 4, 767, y_of(LAST) + 10, 14, 0xFFFF);
  sdis(COL + 1, y_of(TOP + 1), "## TONE LIST ##", 15, 15, 14);
  show_page(kind, g, pos);
  int result = -1;
  for (;;) {
    show_entry(kind, g, pos, true);
    int c = inkey3() & 0xFF;
    show_entry(kind, g, pos, false);
    int page = pos / NAMES;
    if (c == CH_RETURN) {
      result = g * k.size + pos;
      break;
    }
    if (c == CH_ESC) break;
    switch (c) {
      case CH_LEFT: g = (g + k.groups - 1) % k.groups; break;
      case CH_RIGHT: g = (g + 1) % k.groups; break;
      case CH_UP: pos = (pos + k.size - 1) % k.size; break;
      case CH_DOWN: pos = (pos + 1) % k.size; break;
      case CH_ROLL_UP: pos = (pos + NAMES) % k.size; break;
      case CH_ROLL_DOWN: pos = (pos + k.size - NAMES) % k.size; break;
      case CH_HOME: pos = 0; break;
      default: continue;
    }
    if (c == CH_LEFT || c == CH_RIGHT || pos / NAMES != page) show_page(kind, g, pos);
  }
  clear_area(COL - 2, TOP, 96 - COL + 2, LAST);
  return result;
}

}  // namespace quil
