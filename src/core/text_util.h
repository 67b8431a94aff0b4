// String helpers of the screen toolkit. Texts are Shift_JIS byte strings: a
// lead byte 0x80-0xA0 or 0xE1-0xFF starts a two-byte character.
#pragma once

namespace quil {

// True when byte c starts a two-byte Shift_JIS character.
inline bool sjis_lead(unsigned char c) { return (c >= 0x80 && c <= 0xA0) || c >= 0xE1; }
// The same for a text from outside the editor (a MIDI file's texts), where
// 0xE0 starts a two-byte character too: cutting such a text before its last
// byte must not leave half of one.
inline bool sjis_lead_outside(unsigned char c) { return sjis_lead(c) || c == 0xE0; }

int str_val(char *text);
void spcut(char *text);
char *jstrupr(char *text);
bool knck(const char *text, int i);
// 1-based byte position of the first occurrence of pattern, 0 when absent;
// candidates advance by whole characters.
int str_search(const char *text, const char *pattern);
// The last character: lead byte x 256 + trail byte for a two-byte
// character; for a text shorter than two bytes its first byte.
int str_last(const char *text);
double val(const char *text);

}  // namespace quil
