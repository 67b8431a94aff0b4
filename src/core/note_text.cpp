/*
 * Converts between note, channel and program numbers and the short texts that show them. Spelling
 * rests on key_shi: keystr1 picks flat or sharp names from it, spell moves a pitch to its written
 * natural for keystr2 and key_shift, and ctc applies it when reading a typed name back. prog_name
 * first settles which tone list a channel uses, then looks up a name or falls back to numbers. The
 * functions that return text each own a static buffer, so a second call to the same one overwrites
 * the first result.
 */
#include "core/note_text.h"

#include <cstdio>
#include <cstring>

#include "core/config_tables.h"
#include "core/event_text.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "core/tone_variation.h"

namespace quil {

namespace {

const char sharp_names[12][3] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
const char flat_names[12][3] = {"C ", "Db", "D ", "Eb", "E ", "F ", "Gb", "G ", "Ab", "A ", "Bb", "B "};
// Indexed by note / 12, which is 0-10 for a 7-bit note: note 60 gives index 5, the character '4'.
const char octave_chars[] = ".0123456789";

const char *note_text(char *buf, const char *name, int note) {
  int n = note & 0x7F;
  buf[0] = name[0];
  buf[1] = name[1];
  buf[2] = octave_chars[n / 12];
  buf[3] = 0;
  return buf;
}

}  // namespace

int letter_value(char c) {
  switch (c) {
    case 'C': return 1;
    case 'D': return 3;
    case 'E': return 5;
    case 'F': return 6;
    case 'G': return 8;
    case 'A': return 10;
    case 'B': return 12;
    default: return 0;
  }
}

const s8 key_shi[16][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // C
    {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},          // G
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},          // D
    {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0},          // A
    {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0},          // E
    {1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0},          // B
    {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0},          // F#
    {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1},          // C#
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // C, flat side
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},         // F
    {0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1},        // Bb
    {0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, -1},       // Eb
    {0, 0, -1, 0, -1, 0, 0, 0, 0, -1, 0, -1},      // Ab
    {0, 0, -1, 0, -1, 0, 0, -1, 0, -1, 0, -1},     // Db
    {-1, 0, -1, 0, -1, 0, 0, -1, 0, -1, 0, -1},    // Gb
    {-1, 0, -1, 0, -1, -1, 0, -1, 0, -1, 0, -1},   // Cb
};

const char *keystr(int note) {
  static char buf[4];
  int n = note & 0x7F;
  return note_text(buf, sharp_names[n % 12], n);
}

const char *keystr1(int note, int key) {
  static char buf[4];
  int n = note & 0x7F, pc = n % 12, k = key & 0x0F;
  // A pitch takes its flat name when the key flattens the natural just above it. In row 9, note 70
  // has pitch class 10 and column 11 holds -1, so it reads "Bb4".
  return note_text(buf, key_shi[k][(pc + 1) % 12] < 0 ? flat_names[pc] : sharp_names[pc], n);
}

namespace {

// Moves pitch class pc (and octave o, kept within 0-10) onto the natural
// that the key in row k alters to it: down onto a natural the key sharpens,
// then up onto one it flattens.
void spell(int k, int *pc, int *o) {
  // A row holds signs of one direction only, so at most one of the two moves happens. In row 7,
  // pitch class 0 becomes 11 and the octave drops by one, because that C is written as a sharpened
  // B.
  int below = (*pc + 11) % 12;
  if (key_shi[k][below] > 0) {
    if (*pc == 0 && *o > 0) --*o;
    *pc = below;
  }
  int above = (*pc + 1) % 12;
  if (key_shi[k][above] < 0) {
    if (above == 0 && *o < 10) ++*o;
    *pc = above;
  }
}

}  // namespace

