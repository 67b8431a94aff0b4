// Reading note names and channel texts typed by the user or given in
// configuration lines.
#pragma once

namespace quil {

// The note number 0-127 that text names, read against reference note ref and
// key-signature byte key; -1 when unreadable. With a negative reference: 1
// when the text holds a note letter, else 0.
int ctc(int ref, char *text, int key);
// The channel byte 0-32 of a channel text ("A1"-"A16", "B1"-"B16" or a
// number), given the old channel byte.
int strch(int old, char *text);

}  // namespace quil
