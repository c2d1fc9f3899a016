#include "app/window/commandline.h"
#include "app/window/desktopentry.h"
#include "app/window/mainwindow.h"
#include "app/window/translations.h"
#include "core/format/cardfile.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Read before QApplication, which cannot start without a display.
    QStringList arguments;
    // A name whose bytes do not survive decoding would open, and later save,
    // a different file from the one named.
    QString unusableName;
    QByteArray unusableBytes;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
        if (i > 0 && unusableName.isEmpty()
            && !Cardfile::pathFromLocalBytes(QByteArrayView(argv[i]))) {
            unusableName = arguments.constLast();
            unusableBytes = argv[i];
        }
    }
    Q_INIT_RESOURCE(zelk);
    CommandLine commandLine = parseCommandLine(arguments);
    if (!commandLine.exits
        && !missingDisplay(commandLine, QProcessEnvironment::systemEnvironment()).isEmpty()) {
        // QApplication would abort with a message meant for developers.
        QCoreApplication terminalApp(argc, argv);
        installTranslations(terminalApp, QLocale::system());
        std::fputs(missingDisplay(commandLine, QProcessEnvironment::systemEnvironment())
                           .toLocal8Bit()
                           .constData(),
                   stderr);
        return NoDisplayExitCode;
    }
    if (commandLine.exits) {
        // Answered in the user's language: the translator needs an
        // application object, and QCoreApplication's needs no display.
        QCoreApplication terminalApp(argc, argv);
        installTranslations(terminalApp, QLocale::system());
        commandLine = parseCommandLine(arguments);
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.errors.toLocal8Bit().constData(), stderr);
        return commandLine.exitCode;
    }

    QApplication app(argc, argv);
    nameDesktopEntry();
    installTranslations(app, QLocale::system());
    const bool refuseCardfile = !unusableName.isEmpty()
            && commandLine.windowArguments.value(1) == unusableName;
    if (refuseCardfile)
        commandLine.windowArguments = commandLine.windowArguments.mid(0, 1);
    MainWindow window(nullptr, commandLine.windowArguments);
    if (refuseCardfile) {
        // Asked again now that the translator is there to word the reason.
        QString unusableReason;
        Cardfile::pathFromLocalBytes(unusableBytes, &unusableReason);
        window.reportUnreadable(unusableName, unusableReason);
    }
    window.show();
    return app.exec();
}
