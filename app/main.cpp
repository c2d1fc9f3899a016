#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "core/cardfile.h"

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
    QString unusableReason;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
        if (i > 0 && unusableName.isEmpty()
            && !Cardfile::pathFromLocalBytes(QByteArrayView(argv[i]), &unusableReason))
            unusableName = arguments.constLast();
    }
    CommandLine commandLine = parseCommandLine(arguments);
    if (commandLine.exits) {
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.errors.toLocal8Bit().constData(), stderr);
        return commandLine.exitCode;
    }

    Q_INIT_RESOURCE(zelk);
    QApplication app(argc, argv);
    installTranslations(app, QLocale::system());
    const bool refuseCardfile = !unusableName.isEmpty()
            && commandLine.windowArguments.value(1) == unusableName;
    if (refuseCardfile)
        commandLine.windowArguments = commandLine.windowArguments.mid(0, 1);
    MainWindow window(nullptr, commandLine.windowArguments);
    if (refuseCardfile)
        window.reportUnreadable(unusableName, unusableReason);
    window.show();
    return app.exec();
}
