#ifndef ZELK_TOOL_COMMANDS_H
#define ZELK_TOOL_COMMANDS_H
#include <QStringList>
int runTool(const QStringList &arguments);
#endif
