#ifndef ZELK_TOOL_COMMANDS_H
#define ZELK_TOOL_COMMANDS_H

#include <QStringList>

// Exit codes of zelk-tool.
constexpr int ExitSuccess = 0;
constexpr int ExitNotFound = 1; // find or list searched the deck and found nothing
constexpr int ExitConflicts = 1; // merge kept both sides' versions of a card
constexpr int ExitFailure = 2;  // usage error, or a file that cannot be read or written

// Runs zelk-tool with its full argument list (program name first) and
// returns the exit code. Output goes to stdout, messages to stderr.
int runTool(const QStringList &arguments);

#endif
