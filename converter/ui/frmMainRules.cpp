// The handlers of the rule check box, the rule button and the target options.
#include "frmMain.h"

void frmMain::ConnectRuleHandlers() {}
