// Writer of the binary definition file: the definition tables in the layout
// the reader takes, refused when a table holds what the layout cannot carry.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/config_tables.h"
#include "core/settings.h"
#include "files/config.h"
#include "files/config_reader.h"
#include "files/def_binary.h"
#include "files/file_replace.h"

namespace quil {

namespace {

// The put functions do not check their writes against this buffer, so dfb::MAX_SIZE has to cover
// the fixed block, every part record and the whole tone table.
u8 s_out[dfb::MAX_SIZE];
char s_problem[160];

constexpr int LSP_UNSET = 1000;  // outside every value #LSP_WAIT= takes
constexpr u8 CARD_UNSET = 255;   // outside every value #CARD_NO= takes
constexpr u8 LSP_NOT_GIVEN = 127;
constexpr u8 CARD_NOT_GIVEN = 255;

// High byte first, with bits above the low 16 dropped: 399 (0x18F) is stored as 01 8F.
void put16(u8 *p, unsigned v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}

int problem(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(s_problem, sizeof s_problem, fmt, ap);
  va_end(ap);
  return -2;
}

// A text field: the text up to its terminator, zero-padded to size bytes.
void put_text(u8 *dst, const char *text, int cap, int size) {
  // The copy length is not limited to size, so the text must be known to fit beforehand. A text of
  // exactly size bytes leaves no terminator in the field.
  std::size_t n = strnlen(text, static_cast<std::size_t>(cap));
  std::memset(dst, 0, static_cast<std::size_t>(size));
  std::memcpy(dst, text, n);
}

bool text_fits(const char *text, int cap, int size) { return strnlen(text, static_cast<std::size_t>(cap)) <= static_cast<std::size_t>(size); }

bool record_used(int r) {
  for (int i = 0; i < 15; ++i)
    if (tim_name[r][i]) return true;
  return false;
}

// A part with no name, no symbol and a tone list starting at 0 counts as unused: it is neither
// checked nor written.
bool part_used(int f) { return tim_head[f][0] || tim_sym[f][0] || tim_top[f]; }

// What the layout cannot carry; 0 when everything fits.
int check_tables() {
  if (!text_fits(module, sizeof module, dfb::MODULE_LEN))
    return problem("the module name is longer than %d bytes", dfb::MODULE_LEN);
  for (int n = 1; n <= 16; ++n)
    if (!text_fits(card_name[n], sizeof card_name[n], dfb::CARD_LEN))
      return problem("the name of PCM card %d is longer than %d bytes", n, dfb::CARD_LEN);
  for (int f = 0; f < PARTS; ++f) {
    if (!part_used(f)) continue;
    if (!text_fits(tim_head[f], sizeof tim_head[f], dfb::PART_NAME))
      return problem("the name of part %d is longer than %d bytes", f + 1, dfb::PART_NAME);
    // One byte less than the field, so that a zero still follows the longest symbol.
    if (!text_fits(tim_sym[f], sizeof tim_sym[f], dfb::PART_SYM_LEN - 1))
      return problem("the symbol of part %d is longer than %d bytes", f + 1, dfb::PART_SYM_LEN - 1);
    if (tim_top[f] >= TONE_RECORDS) return problem("the tone list of part %d starts past the table", f + 1);
  }
  for (int i = 0; i < 10; ++i)
    if (rec_met[i] >= 128 && rec_met[i] != 255)
      return problem("metronome value %d is neither 0-127 nor 255", rec_met[i]);
  for (int i = 0; i < 6; ++i)
    if (rhy_stest[i] >= 128 && rhy_stest[i] != 255)
      return problem("rhythm sound-test value %d is neither 0-127 nor 255", rhy_stest[i]);
  for (int k = dfb::GS_BANK_FIRST; k < GS_BANK_SIZE; ++k)
    if (gs_bank[k] > 399) return problem("bank table entry %d holds %d, above 399", k, gs_bank[k]);
  // The end mark may also sit in the byte just past the INIT_EXC_MAX bytes that put_fixed copies;
  // such a full-length exclusive is written without its FF.
  if (!std::memchr(init_exc_data, 0xFF, INIT_EXC_MAX) && init_exc_data[INIT_EXC_MAX] != 0xFF)
    return problem("the initialisation exclusive has no end");
  return 0;
}

void put_fixed(u8 *f, const dfb_choices &c) {
  std::memcpy(f + dfb::ID, dfb_id, dfb::ID_LEN);
  put_text(f + dfb::MODULE, module, sizeof module, dfb::MODULE_LEN);
  f[dfb::MDLFLAG] = static_cast<u8>(mdlflag);
  f[dfb::MUTE] = static_cast<u8>(c.mute);
  f[dfb::INIT] = static_cast<u8>(c.init);
  // Three cases share this byte: 127 when the text gave no wait, 255 for a negative value,
  // otherwise the value itself, so -1 becomes 255 and 20 stays 20.
  f[dfb::LSP_WAIT] = !c.lsp_wait ? LSP_NOT_GIVEN : lsp_wait < 0 ? u8{255} : static_cast<u8>(lsp_wait);
  f[dfb::CARD_NO] = c.card_no ? card_no : CARD_NOT_GIVEN;
  for (int n = 0; n < 8; ++n) {
    u8 *e = f + dfb::USER_EXC + dfb::USER_EXC_STEP * n;
    put_text(e, def_user_exc_memo[n], sizeof def_user_exc_memo[n], 24);
    std::memcpy(e + dfb::USER_EXC_BODY, def_user_exc_data[n], 24);
  }
  std::memcpy(f + dfb::INIT_EXC, init_exc_data, INIT_EXC_MAX);
  std::memcpy(f + dfb::REC_MET, rec_met, 10);
  std::memcpy(f + dfb::RHY_STEST, rhy_stest, 6);
  for (int i = 0; i < 32; ++i) {
    u8 *r = f + dfb::RHYTHM + dfb::RHYTHM_STEP * i;
    put_text(r, defrhyna[i], sizeof defrhyna[i], dfb::RHYTHM_NAME);
    r[dfb::RHYTHM_NAME] = defrhyno[2 * i];
    r[dfb::RHYTHM_NAME + 1] = defrhyno[2 * i + 1];
  }
  // card_name counts from 1 and the file from 0, so card 1 lands at CARD itself and card 16
  // fifteen names later.
  for (int n = 1; n <= 16; ++n)
    put_text(f + dfb::CARD + dfb::CARD_LEN * (n - 1), card_name[n], sizeof card_name[n], dfb::CARD_LEN);
  std::memcpy(f + dfb::ASSIGN, tim_asin2 + 1, 32);
  for (int k = 0; k < dfb::GS_MODE_WORDS; ++k) put16(f + dfb::GS_MODE + 2 * k, gs_mode[dfb::GS_MODE_FIRST + k]);
  for (int k = 0; k < GS_BANK_SIZE - dfb::GS_BANK_FIRST; ++k)
    put16(f + dfb::GS_BANK + 2 * k, static_cast<u16>(gs_bank[dfb::GS_BANK_FIRST + k]));
}

// The part records and the tone-name records after the fixed block; the
// file's length.
int put_records(u8 *f) {
  u8 *p = f + dfb::FIXED;
  int parts = 0;
  for (int i = 0; i < PARTS; ++i) {
    if (!part_used(i)) continue;
    put_text(p, tim_head[i], sizeof tim_head[i], dfb::PART_NAME);
    put_text(p + dfb::PART_SYM, tim_sym[i], sizeof tim_sym[i], dfb::PART_SYM_LEN);
    // Unused parts leave no gap, so each record carries its table index: with only parts 0 and 3
    // in use, two records follow each other, holding 0 and 3.
    put16(p + dfb::PART_INDEX, static_cast<unsigned>(i));
    put16(p + dfb::PART_TOP, tim_top[i]);
    p += dfb::PART;
    ++parts;
  }
  // Finds the span from the first used tone record to the last; unused records between them are
  // written too, which keeps the rows consecutive. With records 4 and 7 in use, start is 4, end is
  // 8 and four rows are copied. An end of 0 means none was found yet, and if it stays 0 nothing is
  // copied.
  int start = 0, end = 0;
  for (int r = 0; r < TONE_RECORDS; ++r) {
    if (!record_used(r)) continue;
    if (end == 0) start = r;
    end = r + 1;
  }
  std::memcpy(p, tim_name[start], static_cast<std::size_t>(dfb::TONE * (end - start)));
  p += dfb::TONE * (end - start);
  put16(f + dfb::PARTS_COUNT, static_cast<unsigned>(parts));
  put16(f + dfb::TONE_END, static_cast<unsigned>(end));
  put16(f + dfb::TONE_START, static_cast<unsigned>(start));
  return static_cast<int>(p - f);
}

}  // namespace

int def_text_read(const char *name, dfb_choices &c) {
  int lsp = lsp_wait;
  u8 card = card_no;
  // Values no key can set are planted before reading; whichever is still there afterwards was not
  // given in the text, and the saved setting is put back.
  lsp_wait = LSP_UNSET;
  card_no = CARD_UNSET;
  int r = defload(name, 0);
  c.lsp_wait = lsp_wait != LSP_UNSET;
  if (!c.lsp_wait) lsp_wait = lsp;
  c.card_no = card_no != CARD_UNSET;
  if (!c.card_no) card_no = card;
  c.mute = c.init = 0;
  // Asked for only after a successful read, since a failed open leaves the choices of an earlier
  // file in place.
  if (r == 0) defload_choices(&c.mute, &c.init);
  return r;
}

const char *def_bsave_problem() { return s_problem; }

// Returns 0, -2 when the tables are refused, or -1 when the file cannot be created or written;
// def_bsave_problem then has the reason. The whole image is built in memory before the file is
// opened, so a refusal leaves the old file untouched.
int def_bsave(const char *name, const dfb_choices &c) {
  s_problem[0] = 0;
  if (check_tables() != 0) return -2;
  std::memset(s_out, 0, sizeof s_out);
  put_fixed(s_out, c);
  int len = put_records(s_out);
  file_replace out;
  if (replace_open(&out, name) != 0) {
    problem("cannot create the file");
    return -1;
  }
  replace_write(&out, s_out, static_cast<std::size_t>(len));
  if (replace_commit(&out) != 0) {
    problem("cannot write the file");
    return -1;
  }
  return 0;
}

}  // namespace quil
