// The configuration and definition file reader: opening, the line rules
// (comments, line ends, blanks before "="), and the finishing steps.
#include <cstdio>
#include <cstring>

#include "console/dos_file.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "core/work_area.h"
#include "files/config.h"
#include "files/config_reader.h"
#include "files/def_binary.h"
#include "files/paths.h"

namespace quil {

namespace {

char s_opened[PATH_SIZE];
int s_mute = 0, s_init = 0;  // the choices of the last text file read

std::FILE *open_config(const char *name) {
  std::FILE *f = fopen2(name, "rb");
  if (f) {
    std::snprintf(s_opened, sizeof s_opened, "%s", name);
    return f;
  }
  char alt[PATH_SIZE];
  if (!data_folder_name(alt, name)) return nullptr;
  f = fopen2(alt, "rb");
  if (f) std::snprintf(s_opened, sizeof s_opened, "%s", alt);
  return f;
}

// Collects the characters of one line. A physical line longer than the
// buffer is cut; the rest of it is read and dropped.
struct line_state {
  char buf[LINE_MAX + 1];
  int len = 0;
  bool comment = false;   // after "*": the rest of the physical line is dropped
  bool skip_end = false;  // after CR or LF: one more CR or LF belongs to the line end
  bool lead = false;      // the last byte stored starts a two-byte character
  bool trail = false;     // the last byte stored ends a two-byte character
};

void put_char(line_state &s, unsigned char c) {
  if (s.comment) return;
  if (c == '\t') return;
  if (c < 0x20) c = ' ';
  if (c == '*' && !s.lead) {
    // "\*" stands for "*"; a "\" that is the second byte of a two-byte
    // character is not an escape.
    bool escaped = s.len > 0 && s.buf[s.len - 1] == '\\' && !s.trail;
    if (escaped) {
      s.buf[s.len - 1] = '*';
      return;
    }
    s.comment = true;
    return;
  }
  if (c == '=' && !s.lead && s.len > 0 && s.buf[0] == '#') {
    while (s.len > 0 && s.buf[s.len - 1] == ' ') --s.len;
  }
  if (s.len >= LINE_MAX) return;
  s.trail = s.lead;
  s.lead = !s.lead && sjis_lead(c);
  s.buf[s.len++] = static_cast<char>(c);
}

}  // namespace

const char *defload_opened() { return s_opened; }

void defload_set_opened(const char *name) { std::snprintf(s_opened, sizeof s_opened, "%s", name); }

void defload_choices(int *mute, int *init) {
  *mute = s_mute;
  *init = s_init;
}

void def_finish(int mute, int init) {
  if (!rcd) return;
  int kind = mdlflag & 7;
  if (kind > 2) rcd->module_type = 1;
  else if (kind > 0) rcd->module_type = static_cast<u8>(kind - 1);
  if (mute) rcd->mute_mode = mute - 1;
  if (init) rcd->init_mode = init - 1;
}

int defload(const char *name, int mode) {
  if (is_dfb_name(name)) {
    char copy[PATH_SIZE];
    std::snprintf(copy, sizeof copy, "%s", name);
    return def_bload(copy, mode);
  }
  std::FILE *f = open_config(name);
  if (!f) return -1;

  def_reader r;
  r.config = mode == 2;
  line_state s;
  bool first_block = true;
  bool stop = false;
  auto finish_line = [&]() {
    s.buf[s.len] = 0;
    spcut(s.buf);
    if (s.buf[0] == '#') {
      if (key_line(r, s.buf)) stop = true;
    } else if (s.buf[0]) {
      data_line(r, s.buf);
    }
    s.len = 0;
    s.comment = false;
    s.lead = s.trail = false;
  };

  std::size_t cap = static_cast<std::size_t>(work_size);
  while (!stop) {
    std::size_t got = std::fread(dat, 1, cap, f);
    if (got == 0) break;
    if (first_block && mode == 1) msg("Loading config file.\n");
    first_block = false;
    for (std::size_t i = 0; i < got && !stop; ++i) {
      unsigned char c = dat[i];
      if (s.skip_end) {
        s.skip_end = false;
        if (c == '\r' || c == '\n') continue;
      }
      if (c == '\r' || c == '\n') {
        s.skip_end = true;
        finish_line();
      } else {
        put_char(s, c);
      }
    }
  }
  if (!stop && s.len > 0) finish_line();
  std::fclose(f);

  if (r.rec < TONE_RECORDS) tim_name[r.rec][0] = 0;
  s_mute = r.mute;
  s_init = r.init;
  def_finish(r.mute, r.init);
  // The default def_path is filled in once by start-up, after all the
  // configuration files, so that a later file can still set it.
  return 0;
}

}  // namespace quil
