// The MIDI settings dialog: the list of output devices and the device of
// each of the song's two ports, kept in the preferences as "devicelist",
// "midiout1" (port A) and "midiout2" (port B), and the MIDI input: the
// #MIDI_PORT= device file, or a readable sequencer port kept as "midiin1".
#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;

namespace quil {

// Where the MIDI inputs come from: the ALSA sequencer unless another table
// is installed (nullptr: the sequencer again).
struct midi_input_sources {
  int (*count)();
  int (*name)(int index, char *buf, int size);
  // Reads from the input of that name; nullptr or "" for the device file.
  int (*choose)(const char *name);
};
void set_midi_input_sources(const midi_input_sources *sources);

// The sequencer inputs listed in the dialog, by index.
QStringList midi_input_names();
// Chooses the input "midiin1" names (none: the device file). Called at
// start-up and by OK.
void midi_input_apply();

class MyDialogController : public QDialog {
 public:
  // Runs the named dialog modally on the interface thread; true when it
  // ended through OK. "MIDISettings" is the one dialog there is; any other
  // name runs nothing and gives false.
  static bool runDialogWithNibName(const char *name, QWidget *parent = nullptr);

  // OK stores the choices and ends the dialog; Cancel (also Escape or
  // closing the window) ends it and leaves putting back to the caller.
  void okPressed();
  void cancelPressed();

 private:
  explicit MyDialogController(QWidget *parent);

  QComboBox *port_[2];
  QComboBox *input_;
};

// The names of all output destinations, by index from 0 until the first
// index without a name.
QStringList midi_device_names();

// The menu action: stores the device list, runs the dialog, and on OK
// binds port slots 0 and 1 to the devices named by "midiout1" and
// "midiout2" and reads MIDI input from the port "midiin1" names; on Cancel
// puts the three names back as they were.
void midi_settings_dialog(QWidget *parent);

}  // namespace quil