const char *keystr2(int note, int key) {
  static char buf[4];
  int n = note & 0x7F, pc = n % 12, o = n / 12;
  spell(key & 0x0F, &pc, &o);
  buf[0] = sharp_names[pc][0];
  buf[1] = sharp_names[pc][1];
  buf[2] = octave_chars[o];
  buf[3] = 0;
  return buf;
}

int key_shift(int key, int *octave, int *pc) {
  static const u8 shfl[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
  int k = key & 0x0F, p = ((*pc % 12) + 12) % 12;
  // Returning here leaves *pc and *octave untouched. In row 1, pitch class 5 gives -1, while 6
  // moves to 5 with result 0 because the key already supplies the sharp.
  if (key_shi[k][p] != 0) return -1;
  spell(k, &p, octave);
  *pc = p;
  return shfl[p];
}

int ctc(int ref, char *text, int key) {
  if (ref > 127) ref = 60;
  if (!text[0]) return -1;
  jstrupr(text);
  // v is the letter value; a "B" after a letter is a flat sign, so "CB"
  // (value 0) still names a note: B of the octave below.
  int v = 0;
  bool named = false;
  for (int i = 0; text[i]; ++i) {
    char c = text[i];
    if (c == 'H' || c == '$') {
      // A hexadecimal number: the number reader takes both forms itself.
      v = 0;
      // Drops a letter met earlier, since hexadecimal digits look like note names: in "3CH" the C
      // is a digit.
      named = false;
      break;
    }
    int l = letter_value(c);
    if (l) {
      v = l;
      named = true;
    } else if (c == 'N' || c == '=' || c == '#' || c == '+' || c == '-') {
      // A typed sign replaces the key's accidental instead of adding to it. In row 1 with
      // reference 60, "F" reads as 66, "F=" as 65 and "F#" as 66, not 67.
      key = 0;
    }
    // Consumes the B here so that the next round does not take it as a new note letter.
    if (named && text[i + 1] == 'B') {
      ++i;
      --v;
      key = 0;
    }
  }
  if (ref < 0) return named ? 1 : 0;
  int n;
  if (!named) {
    n = str_val(text);
  } else {
    // The range test keeps the value 0 of "CB" from indexing column -1.
    if (v >= 1 && v <= 12) v += key_shi[key & 0x0F][v - 1];
    // Without a typed octave the note stays in the octave of ref: 60 gives 4, so "C" reads as 60
    // again.
    int octave = ref / 12 - 1;
    for (int i = 0; text[i]; ++i) {
      char c = text[i];
      if (c == '#' || c == '+') ++v;
      else if (c == '-') --v;
      else if (c >= '0' && c <= '9') octave = c - '0';
      else if (c == '.') octave = -1;
      else if (c == '<') ++octave;
      else if (c == '>') --octave;
    }
    n = v - 1 + (octave + 1) * 12;
  }
  return n < 0 || n > 127 ? -1 : n;
}

int strch(int old, char *text) {
  jstrupr(text);
  if (text[0] == 'A' || text[0] == 'B') {
    int n = str_val(text + 1);
    if (n < 1 || n > 16) n = 1;
    // A bare letter changes only the group and keeps the channel within it: with old 20, "A" gives
    // 4 and "B" gives 20.
    if (text[1] == 0 && old > 0) n = (old - 1) % 16 + 1;
    return text[0] == 'A' ? n : 16 + n;
  }
  int n = str_val(text);
  if (n > 32) n = 0;
  if (n < 0) n = 0;
  // A plain 1-16 stays in the second group when the old channel was there: with old 20, "5" gives
  // 21, and "A5" is needed to reach 5.
  if (old > 16 && n >= 1 && n <= 16) return n + 16;
  return n;
}

const char *prog_name(int ch, int bank, int prog, int mode) {
  static char buf[64];
  int d = (cmdflag & CMD_PROG_MIN_1) ? 1 : 0;
  int p = ch > 32 || ch < 0 ? tim_asin[0] : tim_asin[ch];
  if (bank < 0) bank = 0;
  // The mode bit chooses which half of bank indexes the remapping below, bits 8-14 or bits 0-6.
  int b = (gs_mode[16] & 4) ? (bank >> 8) & 0x7F : bank & 0x7F;
  if (p == 7 && (gs_mode[16] & 0x80)) p = gs_bank[2048 + b];
  else if (p == 8 && (gs_mode[17] & 0xC0) == 0xC0) p = gs_bank[2176 + b];
  buf[0] = 0;
  int len = 0;
  auto add = [&](const char *t) {
    int n = static_cast<int>(std::strlen(t));
    // Clipping at 60 keeps the text and its terminator inside the 64 bytes of buf.
    if (len + n > 60) n = 60 - len;
    std::memcpy(buf + len, t, static_cast<std::size_t>(n));
    len += n;
    buf[len] = 0;
  };
  auto number = [&](int v, int w) {
    char t[24];
    std::snprintf(t, sizeof t, "%*d", w, v);
    // Keeps the last w characters, so a wide number loses leading digits and the columns stay
    // aligned.
    add(t + (static_cast<int>(std::strlen(t)) - w));
  };
  if (p == 0 || p == 2 || p >= PARTS || p < 0 || prog < 0 || prog > 127 || (cmdflag & CMD_TONENAME_OFF)) {
    if (mode & 1) add("     ");
    if (prog < 0) {
      add("  OFF");
    } else {
      number(prog + d, 5);
      if (mode & 2) number(bank & 0x7F, 6);
    }
  } else {
    bool program_part = p >= 7 && p <= 14;
    char name[20];
    int s = p;
    name[0] = 0;
    if (program_part) {
      // The bank fallback names the tone; the module symbol is that of the
      // part the bank used maps to. Without a name there, the part's own
      // list is tried after the marker.
      char found[24];
      int v = (p & 1) ? varia(found, bank, prog, p) : varia(found, prog, 0, p + 16);
      if (v >= 0) {
        int g = gs_bank[p * 128 + (v & 127)];
        if (g > 0 && g < PARTS && tim_sym[g - 1][0]) s = g;
      }
      const char *t = found[0] && found[1] ? found + 1 : tim_names(p * 128 + prog - 128);
      if (t[0]) std::snprintf(name, sizeof name, "%c%.14s", found[0] ? found[0] : ':', t);
    } else {
      int n;
      // Both offsets are the patch tables of the CM-64 image, and the record is formed as in
      // cm6_tone_name: LA group 2, tone 5 gives 133.
      if (p == 1) n = 64 * cm6[0x0A34 + 8 * prog] + cm6[0x0A34 + 8 * prog + 1];
      else if (p == 3) n = 256 + 128 * cm6[0x4EB2 + 19 * prog] + cm6[0x4EB2 + 19 * prog + 1];
      else n = p * 128 + prog - 128;
      std::snprintf(name, sizeof name, "%s", tim_names(n));
    }
    if (mode & 1) {
      char sym[9] = {0};
      if (s > 0) std::memcpy(sym, tim_sym[s - 1], 8);
      char pre[8];
      std::snprintf(pre, sizeof pre, "%-6.6s", sym);
      // Cuts the prefix to five characters so that the marker leading the name takes the sixth
      // column.
      if (program_part && name[0]) pre[5] = 0;
      add(pre);
    } else if (!program_part) {
      add(" ");
    }
    if (name[0]) {
      // The short form shows the default marker as a blank; a marker supplied by varia stays
      // visible.
      if (!(mode & 1) && name[0] == ':') name[0] = ' ';
      add(name);
    } else {
      number(prog + d, 6);
      if (mode & 2) number(bank & 0x7F, 6);
    }
  }
  while (len < 18) add(" ");
  // add accepts up to 60 characters, so a long text is cut to the fixed width here.
  buf[18] = 0;
  return buf;
}

}  // namespace quil
