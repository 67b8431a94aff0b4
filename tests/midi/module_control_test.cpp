// Sound module control in-process: what silencing, the set-up and the
// CM-64 block sends hand to the MIDI output, message by message, on which
// port; the CM-64 data-set messages against the image they carry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "support/core_env.h"
#include "support/midi_recorder.h"

namespace quil::test {
namespace {

std::string aux;
// Texts handed to the message sink, in order. An empty string stands for a call of the sink's
// second function, so a text followed by that call reads as {text, ""}.
std::vector<std::string> shown;
// Calls of the work area's stop, set-up and reset entries. They are globals because the lambdas
// that SetUp installs capture nothing.
int stops = 0, setups = 0, resets = 0;

const message_sink sink = {[](const char *t) { shown.push_back(t); }, [] { shown.push_back(""); }};

// Controller c, value 0, on the 16 channels of port 0 and then of port 1.
std::vector<sent> on_all_channels(int c) {
  std::vector<sent> v;
  for (int port = 0; port < 2; ++port)
    for (int ch = 0; ch < 16; ++ch) v.push_back({port, {static_cast<u8>(0xB0 + ch), static_cast<u8>(c), 0}});
  return v;
}

// A Roland data-set message for the CM-64 as the module expects it.
std::vector<u8> data_set(u8 a0, u8 a1, u8 a2, const u8 *data, int n) {
  std::vector<u8> m = {0xF0, 0x41, 0x10, 0x16, 0x12, a0, a1, a2};
  // The checksum covers the address and the data but not the five header bytes before them.
  int sum = a0 + a1 + a2;
  for (int i = 0; i < n; ++i) {
    // Image bytes may have the top bit set, which inside an exclusive would read as a status byte,
    // so the low seven bits are sent and summed.
    m.push_back(data[i] & 0x7F);
    sum += data[i] & 0x7F;
  }
  // Brings address, data and checksum to a multiple of 128. Address 52 00 00 with one data byte 01
  // sums to 83, so the checksum is 45. The outer modulo turns 128 into 0 when the sum is already a
  // multiple.
  m.push_back(static_cast<u8>((128 - sum % 128) % 128));
  m.push_back(0xF7);
  return m;
}

// The image filled with every byte value, the bytes above 127 included.
void fill_image() {
  // 37 is odd, so 256 consecutive bytes take 256 different values before the shift term steps in.
  // That term moves the pattern on by one per 256 bytes: cm6[0] is 0 and cm6[256] is 1. A message
  // taken from an offset wrong by 256 therefore does not compare equal.
  for (int i = 0; i < CM6_SIZE; ++i) cm6[i] = static_cast<u8>(i * 37 + (i >> 8));
}

// Replaces four work area entries with counters and a byte collector, and records the MIDI output
// and the messages shown. The settings that steer silencing and set-up start out neutral, and a
// test then changes what its cases need.
struct ModuleControl : ::testing::Test {
  rcd_entries keep{};
  void SetUp() override {
    core_setup();
    // Saved before the four entries are replaced below, so that TearDown can put back what
    // core_setup left.
    keep = rcd_entry;
    rcd_entry.stop_entry = [] { ++stops; };
    rcd_entry.setup_entry = [] { ++setups; };
    rcd_entry.reset_entry = [] { ++resets; };
    rcd_entry.aux_out_entry = [](char b) { aux += b; };
    stops = setups = resets = 0;
    aux.clear();
    shown.clear();
    player_name[0] = 0;
    cmdflag = 0;
    mdlflag = 0;
    cm6_file[0] = gsd_file[0] = 0;
    // FF ends the initialisation exclusive, so FF in the first byte means there is none.
    init_exc_data[0] = 0xFF;
    rcd->play_state = 0;
    rcd->out_port = 0;
    midi_record_start();
    message_sink_install(&sink);
  }
  void TearDown() override {
    rcd_entry = keep;
    midi_record_stop();
    message_sink_install(nullptr);
    player_name[0] = 0;
    cmdflag = 0;
    mdlflag = 0;
    cm6_file[0] = gsd_file[0] = 0;
  }
  // The tests call this once per round and compare the result with that round's messages alone, so
  // they count on it emptying the record.
  static std::vector<sent> taken() { return midi_taken(); }
  // Keeps the exclusives in the order sent and drops the controller messages that silencing mixes
  // in. It looks at the first byte, so a recorded message must not be empty.
  static std::vector<sent> exclusives(const std::vector<sent> &v) {
    std::vector<sent> out;
    for (const sent &m : v)
      if (m.bytes[0] == 0xF0) out.push_back(m);
    return out;
  }
};

TEST_F(ModuleControl, SilencingSendsExactlyItsMessagesOnBothPorts) {
  struct silence_case {
    const char *name;
    int mode;
    bool noteoff, cm64, file;
    std::vector<int> controllers;  // in the order sent
    bool system_areas;
  };
  // In these rows controller 123 follows the note-off flag and 121 goes out in modes 0 and 1. The
  // system areas need a CM-64 and, besides that, either a CM6 file or mode 0.
  const silence_case cases[] = {
      {"stop only", 2, false, false, false, {}, false},
      {"all notes off", 2, true, false, false, {123}, false},
      {"all notes off, CM-64 without a file", 2, true, true, false, {123}, false},
      {"CM-64 with a file, mode 2", 2, false, true, true, {}, true},
      {"reset controllers", 1, false, false, false, {121}, false},
      {"both, CM-64 without a file", 1, true, true, false, {123, 121}, false},
      {"reset controllers, CM-64 with a file", 1, false, true, true, {121}, true},
      {"mode 0 without a CM-64", 0, false, false, true, {121}, false},
      {"mode 0 on a CM-64 without a file", 0, true, true, false, {123, 121}, true},
  };
  fill_image();
  for (const silence_case &c : cases) {
    SCOPED_TRACE(c.name);
    cmdflag = c.noteoff ? u32{CMD_NOTEOFF_ON} : 0u;
    mdlflag = c.cm64 ? 1 : 2;
    std::strcpy(cm6_file, c.file ? "SONG.CM6" : "");
    stops = 0;
    aux.clear();
    // Port 1 rather than the default 0: the controllers go to both ports, so the check at the end
    // of the round shows that the current port is 1 again afterwards.
    rcd->out_port = 1;
    all_note_off(c.mode);

    std::vector<sent> want;
    std::string want_aux;
    for (int ctl : c.controllers) {
      std::vector<sent> v = on_all_channels(ctl);
      want.insert(want.end(), v.begin(), v.end());
      // The auxiliary output gets one set of 16 channels, not one per port: 48 bytes a controller.
      // The braces append a character list, so the zero value byte is kept, where a C string would
      // end at it.
      for (int ch = 0; ch < 16; ++ch) want_aux += {static_cast<char>(0xB0 + ch), static_cast<char>(ctl), 0};
    }
    // The exclusives go out on the current port.
    if (c.system_areas) {
      want.push_back({1, data_set(0x10, 0, 0, cm6 + 128, 23)});
      want.push_back({1, data_set(0x52, 0, 0, cm6 + 22578, 17)});
    }
    std::vector<sent> got = taken();
    EXPECT_EQ(got, want) << show(got);
    EXPECT_EQ(aux, want_aux);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(rcd->out_port, 1);
  }
}

TEST_F(ModuleControl, BlocksCarryTheImageInDataSetsOfAtMost256Bytes) {
  // heads and sizes run in parallel, one entry for each message expected.
  struct block_case {
    const char *name;
    int address, offset, count;
    std::vector<std::vector<u8>> heads;  // address bytes of each message
    std::vector<int> sizes;
  };
  // Address bytes hold seven bits, so 256 bytes of data move the middle byte on by 2: 51 09 40 is
  // followed by 51 0B 40. The first block is 4 * 256 + 192 = 1216 bytes. The cut block asks for
  // 100 bytes at 22578, where 23 are left.
  const block_case cases[] = {
      {"PCM patches 65-128", roland_address(0x51, 0x09, 0x40), 21362, 1216,
       {{0x51, 0x09, 0x40}, {0x51, 0x0B, 0x40}, {0x51, 0x0D, 0x40}, {0x51, 0x0F, 0x40}, {0x51, 0x11, 0x40}},
       {256, 256, 256, 256, 192}},
      {"carry into the high byte", roland_address(0x03, 0x7F, 0x70), 304, 40,
       {{0x03, 0x7F, 0x70}}, {40}},
      {"a block ending past the image is cut at its end", roland_address(0x52, 0, 0), 22578, 100,
       {{0x52, 0, 0}}, {23}},
      {"nothing to send", roland_address(0x10, 0, 0), 128, 0, {}, {}},
      {"an offset outside the image", roland_address(0x10, 0, 0), -5, 10, {}, {}},
      {"an offset past the image", roland_address(0x10, 0, 0), CM6_SIZE, 10, {}, {}},
  };
  fill_image();
  for (const block_case &c : cases) {
    SCOPED_TRACE(c.name);
    cm6_write(c.address, c.offset, c.count);
    std::vector<sent> got = taken();
    // Has to stop the test on a mismatch, because the loop below indexes heads and sizes by
    // message.
    ASSERT_EQ(got.size(), c.sizes.size()) << show(got);
    int off = c.offset;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const std::vector<u8> &h = c.heads[i];
      EXPECT_EQ(got[i].bytes, data_set(h[0], h[1], h[2], cm6 + off, c.sizes[i])) << i;
      EXPECT_EQ(got[i].port, 0);
      off += c.sizes[i];
    }
  }
  // The next message of the carry case is where the low byte wrapped.
  cm6_write(roland_address(0x03, 0x7F, 0x70), 304, 300);
  std::vector<sent> got = taken();
  // 300 bytes are one full message of 256 and one of 44.
  ASSERT_EQ(got.size(), 2u);
  // 7F + 2 is 81 hex, which leaves 01 in the middle byte and carries one into the high byte, 03 to
  // 04. The low byte stays 70.
  EXPECT_EQ(got[1].bytes[5], 0x04);
  EXPECT_EQ(got[1].bytes[6], 0x01);
  EXPECT_EQ(got[1].bytes[7], 0x70);

