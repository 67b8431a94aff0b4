// The find/replace engine: each pattern of a text goes once over the range;
// a find stops at its first match, a replace or delete builds the whole new
// track in a scratch buffer and puts it in place only when it is complete
// and fits, so ESC or a result that does not fit leaves the track as that
// pattern found it.
#include "transform/find_replace.h"

#include <cstring>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "transform/find_replace_pattern.h"
#include "ui/toolkit_keys.h"

namespace quil {

char repl[PATTERN_SIZE];
char delt[PATTERN_SIZE];
char srch[PATTERN_SIZE];
rep_outcome rep_last;

namespace {

constexpr int ESC_EVERY = 64;  // lines tested between looks at the keyboard
constexpr int REST_MAX = 240;  // longest rest carrying a long step time

// Counts the lines tested and looks for ESC every ESC_EVERY of them.
struct esc_watch {
  int n = 0;
  bool stopped(int at) {
    if (++n % ESC_EVERY || !esc_pressed()) return false;
    rep_last.status = REP_STOPPED;
    rep_last.reached = at;
    msg("Terminated.");
    return true;
  }
};

// The first line head at or after pos, and the head of the line holding pos.
int head_from(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  pos = pos < 0 ? 0 : pos & ~(EVENT - 1);
  while (pos > 0 && pos < len && ev[pos] == EV_CONTINUE) pos += EVENT;
  return pos;
}
int head_of(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  pos &= ~(EVENT - 1);
  if (pos > len - EVENT) pos = len - EVENT;
  while (pos > 0 && ev[pos] == EV_CONTINUE) pos -= EVENT;
  return pos;
}

// The scratch buffer of the rebuilt track, TRACK_SIZE bytes.
u8 *scratch() {
  static u8 *buf = nullptr;
  static int size = 0;
  if (!buf || size < TRACK_SIZE) {
    delete[] buf;
    size = TRACK_SIZE;
    buf = new u8[static_cast<std::size_t>(size)];
  }
  return buf;
}

struct rebuild {
  u8 *buf = scratch();
  int len = 0;
  bool full = false;
  void put(const u8 *e, int n) {
    if (full || len + n > TRACK_SIZE) {
      full = true;
      return;
    }
    std::memcpy(buf + len, e, static_cast<std::size_t>(n));
    len += n;
  }
  void put4(u8 code, int b1, u8 b2 = 0, u8 b3 = 0) {
    const u8 e[4] = {code, static_cast<u8>(b1), b2, b3};
    put(e, EVENT);
  }
};

// The new form of a matched line: with "%" the event as it was at ST 0,
// then the replaced event with the line's continuations, then rests for a
// step time above 255.
void replaced_line(const rep_pattern &p, const u8 *e, int n, bool chord_st, rebuild *out) {
  u8 ne[4];
  int st;
  rep_apply(p, e, ne, &st, chord_st);
  if (p.copy && n == EVENT) {
    u8 keep[4];
    std::memcpy(keep, e, EVENT);
    if (keep[0] <= EV_LAST_TIMED) keep[1] = 0;
    out->put(keep, EVENT);
  }
  out->put(ne, EVENT);
  out->put(e + EVENT, n - EVENT);
  if (ne[0] <= EV_LAST_TIMED)
    for (int left = st - ne[1]; left > 0; left -= REST_MAX) out->put4(0, left < REST_MAX ? left : REST_MAX);
}

// Replaces or deletes the lines with heads in [from, to) that p matches.
// Returns the lines matched and sets *delta to the change of the track's
// length; -1 when ESC or a result that does not fit ended it.
int apply_pass(const rep_pattern &p, int kind, int from, int to, int *delta, void (**save_undo)()) {
  *delta = 0;
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int first = head_from(from);
  rebuild out;
  esc_watch w;
  int count = 0;
  for (int q = 0; q < len && !out.full;) {
    int next = real_ad(q, 1);
    const u8 *e = ev + q;
    bool in = q >= first && q < to;
    if (in && w.stopped(q)) return -1;
    bool chord_st = false;
    bool hit = in && rep_line_match(p, q, &chord_st);
    // A measure closed by a same-measure event whose events all went keeps
    // its place as an empty measure, so that later references stay right.
    if (e[0] == EV_SAME_MEASURE && q > 0 && ev[q - EVENT] <= EV_LAST_INNER &&
        (out.len == 0 || is_boundary(out.buf[out.len - EVENT])))
      out.put4(EV_MEASURE_END, 0);
    if (!hit) {
      out.put(e, next - q);
    } else {
      ++count;
      if (kind != REP_DELETE) replaced_line(p, e, next - q, chord_st, &out);
      else if (p.rest && e[0] <= EV_LAST_TIMED && e[1] != 0) out.put4(0, e[1]);
    }
    q = next;
  }
  if (out.full) {
    msg("Track buffer exhausted.");
    rep_last.status = REP_FULL;
    return -1;
  }
  if (count == 0 || (out.len == len && std::memcmp(out.buf, ev, static_cast<std::size_t>(len)) == 0)) return count;
  if (*save_undo) {
    (*save_undo)();
    *save_undo = nullptr;
  }
  if (size_change(track, out.len) != 0) {
    rep_last.status = REP_FULL;
    return -1;
  }
  std::memcpy(trk[track], out.buf, static_cast<std::size_t>(out.len));
  tr_len[track] = out.len;
  trk_cluc();
  *delta = tr_len[track] - len;
  return count;
}

// The first line p matches: forwards over the heads in [start, start +
// len), or with back from the line at start to the track start. -1 when
// none, -2 after ESC.
int find_pass(const rep_pattern &p, int start, int len, int back) {
  int tl = trk_bytes(track);
  esc_watch w;
  bool chord_st;
  if (back) {
    if (start < 0) return -1;
    for (int q = head_of(start);; q = real_po(q, 1)) {
      if (w.stopped(q)) return -2;
      if (rep_line_match(p, q, &chord_st)) return q;
      if (q <= 0) return -1;
    }
  }
  long stop = static_cast<long>(start) + len;
  for (int q = head_from(start); q < stop && q < tl; q = real_ad(q, 1)) {
    if (w.stopped(q)) return -2;
    if (rep_line_match(p, q, &chord_st)) return q;
  }
  return -1;
}

// The text as the patterns are read: without "$<" and blanks, upper-cased.
bool prepare(const char *text, char *out) {
  int n = 0;
  for (const char *c = text; *c; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      ++c;
      continue;
    }
    if (*c == ' ' || *c == '\t') continue;
    if (n == REP_TEXT - 1) return false;
    out[n++] = *c;
  }
  out[n] = 0;
  jstrupr(out);
  return true;
}

}  // namespace

