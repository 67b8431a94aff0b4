// The track editor's keys for the track transformations: note settings,
// optimising, quantising, same-measure compression, the mixing paste and
// the controller visual editor.
#include <cstring>

#include "console/key_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "special/visual.h"
#include "transform/note_settings.h"
#include "transform/quantise.h"
#include "transform/track_compress.h"
#include "transform/track_mix.h"
#include "transform/track_optimise.h"
#include "transform/undo_buffer.h"
#include "ui/toolkit_input.h"  // es
#include "ui/toolkit_keys.h"

namespace quil {

namespace {


int end_pos() { return trk_bytes(track) - EVENT; }

// The marked range, or the cursor line to the end of the track.
void target(int *from, int *to) {
  int pos = ed.pos();
  if (cplen < 0) {
    *from = cpadd < pos ? cpadd : pos;
    *to = cpadd < pos ? pos : cpadd;
  } else {
    *from = pos;
    *to = trk_bytes(track);
  }
}

// The cursor's measure and step time, to come back to after the track was
// rewritten.
struct place {
  int meas, st;
  place() : meas(meas_no(ed.pos())), st(sttm_no(ed.pos())) {}
  void back() const {
    trk_cluc();
    if (cplen < 0) cplen = 0;
    int p = meas_add(meas);
    ed_place(p < 0 ? end_pos() : sttm_ad(p, st), ed.row);
  }
};

void notes() {
  note_ctrl(ed.pos());
  ed_sync_shift();
  trk_cluc();
  ed_redraw();
}

void optimise() {
  place here;
  int from, to;
  target(&from, &to);
  undobuf(0);
  trk_opt_sub(track, from, to - from);
  here.back();
}

void quantise() {
  int from, to;
  target(&from, &to);
  trk_quan(track, from, to);
  ed_sync_shift();
  // ESC at a prompt changes nothing, the mark included.
  if (es) ed_redraw();
  else ed_changed();
}

void same_compress() {
  place here;
  same_meas_conv(track);
  here.back();
}

// MIX PST.: the copy buffer merged in time order into the track from the
// cursor line on. Repeats and same-measure references cannot be merged
// event by event, so a buffer or tail holding them is refused; nothing
// changes unless the result fits.
void mix_paste() {
  if (cpleng <= 0) return;
  int pos = ed.pos();
  const u8 *ev = trk[track];
  int n = trk_bytes(track);
  auto plain = [](const u8 *e, int len) {
    for (int p = 0; p + EVENT <= len; p += EVENT)
      if (e[p] == EV_SAME_MEASURE || e[p] == EV_REPEAT_START || e[p] == EV_REPEAT_END) return false;
    return true;
  };
  if (!plain(ev + pos, n - pos) || !plain(cpbuf, cpleng)) {
    msg("Cannot mix with repeats or same measures.");
    return;
  }
  if (cpleng + EVENT > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    return;
  }
  const u8 end[4] = {EV_END, 0, 0, 0};
  std::memcpy(cpbuf + cpleng, end, EVENT);
  int r = trk_mix_sub(cpbuf, cpleng + EVENT, ev + pos, n - pos);
  if (r < 0 || pos + r + EVENT > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    return;
  }
  std::memcpy(dat + r, end, EVENT);
  if (size_change(track, pos + r + EVENT) != 0) return;
  undobuf(0);
  std::memcpy(trk[track] + pos, dat, static_cast<std::size_t>(r + EVENT));
  tr_len[track] = pos + r + EVENT;
  ed_changed();
}

// V: the controller visual editor on the marked range or at the cursor;
// the cursor goes to row 8 at the position it returns.
void visual() {
  int pos = ed.pos(), start = pos, len = 0;
  if (cplen < 0) {
    start = cpadd < pos ? cpadd : pos;
    len = cpadd < pos ? pos - cpadd : cpadd - pos;
  }
  int shift = ed_shift;
  u32 before = track_print(track);
  int r = vis_edit(start, len, shift);
  ed_sync_shift();
  trk_cluc();
  if (track_print(track) != before && cplen < 0) cplen = 0;
  if (vis_wide(shift)) edfield(0);
  ed_place(r, 8);
}

}  // namespace

int ed_transform_key(int c, int k) {
  int s = ed_shift;
  if (s & SFT_OPT1) return 0;
  if (k == XK_F1 && (s & SFT_SHIFT)) notes();
  else if (k == XK_F1 + 1 && (s & SFT_SHIFT)) optimise();
  else if (c == 'Q') quantise();
  // SHIFT + ^ is the ^ key's ~: a keyboard that needs SHIFT for ^ itself
  // still gives ^ (a same-measure entry).
  else if (k == XK_CARET && c == '~' && !(s & SFT_CTRL)) same_compress();
  else if (k == XK_F1 + 7 && (s & SFT_SHIFT)) mix_paste();
  else if (c == 'V') visual();
  else return 0;
  return 1;
}

}  // namespace quil
