// The song image for a play: the whole song, the song from a measure, or a
// stretch of one track, laid out in the work area's data buffer and handed
// to the play entry.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "console/dos_calls.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/play_origin.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "files/paths.h"
#include "files/rcp_header.h"
#include "files/word_file.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "midi/player_entries.h"
#include "play/play_prep.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr u32 OPT_PANEL_SWAP = 0x8000;   // -P
constexpr u32 OPT_REPLAY = 0x0080;       // -R
constexpr u32 OPT_NO_MEAS_LSP = 0x4000;  // #MP_MLSP=OFF

const u8 end_event[4] = {EV_END, 0, 0, 0};

// The song store position each event laid out in dat came from, by dat
// position / 4. An image larger than the data buffer is never played, so
// the data buffer's count of events bounds what is kept.
int s_dat_origin[ORIGIN_EVENTS];

// A track being laid out in dat.
struct layout {
  int len = 0;
  int limit = 0;  // room, keeping space for the end event
  int starts[MEASURE_TABLE];  // dat position of each new measure
  int nstarts = 0;
  int start = 0;       // song store position the play of the track starts from
  bool music = false;  // holds events of the track beyond its set-up
};

void set_origins(int from, int to, int song_pos) {
  for (int q = from; q < to && q / EVENT < ORIGIN_EVENTS; q += EVENT) s_dat_origin[q / EVENT] = song_pos;
}

// Appends event e, laid out from song store position `from`.
bool append(layout &l, const u8 *e, int from) {
  if (l.len + EVENT > l.limit) return false;
  std::memcpy(dat + l.len, e, EVENT);
  set_origins(l.len, l.len + EVENT, from);
  l.len += EVENT;
  if (is_boundary(e[0]) && l.nstarts < MEASURE_TABLE) l.starts[l.nstarts++] = l.len;
  return true;
}

void measure_end(layout &l, int from) {
  const u8 fd[4] = {EV_MEASURE_END, 0, 0, 0};
  append(l, fd, from);
}

// Before a same-measure event or its replacement: the run of ordinary
// events before it becomes a measure of its own.
void close_run(layout &l, int from) {
  if (l.len > 0 && dat[l.len - EVENT] < EV_SAME_MEASURE) measure_end(l, from);
}

// Copies the events of track t from `from` up to its first boundary event.
void copy_measure(layout &l, int t, int from) {
  const u8 *e = trk[t];
  for (int q = from; q + EVENT <= tr_len[t] && !is_boundary(e[q]); q += EVENT)
    if (!append(l, e + q, q)) return;
}

// Copies track t's events [s, end) into the layout, resolving same-measure
// events against the new track. m is the first measure played; lead is 1
// when a set-up measure precedes the music.
void copy_events(layout &l, int t, int s, int end, int m, int lead) {
  int table[MEASURE_TABLE];
  int count = add_set(t, table);
  if (count > MEASURE_TABLE) count = MEASURE_TABLE;
  const u8 *e = trk[t];
  int keep = track;
  track = t;
  for (int p = s; p + EVENT <= end; p += EVENT) {
    if (e[p] == EV_END) break;
    l.music = true;
    if (e[p] != EV_SAME_MEASURE) {
      if (!append(l, e + p, p)) break;
      continue;
    }
    int target = same_target(t, p, table, count);
    if (target < 0) continue;  // a broken reference plays nothing
    int k = meas_no(target);   // 1-based measure referenced at last
    int nk = k - m + 1 + lead;  // its number in the new track
    close_run(l, p);
    if (k >= m && nk >= 1 && nk - 1 < l.nstarts && l.starts[nk - 1] < l.len) {
      int off = l.starts[nk - 1] + TRACK_HEADER;
      int idx = nk - 1;
      u8 ev[4] = {EV_SAME_MEASURE, static_cast<u8>(idx & 0xFF),
                  static_cast<u8>((off & 0xFC) | ((idx >> 8) & 3)), static_cast<u8>((off >> 8) & 0xFF)};
      if (!append(l, ev, p)) break;
    } else {
      copy_measure(l, t, target);
      measure_end(l, p);
    }
  }
  track = keep;
}

