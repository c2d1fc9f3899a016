#include "tool/commands.h"

#include "core/version.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelk-tool"));
    QCoreApplication::setApplicationVersion(zelkVersion());
    return runTool(QCoreApplication::arguments());
}
