// Recording's MIDI input: received bytes into whole messages, the recording
// filter on them, and the capture stream they are written to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/record_filter.h"
#include "midi/rec_input.h"

namespace quil {
namespace {

using bytes = std::vector<int>;

// The messages the parser makes of a byte sequence, each as hex text;
// exclusives longer than 16 bytes as "F0...(n)".
std::vector<std::string> parse(const bytes &in) {
  static rec_parser p;
  // The parser is static and keeps its state between bytes, so without this reset a running status
  // or an open exclusive from one case would leak into the next.
  rec_parser_reset(&p);
  std::vector<std::string> out;
  for (int b : in) {
    const u8 *m = nullptr;
    int len = 0;
    // One byte completes at most one message. m and len are used before the next byte is fed, so
    // the parser's own storage need not outlive this turn.
    int kind = rec_parse(&p, b, &m, &len);
    if (kind == REC_NONE) continue;
    std::string s;
    if (len > 16) {
      s = "F0...(" + std::to_string(len) + ")";
    } else {
      for (int i = 0; i < len; ++i) {
        // Room for a space, two digits and the closing zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", m[i]);
        s += hex;
      }
    }
    // The kind has to agree with the first byte: F0 for an exclusive, and a channel message for
    // everything else the parser hands out.
    EXPECT_EQ(kind, m[0] == 0xF0 ? REC_EXCLUSIVE : REC_CHANNEL) << s;
    out.push_back(s);
  }
  return out;
}

struct parse_case {
  const char *name;
  bytes in;
  std::vector<std::string> want;
};

void PrintTo(const parse_case &c, std::ostream *os) { *os << c.name; }

class RecParse : public ::testing::TestWithParam<parse_case> {};

TEST_P(RecParse, Messages) { EXPECT_EQ(parse(GetParam().in), GetParam().want) << GetParam().name; }

// F0 and `data` bytes of 0x11, left open; the caller appends the F7 or whatever else is to end it.
bytes exclusive_of(int data) {
  bytes b = {0xF0};
  b.insert(b.end(), static_cast<std::size_t>(data), 0x11);
  return b;
}

bytes with(bytes a, const bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Real-time bytes pass through without touching the message around them, while any other status
// abandons an unfinished one. A channel status stays in force for later data, so 91 3C 64 3E 00
// makes two messages; system common and exclusives end it. The length limit counts F0 and the data
// but not F7: REC_EXC_MAX - 1 data bytes make a message of REC_EXC_MAX + 1 bytes, and one more
// drops it whole. After a dropped exclusive the next status must be read normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecParse,
    ::testing::Values(
        parse_case{"note on and off", {0x90, 60, 100, 0x80, 60, 0}, {"90 3C 64", "80 3C 00"}},
        parse_case{"running status", {0x91, 60, 100, 62, 0, 64, 90}, {"91 3C 64", "91 3E 00", "91 40 5A"}},
        parse_case{"one data byte", {0xC2, 5, 7, 0xD3, 40}, {"C2 05", "C2 07", "D3 28"}},
        parse_case{"real-time bytes anywhere", {0xF8, 0x90, 0xFE, 60, 0xFA, 100, 0xFF}, {"90 3C 64"}},
        parse_case{"status inside a message", {0x90, 60, 0xB0, 7, 100}, {"B0 07 64"}},
        parse_case{"data without status", {60, 100, 0x80, 60, 0}, {"80 3C 00"}},
        parse_case{"system common dropped with its data",
                   {0xF1, 5, 0xF2, 1, 2, 0xF3, 3, 0xF6, 0xF4, 0xF5, 0x90, 60, 1},
                   {"90 3C 01"}},
        parse_case{"system common ends the running status", {0x90, 60, 1, 0xF6, 62, 1}, {"90 3C 01"}},
        parse_case{"exclusive", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x90, 1, 2},
                   {"F0 7E 7F 09 01 F7", "90 01 02"}},
        parse_case{"exclusive ends the running status", {0x90, 1, 2, 0xF0, 3, 0xF7, 4, 5}, {"90 01 02", "F0 03 F7"}},
        parse_case{"exclusive with real-time inside", {0xF0, 1, 0xF8, 2, 0xF7}, {"F0 01 02 F7"}},
        parse_case{"exclusive ended by a status is dropped", {0xF0, 1, 2, 0x90, 60, 100}, {"90 3C 64"}},
        parse_case{"exclusive ended by system common is dropped", {0xF0, 1, 0xF2, 3, 4, 0xF7}, {}},
        parse_case{"F7 alone", {0xF7, 0x90, 1, 2}, {"90 01 02"}},
        parse_case{"longest exclusive kept", with(exclusive_of(REC_EXC_MAX - 1), {0xF7}),
                   {"F0...(" + std::to_string(REC_EXC_MAX + 1) + ")"}},
        parse_case{"longer exclusive dropped", with(exclusive_of(REC_EXC_MAX), {0xF7, 0x90, 1, 2}), {"90 01 02"}},
        parse_case{"forty thousand bytes without F7", with(exclusive_of(40000), {0x80, 60, 0}), {"80 3C 00"}}));

// The recording filter, set row by row.
struct filter_case {
  const char *name;
  // Pairs of an index into rfilt and the value to store there, applied in order over the defaults.
  std::vector<std::pair<int, int>> set;  // rfilt bytes
  bytes in;
  bool kept;      // filt_change's result
  bytes out;      // the message after it
  bool dropped;   // filt_drops on the result
};

void PrintTo(const filter_case &c, std::ostream *os) { *os << c.name; }

class RecFilter : public ::testing::TestWithParam<filter_case> {};

// The two calls run in this order: filt_change rewrites the message in place, then filt_drops
// judges the rewritten bytes. A controller turned into another is therefore dropped by the switch
// of its new number.
TEST_P(RecFilter, ChangeAndDrop) {
  const filter_case &c = GetParam();
  filt_init();
  for (auto [at, v] : c.set) rfilt[at] = static_cast<u8>(v);
  u8 m[3] = {};
  for (std::size_t i = 0; i < c.in.size(); ++i) m[i] = static_cast<u8>(c.in[i]);
  int len = static_cast<int>(c.in.size());
  EXPECT_EQ(filt_change(m, len), c.kept) << c.name;
  // A false result means the message is refused, so its bytes are not looked at and filt_drops is
  // not asked.
  if (c.kept) {
    bytes got(m, m + len);
    EXPECT_EQ(got, c.out) << c.name;
    // filt_drops needs only the status and the first data byte, which is the key of a note or the
    // number of a controller.
    EXPECT_EQ(filt_drops(m[0], len > 1 ? m[1] : 0), c.dropped) << c.name;
  }
  filt_init();
}

// A row has four bytes: the switch, then its value. The key range uses two values, the highest key
// at VAL and the lowest at VAL + 1.
constexpr int SW(int row) { return 4 * row; }
constexpr int VAL(int row) { return 4 * row + 1; }
// A controller pair holds the number to replace, then the number to put in its place.
constexpr int PAIR(int k) { return FILTER_PAIRS + 4 * k; }

// The shift value is centred on 128: 140 raises by 12, so 60 becomes 72, and 116 lowers by 12, so
// 60 becomes 48. Key 120 would reach 132 and key 5 would reach -7; such notes are refused, not
// clamped. The velocity row replaces the velocity of a real note-on but leaves velocity 0, which
// is a note-off. A pair of equal numbers is passed over, so a later pair for the same controller
// still applies: 7 becomes 10 through the second pair. The general controller switch spares
// controllers that have a row of their own.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecFilter,
    ::testing::Values(
        filter_case{"defaults keep everything", {}, {0x90, 60, 100}, true, {0x90, 60, 100}, false},
        filter_case{"key shift up", {{SW(FILTER_SHIFT), 1}, {VAL(FILTER_SHIFT), 140}}, {0x91, 60, 100}, true, {0x91, 72, 100}, false},
        filter_case{"key shift on note-off", {{SW(FILTER_SHIFT), 1}, {VAL(FILTER_SHIFT), 116}}, {0x80, 60, 0}, true, {0x80, 48, 0}, false},
        filter_case{"key shift on poly pressure", {{SW(FILTER_SHIFT), 1}, {VAL(FILTER_SHIFT), 130}}, {0xA0, 60, 9}, true, {0xA0, 62, 9}, false},
        filter_case{"shifted past 127", {{SW(FILTER_SHIFT), 1}, {VAL(FILTER_SHIFT), 140}}, {0x90, 120, 100}, false, {}, false},
        filter_case{"shifted below 0", {{SW(FILTER_SHIFT), 1}, {VAL(FILTER_SHIFT), 116}}, {0x80, 5, 0}, false, {}, false},
        filter_case{"key shift switched off", {{VAL(FILTER_SHIFT), 140}}, {0x90, 120, 100}, true, {0x90, 120, 100}, false},
        filter_case{"velocity", {{SW(FILTER_VELOCITY), 1}, {VAL(FILTER_VELOCITY), 64}}, {0x90, 60, 100}, true, {0x90, 60, 64}, false},
        filter_case{"velocity 0 counts as 1", {{SW(FILTER_VELOCITY), 1}, {VAL(FILTER_VELOCITY), 0}}, {0x90, 60, 100}, true, {0x90, 60, 1}, false},
        filter_case{"velocity leaves a note-off", {{SW(FILTER_VELOCITY), 1}, {VAL(FILTER_VELOCITY), 64}}, {0x90, 60, 0}, true, {0x90, 60, 0}, false},
        filter_case{"controller pair", {{PAIR(3), 1}, {PAIR(3) + 1, 11}}, {0xB0, 1, 50}, true, {0xB0, 11, 50}, false},
        filter_case{"equal pair ignored", {{PAIR(0), 7}, {PAIR(0) + 1, 7}, {PAIR(1), 7}, {PAIR(1) + 1, 10}}, {0xB0, 7, 50}, true, {0xB0, 10, 50}, false},
        filter_case{"pair above 127 ignored", {{PAIR(0), 7}, {PAIR(0) + 1, 0x80}}, {0xB0, 7, 50}, true, {0xB0, 7, 50}, false},
        filter_case{"pair then its row's switch", {{PAIR(0), 1}, {PAIR(0) + 1, 7}, {SW(FILTER_VOLUME), 1}}, {0xB0, 1, 50}, true, {0xB0, 7, 50}, true},
        filter_case{"program", {{SW(FILTER_PROGRAM), 1}}, {0xC0, 5}, true, {0xC0, 5}, true},
        filter_case{"bend", {{SW(FILTER_BEND), 1}}, {0xE0, 0, 64}, true, {0xE0, 0, 64}, true},
        filter_case{"channel pressure", {{SW(FILTER_CH_PRESS), 1}}, {0xD0, 5}, true, {0xD0, 5}, true},
        filter_case{"poly pressure", {{SW(FILTER_POLY_PRESS), 1}}, {0xA0, 5, 6}, true, {0xA0, 5, 6}, true},
        filter_case{"hold", {{SW(FILTER_HOLD), 1}}, {0xB0, 64, 127}, true, {0xB0, 64, 127}, true},
        filter_case{"hold leaves modulation", {{SW(FILTER_HOLD), 1}}, {0xB0, 1, 127}, true, {0xB0, 1, 127}, false},
        filter_case{"modulation", {{SW(FILTER_MODULATION), 1}}, {0xB0, 1, 127}, true, {0xB0, 1, 127}, true},
        filter_case{"volume", {{SW(FILTER_VOLUME), 1}}, {0xB0, 7, 127}, true, {0xB0, 7, 127}, true},
        filter_case{"expression", {{SW(FILTER_EXPRESSION), 1}}, {0xB0, 11, 127}, true, {0xB0, 11, 127}, true},
        filter_case{"all notes off", {{SW(FILTER_ALL_OFF), 1}}, {0xB0, 123, 0}, true, {0xB0, 123, 0}, true},
        filter_case{"other controllers", {{SW(FILTER_CONTROL), 1}}, {0xB0, 10, 0}, true, {0xB0, 10, 0}, true},
        filter_case{"other controllers leave volume", {{SW(FILTER_CONTROL), 1}}, {0xB0, 7, 0}, true, {0xB0, 7, 0}, false},
        filter_case{"key range keeps its ends", {{SW(FILTER_KEYS), 1}, {VAL(FILTER_KEYS), 72}, {VAL(FILTER_KEYS) + 1, 48}}, {0x90, 72, 1}, true, {0x90, 72, 1}, false},
        filter_case{"above the key range", {{SW(FILTER_KEYS), 1}, {VAL(FILTER_KEYS), 72}, {VAL(FILTER_KEYS) + 1, 48}}, {0x90, 73, 1}, true, {0x90, 73, 1}, true},
        filter_case{"below the key range", {{SW(FILTER_KEYS), 1}, {VAL(FILTER_KEYS), 72}, {VAL(FILTER_KEYS) + 1, 48}}, {0x80, 47, 0}, true, {0x80, 47, 0}, true}));

