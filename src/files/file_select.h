// The file selector: every screen that loads or saves a file asks for it
// through fsel, naming the kind of file; the host's file dialog does the
// choosing.
#pragma once

namespace quil {

// Bits of a kind word besides the kind number (low byte).
constexpr unsigned FSEL_SAVE = 0x100;  // a save dialog instead of an open dialog
constexpr unsigned FSEL_ANY = 0x200;   // accepted and ignored

// Kind numbers above this are conversions by external programs, which this
// system does not have.
constexpr int FSEL_LAST_KIND = 63;

// The dialog title word and the colon-separated extensions of a kind number;
// null for kinds without them (any file).
const char *fsel_title(int kind);
const char *fsel_types(int kind);

// name and dir are 4096-byte buffers. On return name holds the chosen file
// name (no directory) and dir its directory with a final "/", or name is ""
// when nothing was chosen (dir unchanged). name_field is the size of the
// caller's field for the name, NUL included: a longer name is refused with a
// message and counts as no choice. es is 0 afterwards.
void fsel(char *name, char *dir, unsigned kind, int name_field = 4096);

}  // namespace quil
