// The kinds of data of the visual editor: which events they are, where
// their value sits, its range, name, default and steps.
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/event_model.h"
#include "core/event_text.h"
#include "core/song_store.h"
#include "special/visual_data.h"

namespace quil {

namespace {

constexpr int BEND_CENTRE = 8192;
constexpr int BEND_STEP = 682;   // about a semitone at a range of 12
constexpr int BEND_GRID = 700;   // the semitone correction works in these units

// Kinds 1 to 127 are controller numbers, not event codes. vis_event writes such a number into b2
// and puts EV_CONTROL in front.
bool is_control(const vis_kind &k) { return k.kind >= 1 && k.kind <= 127; }
// Kinds whose value is b2 of the event (the others take b3).
bool value_in_b2(int kind) { return kind == EV_TEMPO || kind == EV_AFTER_C; }
// Kinds whose events must carry the kept byte in b2.
bool matches_b2(int kind) { return kind == EV_ROLAND_PARA || kind == EV_AFTER_K; }

}  // namespace

int vis_measure() {
  // A denominator of zero or less counts as 4. With tbase 48, 3/4 gives 48 * 3 * 4 / 4 = 144
  // ticks, and 6/8 gives 144 as well.
  long long b2 = beat2 > 0 ? beat2 : 4;
  long long m = static_cast<long long>(tbase) * beat1 * 4 / b2;
  if (m < 1) m = 1;
  // Capped so that vis_limit can multiply by 8, and vis_a_in can add 1 to that, without
  // overflowing an int.
  if (m > INT_MAX / 8) m = INT_MAX / 8;
  return static_cast<int>(m);
}

int vis_limit() { return 8 * vis_measure(); }

bool vis_match(const vis_kind &k, const u8 *e) {
  if (k.kind == VIS_PITCH) return e[0] == EV_PITCH;
  if (is_control(k)) return e[0] == EV_CONTROL && e[2] == k.kind;
  if (e[0] != k.kind) return false;
  // Events with another b2 belong to a different curve for these two kinds, so they are left alone
  // when reading and storing.
  return !matches_b2(k.kind) || e[2] == k.b2;
}

int vis_value(const vis_kind &k, const u8 *e) {
  // The low seven bits are in b2 and the high seven in b3, so bytes 0 and 64 give 0, the centre.
  if (k.kind == VIS_PITCH) return e[2] + 128 * e[3] - BEND_CENTRE;
  if (!is_control(k) && value_in_b2(k.kind)) return e[2];
  return e[3];
}

// The inverse of vis_value. It touches just the value bytes, so code and step survive when
// vis_a_out writes into existing events. For a pitch of 682, b is 8874, which becomes bytes 42 and
// 69.
void vis_put(const vis_kind &k, u8 *e, int v) {
  v = vis_clamp(k, v);
  if (k.kind == VIS_PITCH) {
    int b = v + BEND_CENTRE;
    e[2] = static_cast<u8>(b & 0x7F);
    e[3] = static_cast<u8>((b >> 7) & 0x7F);
  } else if (!is_control(k) && value_in_b2(k.kind)) {
    e[2] = static_cast<u8>(v);
  } else {
    e[3] = static_cast<u8>(v);
  }
}

void vis_event(const vis_kind &k, int v, int st, u8 *e) {
  // st has to fit in a byte. vis_bufset passes 0 here and fills in the step itself once it knows
  // how the time is split.
  e[1] = static_cast<u8>(st);
  e[2] = e[3] = 0;
  if (k.kind == VIS_PITCH) {
    e[0] = EV_PITCH;
  } else if (is_control(k)) {
    e[0] = EV_CONTROL;
    e[2] = static_cast<u8>(k.kind);
  } else {
    e[0] = static_cast<u8>(k.kind);
    if (!value_in_b2(k.kind)) e[2] = static_cast<u8>(k.b2 & 0x7F);
  }
  vis_put(k, e, v);
}

int vis_low(const vis_kind &k) {
  if (k.kind == VIS_PITCH) return -BEND_CENTRE;
  return k.kind == EV_TEMPO ? 1 : 0;
}

int vis_high(const vis_kind &k) {
  if (k.kind == VIS_PITCH) return BEND_CENTRE - 1;
  return k.kind == EV_TEMPO ? 255 : 127;
}

int vis_clamp(const vis_kind &k, int v) {
  int lo = vis_low(k), hi = vis_high(k);
  return v < lo ? lo : v > hi ? hi : v;
}

const char *vis_label(const vis_kind &k) {
  // The buffer is shared by all calls: the text holds until the next call, and it is cut at 15
  // characters.
  static char text[16];
  const char *name = "";
  if (k.kind == VIS_PITCH) name = "PITCH";
  else if (is_control(k)) name = ctrl_type(k.kind);
  else if (k.kind == EV_TEMPO) name = "TEMPO";
  else if (k.kind == EV_TR_EXCLU) name = "Tr.Exclu";
  else if (k.kind == EV_ROLAND_PARA) name = "Rol.Para";
  else if (k.kind == EV_AFTER_C) name = "AFTER CH.";
  else if (k.kind == EV_AFTER_K) name = "AFTER KEY";
  else if (k.kind >= EV_USER_EXC && k.kind < EV_USER_EXC + 8) {
    std::snprintf(text, sizeof text, "UserExc%c", '0' + (k.kind - EV_USER_EXC));
    return text;
  }
  std::snprintf(text, sizeof text, "%s", name);
  for (std::size_t n = std::strlen(text); n > 0 && text[n - 1] == ' ';) text[--n] = 0;
  return text;
}

int vis_default(const vis_kind &k) {
  switch (k.kind) {
    case 7: return 100;
    case 11: return 127;
    case 10:
    case 71:
    case 72:
    case 73:
    case 74: return 64;
    case EV_TEMPO: return 64;
    default: return 0;
  }
}

int vis_step(const vis_kind &k, bool large) {
  // step_value takes the pitch step from here for small steps only; its large ones use the two
  // bend functions below.
  if (k.kind == VIS_PITCH) return large ? BEND_STEP : 16;
  return large ? 10 : 1;
}

namespace {
// The semitone unit the correction looks at: even ones take one more.
int grid(int v) { return (v < 0 ? v + BEND_STEP : v) / BEND_GRID; }
}  // namespace

// The range above the centre does not divide evenly by 12, so a plain 682 would fall short. The
// extra 1 on even units makes up for it: 0, 683, 1366, 2048, 2731 and so on reach 8191 on the
// twelfth step.
int vis_bend_up(int v) {
  if (grid(v) % 2 == 0) ++v;
  v += BEND_STEP;
  return v > BEND_CENTRE - 1 ? BEND_CENTRE - 1 : v;
}

int vis_bend_down(int v) {
  // The subtraction comes before the test, so the unit looked at is the one vis_bend_up would
  // start from. That makes the way down retrace the way up: 1366 gives 684, unit 0 is even, and
  // the result is 683.
  v -= BEND_STEP;
  if (grid(v) % 2 == 0) --v;
  return v < -BEND_CENTRE ? -BEND_CENTRE : v;
}

}  // namespace quil
