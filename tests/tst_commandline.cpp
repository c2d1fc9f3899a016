// The command line: --help, --version and usage errors answer without a
// window or a display; everything else names the cardfile to open.

#include "app/window/commandline.h"
#include "app/window/desktopentry.h"
#include "windowtest.h"

#include <QGuiApplication>
#include <QSettings>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// What zelk printed when run as a process, with no display to reach.
struct Answer
{
    // The starting values stand for a process that did not finish: CrashExit and -1 match no row,
    // so a timeout fails the test.
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString output;
    QString errors;
};

Answer runZelk(const QString &argument, const QString &workingDirectory,
               QProcessEnvironment environment)
{
    // The run of the tests may itself name a platform such as offscreen, which needs no display.
    // Left in place, it would let the window open, and the process would wait instead of exiting.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    QProcess zelk;
    zelk.setProcessEnvironment(environment);
    zelk.setWorkingDirectory(workingDirectory);
    // An empty argument means none at all; passed on, it would reach zelk as a cardfile with an
    // empty name.
    zelk.start(QStringLiteral(ZELK_PROGRAM_PATH),
               argument.isEmpty() ? QStringList() : QStringList{argument});
    Answer answer;
    // False after a minute, or when the program did not start. The QProcess destructor ends a
    // process that still runs.
    if (!zelk.waitForFinished(60000))
        return answer;
    answer.exitStatus = zelk.exitStatus();
    answer.exitCode = zelk.exitCode();
    // Read as UTF-8, since the German and French answers hold characters beyond ASCII.
    answer.output = QString::fromUtf8(zelk.readAllStandardOutput());
    answer.errors = QString::fromUtf8(zelk.readAllStandardError());
    return answer;
}

} // namespace

class CommandLineTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void parsing_data();
    void parsing();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void windowNeedsADisplay_data();
    void windowNeedsADisplay();
    void dashNameAfterDoubleDashOpens();
    void namesTheInstalledDesktopEntry();

private:
    // The working directory of the zelk processes, and the place of the cardfile that the dash
    // name test writes. It is removed with the test object.
    QTemporaryDir files;
};

void CommandLineTest::parsing_data()
{
    QTest::addColumn<QStringList>("given"); // after the program
    QTest::addColumn<int>("exitCode");      // -1: the window opens
    QTest::addColumn<QStringList>("windowArguments"); // after the program
    // Only the start is compared, but an empty start means that nothing at all may be printed
    // there. The same holds for errorsStart.
    QTest::addColumn<QString>("outputStart");
    QTest::addColumn<QString>("errorsStart");

    const QStringList none;
    const QString usage = QStringLiteral("Usage: zelk [options] [CARDFILE]\n");
    const QString version = QStringLiteral("Zelk " ZELK_VERSION "\n");
    QTest::newRow("nothing") << none << -1 << none << QString() << QString();
    QTest::newRow("a cardfile") << QStringList{"deck.zlk"} << -1 << QStringList{"deck.zlk"}
                                << QString() << QString();
    QTest::newRow("further arguments pass on, for the window to ignore")
        << QStringList{"a.zlk", "b.zlk"} << -1 << QStringList{"a.zlk", "b.zlk"} << QString()
        << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << none << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << none << usage << QString();
    // An option that answers wins wherever it stands: the cardfile before it is dropped and no
    // window opens.
    QTest::newRow("--help behind a cardfile") << QStringList{"deck.zlk", "--help"} << 0 << none
                                              << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << none << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << none << version << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << none << QString()
                                    << QStringLiteral("zelk: Unknown option 'bogus'.\n");
    // A single dash does not begin a cluster of short options here: the message names odd.zlk as a
    // whole, not the letter o.
    QTest::newRow("dash name without --") << QStringList{"-odd.zlk"} << 2 << none << QString()
                                          << QStringLiteral("zelk: Unknown option 'odd.zlk'.\n");
    // The double dash itself does not reach the window. The window gets -odd.zlk bare and must
    // take it as a name, not as an option again.
    QTest::newRow("dash name after --") << QStringList{"--", "-odd.zlk"} << -1
                                        << QStringList{"-odd.zlk"} << QString() << QString();
    QTest::newRow("--help after -- is a name") << QStringList{"--", "--help"} << -1
                                               << QStringList{"--help"} << QString() << QString();
    // Qt's options leave the window's arguments together with their values; if only -style went,
    // fusion would be opened as a cardfile.
    QTest::newRow("Qt's -style and its value")
        << QStringList{"-style", "fusion", "deck.zlk"} << -1 << QStringList{"deck.zlk"}
        << QString() << QString();
    QTest::newRow("Qt's -style=value") << QStringList{"-style=fusion"} << -1 << none
                                       << QString() << QString();
    QTest::newRow("Qt's --platform and its value")
        << QStringList{"--platform", "offscreen", "deck.zlk"} << -1 << QStringList{"deck.zlk"}
        << QString() << QString();
    QTest::newRow("a session manager's -session")
        << QStringList{"-session", "1234_5", "deck.zlk"} << -1 << QStringList{"deck.zlk"}
        << QString() << QString();
    // The opposite case: if -reverse were thought to take a value, it would swallow the cardfile.
    QTest::newRow("Qt's -reverse takes no value")
        << QStringList{"-reverse", "deck.zlk"} << -1 << QStringList{"deck.zlk"} << QString()
        << QString();
    QTest::newRow("Qt's -style without its value") << QStringList{"-style"} << 2 << none
                                                   << QString() << QStringLiteral("zelk: Missing value");
}

