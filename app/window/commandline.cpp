#include "app/window/commandline.h"

#include "core/base/version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

const char ProgramName[] = "zelk";

// Options that QApplication takes out of the command line for itself; a
// session manager restarts the program with -session, for one. They must
// pass here unharmed, and their values must not be taken for a cardfile.
struct QtOwnOption
{
    const char *name;
    bool takesValue;
};
const QtOwnOption QtOwnOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},     {"qwindowgeometry", true},    {"geometry", true},
    {"qwindowtitle", true}, {"title", true},            {"qwindowicon", true},
    {"icon", true},       {"session", true},            {"display", true},
    {"name", true},       {"style", true},              {"stylesheet", true},
    {"qmljsdebugger", true}, {"reverse", false},        {"widgetcount", false},
    {"testability", false}, {"nograb", false},          {"dograb", false},
};

// The command line is read before any translator is installed: its texts
// come out in another language only when main() installs one to answer
// --help, --version or a usage error.
QString helpText()
{
    return QCoreApplication::translate(
        "CommandLine",
        "Usage: zelk [options] [CARDFILE]\n"
        "Zelk keeps a deck of free-text cards in one cardfile. Without a CARDFILE it\n"
        "reopens the most recent cardfile, or shows its help.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "  -v, --version  Show the version and exit.\n"
        "\n"
        "Put -- before a CARDFILE whose name begins with \"-\". Qt's own options,\n"
        "such as -style NAME, are accepted too.\n");
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are written with one dash: -style fusion, not -s -t -y...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QCoreApplication::translate("CommandLine",
                                                                    "Show this help and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QCoreApplication::translate("CommandLine",
                                                                       "Show the version and exit."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    for (const QtOwnOption &qtOption : QtOwnOptions) {
        QCommandLineOption option(QLatin1String(qtOption.name));
        if (qtOption.takesValue)
            option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.exits = true;
        result.exitCode = UsageErrorExitCode;
        result.errors = QCoreApplication::translate("CommandLine",
                                                    "%1: %2\nTry '%1 --help' for more information.\n")
                            .arg(QLatin1String(ProgramName), parser.errorText());
        return result;
    }
    if (parser.isSet(helpOption)) {
        result.exits = true;
        result.output = helpText();
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.exits = true;
        result.output = QStringLiteral("Zelk ") + zelkVersion() + QLatin1Char('\n');
        return result;
    }

    result.windowArguments.append(arguments.value(0, QLatin1String(ProgramName)));
    result.windowArguments.append(parser.positionalArguments());
    result.platform = parser.value(QStringLiteral("platform"));
    result.display = parser.value(QStringLiteral("display"));
    return result;
}

QString missingDisplay(const CommandLine &commandLine, const QProcessEnvironment &environment)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt tries each platform of a list in turn; a name may carry options
    // after a colon. One that is not X11 is left to Qt to start or refuse.
    const QString platforms = commandLine.platform.isEmpty()
            ? environment.value(QStringLiteral("QT_QPA_PLATFORM"))
            : commandLine.platform;
    for (const QString &platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        if (platform.section(u':', 0, 0).trimmed() != QLatin1String("xcb"))
            return QString();
    }
    // Without a platform named, Qt picks Wayland or X11 by what the
    // session offers.
    const bool waylandCounts = platforms.trimmed().isEmpty();
    if (!commandLine.display.isEmpty() || !environment.value(QStringLiteral("DISPLAY")).isEmpty()
        || (waylandCounts && !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()))
        return QString();
    return QCoreApplication::translate(
                   "CommandLine",
                   "%1: Zelk needs a graphical session, and finds none: neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set.\nStart it from the desktop, or from a terminal "
                   "of the desktop.\n")
            .arg(QLatin1String(ProgramName));
#else
    Q_UNUSED(commandLine);
    Q_UNUSED(environment);
    return QString();
#endif
}
