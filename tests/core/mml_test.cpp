// MML lines read into events: lengths, dots, ties, octaves, accidentals
// and the key, rests, velocity, chords with their step and gate times,
// repeats, and what is passed over.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/mml.h"

using namespace quil;

namespace {

using ev = std::array<int, 4>;

std::vector<ev> read(const char *text, mml_start s = {}, int cap = 1024) {
  std::vector<u8> out(static_cast<std::size_t>(cap));
  int n = mml_read(text, s, out.data(), cap);
  std::vector<ev> got;
  for (int i = 0; i + 4 <= n; i += 4) got.push_back({out[i], out[i + 1], out[i + 2], out[i + 3]});
  return got;
}

struct mml_case {
  const char *text;
  std::vector<ev> want;
};

void PrintTo(const mml_case &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class MmlLines : public ::testing::TestWithParam<mml_case> {};

TEST_P(MmlLines, Events) {
  const mml_case &c = GetParam();
  EXPECT_EQ(read(c.text), c.want) << c.text;
}

// Defaults: ST 48, GT 46, VEL 64, key C, octave 4.
INSTANTIATE_TEST_SUITE_P(
    Lines, MmlLines,
    ::testing::Values(
        mml_case{"L8 CDE", {{60, 24, 22, 64}, {62, 24, 22, 64}, {64, 24, 22, 64}}},
        mml_case{"cde", {{60, 48, 46, 64}, {62, 48, 46, 64}, {64, 48, 46, 64}}},
        // A note's own length leaves the default one.
        mml_case{"L4 C8 D", {{60, 24, 22, 64}, {62, 48, 46, 64}}},
        mml_case{"C1 C64 C65 L0 C", {{60, 192, 190, 64}, {60, 3, 1, 64}, {60, 48, 46, 64}, {60, 48, 46, 64}}},
        // Dots add half of the last part; one that would pass 255 is dropped.
        mml_case{"C4. C4.. C.", {{60, 72, 70, 64}, {60, 84, 82, 64}, {60, 72, 70, 64}}},
        mml_case{"C1. C2..", {{60, 192, 190, 64}, {60, 168, 166, 64}}},
        // Ties join notes of one pitch; another pitch is slurred to.
        mml_case{"C4&C8 D", {{60, 72, 70, 64}, {62, 48, 46, 64}}},
        mml_case{"C4&C4&C4", {{60, 144, 142, 64}}},
        mml_case{"C4&D4", {{60, 48, 48, 64}, {62, 48, 46, 64}}},
        mml_case{"C1&C2", {{60, 192, 192, 64}, {60, 96, 94, 64}}},
        mml_case{"R4&R8", {{0, 72, 0, 0}}},
        // Octaves.
        mml_case{"O5C >C <<C O0C O.C O9G", {{72, 48, 46, 64}, {60, 48, 46, 64}, {84, 48, 46, 64}, {12, 48, 46, 64},
                                          {0, 48, 46, 64}, {127, 48, 46, 64}}},
        mml_case{"O9 <<G >>>>>>>>>>>C", {{127, 48, 46, 64}, {12, 48, 46, 64}}},
        mml_case{"O9A O.C-", {}},  // out of range: left out
        // Accidentals.
        mml_case{"C# D+ E- FN G= B--", {{61, 48, 46, 64}, {63, 48, 46, 64}, {63, 48, 46, 64}, {65, 48, 46, 64},
                                      {67, 48, 46, 64}, {69, 48, 46, 64}}},
        // Rests.
        mml_case{"R R2 R8.", {{0, 48, 0, 0}, {0, 96, 0, 0}, {0, 36, 0, 0}}},
        // Velocity.
        mml_case{"V100C V127D V128E V0F", {{60, 48, 46, 100}, {62, 48, 46, 127}, {64, 48, 46, 127}, {65, 48, 46, 0}}},
        // Chords: ST 0 but on the last note, the chord's own ST and GT.
        mml_case{"'CEG'48,40", {{60, 0, 40, 64}, {64, 0, 40, 64}, {67, 48, 40, 64}}},
        mml_case{"`CEG`", {{60, 0, 46, 64}, {64, 0, 46, 64}, {67, 48, 46, 64}}},
        mml_case{"'CE'24", {{60, 0, 46, 64}, {64, 24, 46, 64}}},
        mml_case{"'CE'0,300", {{60, 0, 46, 64}, {64, 48, 46, 64}}},
        mml_case{"L8'C8RE4'", {{60, 0, 22, 64}, {64, 24, 22, 64}}},
        mml_case{"''C", {{60, 48, 46, 64}}},
        mml_case{"'CEG", {{60, 0, 46, 64}, {64, 0, 46, 64}, {67, 48, 46, 64}}},  // closed at the end
        // Repeats.
        mml_case{"[C]4", {{0xF9, 0, 0, 0}, {60, 48, 46, 64}, {0xF8, 4, 0, 0}}},
        mml_case{"]256 ]257 ] ]0", {{0xF8, 0, 0, 0}}},
        // Everything else is passed over.
        mml_case{"x C , 9 ;", {{60, 48, 46, 64}}},
        mml_case{"", {}}));

TEST(Mml, SeventeenthChordNoteIsAnOrdinaryNote) {
  std::string text = "'";
  for (int i = 0; i < 17; ++i) text += "C";
  text += "'";
  std::vector<ev> got = read(text.c_str());
  ASSERT_EQ(got.size(), 17u);
  EXPECT_EQ(got[0], (ev{60, 48, 46, 64}));  // added at once, before the chord
  for (int i = 1; i < 16; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], (ev{60, 0, 46, 64})) << i;
  EXPECT_EQ(got[16], (ev{60, 48, 46, 64}));
}

TEST(Mml, KeySignatureAndDefaults) {
  mml_start g;
  g.key = 1;  // G major: F is F sharp unless an accidental says otherwise
  EXPECT_EQ(read("F FN F+ F-", g), (std::vector<ev>{{66, 48, 46, 64}, {65, 48, 46, 64}, {66, 48, 46, 64}, {64, 48, 46, 64}}));
  mml_start f;
  f.key = 9;  // F major: B flat
  f.st = 24;
  f.gt = 12;
  f.vel = 90;
  EXPECT_EQ(read("B B= C.", f), (std::vector<ev>{{70, 24, 12, 90}, {71, 24, 12, 90}, {60, 36, 24, 90}}));
}

TEST(Mml, StopsWhenTheOutputIsFull) {
  EXPECT_EQ(read("CDEFG", {}, 8).size(), 2u);
  EXPECT_TRUE(read("CDEFG", {}, 3).empty());
}

}  // namespace
