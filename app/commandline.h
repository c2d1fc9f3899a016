#ifndef ZELK_COMMANDLINE_H
#define ZELK_COMMANDLINE_H

#include <QString>
#include <QStringList>

// What the command line asks of the program. It is read before any
// application object exists, so that --help, --version and a usage error
// need no display.
struct CommandLine
{
    // Print output and errors, then exit with exitCode, without a window.
    bool exits = false;
    int exitCode = 0;
    QString output; // for standard output
    QString errors; // for standard error
    // For the window: the program, then the cardfile when one was named.
    QStringList windowArguments;
};

// Exit code of a command line that the program cannot follow.
constexpr int UsageErrorExitCode = 2;

// arguments: the program, then what it was given.
CommandLine parseCommandLine(const QStringList &arguments);

#endif
