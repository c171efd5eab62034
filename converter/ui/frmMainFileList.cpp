// The file list's handlers: adding, removing and opening entries.
#include "frmMain.h"

void frmMain::ConnectFileListHandlers() {}
