// Musical texts: note names in their three forms, the reader of typed note
// names, channel texts and the program text of PROGRAM lines.
#pragma once
#include "core/types.h"

namespace quil {

// +1 where a key sharpens a natural pitch class, -1 where it flattens it;
// one row per key-signature index (key byte & 0x0F), one column per pitch
// class from C.
extern const s8 key_shi[16][12];

// The value of an upper-case note letter: C 1, D 3, E 5, F 6, G 8, A 10,
// B 12 (one more than its pitch class); 0 for any other character.
int letter_value(char c);

// Sharp name and octave character ("C 4", "G 9", "C .").
const char *keystr(int note);
// The name as the editor lines spell it in key byte key ("Bb4" in F major).
const char *keystr1(int note, int key);
// The natural letter that, typed in key byte key, reads back as note.
const char *keystr2(int note, int key);

// Where a note of pitch class *pc stands on a staff in key byte key: -1
// when the key alters that natural (a natural sign is needed); otherwise
// *pc (and *octave, kept within 0-10) move to the natural the note is
// written on, and the result is 1 when a sharp sign is needed, else 0.
int key_shift(int key, int *octave, int *pc);

// The note number 0-127 that text names, read against reference note ref and
// key-signature byte key; -1 when unreadable. With a negative reference: 1
// when the text holds a note letter, else 0. The text is upper-cased.
int ctc(int ref, char *text, int key);
// The channel byte 0-32 of a channel text ("A1"-"A16", "B1"-"B16" or a
// number), given the old channel byte.
int strch(int old, char *text);

// 18-character program text of program prog on channel byte ch with bank
// (MSB in bits 0-6, LSB in bits 8-14); mode bit 0 the long form with the
// module prefix, bit 1 the bank number after a bare program number.
const char *prog_name(int ch, int bank, int prog, int mode);

}  // namespace quil