  // Address bytes and data summing to a multiple of 128 give checksum 00.
  cm6[200] = 112;
  cm6_write(roland_address(0x10, 0, 0), 200, 1);
  got = taken();
  ASSERT_EQ(got.size(), 1u);
  // The bytes are written out here, so this check does not rest on the sum in data_set: 16 from
  // the address and 112 of data make 128.
  EXPECT_EQ(got[0].bytes, (std::vector<u8>{0xF0, 0x41, 0x10, 0x16, 0x12, 0x10, 0, 0, 112, 0x00, 0xF7}));
}

// The CM-64 areas as the module addresses them: where each lies in the
// image and where it goes.
struct area {
  // The address is one number with seven bits for each address byte, high << 14 | middle << 7 |
  // low, so consecutive data bytes have consecutive addresses even across a carry.
  const char *name;
  int address, offset, size;
};

TEST_F(ModuleControl, SetUpOfASongWithACm6FileSendsEveryArea) {
  fill_image();
  // Patches and rhythm keys select user timbres 5, 9 and 12 only; 9 is
  // empty, 20 is filled but nobody selects it.
  for (int p = 0; p < 128; ++p) cm6[2612 + 8 * p] = static_cast<u8>(p & 1);
  // A patch takes 8 bytes. A first byte of 2 selects a user timbre, whose number is in the second;
  // the loop above left only 0 and 1 there.
  cm6[2612 + 8 * 3] = 2, cm6[2612 + 8 * 3 + 1] = 5;
  cm6[2612 + 8 * 70] = 2, cm6[2612 + 8 * 70 + 1] = 9;
  // A rhythm key takes 4 bytes, the first naming its timbre. The values 64 to 123 lie outside the
  // user timbres, so key 10 below is the only one to select one.
  for (int k = 0; k < 85; ++k) cm6[304 + 4 * k] = static_cast<u8>(64 + k % 60);
  cm6[304 + 4 * 10] = 12;
  auto timbre = [](int t) { return cm6 + 3636 + 256 * t; };
  for (int t : {5, 12, 20}) std::memcpy(timbre(t), "Timbre    ", 10);
  timbre(9)[0] = ' ';
  // Timbre 9 counts as empty with a blank first character and bytes 10, 16, 32 and 48 adding up to
  // 0 in eight bits. The filled image has 13, 235 and 59 in the first three, so byte 48 becomes
  // 205 and the sum 512.
  timbre(9)[48] = static_cast<u8>(-(timbre(9)[16] + timbre(9)[10] + timbre(9)[32]));
  // Copied before timtra runs, so that a change it made to cm6 would show in the comparisons.
  std::vector<u8> image(cm6, cm6 + CM6_SIZE);

  mdlflag = 1;
  std::strcpy(cm6_file, "SONG.CM6");
  timtra();

  // User timbres lie 256 bytes apart, which is 2 in the middle address byte: timbre 5 is at 0A and
  // timbre 12 at 18 hex. The rhythm keys start 144 past 03 00 00, right behind the temporary
  // patches.
  const area areas[] = {
      {"LA system", 0x10 << 14, 128, 23},
      {"user timbre 5", 0x08 << 14 | 0x0A << 7, 3636 + 256 * 5, 256},
      {"user timbre 12", 0x08 << 14 | 0x18 << 7, 3636 + 256 * 12, 256},
      {"LA patches", 0x05 << 14, 2612, 1024},
      {"rhythm keys", 0x03 << 14 | 0x01 << 7 | 0x10, 304, 340},
      {"LA temporary patches", 0x03 << 14, 160, 144},
      {"PCM patches", 0x51 << 14, 20146, 2432},
      {"PCM temporary patches", 0x50 << 14, 20020, 126},
      {"PCM system", 0x52 << 14, 22578, 17},
  };
  std::vector<sent> got = exclusives(taken());
  // Silencing first sends the two system areas on its own.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].bytes, data_set(0x10, 0, 0, image.data() + 128, 23));
  EXPECT_EQ(got[1].bytes, data_set(0x52, 0, 0, image.data() + 22578, 17));
  // Both areas are sent again by the set-up itself. Left in, these two messages would add 23 + 17
  // = 40 bytes to the count below.
  got.erase(got.begin(), got.begin() + 2);
  std::map<int, u8> device;  // what the module holds afterwards, by address
  int bytes = 0;
  for (const sent &m : got) {
    const std::vector<u8> &b = m.bytes;
    // Ten bytes are framing: five of header, three of address, the checksum and F7. At least one
    // data byte must remain.
    ASSERT_GE(b.size(), 11u);
    ASSERT_EQ(std::vector<u8>(b.begin(), b.begin() + 5), (std::vector<u8>{0xF0, 0x41, 0x10, 0x16, 0x12}));
    EXPECT_EQ(b.back(), 0xF7);
    int n = static_cast<int>(b.size()) - 10;
    EXPECT_LE(n, 256);
    int sum = 0;
    for (std::size_t i = 5; i + 2 < b.size(); ++i) sum += b[i];
    EXPECT_EQ((sum + b[b.size() - 2]) % 128, 0) << "checksum of the message at " << std::hex << int(b[5]) << " " << int(b[6]) << " " << int(b[7]);
    int at = b[5] << 14 | b[6] << 7 | b[7];
    for (int i = 0; i < n; ++i) device[at + i] = b[8 + i];
    bytes += n;
    EXPECT_EQ(m.port, 0);
  }
  int want_bytes = 0;
  for (const area &a : areas) {
    SCOPED_TRACE(a.name);
    want_bytes += a.size;
    // Counts bytes that were not sent or differ, so a bad area gives one failure instead of one
    // for each byte.
    int wrong = 0;
    for (int i = 0; i < a.size; ++i) {
      auto it = device.find(a.address + i);
      if (it == device.end() || it->second != (image[static_cast<std::size_t>(a.offset + i)] & 0x7F)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  // The areas add up to 4618 bytes. With all of them found complete above, an equal count means
  // that nothing was sent twice and nothing outside them.
  EXPECT_EQ(bytes, want_bytes) << show(got);
  EXPECT_EQ(got.front().bytes[5], 0x10);  // the system area first

  // Placed in the work area as well, for a player that takes it from there.
  EXPECT_EQ(rcd->tone_valid, 1);
  // The work area gets the image with its top bits intact, unlike the data on the wire.
  EXPECT_EQ(std::memcmp(tone_adr, image.data(), CM6_SIZE), 0);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"Sending control data ...", ""}));
  // The timbres that went (or need not go) count as sent.
  EXPECT_EQ(tim_sent[5], 1);
  EXPECT_EQ(tim_sent[9], 1);
  EXPECT_EQ(tim_sent[12], 1);
  // Timbre 20 has a name and data, but no patch or rhythm key selects it, so it stays unsent.
  EXPECT_EQ(tim_sent[20], 0);
}

TEST_F(ModuleControl, SetUpWithoutACm6FileOrWithAPlayerOfItsOwn) {
  struct setup_case {
    const char *name;
    int module;
    const char *cm6, *gsd, *player;
    std::vector<u8> init;  // the initialisation exclusive, empty for none
    bool placed_cm6, placed_gsd;
    int setup_calls;
    bool init_sent;
  };
  // The rows with a CM6 or GSD file and an initialisation exclusive expect that exclusive to be
  // held back; it goes out only in the row without either file.
  const setup_case cases[] = {
      {"nothing to send", 2, "", "", "", {}, false, false, 1, false},
      {"the initialisation exclusive", 2, "", "", "", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0, 0x7F, 0, 0x41, 0xF7},
       false, false, 0, true},
      {"a CM6 file without a module kind", 0, "A.CM6", "", "", {0xF0, 0x7E, 0xF7}, false, false, 0, false},
      {"a CM6 file for an external player", 1, "A.CM6", "", "player", {}, true, false, 1, false},
      {"a GSD file", 2, "", "A.GSD", "", {0xF0, 0x7E, 0xF7}, false, true, 1, false},
  };
  fill_image();
  for (const setup_case &c : cases) {
    SCOPED_TRACE(c.name);
    mdlflag = c.module;
    std::strcpy(cm6_file, c.cm6);
    std::strcpy(gsd_file, c.gsd);
    std::strcpy(player_name, c.player);
    if (!c.init.empty()) std::memcpy(init_exc_data, c.init.data(), c.init.size());
    // Ends the exclusive just copied. In a row without one the size is 0, so this lands on the
    // first byte and clears what the row before left.
    init_exc_data[c.init.size()] = 0xFF;
    // Both start at 1, so an expected 0 shows that timtra cleared the flag.
    rcd->tone_valid = rcd->gsd_valid = 1;
    setups = resets = 0;
    shown.clear();
    timtra();
    std::vector<sent> want;
    if (c.init_sent) want.push_back({0, c.init});
    std::vector<sent> got = exclusives(taken());
    EXPECT_EQ(got, want) << show(got);
    EXPECT_EQ(rcd->tone_valid, c.placed_cm6 ? 1 : 0);
    EXPECT_EQ(rcd->gsd_valid, c.placed_gsd ? 1 : 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(setups, c.setup_calls);
    // The streamed part is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(shown.empty()) << shown.front();
  }
}

TEST_F(ModuleControl, TemporaryPatchesOnlyToAnIdleCm64) {
  fill_image();
  struct temp_case {
    int module, play_state;
    bool sent;
  };
  for (const temp_case &c : {temp_case{1, 0, true}, temp_case{1, 1, false}, temp_case{2, 0, false}}) {
    // Shows in a failure as 10, 11 or 20: the module kind, then the play state.
    SCOPED_TRACE(c.module * 10 + c.play_state);
    mdlflag = c.module;
    rcd->play_state = c.play_state;
    temporary_set();
    std::vector<sent> want;
    if (c.sent) {
      want.push_back({0, data_set(0x03, 0, 0, cm6 + 160, 144)});
      want.push_back({0, data_set(0x50, 0, 0, cm6 + 20020, 126)});
    }
    EXPECT_EQ(taken(), want);
  }
  rcd->play_state = 0;
}

TEST_F(ModuleControl, CardToneNamesFollowTheCardNumber) {
  // Card 2's list (slot 17): programs 0 and 5 named.
  tim_top[17] = 1000;
  std::memset(tim_name[999], 0, 15 * 4);
  std::snprintf(tim_name[1000], 15, "Card Tone A");
  // Byte 14 of an entry, behind the name, holds its program number. Names land at 384 plus that
  // number, so program 5 is read back from 389.
  tim_name[1000][14] = 0;
  std::snprintf(tim_name[1001], 15, "Card Tone B");
  tim_name[1001][14] = 5;
  // Program 1 is not in card 2's list, so this leftover name must be gone after card_name_get.
  std::snprintf(tim_name[385], 15, "stale");
  card_no = 2;
  card_name_get();
  EXPECT_STREQ(tim_names(384), "Card Tone A");
  EXPECT_STREQ(tim_names(389), "Card Tone B");
  EXPECT_STREQ(tim_names(385), "");
  // With card number 0 the names of the card chosen before are blanked too.
  card_no = 0;
  card_name_get();
  EXPECT_STREQ(tim_names(384), "");
  EXPECT_STREQ(tim_names(389), "");
  // TearDown does not restore this table, so the test takes back its own entry.
  tim_top[17] = 0;
}

}  // namespace
}  // namespace quil::test