void CommandLineTest::parsing()
{
    QFETCH(QStringList, given);
    QFETCH(int, exitCode);
    QFETCH(QStringList, windowArguments);
    QFETCH(QString, outputStart);
    QFETCH(QString, errorsStart);

    // The first argument is the program, as in argv. The parser skips it but hands it on in front
    // of the window's arguments.
    const QString program = QStringLiteral("/usr/bin/zelk");
    const CommandLine commandLine = parseCommandLine(QStringList{program} + given);
    // One column gives both: -1 means that the window opens, 0 or more that the command line exits
    // with that code.
    QCOMPARE(commandLine.exits, exitCode >= 0);
    if (exitCode >= 0) {
        QCOMPARE(commandLine.exitCode, exitCode);
        QVERIFY(commandLine.windowArguments.isEmpty());
    } else {
        QCOMPARE(commandLine.windowArguments, QStringList{program} + windowArguments);
    }
    QVERIFY2(commandLine.output.startsWith(outputStart), qPrintable(commandLine.output));
    // Any text starts with an empty string, so the check above passes for a row that expects
    // nothing; this one catches output that should not be there.
    QCOMPARE(commandLine.output.isEmpty(), outputStart.isEmpty());
    QVERIFY2(commandLine.errors.startsWith(errorsStart), qPrintable(commandLine.errors));
    QCOMPARE(commandLine.errors.isEmpty(), errorsStart.isEmpty());
}

void CommandLineTest::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("language"); // of the environment; empty: the test's own
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outputStart");
    QTest::addColumn<QString>("errorsStart");
    // Used where the first line of the message is not fixed but the last one is. A row may leave
    // this or errorsStart empty; only with both empty must the errors be empty too.
    QTest::addColumn<QString>("errorsEnd");

    // Both strings are empty; they differ in name only to tell a language that is left alone from
    // an output that is not expected.
    const QString asRun;
    const QString none;
    QTest::newRow("--help") << asRun << QStringLiteral("--help") << 0
                            << QStringLiteral("Usage: zelk [options] [CARDFILE]\n") << none << none;
    QTest::newRow("--version") << asRun << QStringLiteral("--version") << 0
                               << QStringLiteral("Zelk " ZELK_VERSION "\n") << none << none;
    QTest::newRow("unknown option") << asRun << QStringLiteral("--bogus") << 2 << none
                                    << QStringLiteral("zelk: Unknown option 'bogus'.\n") << none;
    // Where QApplication would abort, the window says why and exits.
    const QString noDisplay = QStringLiteral(
            "zelk: Zelk needs a graphical session, and finds none: neither DISPLAY nor "
            "WAYLAND_DISPLAY is set.\n");
    // Exit code 1 tells a missing display from a usage error, which gives 2.
    QTest::newRow("the window, without a cardfile") << asRun << QString() << 1 << none << noDisplay
                                                    << none;
    QTest::newRow("the window, with a cardfile") << asRun << QStringLiteral("deck.zlk") << 1 << none
                                                 << noDisplay << none;

    // In the user's language, which the environment gives.
    const QString zelkSays = QStringLiteral("zelk: ");
    QTest::newRow("--help in German") << QStringLiteral("de_DE") << QStringLiteral("--help") << 0
                                      << QStringLiteral("Aufruf: zelk [Optionen] [KARTEI]\n") << none
                                      << none;
    // The first line is Qt's own, in German only where its catalogue is installed.
    QTest::newRow("unknown option in German")
            << QStringLiteral("de_DE") << QStringLiteral("--bogus") << 2 << none << zelkSays
            << QStringLiteral("\nWeitere Informationen gibt »zelk --help«.\n");
    // The version line is the same in each language, so scripts can read it.
    QTest::newRow("--version in German") << QStringLiteral("de_DE") << QStringLiteral("--version") << 0
                                         << QStringLiteral("Zelk " ZELK_VERSION "\n") << none << none;
    QTest::newRow("--help in French")
            << QStringLiteral("fr_FR") << QStringLiteral("--help") << 0
            << QStringLiteral("Utilisation : zelk [options] [FICHIER]\n"
                              "Zelk range des fiches de texte libre dans un fichier de fiches.")
            << none << none;
    QTest::newRow("unknown option in French")
            << QStringLiteral("fr_FR") << QStringLiteral("--bogus") << 2 << none << zelkSays
            << QStringLiteral("\nSaisissez « zelk --help » pour plus d'informations.\n");
    QTest::newRow("--help in the French of Canada, from the catalogue of French")
            << QStringLiteral("fr_CA") << QStringLiteral("-h") << 0
            << QStringLiteral("Utilisation : zelk [options] [FICHIER]\n") << none << none;
}

