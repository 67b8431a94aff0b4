#include "host/midi_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>

#include <cstring>

#include "core/config_tables.h"
#include "host/alsa_input.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

const char *const port_keys[2] = {"midiout1", "midiout2"};
const char *const input_key = "midiin1";

const midi_input_sources alsa_sources = {alsa_input_count, alsa_input_name, alsa_input_choose};
const midi_input_sources *sources = &alsa_sources;

// The first choice of the input: the device file of #MIDI_PORT=.
QString device_file_entry() {
  if (!midi_port_name[0]) return QStringLiteral("No device file (#MIDI_PORT=)");
  return QStringLiteral("Device file %1").arg(QString::fromUtf8(midi_port_name));
}

// The list row of the device bound to the port slot, -1 when the slot is
// empty or its device is not listed.
int bound_row(int port, int rows) {
  midi_uid bound = CoreMIDIPortDevice(port);
  if (bound == 0) return -1;
  for (int i = 0; i < rows; ++i)
    if (CoreMIDIDeviceIdAtIndex(i) == bound) return i;
  return -1;
}

}  // namespace

QStringList midi_device_names() {
  QStringList names;
  // The name is copied at once: the text lives in a buffer the next call
  // overwrites.
  for (int i = 0;; ++i) {
    const char *n = CoreMIDIDeviceNameAtIndex(i);
    if (!n) break;
    names << QString::fromUtf8(n);
  }
  return names;
}

void set_midi_input_sources(const midi_input_sources *s) { sources = s ? s : &alsa_sources; }

QStringList midi_input_names() {
  QStringList names;
  int n = sources->count();
  for (int i = 0; i < n; ++i) {
    char name[MIDI_NAME_MAX];
    if (sources->name(i, name, sizeof name) == 0) names << QString::fromUtf8(name);
  }
  return names;
}

void midi_input_apply() {
  QByteArray name = QSettings().value(QString::fromLatin1(input_key)).toString().toUtf8();
  // A port that is not there now leaves the device file as the input.
  if (sources->choose(name.constData()) != 0) sources->choose(nullptr);
}

MyDialogController::MyDialogController(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("MIDI Settings"));
  QSettings prefs;
  const QStringList devices = prefs.value(QStringLiteral("devicelist")).toStringList();

  auto *list = new QListWidget;
  list->setObjectName(QStringLiteral("devices"));
  list->addItems(devices);
  list->setSelectionMode(QAbstractItemView::NoSelection);

  auto *form = new QFormLayout;
  const char *const labels[2] = {"Port A:", "Port B:"};
  const char *const names[2] = {"port_a", "port_b"};
  for (int port = 0; port < 2; ++port) {
    QComboBox *box = new QComboBox;
    port_[port] = box;
    box->setObjectName(QString::fromLatin1(names[port]));
    box->addItems(devices);
    // The stored name when it is listed (names match ignoring case, as the
    // port selection does), else the device the port plays on now.
    QString want = prefs.value(QString::fromLatin1(port_keys[port])).toString();
    int row = want.isEmpty() ? -1 : box->findText(want, Qt::MatchFixedString);
    if (row < 0) row = bound_row(port, box->count());
    box->setCurrentIndex(row);
    // The choice is kept in the preferences as it is made; Cancel puts the
    // old names back.
    const char *key = port_keys[port];
    QObject::connect(box, &QComboBox::currentIndexChanged, this, [box, key](int i) {
      if (i >= 0) QSettings().setValue(QString::fromLatin1(key), box->itemText(i));
    });
    form->addRow(QString::fromLatin1(labels[port]), box);
  }

  // The input: the device file first, then every readable sequencer port.
  input_ = new QComboBox;
  input_->setObjectName(QStringLiteral("input"));
  input_->addItem(device_file_entry());
  input_->addItems(midi_input_names());
  QString want_in = prefs.value(QString::fromLatin1(input_key)).toString();
  int in_row = want_in.isEmpty() ? 0 : input_->findText(want_in, Qt::MatchFixedString);
  input_->setCurrentIndex(in_row > 0 ? in_row : 0);
  QObject::connect(input_, &QComboBox::currentIndexChanged, this, [this](int i) {
    QSettings prefs;
    if (i > 0) prefs.setValue(QString::fromLatin1(input_key), input_->itemText(i));
    else if (i == 0) prefs.remove(QString::fromLatin1(input_key));
  });
  form->addRow(QStringLiteral("MIDI input:"), input_);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { okPressed(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancelPressed(); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("MIDI output devices:")));
  layout->addWidget(list);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

bool MyDialogController::runDialogWithNibName(const char *name, QWidget *parent) {
  if (!name || std::strcmp(name, "MIDISettings") != 0) return false;
  MyDialogController dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

void MyDialogController::okPressed() {
  // A port without a stored name keeps the device the dialog showed for
  // it. A stored name that is not listed (a device unplugged for now) stays
  // unless the user chose another.
  QSettings prefs;
  for (int port = 0; port < 2; ++port) {
    QString key = QString::fromLatin1(port_keys[port]);
    if (port_[port]->currentIndex() >= 0 && prefs.value(key).toString().isEmpty())
      prefs.setValue(key, port_[port]->currentText());
  }
  accept();
}

void MyDialogController::cancelPressed() { reject(); }

void midi_settings_dialog(QWidget *parent) {
  QSettings prefs;
  prefs.setValue(QStringLiteral("devicelist"), midi_device_names());
  const char *const keys[3] = {port_keys[0], port_keys[1], input_key};
  QVariant kept[3];
  for (int k = 0; k < 3; ++k) kept[k] = prefs.value(QString::fromLatin1(keys[k]));

  if (MyDialogController::runDialogWithNibName("MIDISettings", parent)) {
    for (int port = 0; port < 2; ++port) {
      QByteArray name = prefs.value(QString::fromLatin1(port_keys[port])).toString().toUtf8();
      // A name that matches no device leaves the port as it was.
      if (!name.isEmpty()) CoreMIDISelectDeviceByNameForPort(name.constData(), port);
    }
    midi_input_apply();
    return;
  }
  // A name that was never stored is not stored now either.
  for (int k = 0; k < 3; ++k) {
    QString key = QString::fromLatin1(keys[k]);
    if (kept[k].isValid()) {
      prefs.setValue(key, kept[k]);
    } else {
      prefs.remove(key);
    }
  }
}

}  // namespace quil
