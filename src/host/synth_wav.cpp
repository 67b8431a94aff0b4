#include "host/synth_wav.h"


#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "files/file_replace.h"
#include "host/synth_engine.h"
#include "host/synth_output.h"

namespace quil {

namespace {

constexpr int BLOCK = 512;  // frames rendered at a time

void put16(u8 *p, unsigned v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

void put32(u8 *p, u32 v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

// The 44-byte RIFF header of 16-bit stereo PCM with data_bytes of samples.
void wav_header(u8 *h, int rate, u32 data_bytes) {
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, 36 + data_bytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);  // PCM
  put16(h + 22, 2);  // channels
  put32(h + 24, static_cast<u32>(rate));
  put32(h + 28, static_cast<u32>(rate) * 4);
  put16(h + 32, 4);   // bytes per frame
  put16(h + 34, 16);  // bits per sample
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, data_bytes);
}

s16 sample(float v) {
  float s = std::round(v * 32767.0f);
  if (s > 32767.0f) return 32767;
  if (s < -32768.0f) return -32768;
  return static_cast<s16>(s);
}

// Cores each synthesizer may render on: the machine's, up to four (on a
// shared machine eight measured no better). The output is the same for any
// count.
int render_cores() {
  unsigned n = std::thread::hardware_concurrency();
  return n < 1 ? 1 : n > 4 ? 4 : static_cast<int>(n);
}

}  // namespace

struct synth_wav {
  file_replace out;  // written beside the target, renamed over it when complete
  FILE *file = nullptr;
  int rate = 44100;
  fluid_settings_t *settings = nullptr;
  fluid_synth_t *synths[SYNTH_COUNT] = {};
  u64 frames = 0;  // rendered so far
  bool failed = false;
  float left[BLOCK], right[BLOCK];
  u8 pcm[BLOCK * 4];
};

namespace {

void render_to(synth_wav *w, u64 at_ns) {
  u64 target = static_cast<u64>(static_cast<double>(at_ns) * w->rate / 1e9);
  while (!w->failed && w->frames < target) {
    u64 left = target - w->frames;
    int n = left < BLOCK ? static_cast<int>(left) : BLOCK;
    synth_mix(w->synths, SYNTH_COUNT, n, w->left, w->right);
    for (int i = 0; i < n; ++i) {
      put16(w->pcm + 4 * i, static_cast<u16>(sample(w->left[i])));
      put16(w->pcm + 4 * i + 2, static_cast<u16>(sample(w->right[i])));
    }
    if (std::fwrite(w->pcm, 4, static_cast<std::size_t>(n), w->file) != static_cast<std::size_t>(n))
      w->failed = true;
    w->frames += static_cast<u64>(n);
    // RIFF sizes are 32-bit: stop before the data would overflow them.
    if (w->frames * 4 > 0xFFFFFFFFull - 36) w->failed = true;
  }
}

void release(synth_wav *w) {
  for (fluid_synth_t *&s : w->synths) {
    if (s) delete_fluid_synth(s);
    s = nullptr;
  }
  if (w->settings) delete_fluid_settings(w->settings);
  delete w;
}

}  // namespace

synth_wav *synth_wav_open(const char *path, int rate) {
  if (!path || rate < 8000 || rate > 192000) return nullptr;
  synth_wav *w = new synth_wav;
  w->rate = rate;
  // The samples go to a temporary file beside the target, as a song's do,
  // so a failed render leaves any old file as it was.
  if (replace_open_host(&w->out, path) == 0) w->file = w->out.f;
  w->settings = w->file ? synth_settings(rate) : nullptr;
  // Offline, each synthesizer renders its voices on several cores.
  if (w->settings) fluid_settings_setint(w->settings, "synth.cpu-cores", render_cores());
  // Nothing here has a deadline: the samples need not be locked in memory.
  if (w->settings) fluid_settings_setint(w->settings, "synth.lock-memory", 0);
  if (!w->settings) {
    if (w->file) replace_abort(&w->out);
    release(w);
    return nullptr;
  }
  for (fluid_synth_t *&s : w->synths) s = synth_new(w->settings);
  u8 h[44];
  wav_header(h, rate, 0);
  if (std::fwrite(h, 1, 44, w->file) != 44) w->failed = true;
  return w;
}

int synth_wav_send(synth_wav *w, int k, const u8 *bytes, int len, u64 at_ns) {
  if (!w) return -1;
  render_to(w, at_ns);
  if (k >= 0 && k < SYNTH_COUNT) synth_apply(w->synths[k], bytes, len);
  return w->failed ? -1 : 0;
}

int synth_wav_close(synth_wav *w, u64 end_ns) {
  if (!w) return -1;
  render_to(w, end_ns);
  u8 h[44];
  wav_header(h, w->rate, static_cast<u32>(w->frames * 4));
  bool ok = !w->failed && std::fseek(w->file, 0, SEEK_SET) == 0 &&
            std::fwrite(h, 1, 44, w->file) == 44;
  if (!ok) w->out.failed = true;
  if (replace_commit(&w->out) != 0) ok = false;
  release(w);
  return ok ? 0 : -1;
}

}  // namespace quil
