// The screen toolkit: formatting a field, padding a label, reading a number,
// splitting a full help file into pages and drawing the label bar.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "console/iocs.h"
#include "console/screen.h"
#include "core/text_util.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_help_text.h"
#include "ui/toolkit_labels.h"

namespace {

using namespace quil;

// The value grows with each call, so numbers of different digit counts are formatted.
void BM_Fstr(benchmark::State &state) {
  int v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fstr(v++, 4));
}
BENCHMARK(BM_Fstr);

void BM_SpaddWithPairs(benchmark::State &state) {
  std::string t;
  // One single byte and one byte pair, thirty times, make 90 bytes, more than the 64 asked for.
  for (int i = 0; i < 30; ++i) t += "a\x82\xA9";
  for (auto _ : state) benchmark::DoNotOptimize(spadd(t.c_str(), 64));
}
BENCHMARK(BM_SpaddWithPairs);

void BM_StrValHex(benchmark::State &state) {
  for (auto _ : state) {
    // The text is set up anew for each call, so this small copy is timed too.
    char t[] = "  7fh";
    benchmark::DoNotOptimize(str_val(t));
  }
}
BENCHMARK(BM_StrValHex);

void BM_HelpSplitAndLines(benchmark::State &state) {
  // A line adds at most 47 bytes, so the text stays below HELP_MAX; a form feed follows about
  // every 2000 bytes.
  std::string text;
  while (text.size() + 100 < HELP_MAX) text += "   F1 ... F10\t........ a line of help text\r\n" + std::string(text.size() % 2000 < 50 ? "\f\r\n" : "");
  help_text h;
  // The help text points into the string, which must stay unchanged from here on.
  h.text = reinterpret_cast<const u8 *>(text.data());
  h.len = static_cast<int>(text.size());
  char line[HELP_COLS + 1];
  bool hidden;
  for (auto _ : state) {
    help_split(&h);
    // Each line's return value is the start of the next, and a negative one ends the page.
    for (int p = 0; p < h.pages; ++p)
      for (int i = h.page_at[p]; (i = help_line(&h, i, line, &hidden)) >= 0;) benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(state.iterations() * h.len);
}
BENCHMARK(BM_HelpSplitAndLines);

void BM_LabelBar(benchmark::State &state) {
  XQuil_reset_screen();
  _iocs_crtmod(16);
  for (auto _ : state) fnc_dis(0);
}
BENCHMARK(BM_LabelBar);

}  // namespace
