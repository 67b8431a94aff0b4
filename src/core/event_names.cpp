// Names of event kinds: controller names and the typed short names.
#include <cstring>

#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/text_util.h"
#include "core/types.h"

namespace quil {

// Falls through from the model's own names to the general table, so controller 94 is "Efect2SW" on
// that model and "DELAY   " otherwise. Numbers without a name give "CONTROL ". The strings are
// literals and stay valid after later calls.
const char *ctrl_type(int ctrl) {
  // The Korg 05R/W gives four controllers effect names.
  if ((mdlflag & 0x0F) == 4) {
    switch (ctrl) {
      case 12: return "Efect1CT";
      case 13: return "Efect2CT";
      case 92: return "Efect1SW";
      case 94: return "Efect2SW";
      default: break;
    }
  }
  switch (ctrl) {
    case 0: return "BANK MSB";
    case 1: return "MODULAT ";
    case 2: return "BREATH  ";
    case 4: return "FOOT C. ";
    case 5: return "PORTA.TM";
    case 6: return "DATA MSB";
    case 7: return "VOLUME  ";
    case 8: return "BALANCE ";
    case 10: return "PANPOT  ";
    case 11: return "EXPRESS ";
    case 32: return "BANK LSB";
    case 38: return "DATA LSB";
    case 64: return "HOLD1   ";
    case 65: return "PORTAMEN";
    case 66: return "SOSTENUT";
    case 67: return "SOFT    ";
    case 69: return "HOLD2   ";
    case 71: return "Resonanc";
    case 72: return "Rel.Time";
    case 73: return "Att.Time";
    case 74: return "Cutoff F";
    case 84: return "POR.CONT";
    case 89: return "VariSend";
    case 90: return "DryLevel";
    case 91: return "REVERB  ";
    case 93: return "CHORUS  ";
    case 94: return "DELAY   ";
    case 96: return "DATA INC";
    case 97: return "DATA DEC";
    case 98: return "NRPN LSB";
    case 99: return "NRPN MSB";
    case 100: return "RPN  LSB";
    case 101: return "RPN  MSB";
    case 120: return "SOND OFF";
    case 121: return "RES.ALL ";
    case 122: return "LOCAL C.";
    case 123: return "NOTE OFF";
    case 124: return "OMNI OFF";
    case 125: return "OMNI ON ";
    case 126: return "MONO Mod";
    case 127: return "POLY Mod";
    default: return "CONTROL ";
  }
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The number in text from index i on, read as typed (str_val works on a copy).
int number_at(const char *text, int i) {
  char buf[256];
  std::strncpy(buf, text + i, sizeof buf - 1);
  // strncpy adds no terminator when the text fills the buffer, so the last byte is set by hand.
  buf[sizeof buf - 1] = 0;
  return str_val(buf);
}

// A controller number taken from the text: -1 unless it is 0-127.
int controller(int v) { return v >= 0 && v <= 127 ? v : -1; }

}  // namespace

// Picks the kind by the first letter and refines it by the second. Within a letter the specific
// pairs are tested first and the bare letter is mostly the fallback: "P" is pitch bend, "PT"
// controller 5. An unlisted second letter often gives the fallback too, so "PX" is also pitch
// bend.
int spc_code(const char *text, int *value) {
  *value = -1;
  // The letters are read upper-cased and past a leading "/"; numbers are
  // read from the text as typed, at the same offsets.
  int n = static_cast<int>(strnlen(text, 4));
  // Letters that were not typed stay 0, so tests on c[1] and c[2] simply fail for short input.
  char c[4] = {0, 0, 0, 0};
  int skip = n > 0 && text[0] == '/' ? 1 : 0;
  for (int i = 0; i + skip < n && i < 3; ++i) {
    char ch = text[i + skip];
    c[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  // Lets a case set the controller number and return the CONTROL code in one expression. A value
  // of -1 means the kind is known but the number is not.
  auto ctl = [&](int v) {
    *value = v;
    return static_cast<int>(EV_CONTROL);
  };
  if (digit(c[0])) return ctl(controller(number_at(text, 0)));
  switch (c[0]) {
    case '@': return ctl(c[1] == '@' || c[1] == 'L' ? 32 : 0);
    case 'D': return ctl(1);
    case 'V': return ctl(7);
    case 'N': return ctl(c[1] == 'M' ? 99 : c[1] == 'L' ? 98 : 10);
    case 'E': return ctl(c[1] == 'M' ? 6 : c[1] == 'L' ? 38 : 11);
    case 'H': return ctl(64);
    case 'A': return ctl(c[1] == 'T' ? 73 : 121);
    case 'F':
      // F1 to F5 map to controllers 91 to 95; "F3" gives 91 + 2 = 93.
      if (c[1] >= '1' && c[1] <= '5') return ctl(91 + c[1] - '1');
      return 0;
    case 'P':
      if (c[1] == 'T') return ctl(5);
      if (c[1] == 'O') return ctl(65);
      if (c[1] == 'C') return ctl(84);
      return EV_PITCH;
    case 'S':
      if (c[1] == 'S') return ctl(66);
      if (c[1] == 'T') return ctl(67);
      // Must come before the digit test, which would turn "S4" into 0xC4. The other digits give
      // 0xC0 to 0xC9 and the letters A to F give 0xCA to 0xCF, so "SC" is 0xCC.
      if (c[1] == '4') return 0xDC;
      if (digit(c[1])) return 0xC0 + c[1] - '0';
      if (c[1] >= 'A' && c[1] <= 'F') return 0xCA + c[1] - 'A';
      return 0;
    case 'R':
      if (c[1] == 'M') return ctl(101);
      if (c[1] == 'L') return ctl(100);
      if (c[1] == 'S') return ctl(71);
      if (c[1] == 'T') return ctl(72);
      return 0xDE;
    case 'B': return c[1] == 'R' ? ctl(2) : 0xDD;
    case 'C': return c[1] == 'O' ? ctl(74) : EV_AFTER_C;
    // "L7" gives controller 7. A bare "L", or a number outside 0-127, still returns the CONTROL
    // code but with value -1.
    case 'L': return ctl(digit(c[1]) ? controller(number_at(text, 1)) : -1);
    case 'U':
      // The eight user exclusives have consecutive codes, so "U3" gives 0x90 + 3 = 0x93.
      if (c[1] >= '0' && c[1] <= '7') return EV_USER_EXC + c[1] - '0';
      return 0;
    case 'X': return EV_TR_EXCLU;
    case 'I': return 0xDF;
    case 'G':
      // "G5" is a program change with value 5, while "G@5" and "GM5" are the bank and program
      // event with value 5. Unlike controller numbers, these values are not checked against 0-127,
      // and without a digit value stays -1.
      if (c[1] == '@' || c[1] == 'M') {
        if (digit(c[2])) *value = number_at(text, 2);
        return EV_BANKPROG;
      }
      if (digit(c[1])) *value = number_at(text, 1);
      return EV_PROGRAM;
    case 'M': return EV_MIDI_CH;
    case 'T': return EV_TEMPO;
    case 'K': return EV_AFTER_K;
    default: return 0;
  }
}

// Each code has to be one that spc_code understands, and it must yield the kind named beside it:
// "EM" returns CONTROL with 6, which ctrl_type also calls "DATA MSB". The array size is fixed by
// SPC_ENTRIES, so adding an entry means raising that constant. The blank entry has empty strings,
// not null pointers.
const spc_entry spc_list[SPC_ENTRIES] = {
    {"PROGRAM ", "G", "PROGRAM CHANGE"},
    {"MIDI CH.", "M", "MIDI CHANNEL CHANGE"},
    {"TEMPO   ", "T", "TEMPO CHANGE"},
    {"PITCH   ", "P", "PITCH BEND CHANGE"},
    {"AFTER C.", "C", "AFTER TOUCH(CH.)"},
    {"AFTER K.", "K", "AFTER TOUCH(POLY)"},
    {"CONTROL ", "L", "CONTROL CHANGE"},
    {"MODULAT ", "D", "MODULATION"},
    {"VOLUME  ", "V", "VOLUME"},
    {"PANPOT  ", "N", "PANPOT"},
    {"EXPRESS ", "E", "EXPRESSION"},
    {"HOLD1   ", "H", "HOLD1(DAMPER PEDAL)"},
    {"RES.ALL ", "A", "RESET ALL CONTROLLERS"},
    {"", "", ""},
    {"Tr.Exclu", "X", "Track Exclusive"},
    {"Rol.Base", "B", "Roland Base Address"},
    {"Rol.Para", "R", "Roland Offset Add. & Para."},
    {"Rol.Dev#", "I", "Roland Device No. & Model ID"},
    {"DATA MSB", "EM", "Data Entry(MSB)"},
    {"DATA LSB", "EL", "Data Entry(LSB)"},
    {"NRPN MSB", "NM", "Non Registerd Parameter MSB"},
    {"NRPN LSB", "NL", "Non Registerd Parameter LSB"},
    {"RPN MSB ", "RM", "Registerd Parameter MSB"},
    {"RPN LSB ", "RL", "Registerd Parameter LSB"},
};

}  // namespace quil
