// Reader of the binary definition file. The file is read whole and checked
// before any table changes, so that a damaged file leaves the definitions as
// they were.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "console/dos_file.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/process.h"
#include "core/settings.h"
#include "files/config.h"
#include "files/config_reader.h"
#include "files/def_binary.h"
#include "files/paths.h"

namespace quil {

// Loads a binary definition block into the shared definition tables in two stages, linked by one
// static buffer and a ready flag. def_bcheck fills the buffer from the first name that opens and
// raises the flag only if the identifier, lengths, counts and symbols hold up. def_bapply then
// copies the buffer out, and does nothing while the flag is down. Each new check overwrites the
// buffer, so a file must be applied before the next one is checked.
const char dfb_id[dfb::ID_LEN + 1] = "QUIL2DEFFILE0.01";

namespace {

u8 s_file[dfb::MAX_SIZE];
bool s_ready = false;  // s_file holds a file that passed the checks

unsigned be16(const u8 *p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }

// Reads at most the largest valid file from the first name that opens; the
// byte count, or -1.
int read_first(const char *const *names, int count) {
  // The first name that opens decides the result: if its content is refused later, the remaining
  // names are not tried. An empty file returns 0, not -1, and so fails on its identifier.
  for (int i = 0; i < count; ++i) {
    std::FILE *f = fopen2(names[i], "rb");
    if (!f) continue;
    std::size_t got = std::fread(s_file, 1, sizeof s_file, f);
    std::fclose(f);
    defload_set_opened(names[i]);
    return static_cast<int>(got);
  }
  return -1;
}

int open_and_read(char *name) {
  if (std::strlen(name) >= PATH_SIZE) return -1;  // a cut name would name another file
  // data1 starts as an empty string because it is compared with data2 below even when
  // data_folder_name returned false for it.
  char given[PATH_SIZE], renamed[PATH_SIZE], data1[PATH_SIZE] = "", data2[PATH_SIZE] = "";
  std::snprintf(given, sizeof given, "%s", name);
  strmfe(renamed, given, "dfb");
  // The caller's name is rewritten where the new name fits its buffer.
  if (std::strlen(renamed) <= std::strlen(name)) std::strcpy(name, renamed);
  const char *names[4];
  int count = 0;
  names[count++] = renamed;
  if (std::strcmp(given, renamed) != 0) names[count++] = given;
  if (data_folder_name(data1, renamed)) names[count++] = data1;
  if (data_folder_name(data2, given) && std::strcmp(data1, data2) != 0) names[count++] = data2;
  return read_first(names, count);
}

void say(const char *text, int mode) {
  if (mode == 1) {
    msg(text);
  } else {
    _iocs_b_print(text);
    _iocs_b_print("\n");
  }
}

// The part records whose part index counts: each symbol must be ended
// inside its field, as the symbol table has no room after it.
bool symbols_terminated(const u8 *parts, int count) {
  for (int i = 0; i < count; ++i) {
    const u8 *rec = parts + i * dfb::PART;
    if (be16(rec + dfb::PART_INDEX) >= PARTS) continue;
    if (!std::memchr(rec + dfb::PART_SYM, 0, dfb::PART_SYM_LEN)) return false;
  }
  return true;
}

enum check_result { FILE_OK, FILE_BAD_ID, FILE_INVALID };

check_result check(const u8 *f, long len) {
  if (len < dfb::ID_LEN || std::memcmp(f + dfb::ID, dfb_id, dfb::ID_LEN) != 0) return FILE_BAD_ID;
  // The counts read next lie inside the fixed block, so its length has to be established first.
  if (len < dfb::FIXED) return FILE_INVALID;
  long parts = be16(f + dfb::PARTS_COUNT);
  long end = be16(f + dfb::TONE_END), start = be16(f + dfb::TONE_START);
  // start equal to end is valid and means no tone records. The bound on end keeps the later copy
  // inside tim_name.
  if (parts > PARTS || start > end || end > TONE_RECORDS) return FILE_INVALID;
  // With 2 parts and tone records 512 to 520 the file needs 5712 + 64 + 120 = 5896 bytes; extra
  // bytes at the end are accepted.
  if (len < dfb::FIXED + dfb::PART * parts + dfb::TONE * (end - start)) return FILE_INVALID;
  // This reads every part record, so it must follow the length test.
  if (!symbols_terminated(f + dfb::FIXED, static_cast<int>(parts))) return FILE_INVALID;
  return FILE_OK;
}

// A metronome or sound-test byte: 128 and up mean "none" (255).
u8 value_byte(u8 b) { return b >= 128 ? 255 : b; }

void apply_fixed(const u8 *f) {
  std::memcpy(module, f + dfb::MODULE, dfb::MODULE_LEN);
  module[dfb::MODULE_LEN] = 0;
  mdlflag = f[dfb::MDLFLAG];
  // 10 is stored as 10, 40 keeps the present setting and 200 becomes -1.
  u8 lsp = f[dfb::LSP_WAIT];
  if (lsp < 16) lsp_wait = lsp;
  else if (lsp >= 128) lsp_wait = -1;
  if (f[dfb::CARD_NO] <= 16) card_no = f[dfb::CARD_NO];

  for (int n = 0; n < 8; ++n) {
    const u8 *e = f + dfb::USER_EXC + dfb::USER_EXC_STEP * n;
    std::memcpy(def_user_exc_memo[n], e, 24);
    def_user_exc_memo[n][24] = 0;
    std::memcpy(def_user_exc_data[n], e + dfb::USER_EXC_BODY, 24);
  }
  std::memcpy(init_exc_data, f + dfb::INIT_EXC, INIT_EXC_MAX);
  // The data ends at the first 0xFF. When the file's bytes hold none, one is put just after them,
  // which takes one more byte than INIT_EXC_MAX.
  if (!std::memchr(init_exc_data, 0xFF, INIT_EXC_MAX)) init_exc_data[INIT_EXC_MAX] = 0xFF;
  for (int i = 0; i < 10; ++i) rec_met[i] = value_byte(f[dfb::REC_MET + i]);
  for (int i = 0; i < 6; ++i) rhy_stest[i] = value_byte(f[dfb::RHY_STEST + i]);

  for (int i = 0; i < 32; ++i) {
    const u8 *r = f + dfb::RHYTHM + dfb::RHYTHM_STEP * i;
    std::memcpy(defrhyna[i], r, dfb::RHYTHM_NAME);
    defrhyna[i][dfb::RHYTHM_NAME] = 0;
    defrhyno[2 * i] = r[dfb::RHYTHM_NAME];
    defrhyno[2 * i + 1] = r[dfb::RHYTHM_NAME + 1];
  }
  // Cards count from 1 in the table but from 0 in the file: card 2 is read from 1280 + 48 = 1328.
  for (int n = 1; n <= 16; ++n) {
    std::memcpy(card_name[n], f + dfb::CARD + dfb::CARD_LEN * (n - 1), dfb::CARD_LEN);
    card_name[n][dfb::CARD_LEN] = 0;
  }
  std::memcpy(tim_asin2 + 1, f + dfb::ASSIGN, 32);
  for (int k = 0; k < dfb::GS_MODE_WORDS; ++k)
    gs_mode[dfb::GS_MODE_FIRST + k] = static_cast<u16>(be16(f + dfb::GS_MODE + 2 * k));
  for (int k = 0; k < GS_BANK_SIZE - dfb::GS_BANK_FIRST; ++k) {
    // The word is made signed before the test, so 0xFFFF is kept as -1 while 400 becomes 0.
    // Entries below GS_BANK_FIRST are not touched.
    s16 v = static_cast<s16>(be16(f + dfb::GS_BANK + 2 * k));
    gs_bank[dfb::GS_BANK_FIRST + k] = v > 399 ? s16{0} : v;
  }
}

// 0 when neither choice byte holds a value the text reader gives.
int mute_choice(u8 b) { return b >= 1 && b <= 3 ? b : 0; }
// 4 counts as not given, while 5 is passed on.
int init_choice(u8 b) { return (b >= 1 && b <= 3) || b == 5 ? b : 0; }

}  // namespace

bool is_dfb_name(const char *name) {
  const char *dot = std::strrchr(path_last(name), '.');
  return dot && strcasecmp(dot + 1, "dfb") == 0;
}

int def_bcheck(char *name, int mode) {
  // The flag drops before the buffer is overwritten, so a failed open or a refusal leaves nothing
  // for def_bapply to use.
  s_ready = false;
  int len = open_and_read(name);
  if (len < 0) return -1;
  if (mode == 0) _iocs_b_print("Loading config file.\n");
  else if (mode == 1) msg("Loading config file.\n");
  check_result r = check(s_file, len);
  if (r == FILE_BAD_ID) say("Invalid version number of config file.", mode);
  if (r == FILE_INVALID) say("Invalid config file.", mode);
  if (r != FILE_OK) return -2;
  s_ready = true;
  return 0;
}

void def_bapply() {
  if (!s_ready) return;
  const u8 *f = s_file;
  apply_fixed(f);
  int parts = static_cast<int>(be16(f + dfb::PARTS_COUNT));
  for (int i = 0; i < parts; ++i) {
    const u8 *rec = f + dfb::FIXED + dfb::PART * i;
    unsigned index = be16(rec + dfb::PART_INDEX);
    // Such a record is skipped here just as in symbols_terminated, which did not check its symbol.
    if (index >= PARTS) continue;
    std::memcpy(tim_head[index], rec, dfb::PART_NAME);
    tim_head[index][dfb::PART_NAME] = 0;
    // The symbol brings its own terminator within the eight bytes, as the check made sure.
    std::memcpy(tim_sym[index], rec + dfb::PART_SYM, dfb::PART_SYM_LEN);
    unsigned top = be16(rec + dfb::PART_TOP);
    // A list start outside the tone table is replaced by 0.
    tim_top[index] = static_cast<u16>(top < TONE_RECORDS ? top : 0);
  }
  unsigned end = be16(f + dfb::TONE_END), start = be16(f + dfb::TONE_START);
  // The file holds only records start to end - 1; the others keep their names. With 2 parts, start
  // 512 and end 520, 120 bytes from offset 5776 go to record 512 onwards.
  if (end > start) std::memcpy(tim_name[start], f + dfb::FIXED + dfb::PART * parts, dfb::TONE * (end - start));
  // This comes last because it works from mdlflag, which apply_fixed has just set.
  def_finish(mute_choice(f[dfb::MUTE]), init_choice(f[dfb::INIT]));
}

int def_bload(char *name, int mode) {
  int r = def_bcheck(name, mode);
  // A refused file ends the program unless mode is 1, whereas a file that cannot be opened is
  // reported to the caller as -1 in every mode.
  if (r == -2 && mode != 1) Exit(1);
  if (r != 0) return r;
  def_bapply();
  return 0;
}

}  // namespace quil
