// An exclusive longer than one event's output used to be: loaded from a
// MIDI file, it is saved again and played whole.
#include <cstdlib>
#include <vector>

#include "core/song_store.h"
#include "files/song_file.h"
#include "files/song_image.h"
#include "midi/player.h"
#include "smf_import_fixture.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/smf_reader.h"

namespace quil::itest {
namespace {

// A message of n bytes after F0, its last byte F7, no byte repeating its
// neighbour's pattern, so that a cut or a lost pair shows.
std::string exclusive_body(int n) {
  std::string b;
  for (int i = 0; i < n - 1; ++i) b += static_cast<char>((i * 7 + i / 128) & 0x7F);
  return b + "\xF7";
}

std::string song_with(const std::vector<std::string> &bodies) {
  mtrk t;
  t.note(0, 0, 60, 48);
  for (const auto &b : bodies) t.sysex(0, 0xF0, b);
  t.note(0, 0, 62, 48).end();
  return smf(1, 48, {t});
}

TEST(LongExclusive, SavedAndPlayedWhole) {
  test::core_setup();
  test::temp_dir dir;
  // 252 bytes fitted the old event buffer; the others did not. (The
  // longest the importer keeps does not fit a track of the default size.)
  const std::vector<std::string> bodies = {exclusive_body(252), exclusive_body(253),
                                           exclusive_body(400), exclusive_body(20000)};
  dir.write("in.mid", song_with(bodies));
  ASSERT_EQ(dload(dir.file("in.mid").c_str(), 0), 0);
  test::take_output();

  ASSERT_EQ(dsave(dir.file("out.mid").c_str()), 0);
  test::smf_file f;
  std::string err;
  ASSERT_TRUE(test::parse_smf(test::file_bytes(dir.file("out.mid")), &f, &err)) << err;
  std::vector<std::string> saved;
  for (const auto &chunk : f.tracks)
    for (const auto &e : chunk.events)
      if (e.status == 0xF0) saved.emplace_back(e.data.begin(), e.data.end());
  EXPECT_EQ(saved, bodies);

  // On the wire: F0 and the body, in one packet each.
  int n = song_tracks_needed();
  std::vector<u8> image(static_cast<std::size_t>(song_image_size(n)));
  song_image_build(image.data(), n);
  ASSERT_EQ(rcpplayer_init(image.data(), static_cast<int>(image.size())), 0);
  std::vector<std::string> sent;
  const u8 *b;
  int len;
  while (rcpplayer_next_midi_event(nullptr, &b, &len, nullptr)) {
    player_wire_form(
        b, len,
        [](const u8 *p, int k, void *ctx) {
          if (p[0] == 0xF0) static_cast<std::vector<std::string> *>(ctx)->emplace_back(p + 1, p + k);
        },
        &sent);
  }
  EXPECT_EQ(sent, bodies);
}

}  // namespace
}  // namespace quil::itest
