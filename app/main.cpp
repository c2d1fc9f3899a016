#include "app/mainwindow.h"
#include "app/translations.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(zelk);
    QApplication app(argc, argv);
    installTranslations(app, QLocale::system());
    MainWindow window;
    window.show();
    return app.exec();
}
