/*
 * Serves the core's requests for a file, an alert or a line of text with Qt widgets.
 * qt_install_requests puts the three handlers into the host table, and a request ends with
 * XQuil_request_done once its result is stored. The file and alert handlers block in a modal
 * dialog until then, whereas line input returns at once and leaves its request to the field it
 * opened.
 */
#include "host/qt_requests.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>

#include "console/dos_file.h"
#include "console/host_api.h"
#include "console/host_requests.h"
#include "host/qt_line_field.h"
#include "host/x68k_view.h"

namespace quil {

namespace {

// Null when there is no main view; the dialogs then open without a parent.
QWidget *dialog_parent() {
  X68kView *v = X68kView::main_view();
  return v ? v->window() : nullptr;
}

}  // namespace

void qt_install_requests() {
  host.select_file = s_MacSelectFile;
  host.error_box = s_MacErrorBox;
  host.line_input = s_line_input;
}

QString file_dialog_title(int save, const char *kind) {
  if (!kind) return QString();
  return QStringLiteral("%1 %2 File").arg(save ? "Save" : "Load", QString::fromUtf8(kind));
}

QStringList file_dialog_types(const char *types) {
  if (!types) return {};
  return QString::fromUtf8(types).toLower().split(':', Qt::SkipEmptyParts);
}

// For r36 and rcp this gives "R36, RCP (*.r36 *.R36 *.rcp *.RCP)".
QString file_dialog_filter(const QStringList &types) {
  QStringList patterns;
  for (const QString &t : types) patterns << "*." + t << "*." + t.toUpper();
  return types.join(", ").toUpper() + " (" + patterns.join(' ') + ")";
}

int chosen_path_split(const QByteArray &path, char *name, char *dir) {
  int slash = path.lastIndexOf('/');
  // "/a/b.mid" splits into "b.mid" and "/a/". Without a slash the index is -1, so base takes the
  // whole path and folder is empty.
  QByteArray base = path.mid(slash + 1), folder = path.left(slash + 1);
  if (folder.isEmpty()) folder = "./";
  if (base.size() > SELECT_FILE_BUFFER - 1 || folder.size() > SELECT_FILE_BUFFER - 2) return -1;
  // The extra byte is the terminating zero that QByteArray keeps after its data.
  std::memcpy(name, base.constData(), static_cast<std::size_t>(base.size()) + 1);
  std::memcpy(dir, folder.constData(), static_cast<std::size_t>(folder.size()) + 1);
  return 0;
}

// Returns only when the box is closed, so a handler can report its request done right after. A
// style other than 1 or 2 gets the warning icon.
void run_alert(int style, const QString &message) {
  QMessageBox::Icon icon = style == 2 ? QMessageBox::Critical : style == 1 ? QMessageBox::Information : QMessageBox::Warning;
  QMessageBox box(icon, QStringLiteral("Quil2"), message, QMessageBox::Ok, dialog_parent());
  box.exec();
}

void s_MacSelectFile(file_request *r) {
  QFileDialog d(dialog_parent());
  d.setAcceptMode(r->save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(r->save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QString title = file_dialog_title(r->save, r->kind);
  if (!title.isEmpty()) d.setWindowTitle(title);
  const QStringList types = file_dialog_types(r->types);
  if (!types.isEmpty()) {
    d.setNameFilter(file_dialog_filter(types));
    // A name typed without an extension gets the first one.
    if (r->save) d.setDefaultSuffix(types.first());
  }
  // The dialog opens in the caller's directory when it names one.
  const QString start = QFile::decodeName(name_conv(r->dir));
  if (!start.isEmpty() && QFileInfo(start).isDir()) d.setDirectory(start);
  if (r->save && r->start && r->start[0]) d.selectFile(QFile::decodeName(r->start));
  // The name stays empty on a cancel and on a path that is too long, since chosen_path_split
  // checks both sizes before it writes.
  r->name[0] = 0;
  if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
    // A path cut to fit would name another file: refused, as a cancel.
    if (chosen_path_split(QFile::encodeName(d.selectedFiles().first()), r->name, r->dir) != 0)
      run_alert(0, QStringLiteral("The path of the chosen file is too long."));
  }
  XQuil_request_done();
}

void s_MacErrorBox(alert_request *r) {
  run_alert(r->style, QString::fromUtf8(r->message));
  XQuil_request_done();
}

void s_line_input(line_request *r) {
  // Later ticks find the field open and leave it to the user.
  if (!r->first) return;
  X68kView *view = X68kView::main_view();
  if (!view) {
    r->escaped = 1;
    XQuil_request_done();
    return;
  }
  // Cleared so that the next tick does not open a second field over this one.
  r->first = 0;
  qt_line_field::open(view, r);
}

}  // namespace quil