// Writes the track (events in dat) and its header at data position pos;
// the end event stands for the track's own.
int put_track(int t, int pos, const layout &l) {
  std::memcpy(dat + l.len, end_event, EVENT);
  thedset(t, l.len + EVENT + TRACK_HEADER);
  pos = rcp_buf_put(hed, pos, TRACK_HEADER);
  for (int q = 0; q < l.len && q / EVENT < ORIGIN_EVENTS; q += EVENT) origin_set(pos + q, s_dat_origin[q / EVENT]);
  origin_set(pos + l.len, tr_len[t] - EVENT);
  origin_track(t, l.start, l.music);
  return rcp_buf_put(dat, pos, l.len + EVENT);
}

int put_muted(int t, int pos) {
  thedset(t, TRACK_HEADER + EVENT);
  pos = rcp_buf_put(hed, pos, TRACK_HEADER);
  origin_set(pos, trk[t] ? tr_len[t] - EVENT : 0);
  origin_track(t, 0, false);
  return rcp_buf_put(end_event, pos, EVENT);
}

// Starts the layout of a track whose play starts from song store position
// start.
void begin(layout &l, int start) {
  l.limit = work_size - EVENT;
  l.len = 0;
  l.nstarts = 1;
  l.starts[0] = 0;
  l.start = start;
  l.music = false;
}

// The set-up measure in front of a track played from measure m: the set-up
// section, the tempo and a measure end.
// The set-up plays while the first played measure is shown.
void setup_measure(layout &l, int t, int s, int budget, int tempo, bool from_start) {
  int n = lsp_para_set(t, s, budget);
  if (n > l.limit) n = l.limit;
  l.len = n;
  set_origins(0, n, l.start);
  if (from_start) return;
  if (tempo >= 0) {
    const u8 ev[4] = {EV_TEMPO, 1, static_cast<u8>(tempo), 0};
    append(l, ev, l.start);
  }
  measure_end(l, l.start);
}

// The flags of a finished image and the set-up sends before play.
bool finish(int pos, bool modules) {
  if (pos > rcd->data_size) {
    msg("Too small RCD buffer.");
    return false;
  }
  rcd->data_format = FORMAT_SONG;
  rcd->data_len = pos;
  rcd->data_valid = 1;
  rcd->word_valid = 0;
  rcd->tone_valid = 0;
  rcd->gsd_valid = 0;
  rcd_entry.reset_entry();
  if (modules && cm6_file[0]) tim_buf_trns();
  if (modules && gsd_file[0]) gsd_buf_trns();
  if (!cm6_file[0] && !gsd_file[0]) {
    if (init_exc_data[0] == 0xFF) {
      rcd_entry.setup_entry();
    } else {
      rcd_entry.request_entry(init_exc_data);
      twait(5);
    }
  }
  return true;
}

int start_image() {
  hedset(36);
  return rcp_buf_put(hed, 0, SONG_HEADER);
}

// Panel play: the word file, the names for the panel program, the command.
void panel(int mode) {
  char name[PATH_SIZE * 2];
  std::snprintf(name, sizeof name, "%s", rcp_file);
  strmfe(name, name, "wrd");
  char path[PATH_SIZE * 3];
  if (path_join(path, sizeof path, rcp_path, name)) word_load(path);
  rcd_name_put(rcd->song_name, rcp_file);
  rcd_name_put(rcd->tone_name, cm6_file);
  rcd_name_put(rcd->gsd_name, gsd_file);
  // The panel program gets the screen: function-key row and graphics
  // palette off, text colour 3.
  _dos_c_fnkmod(2);
  dpl(0);
  _iocs_b_color(3);
  if (mode < 0 || mode > 15) return;
  char cmd[17];
  std::memcpy(cmd, mplay[mode], 16);
  cmd[16] = 0;
  char *run = cmd;
  if (run[0] == '%' || run[0] == '&') {
    if (rcd->play_state == 0 || run[0] == '&') rcd_entry.play_entry();
    ++run;
  }
  int r = exe(run);
  _iocs_b_color(3);
  _dos_c_fnkmod(3);
  _dos_c_cls_al();
  _dos_c_curoff();
  _iocs_crtmod(272);
  OnGraphic();
  dpl(1);
  tpl(1);
  _iocs_window(0, 0, 1023, 1023);
  if (r < 0) msg("Cannot start panel display.");
}

}  // namespace

