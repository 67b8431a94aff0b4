#include "core/mml.h"

#include "core/note_text.h"

namespace quil {

namespace {

constexpr int NUMBER_CAP = 100000;  // digits beyond this only keep the number out of range

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool digit(char c) { return c >= '0' && c <= '9'; }

struct reader {
  const char *t = nullptr;
  int i = 0;
  u8 *out = nullptr;
  int cap = 0;
  int len = 0;
  int st = 0, gt = 0, vel = 0, key = 0;
  int octave = 4;
  bool chord = false;
  u8 chord_notes[MML_CHORD_NOTES] = {};
  int chord_count = 0;
  int tie_from = -1;  // the event a "&" ties to the next note or rest

  char at(int k) const { return upper(t[k]); }

  // A number of digits at the read position, -1 when none.
  int number() {
    if (!digit(t[i])) return -1;
    int v = 0;
    while (digit(t[i])) {
      if (v < NUMBER_CAP) v = v * 10 + (t[i] - '0');
      ++i;
    }
    return v;
  }

  bool put(int code, int b1, int b2, int b3) {
    if (len + 4 > cap) return false;
    out[len] = static_cast<u8>(code);
    out[len + 1] = static_cast<u8>(b1);
    out[len + 2] = static_cast<u8>(b2);
    out[len + 3] = static_cast<u8>(b3);
    len += 4;
    return true;
  }

  // A length, its dots and a tie after a note or rest: the step and gate
  // time in *s and *g.
  bool length(int *s, int *g) {
    int n = number();
    if (n >= 1 && n <= 64) {
      *s = MML_WHOLE / n;
      *g = *s - 2;
    } else {
      *s = st;
      *g = gt;
    }
    // A dot that would take the step time past 255 is passed over.
    for (int part = *s; at(i) == '.'; ++i) {
      part /= 2;
      if (part > 0 && *s + part <= 255) {
        *s += part;
        *g += part;
      }
    }
    if (*g < 0) *g = 0;
    if (*g > 255) *g = 255;
    bool tie = at(i) == '&';
    if (tie) ++i;
    return tie;
  }

  // Adds a note or rest outside a chord, joined to a tied one before it.
  void sound(int code, int s, int g, int v, bool tie) {
    int from = tie_from;
    tie_from = -1;
    if (from >= 0) {
      u8 *e = out + from;
      bool rest = g == 0 && v == 0;
      bool was_rest = e[2] == 0 && e[3] == 0;
      if (e[0] == code && rest == was_rest && e[1] + s <= 255) {
        int joined = e[1] + g;
        e[2] = static_cast<u8>(rest ? 0 : (joined > 255 ? 255 : joined));
        e[1] = static_cast<u8>(e[1] + s);
        if (tie) tie_from = from;
        return;
      }
      // Another pitch, or no room: the first note sounds to the next.
      if (!was_rest) e[2] = e[1];
    }
    if (!put(code, s, g, v)) return;
    if (tie) tie_from = len - 4;
  }

  void note(int v) {
    int shift = 0;
    bool own_key = true;
    for (;; ++i) {
      char c = at(i);
      if (c == '#' || c == '+') ++shift;
      else if (c == '-') --shift;
      else if (c != 'N' && c != '=') break;
      own_key = false;
    }
    int s, g;
    bool tie = length(&s, &g);
    int n = v - 1 + (octave + 1) * 12 + shift + (own_key ? key_shi[key & 0x0F][v - 1] : 0);
    if (n < 0 || n > 127) return;
    if (chord && chord_count < MML_CHORD_NOTES) {
      chord_notes[chord_count++] = static_cast<u8>(n);
      return;
    }
    sound(n, s, g, vel, tie && !chord);
  }

  void rest() {
    int s, g;
    bool tie = length(&s, &g);
    if (!chord) sound(0, s, 0, 0, tie);
  }

  void close_chord() {
    int s = number();
    if (s < 1 || s > 255) s = st;
    int g = gt;
    if (t[i] == ',') {
      ++i;
      int n = number();
      if (n >= 1 && n <= 255) g = n;
    }
    end_chord(s, g);
  }

  void end_chord(int s, int g) {
    chord = false;
    tie_from = -1;
    for (int k = 0; k < chord_count; ++k) put(chord_notes[k], k == chord_count - 1 ? s : 0, g, vel);
    chord_count = 0;
  }

  void octave_set() {
    if (digit(t[i])) octave = t[i++] - '0';
    if (t[i] == '.') {
      octave = -1;
      ++i;
    }
  }

  void run() {
    while (t[i] && len + 4 <= cap) {
      char c = at(i++);
      int v = letter_value(c);
      if (v) {
        note(v);
        continue;
      }
      int n;
      switch (c) {
        case 'R': rest(); break;
        case '[':
          tie_from = -1;
          put(0xF9, 0, 0, 0);
          break;
        case ']':
          n = number();
          if (n >= 1 && n <= 256) {
            tie_from = -1;
            put(0xF8, n & 0xFF, 0, 0);
          }
          break;
        case '\'': case '`':
          if (chord) close_chord();
          else chord = true;
          break;
        case 'O': octave_set(); break;
        case 'L':
          n = number();
          if (n >= 1 && n <= 64) {
            st = MML_WHOLE / n;
            gt = st - 2;
          }
          break;
        case 'V':
          n = number();
          if (n >= 0 && n <= 127) vel = n;
          break;
        case '<':
          if (octave < 9) ++octave;
          break;
        case '>':
          if (octave > 0) --octave;
          break;
        default: break;
      }
    }
    // A chord left open at the end of the line closes there.
    if (chord) end_chord(st, gt);
  }
};

}  // namespace

int mml_read(const char *text, const mml_start &start, u8 *out, int cap) {
  if (!text || !out || cap < 4) return 0;
  reader r;
  r.t = text;
  r.out = out;
  r.cap = cap;
  auto within = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  r.st = within(start.st, 255);
  r.gt = within(start.gt, 255);
  r.vel = within(start.vel, 127);
  r.key = start.key & 0x0F;
  r.run();
  return r.len;
}

}  // namespace quil
