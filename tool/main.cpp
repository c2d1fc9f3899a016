#include "tool/commands.h"
#include <QCoreApplication>
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runTool(app.arguments());
}
