// Whole-track operations on the song store: each moves, copies or rewrites
// tracks with their settings.
#pragma once

namespace quil {

// Empties track t and gives it the settings of an empty song's track t.
void ts_clear(int t);
// Track a with its settings onto track b (b keeps its number); 0, or -1
// when there is no room (nothing changed).
int ts_copy(int a, int b);
// Exchanges tracks a and b with their settings; the numbers stay with the
// slots. Needs no free space.
void ts_swap(int a, int b);
// Moves track a to slot b; the tracks between move one slot towards a.
void ts_ins(int a, int b);
// Orders the slots a..e by channel: tracks without a channel go last, the
// rhythm channels A10 and B10 are pulled forward.
void ts_sort(int a, int e);

}  // namespace quil
