/*
 * Sets and jumps to marked places, each stored in tag as a track, a measure and a step. tagj has
 * choose run the list and return an entry, erases the list, then either writes the current place
 * to that entry or moves there. A jump reads its target, saves the place being left in entry
 * TAG_RETURN and only then changes track and *pos. A cancelled list or a jump to an empty tag
 * changes none of these.
 */
#include "special/tag_jump.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/pick_keys.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int ENTRIES = 23, LEFT = 40, FIRST_ROW = 7, WIDTH = 15;
constexpr int NORMAL = 3, HIGHLIGHT = 11;

struct place {
  s32 track, meas, step;
};

// An entry is three 32-bit words at byte offsets 0, 4 and 8; write_tag must keep the same layout.
place read_tag(int i) {
  place p;
  std::memcpy(&p.track, tag[i], 4);
  std::memcpy(&p.meas, tag[i] + 4, 4);
  std::memcpy(&p.step, tag[i] + 8, 4);
  return p;
}

void write_tag(int i, const place &p) {
  std::memcpy(tag[i], &p.track, 4);
  std::memcpy(tag[i] + 4, &p.meas, 4);
  std::memcpy(tag[i] + 8, &p.step, 4);
}

// Only tracks 0-35 and "any track" are places; any other word is empty.
bool used(const place &p) { return (p.track >= 0 && p.track < TRACKS) || p.track == TAG_ANY_TRACK; }

void draw_entry(int i, bool lit) {
  place p = read_tag(i);
  char text[32];
  // Entries 0 to 21 get the letters A to V, and the return entry gets a space.
  std::snprintf(text, sizeof text, "%c: ", i < TAG_RETURN ? 'A' + i : ' ');
  if (used(p)) {
    auto add = [&](const char *t) { std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s", t); };
    // Tracks are stored from 0 and shown from 1; a tag for any track shows "--".
    add(p.track == TAG_ANY_TRACK ? "--" : fstr(p.track + 1, 2));
    add(fstr(p.meas, 5));
    add(fstr(p.step, 5));
  }
  _iocs_b_putmes(lit ? HIGHLIGHT : NORMAL, LEFT, FIRST_ROW + i, WIDTH, spadd(text, WIDTH));
}

constexpr int X0 = LEFT * 8 - 8, X1 = (LEFT + WIDTH + 1) * 8, Y0 = 60, Y1 = 484;

void draw(bool set, int cur) {
  fill(X0, scyp + Y0, X1, scyp + Y1, 0);
  box(X0, scyp + Y0, X1, scyp + Y1, 14, 0xFFFF);
  _iocs_b_putmes(NORMAL, LEFT, 4, WIDTH, set ? "### TAG SET ###" : "### TAG JUMP ##");
  _iocs_b_putmes(NORMAL, LEFT, 5, WIDTH, "NO.TR MEAS  ST ");
  for (int i = 0; i < ENTRIES; ++i) draw_entry(i, i == cur);
}

void clear() {
  fill(X0, scyp + Y0, X1, scyp + Y1, 0);
  txerase(X0, Y0, X1 - X0 + 1, Y1 - Y0 + 1);
}

// The entry confirmed (with any_track for SPACE and HOME), or -1 (ESC).
int choose(bool set, bool *any_track) {
  int cur = 0;
  draw(set, cur);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    int old = cur;
    if (kind == PK_ESC) return -1;
    *any_track = kind == PK_SPACE || kind == PK_HOME;
    // HOME picks entry A wherever the cursor is. In a jump tagj ignores any_track, so there HOME
    // goes to A and SPACE works like RETURN.
    if (kind == PK_HOME) return 0;
    if (kind == PK_RETURN || kind == PK_SPACE) return cur;
    // UP from A wraps to entry 22. The letter keys end at V, so the return entry is reached with
    // UP and DOWN only.
    if (kind == PK_UP) cur = (cur + ENTRIES - 1) % ENTRIES;
    else if (kind == PK_DOWN) cur = (cur + 1) % ENTRIES;
    else if (key.c >= 'A' && key.c < 'A' + TAG_RETURN) cur = key.c - 'A';
    if (cur == old) continue;
    draw_entry(old, false);
    draw_entry(cur, true);
  }
}

}  // namespace

int tagj(int *pos, int set) {
  bool any_track = false;
  int i = choose(set != 0, &any_track);
  clear();
  if (i < 0) return 1;
  // Taken before track changes, as it describes the place in the track being left.
  place here{track, meas_no(*pos), sttm_no(*pos)};
  if (set) {
    if (any_track) here.track = TAG_ANY_TRACK;
    write_tag(i, here);
    return 0;
  }
  // The target is read before entry 22 takes the place left, so that a
  // jump to entry 22 goes back and forth.
  place to = read_tag(i);
  // Returning here, before entry 22 is written, keeps the earlier return place when the tag is
  // empty.
  if (!used(to)) return 1;
  write_tag(TAG_RETURN, here);
  // The track is switched before the measure is turned into a position, because the fallback below
  // measures the length of the new track.
  if (to.track != TAG_ANY_TRACK) track = to.track;
  int p = meas_add(to.meas);
  // When meas_add finds no position, the jump lands on the track's last event: its byte length
  // less one event.
  if (p < 0) p = trk_bytes(track) - EVENT;
  *pos = sttm_ad(p, to.step);
  return 0;
}

}  // namespace quil
