// Data lines of the configuration reader: the fields of a comma list go to
// the current list (tone names, tone lists, bank regions, rhythm table).
#include <cstring>

#include "core/config_tables.h"
#include "core/text_util.h"
#include "files/config_reader.h"

namespace quil {

// Splits a data line at its commas and hands the fields one at a time to the handler of the
// current list. The reader's counters persist between lines, so a list can run on over several of
// them. A handler closes its list by setting LIST_NONE, after which the rest of the line is
// ignored.
bool next_field(const char *&p, char *out, int cap) {
  if (!p) return false;
  // A plain byte search works on Shift-JIS text, where a second byte is 0x40 or above and so never
  // a comma.
  const char *comma = std::strchr(p, ',');
  std::size_t n = comma ? static_cast<std::size_t>(comma - p) : std::strlen(p);
  if (n > static_cast<std::size_t>(cap - 1)) n = static_cast<std::size_t>(cap - 1);
  std::memcpy(out, p, n);
  out[n] = 0;
  p = comma ? comma + 1 : nullptr;
  return true;
}

void text_cut(char *dst, const char *src, int n) {
  int i = 0;
  while (i < n && src[i]) {
    if (sjis_lead(static_cast<unsigned char>(src[i])) && src[i + 1]) {
      // With n at 14 and 13 bytes copied, a two-byte character would not fit, so the copy ends at
      // 13.
      if (i + 2 > n) break;
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      i += 2;
    } else {
      dst[i] = src[i];
      ++i;
    }
  }
  dst[i] = 0;
}

int num(const char *text) {
  char copy[LINE_MAX + 1];
  text_cut(copy, text, LINE_MAX);
  return str_val(copy);
}

const char *value_at(const char *line, int at) {
  return static_cast<int>(std::strlen(line)) >= at ? line + at : "";
}

void tone_list_start(def_reader &r, int slot, int first) {
  r.list = LIST_NONE;
  if (r.rec > TONE_RECORDS - 2) return;  // the table is full: the counters stop
  // The empty record separates this list from the one before: with rec at 512, record 512 is
  // blanked and the slot's list starts at 513.
  tim_name[r.rec][0] = 0;
  ++r.rec;
  tim_top[slot] = static_cast<u16>(r.rec);
  r.tone = first;
  r.list = LIST_TONES;
}

namespace {

// A tone name: at most 14 bytes, trailing blanks removed.
void tone_text(char *out, const char *field) {
  text_cut(out, field, 14);
  spcut(out);
}

void direct_field(def_reader &r, const char *field) {
  // Names past record 511 are dropped: the records above belong to the tone
  // lists, whose structure they would break.
  if (r.pos >= TONE_LIST_START) return;
  char name[15];
  tone_text(name, field);
  std::memset(tim_name[r.pos], 0, sizeof tim_name[r.pos]);
  std::memcpy(tim_name[r.pos], name, std::strlen(name));
  ++r.pos;
}

void tone_field(def_reader &r, const char *field) {
  if (r.rec > TONE_RECORDS - 2) {
    r.list = LIST_NONE;
    return;
  }
  char name[15];
  tone_text(name, field);
  // An empty field uses up a tone number but no record: from tone 0, "A,,B" stores A with 0 and B
  // with 2.
  if (name[0]) {
    std::memset(tim_name[r.rec], 0, sizeof tim_name[r.rec]);
    std::memcpy(tim_name[r.rec], name, std::strlen(name));
    tim_name[r.rec][14] = static_cast<char>(r.tone);
    ++r.rec;
  }
  if (++r.tone >= 128) r.list = LIST_NONE;
}

void bank_field(def_reader &r, const char *field) {
  if (r.pos >= GS_BANK_SIZE) return;
  int v = field[0] ? num(field) : 0;
  // A value above 399 leaves the entry as it was but still takes a position; an empty field stores
  // 0.
  if (v <= 399) gs_bank[r.pos] = static_cast<s16>(v);
  ++r.pos;
}

void rhythm_field(def_reader &r, const char *field) {
  int i = r.rhy_entry;
  if (i < 32) {
    if (r.rhy_field == 0) {
      text_cut(defrhyna[i], field, 14);
    } else {
      // Fields 1 and 2 of entry 5 go to indexes 10 and 11.
      defrhyno[2 * i + r.rhy_field - 1] = static_cast<u8>(num(field));
    }
  }
  if (++r.rhy_field == 3) {
    r.rhy_field = 0;
    if (r.rhy_entry < 32) ++r.rhy_entry;
  }
}

}  // namespace

void data_line(def_reader &r, const char *line) {
  if (r.list == LIST_NONE) return;
  const char *p = line;
  char field[LINE_MAX + 1];
  while (r.list != LIST_NONE && next_field(p, field, sizeof field)) {
    switch (r.list) {
      case LIST_DIRECT: direct_field(r, field); break;
      case LIST_TONES: tone_field(r, field); break;
      case LIST_BANK: bank_field(r, field); break;
      case LIST_RHYTHM: rhythm_field(r, field); break;
      case LIST_NONE: break;
    }
  }
}

}  // namespace quil
