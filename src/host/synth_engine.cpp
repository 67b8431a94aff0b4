/*
 * Builds FluidSynth synths and feeds them: settings first, then a synth with its SoundFonts, then
 * MIDI packets turned into synth calls, then frames of the synths summed into one stereo pair. The
 * chosen path and the list of loaded fonts are shared under one lock; loading reads the first and
 * rewrites the second, so a choice counts only for loads that come after it.
 */
#include "host/synth_engine.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/synth_font_file.h"
#include "host/synth_output.h"

namespace quil {

namespace {

std::mutex sf_lock;
char sf_path[1024];  // chosen by #SOUNDFONT=, empty for the default
char loaded[SYNTH_FONTS][1024];  // the SoundFonts the synths play now
int loaded_n = 0;

const char *const gs_font = "/usr/share/sounds/sf2/FluidR3_GS.sf2";
const char *const gm_fonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

bool readable(const char *path) { return access(path, R_OK) == 0; }

}  // namespace

void synth_soundfont_choose(const char *path) {
  std::lock_guard<std::mutex> hold(sf_lock);
  // Null, or a path of 1024 bytes or more, clears the choice, so later loads use the default
  // fonts.
  if (!path || std::strlen(path) >= sizeof sf_path) {
    sf_path[0] = 0;
    return;
  }
  std::strcpy(sf_path, path);
}

int synth_load_fonts(fluid_synth_t *synth, int *ids) {
  char chosen[sizeof sf_path];
  {
    // Copied out so that the lock is free again: synth_fonts_loaded takes it below, and locking it
    // twice on one thread would deadlock.
    std::lock_guard<std::mutex> hold(sf_lock);
    std::strcpy(chosen, sf_path);
  }
  int n = 0;
  const char *names[SYNTH_FONTS];
  auto load = [&](const char *path) {
    int id = fluid_synth_sfload(synth, path, 1);
    if (id >= 0 && n < SYNTH_FONTS) {
      names[n] = path;
      ids[n++] = id;
    }
  };
  auto done = [&] {
    synth_fonts_loaded(names, n);
    return n;
  };
  // A chosen font that loads stands alone; one that is unreadable or fails to load falls through
  // to the defaults.
  if (chosen[0] && readable(chosen)) {
    load(chosen);
    if (n > 0) return done();
  }
  for (const char *f : gm_fonts) {
    if (readable(f)) {
      load(f);
      if (n > 0) break;
    }
  }
  // Loaded last because FluidSynth searches the newest font first: presets missing here come from
  // the base. At most one base and this font load, which fits SYNTH_FONTS.
  if (readable(gs_font)) load(gs_font);
  return done();
}

void synth_fonts_loaded(const char *const *paths, int n) {
  std::lock_guard<std::mutex> hold(sf_lock);
  loaded_n = 0;
  // A path too long for its row is left out, so loaded_n can end below n.
  for (int i = 0; i < n && i < SYNTH_FONTS; ++i)
    if (std::strlen(paths[i]) < sizeof loaded[0]) std::strcpy(loaded[loaded_n++], paths[i]);
}

int synth_font_used(int i, char *buf, int size) {
  std::lock_guard<std::mutex> hold(sf_lock);
  if (i < 0 || i >= loaded_n || size <= 0) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "%s", loaded[i]);
  return 0;
}

fluid_settings_t *synth_settings(double rate) {
  static std::once_flag quiet;
  // Log functions belong to the whole library, not to one settings object, so once per program is
  // enough.
  std::call_once(quiet, [] {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
  });
  fluid_settings_t *s = new_fluid_settings();
  if (!s) return nullptr;
  fluid_settings_setnum(s, "synth.sample-rate", rate);
  fluid_settings_setstr(s, "synth.midi-bank-select", "gs");
  fluid_settings_setint(s, "synth.threadsafe-api", 1);
  return s;
}

fluid_synth_t *synth_new(fluid_settings_t *settings) {
  fluid_synth_t *synth = new_fluid_synth(settings);
  if (!synth) return nullptr;
  synth_add_font_reader(synth, settings);
  int ids[SYNTH_FONTS];
  synth_load_fonts(synth, ids);
  return synth;
}

namespace {

// Bytes that a channel message of this status carries.
int data_count(int status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    default:
      return 2;
  }
}

void apply_message(fluid_synth_t *synth, int status, const u8 *d) {
  int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth, ch, d[0]);
      break;
    case 0x90:
      // By MIDI convention a note-on with velocity 0 releases the key.
      if (d[1] == 0)
        fluid_synth_noteoff(synth, ch, d[0]);
      else
        fluid_synth_noteon(synth, ch, d[0], d[1]);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth, ch, d[0], d[1]);
      break;
    case 0xB0:
      fluid_synth_cc(synth, ch, d[0], d[1]);
      break;
    case 0xC0:
      fluid_synth_program_change(synth, ch, d[0]);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth, ch, d[0]);
      break;
    case 0xE0:
      // The low seven bits come first: 00 40 gives 0x40 << 7 = 8192, the centre.
      fluid_synth_pitch_bend(synth, ch, d[0] | (d[1] << 7));
      break;
  }
}

}  // namespace

void synth_apply(fluid_synth_t *synth, const u8 *bytes, int len) {
  if (!synth || len <= 0) return;
  if (bytes[0] == 0xF0) {
    // The synth takes the bytes between F0 and F7; a message cut short
    // (no F7) is passed as far as it goes.
    int end = 1;
    while (end < len && bytes[end] != 0xF7) ++end;
    // F0 41 10 F7 stops at end 3 and passes two bytes; F0 alone or F0 F7 passes nothing.
    if (end > 1)
      fluid_synth_sysex(synth, reinterpret_cast<const char *>(bytes + 1), end - 1, nullptr, nullptr,
                        nullptr, 0);
    return;
  }
  int status = 0;
  u8 d[2];
  int have = 0;
  for (int i = 0; i < len; ++i) {
    u8 b = bytes[i];
    if (b >= 0xF8) continue;  // real-time bytes carry nothing for the synth
    if (b >= 0x80) {
      // Status 0 makes the data bytes after a system common byte be skipped until the next channel
      // status.
      status = b < 0xF0 ? b : 0;  // system common messages are not for the synth
      have = 0;
      continue;
    }
    if (!status) continue;
    d[have++] = b;
    if (have == data_count(status)) {
      if (have == 1) d[1] = 0;
      apply_message(synth, status, d);
      // The status is kept, so 90 3C 64 40 64 plays two notes from one status byte.
      have = 0;
    }
  }
}

void synth_mix(fluid_synth_t *const *synths, int n, int len, float *left, float *right) {
  // fluid_synth_process adds to what the buffers hold, so they must start at zero.
  std::memset(left, 0, sizeof(float) * static_cast<unsigned>(len));
  std::memset(right, 0, sizeof(float) * static_cast<unsigned>(len));
  float *out[2] = {left, right};
  // Reverb and chorus each want a left and a right buffer; both pairs point at the dry ones.
  float *fx[4] = {left, right, left, right};
  for (int i = 0; i < n; ++i) {
    if (synths[i]) fluid_synth_process(synths[i], len, 4, fx, 2, out);
  }
}

}  // namespace quil
