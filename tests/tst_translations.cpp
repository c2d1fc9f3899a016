// The window in German: the catalogue built into the program, loaded for the
// locale the way the program loads it for the system's.

#include "windowtest.h"

#include "app/translations.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

} // namespace

class TranslationsTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menusAreGerman_data();
    void menusAreGerman();
    void toolBarsAndLabelsAreGerman();
    void qtDialogsAreGerman();
    void germanFilterStillChoosesTheFormat();
};

void TranslationsTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(installTranslations(*qApp, QLocale()));
}

void TranslationsTest::menusAreGerman_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("menuEntries");

    QTest::newRow("Datei") << 0 << "&Datei"
                           << QStringList{"&Neue Kartei", "Datei ö&ffnen", "Datei &speichern",
                                          "Speichern &unter...", "-", "&Drucken…",
                                          "Als &PDF exportieren…", "-", "&Beenden"};
    QTest::newRow("Bearbeiten") << 1 << "&Bearbeiten"
                                << QStringList{"&Rückgängig", "-", "&Ausschneiden", "&Kopieren",
                                               "E&infügen", "-", "Alles &markieren",
                                               "&Schriftart ändern", "&Platzhalter verwenden",
                                               "Beim &Tippen filtern"};
    QTest::newRow("Karte") << 2 << "&Karte"
                           << QStringList{"&Neue Karte", "Karte &löschen",
                                          "Gelöschte Karte &wiederherstellen", "-",
                                          "Karten &auflisten"};
    QTest::newRow("Hilfe") << 4 << "&Hilfe" << QStringList{"&Hilfe", "&Über"};
}

void TranslationsTest::menusAreGerman()
{
    QFETCH(int, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, menuEntries);

    startWith({});
    QAction *menuEntry = window->menuBar()->actions().value(menu);
    QVERIFY(menuEntry && menuEntry->menu());
    QCOMPARE(menuEntry->text(), title);
    QCOMPARE(entries(menuEntry->menu()), menuEntries);
    // Shortcuts work whatever the language.
    QCOMPARE(probe->openAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(probe->openAction()->statusTip(), QStringLiteral("Eine vorhandene Datei öffnen"));
}

void TranslationsTest::toolBarsAndLabelsAreGerman()
{
    startWith({});
    const QList<QToolBar *> toolBars = window->findChildren<QToolBar *>();
    QCOMPARE(toolBars.size(), 2);
    QCOMPARE(toolBars.at(0)->windowTitle(), QStringLiteral("Datei"));
    QCOMPARE(toolBars.at(1)->windowTitle(), QStringLiteral("Suchen"));
    QStringList labels;
    for (const QLabel *label : toolBars.at(1)->findChildren<QLabel *>())
        labels.append(label->text());
    QVERIFY2(labels.contains(QStringLiteral("Suchen: ")), qPrintable(labels.join(u'|')));
    QCOMPARE(QAccessible::queryAccessibleInterface(probe->searchBox())->text(QAccessible::Name),
             QStringLiteral("Suchtext"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Zelk - untitled.txt[*]"));
}

void TranslationsTest::qtDialogsAreGerman()
{
    const QString qtCatalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFileInfo::exists(qtCatalogue))
        QSKIP("Qt's German catalogue (qt6-translations-l10n) is not installed");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

// The window tells the formats apart by the filter's words, so the German
// filters must still choose the text export and the UTF-8 format.
void TranslationsTest::germanFilterStillChoosesTheFormat()
{
    QTemporaryDir files;
    startWith({});
    probe->setDeck({QStringLiteral("Anna\nBerlin"), QStringLiteral("Bernd")});
    const QString textFile = files.filePath(QStringLiteral("karten.txt"));
    dialogs.saveNames.push_back({textFile, QStringLiteral("Textdatei (*.txt)")});

    probe->trigger(probe->saveAsAction());

    const QStringList filters =
        dialogs.asked.last().text.split(QStringLiteral(";;"));
    QVERIFY2(filters.contains(QStringLiteral("Textdatei (*.txt)")), qPrintable(filters.join(u'|')));
    QFile written(textFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.startsWith("Anna\nBerlin\n___"));
    QVERIFY(!bytes.contains('\x7f'));
    // A text export leaves the deck without a cardfile.
    QVERIFY(probe->currentFileName().isEmpty());
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