// The F0 status alone decides for an exclusive; the second argument plays no part and is given as
// 0.
TEST(RecFilter, Exclusives) {
  filt_init();
  EXPECT_FALSE(filt_drops(0xF0, 0));
  rfilt[SW(FILTER_EXCLUSIVE)] = 1;
  EXPECT_TRUE(filt_drops(0xF0, 0));
  EXPECT_FALSE(filt_drops(0x90, 60));
  filt_init();
}

TEST(RecFilter, Defaults) {
  // None of the defaults checked below is 0x55, so a byte that filt_init leaves unset is noticed.
  std::memset(rfilt, 0x55, sizeof rfilt);
  filt_init();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(rfilt[4 * k], 0) << k;
  // These rows are the controller pairs. 0x80 is no controller number, and both halves are equal,
  // so an untouched pair changes nothing.
  for (int k = 16; k < 32; ++k) {
    EXPECT_EQ(rfilt[4 * k], 0x80) << k;
    EXPECT_EQ(rfilt[4 * k + 1], 0x80) << k;
  }
  // The values are neutral as well: the range spans all keys, 128 shifts by nothing, and 127 is
  // the highest velocity.
  EXPECT_EQ(rfilt[VAL(FILTER_KEYS)], 127);
  EXPECT_EQ(rfilt[VAL(FILTER_KEYS) + 1], 0);
  EXPECT_EQ(rfilt[VAL(FILTER_SHIFT)], 128);
  EXPECT_EQ(rfilt[VAL(FILTER_VELOCITY)], 127);
}