// Zelk run as a process, with no display to reach. A row's language comes
// from the environment, as a terminal sets it; the system need not have a
// German or French locale installed for that.
void CommandLineTest::answersWithoutADisplay()
{
    QFETCH(QString, language);
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, outputStart);
    QFETCH(QString, errorsStart);
    QFETCH(QString, errorsEnd);

    // Starts from the full environment, so that the process still finds what it needs to run, such
    // as library paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!language.isEmpty()) {
        // LC_ALL and LC_MESSAGES go before LANG; an inherited value would hide the language set
        // below.
        for (const char *name : {"LC_ALL", "LC_MESSAGES"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LANG"), language + QStringLiteral(".UTF-8"));
        // LANGUAGE goes before LANG where messages are chosen, so an inherited list is replaced
        // rather than left. For German the two become LANG=de_DE.UTF-8 and LANGUAGE=de_DE.
        environment.insert(QStringLiteral("LANGUAGE"), language);
    }
    const Answer answer = runZelk(argument, files.path(), environment);
    const QString &output = answer.output;
    const QString &errors = answer.errors;
    // Compared first, because an exit code means something only after a normal exit, and because a
    // timeout shows here.
    QCOMPARE(answer.exitStatus, QProcess::NormalExit);
    QCOMPARE(answer.exitCode, exitCode);
    QVERIFY2(output.startsWith(outputStart), qPrintable(output));
    QCOMPARE(output.isEmpty(), outputStart.isEmpty());
    // Either column may announce an error text. The rows in German and French give both, a start
    // and an end.
    QCOMPARE(errors.isEmpty(), errorsStart.isEmpty() && errorsEnd.isEmpty());
    QVERIFY2(errors.startsWith(errorsStart), qPrintable(errors));
    QVERIFY2(errors.endsWith(errorsEnd), qPrintable(errors));
}

