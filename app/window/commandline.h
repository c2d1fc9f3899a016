#ifndef ZELK_COMMANDLINE_H
#define ZELK_COMMANDLINE_H

#include <QProcessEnvironment>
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
    // Qt's -platform and -display, when given.
    QString platform;
    QString display;
};

// Exit code of a command line that the program cannot follow.
constexpr int UsageErrorExitCode = 2;

// arguments: the program, then what it was given.
CommandLine parseCommandLine(const QStringList &arguments);

// Exit code of a window started where there is no display to show it on.
constexpr int NoDisplayExitCode = 1;

// Why the window cannot start, for standard error: the environment names no
// display (no DISPLAY, no WAYLAND_DISPLAY), where QApplication would abort.
// Empty when it names one, or when the window is to run on a platform that
// needs none (QT_QPA_PLATFORM=offscreen, say), which Qt then looks after.
QString missingDisplay(const CommandLine &commandLine, const QProcessEnvironment &environment);

#endif
