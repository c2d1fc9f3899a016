#include "tool/commands.h"

#include "core/base/version.h"
#include "core/format/cardfile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelk-tool"));
    QCoreApplication::setApplicationVersion(zelkVersion());
    // A name whose bytes do not survive decoding would read, or overwrite, a
    // different file from the one named.
    for (int i = 1; i < argc; ++i) {
        QString reason;
        if (!Cardfile::pathFromLocalBytes(QByteArrayView(argv[i]), &reason)) {
            std::fprintf(stderr, "zelk-tool: %s: %s\n", argv[i], reason.toLocal8Bit().constData());
            return ExitFailure;
        }
    }
    return runTool(QCoreApplication::arguments());
}