void dplay(int mode, int value, int measure) {
  if (!rcd) return;
  player_reap();  // a player that has ended no longer counts as playing
  if ((cmdflag & OPT_PANEL_SWAP) && mode <= 1) mode = 1 - mode;
  if (rcd->play_state != 0 && mode != 0 && measure == 0) {
    mode += 8;
    if (mode < 16 && mplay[mode][0] == '%') {
      panel(mode);
      return;
    }
  }
  // A panel entry that holds no command would play nothing and say
  // nothing: it says so, and what plays goes on.
  if (mode != 0 && measure == 0 && (mode > 15 || !mplay[mode][0])) {
    char text[64];
    std::snprintf(text, sizeof text, "No play command in #MPLAY= entry %d.", mode);
    msg(text);
    return;
  }
  all_note_off(1);  // the stop entry, then the modules
  rcd->data_valid = 0;
  msg_clr();
  poft = 0;
  origin_clear();
  int pos = start_image();
  for (int t = 0; t < TRACKS; ++t) {
    if (trmod[t] & 1) {
      pos = put_muted(t, pos);
      continue;
    }
    same_cluc(t, 0);
    thedset(t, tr_len[t] + TRACK_HEADER);
    pos = rcp_buf_put(hed, pos, TRACK_HEADER);
    origin_run(pos, 0, tr_len[t] / EVENT);
    origin_track(t, 0, tr_len[t] > EVENT);
    pos = rcp_buf_put(trk[t], pos, tr_len[t]);
  }
  if (!finish(pos, true)) return;
  if (mode == 0 || measure != 0) {
    if (measure > 1) {
      rcd->start_value = value;
      rcd->start_measure = measure - 1;
      rcd->play_request = 2;
    }
    rcd_entry.play_entry();
    return;
  }
  panel(mode);
}

namespace {

// What a recording's play adds to the song: count-in empty measures of
// meas_len steps in front of every track at measure 1, and track x (0-35,
// -1 none) playing len bytes of events under the header head.
struct play_extra {
  int count_in = 0;
  int meas_len = 0;
  int x = -1;
  const u8 *head = nullptr;
  const u8 *events = nullptr;
  int len = 0;
};

void put_extra(const play_extra &e, int t, int *at) {
  u8 h[TRACK_HEADER];
  std::memcpy(h, e.head, TRACK_HEADER);
  int size = TRACK_HEADER + e.len;
  h[0] = static_cast<u8>((size & 0xFC) | ((size >> 16) & 3));
  h[1] = static_cast<u8>(size >> 8);
  *at = rcp_buf_put(h, *at, TRACK_HEADER);
  origin_track(t, 0, false);
  *at = rcp_buf_put(e.events, *at, e.len);
}

// Empty measures to count in with, in front of the music.
int count_in(layout &l, int s, const play_extra &e) {
  for (int k = 0; k < e.count_in; ++k) {
    for (int left = e.meas_len; left > 0; left -= 240) {
      const u8 rest[4] = {0, static_cast<u8>(left > 240 ? 240 : left), 0, 0};
      append(l, rest, s);
    }
    measure_end(l, s);
  }
  return e.count_in;
}

// Lays the song out from measure m (with a set-up measure unless from the
// start) and starts it. False when the image does not fit.
bool play_from(int m, bool from_start, const play_extra &e) {
  all_note_off(2);
  rcd->data_valid = 0;
  int keep = track;
  int at = start_image();
  int budget = lsp_wait_chack(m);
  int tempo = last_tempo(m);
  poft = m - 1 + (from_start ? 0 : 65536);
  origin_clear();
  layout l;
  for (int t = 0; t < TRACKS; ++t) {
    if (t == e.x) {
      put_extra(e, t, &at);
      continue;
    }
    if (trmod[t] & 1 || !trk[t]) {
      at = put_muted(t, at);
      continue;
    }
    track = t;
    int s = play_start_pos(t, m);
    begin(l, s);
    int lead = 0;
    if (e.count_in > 0 && from_start) {
      lead = count_in(l, s, e);
    } else {
      setup_measure(l, t, s, budget, tempo, from_start);
      lead = from_start ? 0 : 1;
    }
    copy_events(l, t, s, tr_len[t], m, lead);
    at = put_track(t, at, l);
  }
  track = keep;
  if (!finish(at, false)) return false;
  rcd_entry.play_entry();
  return true;
}

}  // namespace

