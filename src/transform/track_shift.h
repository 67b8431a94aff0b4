// Opening room in the current track and expanding same-measure references
// of a range into the work buffer.
#pragma once

namespace quil {

// Opens n bytes at pos of the current track, growing its allocation when
// needed, and moves the rest up; tr_len grows by n. 0, or -1 when there is
// no room (nothing changed). The opened bytes keep what they held.
int trk_shift(int pos, int n);

// Copies the events of track t from `from` up to `to` into dat with every
// same-measure event replaced by the events of the measure it refers to,
// each followed by a measure end. With report set, the message line tells
// how many measures were expanded. Returns the bytes written (at most
// work_size).
int same_ext_sub(int t, int from, int to, int report);

// The message line after a command that counts what it did: none when n is
// 0, else n in four places followed by counted.
void msg_count(int n, const char *none, const char *counted);

}  // namespace quil
