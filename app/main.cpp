#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/translations.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Read before QApplication, which cannot start without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine = parseCommandLine(arguments);
    if (commandLine.exits) {
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.errors.toLocal8Bit().constData(), stderr);
        return commandLine.exitCode;
    }

    Q_INIT_RESOURCE(zelk);
    QApplication app(argc, argv);
    installTranslations(app, QLocale::system());
    MainWindow window(nullptr, commandLine.windowArguments);
    window.show();
    return app.exec();
}
