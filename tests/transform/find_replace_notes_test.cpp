// What a replace or delete does to the music: the track is converted to a
// Standard MIDI File before and after, and the notes heard are compared.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/event_fixture.h"
#include "core/song_store.h"
#include "files/song_image.h"
#include "midi/smf_export.h"
#include "support/smf_reader.h"
#include "transform/find_replace.h"

using namespace quil;
using namespace quil::test;

namespace {

struct heard {
  long long on, off;
  int note, vel;
  bool operator==(const heard &o) const { return std::tie(on, off, note, vel) == std::tie(o.on, o.off, o.note, o.vel); }
  bool operator<(const heard &o) const { return std::tie(on, note, off, vel) < std::tie(o.on, o.note, o.off, o.vel); }
};

std::string text(const std::vector<heard> &v) {
  std::string s;
  for (const heard &h : v)
    s += std::to_string(h.on) + "-" + std::to_string(h.off) + ":" + std::to_string(h.note) + "/" + std::to_string(h.vel) + " ";
  return s;
}

// The notes the song plays, in time order, from the converter's file.
std::vector<heard> notes() {
  dclr();
  long n = song_image_size(18);
  std::vector<u8> image(static_cast<std::size_t>(n));
  song_image_build(image.data(), 18);
  u8 *out = nullptr;
  int size = rcpconv(image.data(), static_cast<int>(n), &out);
  std::vector<heard> list;
  if (size < 0) {
    ADD_FAILURE() << "conversion failed";
    return list;
  }
  std::string bytes(reinterpret_cast<char *>(out), static_cast<std::size_t>(size));
  std::free(out);
  smf_file f;
  std::string err;
  EXPECT_TRUE(parse_smf(bytes, &f, &err)) << err;
  for (const smf_chunk &c : f.tracks) {
    std::map<std::pair<int, int>, std::vector<heard>> open;  // (channel, note) -> sounding
    for (const smf_event &e : c.events) {
      int kind = e.status & 0xF0;
      if ((kind != 0x80 && kind != 0x90) || e.bytes.size() < 3) continue;
      std::size_t at = e.bytes.size() - 2;
      int note = e.bytes[at], vel = e.bytes[at + 1];
      auto key = std::make_pair(e.status & 0x0F, note);
      if (kind == 0x90 && vel > 0) {
        open[key].push_back({e.time, -1, note, vel});
      } else if (!open[key].empty()) {
        heard h = open[key].front();
        open[key].erase(open[key].begin());
        h.off = e.time;
        list.push_back(h);
      }
    }
  }
  std::sort(list.begin(), list.end());
  return list;
}

// One measure: D4, C4, a chord E4+G4, a volume change, C4, a rest.
std::vector<ev> tune() {
  return {note(62, 48, 40, 100), note(60, 48, 40, 100), note(64, 0, 40, 100), note(67, 48, 40, 100),
          timed(0xEB, 12, 7, 90), note(60, 36, 40, 100), note(0, 96, 0, 0), mend()};
}

TEST(FindReplaceNotes, WhatIsHeardAfterEachPattern) {
  core_setup();
  const std::vector<heard> before = {{0, 40, 62, 100}, {48, 88, 60, 100}, {96, 136, 64, 100}, {96, 136, 67, 100},
                                     {156, 196, 60, 100}};
  lay(0, tune());
  ASSERT_EQ(text(notes()), text(before));
  struct row {
    const char *text;
    int kind;
    std::vector<heard> want;
  } rows[] = {
      // Copies sound with their originals; nothing else moves.
      {"%C4:G4", REP_REPLACE,
       {{0, 40, 62, 100}, {48, 88, 60, 100}, {48, 88, 67, 100}, {96, 136, 64, 100}, {96, 136, 67, 100},
        {156, 196, 60, 100}, {156, 196, 67, 100}}},
      // A step of 600 carried by rests: the note keeps its gate, the rest
      // of the measure comes 552 ticks later.
      {"C4,48:600", REP_REPLACE,
       {{0, 40, 62, 100}, {48, 88, 60, 100}, {648, 688, 64, 100}, {648, 688, 67, 100}, {708, 748, 60, 100}}},
      // The deleted volume change leaves its time behind.
      {"@/V", REP_DELETE, before},
      // Without "@" the time goes with it.
      {"/V", REP_DELETE, {{0, 40, 62, 100}, {48, 88, 60, 100}, {96, 136, 64, 100}, {96, 136, 67, 100},
                         {144, 184, 60, 100}}},
      // Steps doubled: the chord stays a chord.
      {",48:96", REP_REPLACE,
       {{0, 40, 62, 100}, {96, 136, 60, 100}, {192, 232, 64, 100}, {192, 232, 67, 100}, {300, 340, 60, 100}}},
      // Gates and velocities alone change no time.
      {",,:*2,:-50", REP_REPLACE,
       {{0, 80, 62, 50}, {48, 128, 60, 50}, {96, 176, 64, 50}, {96, 176, 67, 50}, {156, 236, 60, 50}}},
  };
  for (const row &r : rows) {
    lay(0, tune());
    ASSERT_GE(replace_text(r.text, 0, tr_len[0], r.kind, 0), 1) << r.text;
    EXPECT_EQ(text(notes()), text(r.want)) << r.text;
  }
  // The long step's events: 240 on the note, rests of 240 and 120.
  lay(0, tune());
  replace_text("C4,48:600", 0, tr_len[0], REP_REPLACE, 0);
  EXPECT_EQ(event_at(0, 4), note(60, 240, 40, 100));
  EXPECT_EQ(event_at(0, 8), (ev{0, 240, 0, 0}));
  EXPECT_EQ(event_at(0, 12), (ev{0, 120, 0, 0}));
}

}  // namespace
