// A Zelk window in a process of its own, for faults that a test cannot
// survive in its own process: it opens a cardfile, adds a card as a user
// would, saves, and prints what the window then holds. Options make the save
// fail: a file-size limit (a full disk), a kill at a stage of the save, or
// running without root's right to ignore permissions.
//
//   faultchild CARDFILE [--fsize-limit BYTES] [--kill-at opened|half|written] [--as-nobody]
//
// For the recovery journal it edits without saving and then waits to be
// killed, or it opens a cardfile, recovers its journal and prints the cards:
//
//   faultchild CARDFILE --state-home DIR --edit-and-wait stored|typed TEXT
//   faultchild CARDFILE --state-home DIR --recover

#include "core/base/safewrite.h"
#include "windowtest.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyId = 65534;

SafeWrite::Stage killStage = SafeWrite::Stage::Opened;

void killAtStage(SafeWrite::Stage stage)
{
    if (stage == killStage)
        std::raise(SIGKILL);
}

void print(const QString &key, const QString &value)
{
    std::printf("%s: %s\n", qPrintable(key), value.toUtf8().toPercentEncoding(" :/*.").constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    const QString cardfile = arguments.value(1);

    if (arguments.contains(QStringLiteral("--as-nobody")) && getuid() == 0) {
        if (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)
            return 3;
    }
    const int limitAt = arguments.indexOf(QStringLiteral("--fsize-limit"));
    if (limitAt > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = arguments.value(limitAt + 1).toULongLong();
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
    }
    const int killAt = arguments.indexOf(QStringLiteral("--kill-at"));
    if (killAt > 0) {
        const QString stage = arguments.value(killAt + 1);
        killStage = stage == QLatin1String("opened") ? SafeWrite::Stage::Opened
                : stage == QLatin1String("half")     ? SafeWrite::Stage::HalfWritten
                                                     : SafeWrite::Stage::Written;
        SafeWrite::setStageHook(killAtStage);
    }

    QApplication app(argc, argv);
    IsolatedSettings settings;
    const int stateAt = arguments.indexOf(QStringLiteral("--state-home"));
    if (stateAt > 0)
        qputenv("XDG_STATE_HOME", QFile::encodeName(arguments.value(stateAt + 1)));
    ScriptedDialogs dialogs;
    const bool recover = arguments.contains(QStringLiteral("--recover"));
    if (recover)
        dialogs.buttons.push_back(QMessageBox::Yes);
    MainWindow window(&dialogs, {QStringLiteral("zelk"), cardfile});
    MainWindowProbe probe{window};

    if (recover) {
        for (const auto &asked : std::as_const(dialogs.asked))
            print(QStringLiteral("dialog"), asked.text);
        for (const QString &card : probe.cards())
            print(QStringLiteral("card"), card);
        print(QStringLiteral("modified"), window.isWindowModified() ? QStringLiteral("yes") : QStringLiteral("no"));
        return 0;
    }
    const int editAt = arguments.indexOf(QStringLiteral("--edit-and-wait"));
    if (editAt > 0) {
        // A short delay, so that the test need not wait long for the typed
        // text; the window is killed while it waits for more.
        window.setTypingJournalDelay(20);
        probe.newCardAction()->trigger();
        probe.typeIntoEditor(arguments.value(editAt + 2));
        if (arguments.value(editAt + 1) == QLatin1String("stored"))
            probe.pressInEditor(Qt::Key_PageUp);
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    probe.newCardAction()->trigger();
    probe.typeIntoEditor(QStringLiteral("Added by the fault test"));
    probe.saveAction()->trigger();

    for (const auto &asked : std::as_const(dialogs.asked))
        print(QStringLiteral("dialog"), asked.text);
    print(QStringLiteral("cards"), QString::number(probe.cards().size()));
    print(QStringLiteral("format"), QString::number(static_cast<int>(probe.fileFormat())));
    print(QStringLiteral("title"), window.windowTitle());
    print(QStringLiteral("modified"), window.isWindowModified() ? QStringLiteral("yes") : QStringLiteral("no"));
    print(QStringLiteral("message"), probe.message());
    return 0;
}
