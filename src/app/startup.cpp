/*
 * Brings the editor from process start to its menu and on to its end. quil2_main works through a
 * fixed sequence: it resets the shared settings, reads the environment and options, sizes and
 * allocates the buffers, reads the configuration, definition and glyph files, and then takes the
 * song from a file or the work area. Later steps use what earlier ones left in the shared
 * settings, so the order matters. A fatal error prints a message and ends through Exit(1);
 * otherwise com_sel runs until the user leaves, and end_proc finishes.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/glyphs.h"
#include "app/main_menu.h"
#include "app/options.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/process.h"
#include "core/record_filter.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "files/paths.h"
#include "files/side_files.h"
#include "files/song_file.h"
#include "files/song_transfer.h"
#include "midi/module_control.h"
#include "midi/player_entries.h"
#include "song/song_screen.h"
#include "ui/function_key_sets.h"

namespace quil {

const char *program_name = "quil2";

namespace {

[[noreturn]] void fail(const char *text) {
  _iocs_b_print(text);
  Exit(1);
}

[[noreturn]] void not_found(const char *name) {
  _iocs_b_print(name);
  fail(": File not found.\n");
}

// Reads an environment variable (upper-case name first, then lower case).
// A value that does not fit its buffer is refused: a cut path would name
// another directory.
void read_env(const char *upper, const char *lower, char *dst, std::size_t cap) {
  const char *v = std::getenv(upper);
  // The lower-case name counts only when the upper-case one is unset; one that is set but empty
  // still wins. With neither set, dst keeps its contents.
  if (!v) v = std::getenv(lower);
  if (!v) return;
  if (std::strlen(v) >= cap) {
    char text[128];
    std::snprintf(text, sizeof text, "%s: value too long.\n", upper);
    fail(text);
  }
  std::strcpy(dst, v);
}

// Returns zeroed memory and ends the program on failure, so callers need no null test.
u8 *alloc_buffer(int size) {
  void *p = std::calloc(1, static_cast<std::size_t>(size));
  if (!p) fail("Not enough memory for the song buffers.\n");
  return static_cast<u8 *>(p);
}

}  // namespace

// TRACK_SIZE is in KB here, while buff_max is in bytes. These defaults pass option_validate as
// they stand.
void startup_reset_state() {
  TRACK_SIZE = 64;
  buff_max = 9437184;
  work_request = 0;
  used_u = 0;
  rcp_path[0] = prt_path[0] = trk_path[0] = rcp_file[0] = 0;
  prt_file[0] = trk_file[0] = 0;
  def_path[0] = def_file[0] = fon_path[0] = hlp_path[0] = rc_path[0] = 0;
  card_no = 0;
  track = 0;
  poft = rcpf = rcplen = cpadd = cplen = cpleng = 0;
  cmdflag = 0;
  cnfflag = 0;
  mdlflag = 0;
  lcbuf[0] = 0xFF;
  rlcbuf[0] = 0xFF;
  btrack = 0;
  rec_getch = 0;
  rec_putmd = 1;
}

namespace {

void append_slash(char *path, std::size_t cap) {
  std::size_t len = std::strlen(path);
  // An empty path stays empty, since a lone slash would turn it into the root directory. The slash
  // is left out when it and the terminator do not both fit.
  if (len > 0 && path[len - 1] != '/' && len + 1 < cap) {
    path[len] = '/';
    path[len + 1] = 0;
  }
}

// Composes a glyph or help file name from its configured directory, or from
// the program name with the given extension.
void compose_side_name(char *path, const char *ext) {
  char base[PATH_SIZE];
  strmfe(base, program_name, ext);
  if (!path[0]) {
    std::strcpy(path, base);
    return;
  }
  str_change(path);
  append_slash(path, PATH_SIZE);
  std::size_t len = std::strlen(path);
  // Only the last part of base is added, so the program's own directory is dropped: "/fonts" with
  // the program "/bin/quil2" gives "/fonts/quil2.fon".
  std::snprintf(path + len, PATH_SIZE - len, "%s", path_last(base));
}

// Unpacks an MDF song into the data buffer. The unpacker writes the song
// image on its standard output, which goes to a private temporary file that
// is then read into the work area. Every non-zero result is a failure.
int mdf_unpack() {
  char full[PATH_SIZE * 2];
  std::snprintf(full, sizeof full, "%s%s", rcp_path, rcp_file);
  char quoted[PATH_SIZE * 3];
  char dir_template[] = "/tmp/quil-mdf-XXXXXX";
  // mkdtemp creates a new directory open to this user only, so the fixed name song.rcp inside it
  // cannot clash with another file.
  char *dir = mkdtemp(dir_template);
  if (!dir || shell_quote(quoted, sizeof quoted, full) != 0) return -1;
  char out[PATH_SIZE];
  std::snprintf(out, sizeof out, "%s/song.rcp", dir);
  char out_quoted[PATH_SIZE * 2];
  shell_quote(out_quoted, sizeof out_quoted, out);

  int result = -1;
  for (const char *tool : {"lzm", "lzz"}) {
    char command[COMMAND_MAX + 1];
    int n = std::snprintf(command, sizeof command, "%s -x %s > %s", tool, quoted, out_quoted);
    // snprintf returns the length the full command would have, so one that was cut is never run.
    if (n < 0 || n > COMMAND_MAX) break;
    result = exe(command);
    // Only a negative result leads on to the second tool; a tool that ran and returned a positive
    // value ends the loop, and the unpacking counts as failed.
    if (result >= 0) break;
  }
  if (result == 0) {
    std::FILE *f = std::fopen(out, "rb");
    if (f) {
      // Cleared while the buffer is overwritten, and set again below only when at least one byte
      // has arrived.
      rcd->data_valid = 0;
      std::size_t got = std::fread(data_adr, 1, static_cast<std::size_t>(rcd->data_size), f);
      std::fclose(f);
      rcd->data_len = static_cast<s32>(got);
      rcd->data_format = FORMAT_SONG;
      rcd->data_valid = got > 0;
      rcd_name_put(rcd->song_name, rcp_file);
      if (got == 0) result = -1;
    } else {
      result = -1;
    }
  }
  // The file goes first because a directory must be empty to be removed.
  std::remove(out);
  std::remove(dir);
  return result;
}

}  // namespace

void Quil_system_initialize() {
  isconsole = 0;
  isxwin = 1;
  rcd = nullptr;
}

void quil2_main(int argc, char **argv) {
  if (argc > 0 && argv[0]) program_name = argv[0];
  Quil_system_initialize();
  if (!s_quil_default_path[0]) std::strcpy(s_quil_default_path, "/usr/local/lib/quil");
  std::snprintf(version_id, sizeof version_id, "2.07m + %s", "20030601");
  rcd_check();
  startup_reset_state();
  cnfinit();

  char env_words[1024] = "";
  read_env("RCP_DIR", "rcp_dir", rcp_path, sizeof rcp_path);
  read_env("PRT_DIR", "prt_dir", prt_path, sizeof prt_path);
  read_env("RC_PATH", "rc_path", rc_path, sizeof rc_path);
  read_env("QUIL2", "quil2", env_words, sizeof env_words);
  if (option_read(env_words) < 0) fail("QUIL2: option word too long.\n");

  char banner[1200];
  std::snprintf(banner, sizeof banner, "MIDI Music Composer Quil %s\r\n", version_id);
  _iocs_b_print(banner);

  if (argc > 1) {
    if (option_append_args(argc, argv) != OPTIONS_OK) fail("Option word too long.\n");
    if (option_proc() != OPTIONS_OK) {
      print_usage();
      Exit(1);
    }
  }

  if (option_validate() != 0) fail("Invalid options.\n");

  // Has to come between the range check, which expects KB, and the allocations, which need bytes.
  sizes_compute();
  cpbuf = alloc_buffer(TRACK_SIZE);
  rcpbuf = alloc_buffer(TRACK_SIZE);
  dat = alloc_buffer(work_size);
  dat2 = alloc_buffer(work_size);
  trk[0] = alloc_buffer(buff_size);
  // From here on the limit is what was really allocated: with the defaults it drops from 9437184
  // to 2357568.
  buff_max = buff_size;

  str_change(rcp_path);
  str_change(prt_path);
  str_change(trk_path);
  str_change(rcp_file);
  str_change(def_file);
  str_change(rc_path);

  bool is_mdf = false;
  if (rcp_file[0]) {
    is_mdf = song_name_complete() != 0;
    // Opened only to stop early on a missing song, before the configuration is read and the glyphs
    // and keys are changed.
    std::FILE *f = std::fopen(rcp_file, "rb");
    if (!f) not_found(rcp_file);
    std::fclose(f);
    path_cut(rcp_path, rcp_file);
  }

  definit();
  read_config_files(program_name);
  cnf_keep();
  if (tm_lag == 0) tm_lag = 8000;
  cmdflagold = cmdflag;
  stgt_init();
  filt_init();
  // Must follow read_config_files, which notes whether def_file was already given and fills in an
  // empty def_path, one of the folders searched here.
  read_definition_file(program_name);
  card_name_get();

  // Fills fonbuf before fonload defines other glyphs, because the exit paths define the glyphs
  // from it again. fonload also needs dat, allocated above.
  fonread(fonbuf);
  compose_side_name(fon_path, "fon");
  fonload(fon_path);
  compose_side_name(hlp_path, "hlp");
  fnckey_install();

  path_set(rcp_path);
  path_set(def_path);
  // Track files fall back to prt_path and then to rcp_path. With only PRT_DIR set, trk_path takes
  // that directory; with neither, both end up with the song directory.
  if (!trk_path[0]) std::strcpy(trk_path, prt_path[0] ? prt_path : rcp_path);
  if (!prt_path[0]) std::strcpy(prt_path, rcp_path);
  append_slash(rcp_path, sizeof rcp_path);
  append_slash(prt_path, sizeof prt_path);
  append_slash(trk_path, sizeof trk_path);
  append_slash(def_path, sizeof def_path);
  append_slash(rc_path, sizeof rc_path);

  dinit();

  if (is_mdf) {
    if (mdf_unpack() != 0) {
      // The function keys and glyphs have been changed by now, and end_proc, which puts them back
      // on a normal exit, is not reached from here.
      _dos_fnckeyst(0, fnckey0);
      fonset(fonbuf);
      Exit(1);
    }
    // The unpacked song is in the work area, so it is taken from there by bufload below, as with
    // -L, and not loaded from the file.
    cmdflag |= CMD_LOAD_WORK_AREA;
  }

  rcd_open_device();

  _dos_c_curoff();
  _iocs_ledmod(4, 1);
  _dos_c_fnkmod(3);
  sinit();

  if (cmdflag & CMD_LOAD_WORK_AREA) {
    if (bufload() != 0) bufset();
  } else {
    bufset();
    if (rcp_file[0]) {
      char full[PATH_SIZE * 2];
      std::snprintf(full, sizeof full, "%s%s", rcp_path, rcp_file);
      dload(full, 0);
      load_control_file(cm6_file, timload, rcp_path);
      load_control_file(gsd_file, gsdload, rcp_path);
    }
  }

  form();
  timtra();
  com_sel();
  end_proc();
}

}  // namespace quil