// The stream's bytes as hex.
std::string hex(const rec_stream &s) {
  std::string out;
  for (int i = 0; i < s.len; ++i) {
    char h[4];
    std::snprintf(h, sizeof h, i ? " %02X" : "%02X", s.buf[i]);
    out += h;
  }
  return out;
}

TEST(RecStream, DeltasMessagesAndEnd) {
  static u8 buf[4096];
  rec_stream s;
  rec_stream_begin(&s, buf, sizeof buf);
  // `held` gets no note-off, so that rec_stream_end has one to write.
  const u8 on[3] = {0x90, 60, 100}, off[3] = {0x80, 60, 0}, held[3] = {0x91, 64, 1};
  const u8 exc[5] = {0xF0, 0x7E, 0x7F, 0x09, 0xF7};
  EXPECT_TRUE(rec_stream_put(&s, 0, on, 3));
  EXPECT_TRUE(rec_stream_put(&s, 200, off, 3));     // a delta of two bytes
  EXPECT_TRUE(rec_stream_put(&s, 100, held, 3));    // an earlier time counts as the last
  EXPECT_TRUE(rec_stream_put(&s, 300, exc, 5));
  // Note 60 was released by its note-off; only key 64 on channel 1 still sounds.
  EXPECT_EQ(s.held, 1);
  rec_stream_end(&s, 400, 2000);
  // The held note ends at the end time; the end of track at the end of its
  // measures.
  EXPECT_EQ(hex(s), "00 90 3C 64 81 48 80 3C 00 00 91 40 01 64 F0 04 7E 7F 09 F7 64 81 40 00 "
                    "8C 40 FF 2F 00");
}

