// The track list's O, A, R, E and B: one track rewritten, or with SHIFT
// every track that holds events.
#pragma once

namespace quil {

// Runs the rewrite of key c (upper-cased) with the modifier bits in shift;
// true when c was one.
bool rewrite_key(int c, int shift);

}  // namespace quil
