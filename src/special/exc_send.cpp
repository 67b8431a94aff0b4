/*
 * Turns editor-form data into wire messages, one per exc_wire call; exc_send repeats the call
 * until it returns 0.
 */
#include "special/exc_send.h"

#include "core/message.h"
#include "files/exc_file.h"
#include "midi/exc_fill.h"
#include "midi/module_send.h"

namespace quil {

int exc_wire(const u8 *data, int n, int *at, int g, int v, int ch, u8 *out, int cap) {
  if (*at >= n || cap < 2) return 0;
  out[0] = EXC_F0;
  exc_fill w{out + 1, cap - 1};
  w.g = g, w.v = v, w.ch = ch;
  int i = *at;
  bool ended = false;
  for (; i < n && !ended; ++i) {
    if (data[i] == EXC_F0) break;
    ended = w.take(data[i]);
  }
  if (!ended) ended = w.take(EXC_F7);
  // Steps over the separating F0; left in place, it would stop the next call at once and the loops
  // in exc_send would never end.
  if (i < n && data[i] == EXC_F0) ++i;
  *at = i;
  if (w.over) return -1;
  return w.n + 1;
}

int exc_send(const u8 *data, int n, int g, int v, int chbyte) {
  if (g < 0 || g > 127 || v < 0 || v > 127) return -1;
  // Channel byte 18 gives 1, the same channel as byte 2.
  int ch = chbyte >= 1 && chbyte <= 32 ? (chbyte - 1) & 15 : 0;
  u8 out[EXC_WIRE_MAX];
  // Measuring pass: an overlong message is found before anything goes out.
  for (int at = 0, len; (len = exc_wire(data, n, &at, g, v, ch, out, EXC_WIRE_MAX)) != 0;)
    if (len < 0) {
      msg("Too long to send.");
      return -1;
    }
  int sent = 0;
  int keep = port_select(chbyte);
  for (int at = 0, len; (len = exc_wire(data, n, &at, g, v, ch, out, EXC_WIRE_MAX)) > 0; ++sent) request_send(out, len);
  port_restore(keep);
  return sent;
}

}  // namespace quil
