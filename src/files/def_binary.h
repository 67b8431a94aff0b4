// The binary definition file (.dfb): the definition tables laid out as one
// fixed block, the part records and a run of tone-name records. Every 16-bit
// number of the file, the two word tables included, is big-endian.
#pragma once
#include "core/types.h"
#include "core/config_tables.h"

namespace quil {

namespace dfb {
constexpr int ID = 0, ID_LEN = 16;
constexpr int MODULE = 16, MODULE_LEN = 32;
constexpr int MDLFLAG = 48;
constexpr int MUTE = 50;      // 0: not given, else mute_mode + 1
constexpr int INIT = 51;      // 0: not given, else init_mode + 1
constexpr int LSP_WAIT = 52;  // 0-15; 16-127 not given; 128 and up -1
constexpr int CARD_NO = 56;   // above 16: not given
constexpr int USER_EXC = 64, USER_EXC_STEP = 48, USER_EXC_BODY = 24;  // name 24, body 24
constexpr int INIT_EXC = 448;
constexpr int REC_MET = 704, RHY_STEST = 714;
constexpr int RHYTHM = 768, RHYTHM_STEP = 16, RHYTHM_NAME = 14;  // name, key, gate time
constexpr int CARD = 1280, CARD_LEN = 48;                       // cards 1-16
constexpr int ASSIGN = 2048;                                    // tim_asin2 1-32
constexpr int GS_MODE = 2080, GS_MODE_FIRST = 4, GS_MODE_WORDS = 14;
constexpr int GS_BANK = 2112, GS_BANK_FIRST = 512;
constexpr int PARTS_COUNT = 5696, TONE_END = 5698, TONE_START = 5700;
constexpr int FIXED = 5712;
constexpr int PART = 32, PART_NAME = 20, PART_SYM = 20, PART_SYM_LEN = 8, PART_INDEX = 28, PART_TOP = 30;
constexpr int TONE = 15;
constexpr int MAX_SIZE = FIXED + PARTS * PART + TONE_RECORDS * TONE;
}  // namespace dfb

extern const char dfb_id[dfb::ID_LEN + 1];  // "QUIL2DEFFILE0.01"

// True when the last path component of name has the extension "dfb" in any
// case.
bool is_dfb_name(const char *name);

// Reads a binary definition file whole and checks it, changing no table. The
// extension of name is written "dfb" (in the caller's buffer); that name, the
// name as given and then both in the default data folder are tried. Mode 0
// prints "Loading config file." on the text screen, mode 1 shows it on the
// message line, mode 2 is silent; a refusal is reported the same way (mode 2
// on the text screen). Returns 0 when the file can be applied, -1 when it
// opens under no name, -2 when it is refused.
int def_bcheck(char *name, int mode);
// Puts the file def_bcheck last accepted into the tables.
void def_bapply();

// What a binary file says beyond the tables: the mute and initialisation
// choices of the file (0: not given, else the work area's mode + 1), and
// whether it sets lsp_wait and card_no.
struct dfb_choices {
  int mute = 0;
  int init = 0;
  bool lsp_wait = true;
  bool card_no = true;
};

// Reads a text definition file as start-up does (mode 0) and notes in c what
// the binary form must say about the keys it gave.
// 0, or -1 when it cannot be opened.
int def_text_read(const char *name, dfb_choices &c);
// Writes the definition tables as a binary definition file: the parts that
// hold a name, a symbol or a tone list, and the run of tone-name records from
// the first to the last that is not empty. 0 when written; -1 when the file
// cannot be written, -2 when a table holds a value the binary form cannot
// carry; def_bsave_problem() says which.
int def_bsave(const char *name, const dfb_choices &c);
const char *def_bsave_problem();

}  // namespace quil
