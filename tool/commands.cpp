#include "tool/commands.h"
int runTool(const QStringList &) { return 2; }
