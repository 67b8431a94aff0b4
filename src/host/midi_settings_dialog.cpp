#include "host/midi_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>

#include <cstring>

#include "midi/midi_output.h"

namespace quil {

namespace {

const char *const port_keys[2] = {"midiout1", "midiout2"};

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
  QVariant kept[2];
  for (int port = 0; port < 2; ++port) kept[port] = prefs.value(QString::fromLatin1(port_keys[port]));

  if (MyDialogController::runDialogWithNibName("MIDISettings", parent)) {
    for (int port = 0; port < 2; ++port) {
      QByteArray name = prefs.value(QString::fromLatin1(port_keys[port])).toString().toUtf8();
      // A name that matches no device leaves the port as it was.
      if (!name.isEmpty()) CoreMIDISelectDeviceByNameForPort(name.constData(), port);
    }
    return;
  }
  // A name that was never stored is not stored now either.
  for (int port = 0; port < 2; ++port) {
    QString key = QString::fromLatin1(port_keys[port]);
    if (kept[port].isValid()) {
      prefs.setValue(key, kept[port]);
    } else {
      prefs.remove(key);
    }
  }
}

}  // namespace quil