int replace_text(const char *text, int start, int len, int kind, int back, void (*save_undo)()) {
  static rep_pattern pats[REP_PATTERNS];
  rep_last = rep_outcome();
  char buf[REP_TEXT];
  bool read = prepare(text, buf);
  // An empty text asks for nothing to be changed.
  if (read && kind != REP_FIND && !buf[0]) return 0;
  int n = read ? rep_parse(buf, pats, REP_PATTERNS) : -1;
  if (n < 0) {
    msg("Invalid syntax.");
    rep_last.status = REP_SYNTAX;
    return -1;
  }
  msg(kind == REP_REPLACE ? "Replace ..." : kind == REP_DELETE ? "Delete ..." : "Find ...");
  if (start < 0 && !back) start = 0;
  if (kind == REP_FIND) {
    // The nearest line any of the patterns matches.
    int best = -1;
    for (int i = 0; i < n; ++i) {
      int q = find_pass(pats[i], start, len, back);
      if (q == -2) return -1;
      if (q >= 0 && (best < 0 || (back ? q > best : q < best))) best = q;
    }
    return best;
  }
  int total = 0;
  for (int i = 0; i < n && len > 0; ++i) {
    int delta;
    int c = apply_pass(pats[i], kind, start, start + len, &delta, &save_undo);
    if (c < 0) break;
    total += c;
    len += delta;
  }
  return total;
}

int replace(int start, int len, int kind, int back, void (*save_undo)()) {
  const char *text = kind == REP_REPLACE ? repl : kind == REP_DELETE ? delt : srch;
  return replace_text(text, start, len, kind, back, save_undo);
}

}  // namespace quil
