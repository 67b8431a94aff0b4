// quil2: the editor window. The command line goes to the core: quil2 song.rcp
// starts on that song.
#include "host/qt_app.h"

int main(int argc, char **argv) { return quil::qt_app_main(argc, argv); }