TEST(RecStream, LongestDelta) {
  static u8 buf[1024];
  rec_stream s;
  rec_stream_begin(&s, buf, sizeof buf);
  const u8 prog[2] = {0xC0, 1};
  // Four bytes of seven bits hold at most 2^28 - 1. The first delta counts from 0, so the time is
  // itself the delta.
  EXPECT_TRUE(rec_stream_put(&s, (1LL << 28) - 1, prog, 2));
  EXPECT_EQ(hex(s), "FF FF FF 7F C0 01");
}

TEST(RecStream, FullKeepsRoomForTheEnd) {
  // Fill a small buffer with held notes: writing stops in time for their
  // note-offs and the end of track, and the stream ends whole.
  static u8 buf[REC_ROOM + 600];
  rec_stream s;
  rec_stream_begin(&s, buf, sizeof buf);
  int written = 0;
  // Each key is struck once, so every note written is a separate held note that needs its own
  // note-off.
  for (int k = 0; k < 128 && !s.full; ++k) {
    const u8 on[3] = {0x90, static_cast<u8>(k), 100};
    if (rec_stream_put(&s, k, on, 3)) ++written;
  }
  EXPECT_TRUE(s.full);
  EXPECT_GT(written, 10);
  // Seven bytes is the worst case for each: a delta of up to four bytes and three bytes of
  // message. One more such place is for the end of track.
  EXPECT_GE(s.cap - s.len, 7 * (s.held + 1));  // the note-offs and the end
  const u8 more[3] = {0x90, 1, 1};
  // Once full is set, later messages are refused too, otherwise they would eat into the space kept
  // for the end.
  EXPECT_FALSE(rec_stream_put(&s, 999, more, 3));
  rec_stream_end(&s, 1000, 1000);
  EXPECT_LE(s.len, s.cap);
  int offs = 0;
  // 0x80 can only be a note-off's status here: keys and velocities stay below it, the notes come a
  // step apart, and the delta to 1000 starts with 86 or 87.
  for (int i = 0; i + 2 < s.len; ++i)
    if (buf[i] == 0x80 && buf[i + 2] == 0) ++offs;
  EXPECT_EQ(offs, written);
  // The length is given because the last byte is zero, which would end a plain C string early.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf + s.len - 3), 3), std::string("\xFF\x2F\x00", 3));
}

TEST(RecStream, ExclusiveThatDoesNotFit) {
  static u8 buf[REC_ROOM + 100];
  static u8 big[700];
  big[0] = 0xF0;
  // Fills everything between F0 and the closing F7, hence two bytes less than the array.
  std::memset(big + 1, 0x11, sizeof big - 2);
  big[sizeof big - 1] = 0xF7;
  rec_stream s;
  rec_stream_begin(&s, buf, sizeof buf);
  EXPECT_FALSE(rec_stream_put(&s, 0, big, sizeof big));
  EXPECT_TRUE(s.full);
  // The message is refused whole: not even its delta is left behind, since half an exclusive would
  // spoil the stream for whoever reads it.
  EXPECT_EQ(s.len, 0);
}

}  // namespace
}  // namespace quil