void cntplay(int value, int pos) {
  if (!rcd) return;
  // An external player may start at a measure itself; the built-in one has
  // no start position, so with it -R plays from the measure as without.
  if ((cmdflag & OPT_REPLAY) && player_name[0]) {
    dplay(0, value, meas_no(pos));
    return;
  }
  msg_clr();
  play_from(meas_no(pos), pos <= 0, play_extra{});
}

long long rec_lead(int m) {
  if (m <= 1) return 0;
  int keep = track;
  int budget = lsp_wait_chack(m);
  int tempo = last_tempo(m);
  long long most = 0;
  for (int t = 0; t < TRACKS; ++t) {
    if (trmod[t] & 1 || !trk[t]) continue;
    track = t;
    int n = lsp_para_set(t, play_start_pos(t, m), budget);
    if (n > work_size - EVENT) n = work_size - EVENT;
    // As setup_measure lays it out: the section, then the tempo (1 step).
    long long steps = tempo >= 0 ? 1 : 0;
    for (int q = 0; q + EVENT <= n; q += EVENT)
      if (dat[q] <= EV_LAST_TIMED) steps += dat[q + 1];
    if (steps > most) most = steps;
  }
  track = keep;
  return most;
}

bool recplay(int m, int count_in, int meas_len, int x, const u8 *head, const u8 *extra, int len) {
  if (!rcd) return false;
  return play_from(m, m <= 1, play_extra{count_in, meas_len, x, head, extra, len});
}

void cdplay(int t, int first, int count, int single) {
  if (!rcd || count <= 0 || t < 0 || t >= TRACKS || !trk[t]) return;
  if (first < 0) first = 0;
  if (first > tr_len[t]) first = tr_len[t];
  if (count > tr_len[t] - first) count = tr_len[t] - first;  // clamped to the track
  all_note_off(2);
  rcd->data_valid = 0;
  msg_clr();
  int keep = track;
  bool no_lsp = (cmdflag & OPT_NO_MEAS_LSP) != 0;
  track = t;
  int m = meas_no(first);
  bool from_start = first <= 0;
  int budget = no_lsp ? 0 : lsp_wait_chack(m);
  int tempo = last_tempo(m);
  poft = m - 1 + (!single && !from_start ? 65536 : 0);
  origin_clear();
  int at = start_image();
  layout l;
  for (int u = 0; u < TRACKS; ++u) {
    if ((trmod[u] & 1) || !trk[u]) {
      at = put_muted(u, at);
      continue;
    }
    track = u;
    if (u != t) {
      int s = play_start_pos(u, m);
      begin(l, s);
      if (!no_lsp) l.len = lsp_para_set(u, s, budget);
      if (l.len > l.limit) l.len = l.limit;
      set_origins(0, l.len, s);
      at = put_track(u, at, l);
      continue;
    }
    begin(l, first);
    if (!single) {
      int b = no_lsp ? lsp_para_set(t, first, -1) : budget;
      setup_measure(l, t, first, b, tempo, from_start);
    }
    copy_events(l, t, first, first + count, m, !single && !from_start ? 1 : 0);
    at = put_track(u, at, l);
  }
  track = keep;
  if (!finish(at, false)) return;
  rcd_entry.play_entry();
}

}  // namespace quil
