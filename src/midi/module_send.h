// Sending to the sound modules through the work area's request entry: the
// pacing wait, single messages on the port of a channel, and the Roland
// data-set messages that carry parts of the CM-64 image.
#pragma once
#include "core/types.h"

namespace quil {

// Waits until n hundredths of a second have passed on the IOCS time
// counter; returns at once for n <= 0.
void twait(int n);

// Hands one message (len bytes, without the end byte) to the request entry,
// followed by the end byte 0xFF. Longer than REQUEST_MAX bytes (the most the
// request entry takes): not sent. Every message an editor holds fits.
constexpr int REQUEST_MAX = 4095;
void request_send(const u8 *bytes, int len);

// Makes the work area's output port that of channel (1-32) for the
// messages that follow and returns the port byte to put back (port_restore).
int port_select(int channel);
void port_restore(int port);

// Device addresses of the CM-64 areas: the three seven-bit address bytes
// packed into one 21-bit number, high byte in bits 14-20.
constexpr int roland_address(int high, int mid, int low) { return high << 14 | mid << 7 | low; }
constexpr int LA_SYSTEM_ADDRESS = roland_address(0x10, 0, 0);
constexpr int LA_PATCH_TEMP_ADDRESS = roland_address(0x03, 0, 0);
constexpr int RHYTHM_ADDRESS = roland_address(0x03, 0x01, 0x10);
constexpr int LA_PATCH_ADDRESS = roland_address(0x05, 0, 0);
constexpr int TIMBRE_ADDRESS = roland_address(0x08, 0, 0);
constexpr int PCM_PATCH_TEMP_ADDRESS = roland_address(0x50, 0, 0);
constexpr int PCM_PATCH_ADDRESS = roland_address(0x51, 0, 0);
constexpr int PCM_SYSTEM_ADDRESS = roland_address(0x52, 0, 0);

// Sends count bytes of the CM-64 image from offset to the device area at
// address, in data-set messages of at most 256 data bytes, each followed by
// a wait of 3 hundredths. Bytes outside the image are not sent.
void cm6_write(int address, int offset, int count);
// LA patch p (8 bytes), PCM patch p (19 bytes), user timbre t (256 bytes),
// rhythm key k (0-84, 4 bytes).
void cm6_la_write(int p);
void cm6_pcm_write(int p);
void cm6_tone_write(int t);
void cm6_rhythm_write(int k);

// The whole CM-64 set-up from the image: system areas, the user timbres
// that patches or rhythm keys select, the patches, the rhythm keys and the
// temporary areas.
void cm6_send_all();

}  // namespace quil
