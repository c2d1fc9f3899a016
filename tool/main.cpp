#include "tool/commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelk-tool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELK_VERSION));
    return runTool(QCoreApplication::arguments());
}
