// The window's handlers of the core's requests: the file dialog, the
// message box and the line-input field over the view. Each runs on the
// interface thread from the redraw tick.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quil {

struct file_request;
struct alert_request;
struct line_request;

// Installs the handlers below as the host's request handlers.
void qt_install_requests();

void s_MacSelectFile(file_request *r);
void s_MacErrorBox(alert_request *r);
void s_line_input(line_request *r);

// Runs a modal alert with the message; style 0 warning, 1 informational,
// 2 critical.
void run_alert(int style, const QString &message);

// "Load TRACK File" / "Save TRACK File"; empty for no kind.
QString file_dialog_title(int save, const char *kind);
// The extensions of a colon-separated list in lower case, empty pieces left
// out ("R36:RCP:MID" gives r36, rcp, mid).
QStringList file_dialog_types(const char *types);
// The name filter of the dialog, both cases of each extension.
QString file_dialog_filter(const QStringList &types);
// Splits a chosen path (file-system bytes) into name and dir (with a final
// "/"), 4096-byte buffers. -1 when a part does not fit; nothing is written.
int chosen_path_split(const QByteArray &path, char *name, char *dir);

}  // namespace quil