void CommandLineTest::windowNeedsADisplay_data()
{
    QTest::addColumn<QStringList>("given"); // after the program
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE
    QTest::addColumn<bool>("refused");

    const QStringList none;
    QTest::newRow("nothing set") << none << none << true;
    // A variable that is set but empty counts as not set.
    QTest::newRow("empty DISPLAY") << none << QStringList{"DISPLAY="} << true;
    QTest::newRow("DISPLAY") << none << QStringList{"DISPLAY=:0"} << false;
    QTest::newRow("WAYLAND_DISPLAY") << none << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
    // The option names a display itself, so the environment need not.
    QTest::newRow("Qt's -display") << QStringList{"-display", ":1"} << none << false;
    QTest::newRow("offscreen, which needs no display")
        << none << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << none << false;
    // Qt tries the platforms of such a list in turn. The first one lacks its display here, but vnc
    // can do without, so the window is not refused.
    QTest::newRow("a list that holds a platform without X11")
        << none << QStringList{"QT_QPA_PLATFORM=xcb;vnc"} << false;
    QTest::newRow("Wayland named: Qt finds its default socket itself")
        << none << QStringList{"QT_QPA_PLATFORM=wayland"} << false;
    QTest::newRow("X11 named, without DISPLAY") << none << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
    // What follows the colon is options for the platform; the name must be cut off before it is
    // compared with xcb.
    QTest::newRow("X11 with options, without DISPLAY")
        << none << QStringList{"QT_QPA_PLATFORM=xcb:nograb"} << true;
    QTest::newRow("X11 named: WAYLAND_DISPLAY does not help it")
        << none << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << true;
    // The environment alone would pass, as offscreen needs no display. The refusal shows that the
    // option was the one heeded.
    QTest::newRow("-platform goes before QT_QPA_PLATFORM")
        << QStringList{"-platform", "xcb"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
}

void CommandLineTest::windowNeedsADisplay()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, environment);
    QFETCH(bool, refused);

    // Begins empty instead of with the system's variables, so the display of the machine that runs
    // the tests has no say.
    QProcessEnvironment variables;
    for (const QString &variable : std::as_const(environment))
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    const CommandLine commandLine = parseCommandLine(QStringList{QStringLiteral("zelk")} + given);
    // Only a command line that opens a window is asked for its display.
    QVERIFY(!commandLine.exits);
    // The parser takes Qt's -platform out of the window's arguments, so commandLine has to carry
    // its value some other way for the choice made here.
    const QString reason = missingDisplay(commandLine, variables);
    QCOMPARE(!reason.isEmpty(), refused);
    if (refused)
        QVERIFY2(reason.startsWith(QStringLiteral("zelk: Zelk needs a graphical session")),
                 qPrintable(reason));
}

void CommandLineTest::dashNameAfterDoubleDashOpens()
{
    // The byte 7F ends a card, so this is a cardfile with the single card Ann.
    writeBytes(files.filePath("-odd.zlk"), "Ann\x7f");
    const QString previous = QDir::currentPath();
    // The name must stay relative: with the directory in front it would no longer begin with a
    // dash, and nothing would be tested.
    QVERIFY(QDir::setCurrent(files.path()));
    const CommandLine commandLine =
        parseCommandLine({QStringLiteral("zelk"), QStringLiteral("--"), QStringLiteral("-odd.zlk")});
    window = std::make_unique<MainWindow>(&dialogs, commandLine.windowArguments);
    // The probe refers to the window, so it is made after it.
    probe.emplace(MainWindowProbe{*window});
    // Taken while the directory is still the current one, since a relative name is resolved
    // against that.
    const QString opened = QDir::current().absoluteFilePath(QStringLiteral("-odd.zlk"));
    // Goes back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // later tests in a directory that is due to be removed.
    QDir::setCurrent(previous);
    QCOMPARE(probe->currentFileName(), opened);
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("Ann")});
}

// The compositor looks the name up among the installed desktop entries and
// shows that entry's icon.
void CommandLineTest::namesTheInstalledDesktopEntry()
{
    nameDesktopEntry();
    const QString name = QGuiApplication::desktopFileName();
    // Qt wants the name without its suffix, and the path below adds it; a name that had it already
    // would get it twice.
    QVERIFY(!name.isEmpty() && !name.endsWith(QLatin1String(".desktop")));
    const QString entryPath =
            QStringLiteral(ZELK_PACKAGING_DIR "/") + name + QStringLiteral(".desktop");
    // Checked first, because QSettings opens a missing file without complaint and then gives empty
    // values, which would hide the real reason.
    QVERIFY2(QFileInfo::exists(entryPath), qPrintable(entryPath));
    // A desktop entry is close enough to an INI file for this: its group becomes the first part of
    // the key, as in Desktop Entry/Exec.
    QSettings entry(entryPath, QSettings::IniFormat);
    // %f stands for a single file, in line with the one CARDFILE of the usage line.
    QCOMPARE(entry.value(QStringLiteral("Desktop Entry/Exec")).toString(),
             QStringLiteral("zelk %f"));
    QCOMPARE(entry.value(QStringLiteral("Desktop Entry/Icon")).toString(), name);
}

// Needs a full GUI application, unlike a test without windows, because the dash name test opens a
// real main window.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
