/*
 * Converts between the song store and the RCP header bytes, with hed as the only buffer in
 * between. hedset and thedset fill hed for the caller to write out; hedread and thedread expect
 * the caller to have copied a header into it. The song header and the track headers share that
 * buffer, so each must be written or used up before the next is placed there. Fields are found by
 * fixed offsets, which the writing and reading sides must keep equal.
 */
#include "files/rcp_header.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/paths.h"

namespace quil {


namespace {


// A control file name whose base name is longer than 8 characters is cut to
// 8 and given the extension again (the change stays in the song store).
void shorten_name(char *name, const char *ext) {
  // "LONGNAME12.CM6" has its first "." at index 10, so it is cut to "LONGNAME" and becomes
  // "LONGNAME.CM6". A name without a "." is left alone.
  const char *dot = std::strchr(name, '.');
  if (dot && dot - name >= 9) {
    name[8] = 0;
    strmfe(name, name, ext);
  }
}

// Copies a control file name into its 16-byte field: the first 12 bytes are
// blanks under the name, the rest stays 0; never more than 16 bytes.
void put_name(int pos, const char *name) {
  // An empty name leaves the zeros that hedset put in the field.
  if (!name[0]) return;
  std::memset(hed + pos, ' ', 12);
  std::size_t n = std::strlen(name);
  std::memcpy(hed + pos, name, n < 16 ? n : 16);
}

void get_text(char *dst, int pos, int n) { std::strcpy(dst, sread(pos, n)); }

}  // namespace

bool hed_id_ok() { return std::strcmp(sread(0, 30), rcp_id) == 0; }

int hed_tracks() { return hed[0x1E6] == 36 ? 36 : 18; }

void hedset(int ntracks) {
  hed[0x1E] = hed[0x1F] = 0;
  sset(mtitle, 0x20, 64);
  std::memset(hed, ' ', 30);
  std::memcpy(hed, rcp_id, 30);
  shorten_name(cm6_file, "CM6");
  shorten_name(gsd_file, "GSD");
  std::memset(hed + 0x1B0, 0x40, 16);
  std::memset(hed + 0x1E8, 0, 14);
  // Clears both 16-byte name fields first, since put_name blanks just 12 bytes and skips an empty
  // name.
  std::memset(hed + 0x1C6, 0, 32);
  put_name(0x1C6, cm6_file);
  put_name(0x1D6, gsd_file);
  hed[0x1E6] = static_cast<u8>(ntracks);
  // The time base is split over two distant bytes: 480 is stored as 1 here and 224 at 0x1C0.
  hed[0x1E7] = static_cast<u8>(tbase >> 8);
  hed[0x1C0] = static_cast<u8>(tbase);
  hed[0x1C1] = static_cast<u8>(mtempo);
  hed[0x1C2] = static_cast<u8>(beat1);
  hed[0x1C3] = static_cast<u8>(beat2);
  hed[0x1C4] = static_cast<u8>(bkey);
  hed[0x1C5] = static_cast<u8>(pbias);
  for (int k = 0; k < 12; ++k) sset(memo[k], 0x60 + 28 * k, 28);
  // Two part assignments share a byte, entry k + 1 in the low half and k + 17 in the high half: 3
  // and 5 give 0x53. A value above 15 does not fit a half and is stored as 0.
  for (int k = 0; k < 16; ++k) {
    int lo = tim_asin[k + 1], hi = tim_asin[k + 17];
    if (lo > 15) lo = 0;
    if (hi > 15) hi = 0;
    hed[0x1F6 + k] = static_cast<u8>(hi * 16 + lo);
  }
  for (int k = 0; k < 32; ++k) {
    sset(rhyna[k], 0x206 + 16 * k, 14);
    hed[0x214 + 16 * k] = rhyno[2 * k];
    hed[0x215 + 16 * k] = rhyno[2 * k + 1];
  }
  // Each message takes 48 bytes, a 24-byte name and a 24-byte body; the eighth ends at byte 1414,
  // the end of the song header.
  for (int k = 0; k < 8; ++k) {
    sset(user_exc_memo[k], 0x406 + 48 * k, 24);
    std::memcpy(hed + 0x41E + 48 * k, user_exc_data[k], 24);
  }
}

void hedread() {
  get_text(mtitle, 0x20, 64);
  get_text(cm6_file, 0x1C6, 16);
  get_text(gsd_file, 0x1D6, 16);
  // A CM6 name that fills its whole 16-byte field makes the GSD name in the next field be dropped.
  if (std::strlen(cm6_file) > 15) gsd_file[0] = 0;
  tbase = hed[0x1C0];
  // With a track count byte of 0 the high byte is ignored and the time base is the low byte alone.
  if (hed[0x1E6] != 0) tbase = hed[0x1E7] * 256 + hed[0x1C0];
  mtempo = hed[0x1C1];
  beat1 = hed[0x1C2];
  beat2 = hed[0x1C3];
  // beat2 must be settled first because the limit for beat1 depends on it: over 4, a beat1 of 8 is
  // kept and 9 becomes 4.
  if (beat2 < 2 || beat2 > 16) beat2 = 4;
  if (beat1 == 0) beat1 = beat2;
  else if (beat1 > 2 * beat2) beat1 = beat2;
  bkey = hed[0x1C4];
  pbias = hed[0x1C5];
  for (int k = 0; k < 12; ++k) get_text(memo[k], 0x60 + 28 * k, 28);
  // The header's table is used only if the flag is clear and its start looks filled in: a nonzero
  // low half in the first byte, or the pair 0x70 0x71, whose first low half is 0. Otherwise
  // asin_init sets the assignment.
  if (cnfflag & CNF_PAS_OFF) {
    asin_init();
  } else if ((hed[0x1F6] & 0x0F) != 0 || (hed[0x1F6] == 0x70 && hed[0x1F7] == 0x71)) {
    for (int k = 0; k < 16; ++k) {
      tim_asin[k + 1] = hed[0x1F6 + k] & 0x0F;
      tim_asin[k + 17] = hed[0x1F6 + k] >> 4;
    }
  } else {
    asin_init();
  }
  for (int k = 0; k < 32; ++k) {
    get_text(rhyna[k], 0x206 + 16 * k, 14);
    rhyno[2 * k] = hed[0x214 + 16 * k];
    rhyno[2 * k + 1] = hed[0x215 + 16 * k];
  }
  for (int k = 0; k < 8; ++k) {
    int e = 0x406 + 48 * k;
    get_text(user_exc_memo[k], e, 24);
    if (hed[e + 24] != 0 || hed[e + 47] != 0) std::memcpy(user_exc_data[k], hed + e + 24, 24);
    else user_exc_data[k][0] = 0xF7;
  }
}

void thedset(int t, int length) {
  // The length, header included, must be a multiple of 4 below 0x40000: its two lowest bits are
  // free and carry bits 16 and 17. 0x12344 is stored as 0x45, 0x23, and thed_length rebuilds it
  // before taking off the header.
  hed[0] = static_cast<u8>((length & 0xFC) | ((length >> 16) & 3));
  hed[1] = static_cast<u8>(length >> 8);
  hed[2] = trno[t];
  hed[3] = trrhy[t];
  hed[4] = static_cast<u8>(mch[t] - 1);  // 0 (off) becomes 0xFF
  hed[5] = trkey[t];
  hed[6] = trst[t];
  // Mode 3 is stored as 4, and thedread turns 4 back into 3.
  hed[7] = trmod[t] == 3 ? 4 : trmod[t];
  sset(trkmemo[t], 8, 36);
}

int thedread(int t) {
  trno[t] = hed[2];
  trrhy[t] = hed[3];
  // 0 to 31 become channels 1 to 32; a larger value, such as the 0xFF written for off, becomes 0.
  mch[t] = hed[4] <= 31 ? static_cast<u8>(hed[4] + 1) : 0;
  trkey[t] = hed[5];
  trst[t] = hed[6];
  trmod[t] = hed[7] == 4 ? 3 : hed[7];
  std::strcpy(trkmemo[t], sread(8, 36));
  return thed_length();
}

int thed_length() { return (hed[0] & 0xFC) + (hed[0] & 3) * 65536 + hed[1] * 256 - TRACK_HEADER; }

}  // namespace quil
