// The window in French: the catalogue and the help text built into the
// program, chosen for the locale the way the program chooses them for the
// system's. French takes the singular for 0 and 1, and a non-breaking space
// before a colon, a semicolon or a question mark and inside « ». The French
// menus are rows of the menu table of tst_translations, beside the German.

#include "windowtest.h"

#include "app/parts/texts.h"
#include "app/window/translations.h"
#include "core/format/cardfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// French typography's non-breaking space.
const QString Nbsp(1, QChar(0x00a0));

// The spaces inside the guillemets must be Nbsp: the messages are compared character by character,
// and an ordinary space there would make them differ.
QString quoted(const QString &text)
{
    return QStringLiteral("«") + Nbsp + text + Nbsp + QStringLiteral("»");
}

// The access key of a menu or entry text: the character after a lone "&".
QChar accessKey(const QString &text)
{
    // Stopping one short of the end keeps at + 1 in range, so an empty text never enters the loop
    // and a "&" as the last character is no access key.
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text.at(at) == u'&') {
            // Qt shows "&&" as a plain ampersand, so both characters are passed over. In "A && &B"
            // the pair at 2 and 3 is skipped, and the "&" at 5 gives "b".
            if (text.at(at + 1) != u'&')
                return text.at(at + 1).toLower();
            ++at;
        }
    }
    // A null character stands for no access key; sharedAccessKeys() leaves such texts out instead
    // of grouping them together.
    return QChar();
}

// The texts among these actions that share an access key with another.
QStringList sharedAccessKeys(const QList<QAction *> &actions)
{
    // Keys are in lower case, as accessKey() gives them, so "&Fichier" and "Af&ficher" both land
    // under "f". The hash has no fixed order, which is enough here: callers test the result for
    // emptiness and print it.
    QHash<QChar, QStringList> byKey;
    for (const QAction *action : actions) {
        // A hidden entry cannot be reached by its letter, so it may share one with a visible entry
        // without being reported.
        if (action->isVisible() && !action->isSeparator() && !accessKey(action->text()).isNull())
            byKey[accessKey(action->text())].append(action->text());
    }
    QStringList shared;
    for (const QStringList &texts : std::as_const(byKey)) {
        if (texts.size() > 1)
            shared.append(texts.join(QStringLiteral(" / ")));
    }
    return shared;
}

} // namespace

// The French locale and catalogue are set up once for the whole class, and each test that needs a
// window then builds its own with startWith(). A test that changes the default locale or installs
// another catalogue has to undo that itself, or the tests after it run in the wrong language.
class FrenchTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void toolBarsAndLabelsAreFrench();
    void qtDialogsAreFrench();
    void helpIsFrench();
    // Qt Test pairs the two by name: helpFollowsTheCatalogue() runs once for each row that the
    // slot ending in _data adds.
    void helpFollowsTheCatalogue_data();
    void helpFollowsTheCatalogue();
    void countsTakeFrenchPlurals();
    void mergeCountsAreFrenchSentences_data();
    void mergeCountsAreFrenchSentences();
    void searchMessagesAreFrench();
    void frenchFiltersStillChooseTheFormat_data();
    void frenchFiltersStillChooseTheFormat();
    void fileMessagesAreFrench();
    void everyCatalogueKeepsAccessKeysApart_data();
    void everyCatalogueKeepsAccessKeysApart();
};

void FrenchTest::initTestCase()
{
    // The default has to be set first, because QLocale() on the next line is a copy of the default
    // locale at that moment.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QVERIFY(installTranslations(*qApp, QLocale()));
}

void FrenchTest::cleanupTestCase()
{
    // The default locale belongs to the whole process, so it is put back to the C locale once the
    // last test has run.
    QLocale::setDefault(QLocale::c());
}

void FrenchTest::toolBarsAndLabelsAreFrench()
{
    startWith({});
    const QList<QToolBar *> toolBars = window->findChildren<QToolBar *>();
    // A failed comparison returns from the test, so the count also guards the two at() calls
    // below. They expect the file tool bar to come before the search tool bar.
    QCOMPARE(toolBars.size(), 2);
    QCOMPARE(toolBars.at(0)->windowTitle(), QStringLiteral("Fichier"));
    QCOMPARE(toolBars.at(1)->windowTitle(), QStringLiteral("Rechercher"));
    QStringList labels;
    for (const QLabel *label : toolBars.at(1)->findChildren<QLabel *>())
        labels.append(label->text());
    // The label ends in an ordinary space after the colon; only the space before the colon is
    // non-breaking.
    QVERIFY2(labels.contains(QStringLiteral("Rechercher") + Nbsp + QStringLiteral(": ")),
             qPrintable(labels.join(u'|')));
}

void FrenchTest::qtDialogsAreFrench()
{
    const QString qtCatalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm");
    // Qt's own catalogue is installed apart from this program, so its absence skips the test
    // instead of failing it.
    if (!QFileInfo::exists(qtCatalogue))
        QSKIP("Qt's French catalogue (qt6-translations-l10n) is not installed");
    // translate() hands back the source text when no installed catalogue knows it, so without Qt's
    // French one this would read "Cancel".
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
}

// Started without a cardfile, the window shows its help, in French, until
// Esc; what the help describes is named as the French window names it.
void FrenchTest::helpIsFrench()
{
    startWith({});
    QCOMPARE(probe->message(), QStringLiteral("Aide. (Échap pour continuer)"));
    const QString help = probe->editorText();
    QVERIFY2(help.startsWith(QStringLiteral("Zelk version " ZELK_VERSION "\n\n\nZelk est une base de fiches")),
             qPrintable(help.left(80)));
    QVERIFY(!help.contains(u'\r'));
    // The menu paths are spelled as the French menus show them, so renaming an entry means
    // changing the help too. The last part also fixes the indent and the column where the
    // description of a key starts.
    for (const QString &part : {QStringLiteral("\nMODE D'EMPLOI RAPIDE\n"),
                                QStringLiteral("\nRACCOURCIS CLAVIER\n"),
                                QStringLiteral("Fiche/Nouvelle fiche"),
                                QStringLiteral("Édition/Utiliser les caractères génériques"),
                                QStringLiteral("Fichier/Enregistrer sous..."),
                                QStringLiteral("Texte brut (*.txt)"),
                                QStringLiteral("\n    <Échap>         Revenir de l'aide ou de la liste des fiches à la fiche\n")}) {
        QVERIFY2(help.contains(part), qPrintable(part));
    }
}

void FrenchTest::helpFollowsTheCatalogue_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("start");

    const QString french = QStringLiteral("Zelk est une base de fiches");
    const QString english = QStringLiteral("Zelk is a card database");
    // French of Canada expects the same text as French of France, while Finnish expects the
    // English one: the language decides, and English is the fallback.
    QTest::newRow("French of France") << QLocale(QLocale::French, QLocale::France) << french;
    QTest::newRow("French of Canada, without a catalogue of its own")
        << QLocale(QLocale::French, QLocale::Canada) << french;
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << english;
    QTest::newRow("a language without a catalogue") << QLocale(QLocale::Finnish) << english;
}

void FrenchTest::helpFollowsTheCatalogue()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, start);

    QLocale::setDefault(locale);
    startWith({});
    // The locale is restored before the check, since a failed check returns at once and would
    // leave the later tests in this row's locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The 21 characters skipped are the heading: 13 for "Zelk version ", 5 for the version number
    // and 3 line feeds. A version number of another length moves the start of the text and needs
    // another offset here.
    QVERIFY2(probe->editorText().mid(21).startsWith(start), qPrintable(probe->editorText().left(80)));
}

void FrenchTest::countsTakeFrenchPlurals()
{
    startWith({});
    probe->setDeck({QStringLiteral("Anne\nParis"), QStringLiteral("Bernard\nLyon"),
                    QStringLiteral("Claire\nParis")});
    QTest::keyClicks(probe->searchBox(), QStringLiteral("paris"));
    // The comparison is retried while events are processed, so the count need not be there right
    // after the last key. "paris" finds the first and third cards although they have a capital P.
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("2 fiches"));
    probe->searchBox()->setText(QStringLiteral("lyon"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("1 fiche"));
    probe->searchBox()->setText(QStringLiteral("Marseille"));
    // Zero takes the singular in French, where English would say "0 cards".
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("0 fiche"));

    probe->aboutAction()->trigger();
    QVERIFY2(dialogs.asked.last().text.startsWith(QStringLiteral("Zelk version ")),
             qPrintable(dialogs.asked.last().text));
    // The size is the sum of the card texts with their inner line feeds: 10 + 12 + 12 = 34.
    // Nothing is counted for the borders between cards.
    QVERIFY2(dialogs.asked.last().text.endsWith(QStringLiteral("\n3 fiches, 34 octets")),
             qPrintable(dialogs.asked.last().text));
    probe->setDeck({QStringLiteral("Anne")});
    probe->aboutAction()->trigger();
    QVERIFY2(dialogs.asked.last().text.endsWith(QStringLiteral("\n1 fiche, 4 octets")),
             qPrintable(dialogs.asked.last().text));
}

void FrenchTest::mergeCountsAreFrenchSentences_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("said");
    QTest::newRow("one of each") << 1 << 1 << 1
                                 << "1 fiche modifiée. 1 fiche ajoutée. 1 fiche supprimée.";
    // A count of zero drops its sentence, here the one for added cards; only when all three are
    // zero does a sentence of its own say that nothing changed.
    QTest::newRow("more than one") << 2 << 0 << 3 << "2 fiches modifiées. 3 fiches supprimées.";
    QTest::newRow("nothing") << 0 << 0 << 0 << "Aucune fiche modifiée.";
}

// Each count is a sentence of its own, agreeing with its number.
void FrenchTest::mergeCountsAreFrenchSentences()
{
    QFETCH(int, changed);
    QFETCH(int, added);
    QFETCH(int, deleted);
    QFETCH(QString, said);
    CardMerge::Report report;
    report.changed = changed;
    report.added = added;
    report.deleted = deleted;
    QCOMPARE(mergeCountsText(report), said);
}

void FrenchTest::searchMessagesAreFrench()
{
    startWith({});
    probe->setDeck({QStringLiteral("Anne\nParis"), QStringLiteral("Bernard\nLyon")});

    // The search text goes in as typed, even where it looks like a place marker.
    probe->search(QStringLiteral("%1 et %2"));
    QCOMPARE(probe->message(), QStringLiteral("Texte ") + quoted(QStringLiteral("%1 et %2"))
                                       + QStringLiteral(" introuvable. (Caractères génériques désactivés)"));
    probe->trigger(probe->wildcardAction());
    QCOMPARE(probe->message(), QStringLiteral("Recherche avec caractères génériques activée"));
    // No card contains an x, so the search fails with wildcards on as well, and the message must
    // now say that they are on.
    probe->search(QStringLiteral("x?z"));
    QCOMPARE(probe->message(), QStringLiteral("Texte ") + quoted(QStringLiteral("x?z"))
                                       + QStringLiteral(" introuvable. (Caractères génériques activés)"));
    // Triggering the action again switches wildcards back off, so the next search is a plain one.
    probe->trigger(probe->wildcardAction());

    // Both cards contain an "n", so the search with Ctrl held has more than one card to list.
    probe->search(QStringLiteral("n"), Qt::ControlModifier);
    QVERIFY(probe->listedCards());
    QCOMPARE(probe->cardLabel(), QStringLiteral("Liste des fiches"));
    QCOMPARE(probe->message(), QStringLiteral("Choisissez une fiche."));
}

// The window tells the formats apart by the filter's words, so the French
// filters must still choose the text export and the UTF-8 format.
void FrenchTest::frenchFiltersStillChooseTheFormat_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("written");

    // In the text export each card ends in a line feed, and a line of 46 underscores followed by
    // an empty line stands between two cards, with none after the last.
    QTest::newRow("text export") << QStringLiteral("Texte brut (*.txt)")
                                 << QByteArray("Anne\nParis\n" + QByteArray(46, '_') + "\n\nÉric\n");
    // The expected bytes come from the encoder itself, so this row checks which format was chosen,
    // not how that format is laid out.
    QTest::newRow("UTF-8 format") << QStringLiteral("Format UTF-8 de Zelk (*.zlk)")
                                  << Cardfile::encode({QStringLiteral("Anne\nParis"), QStringLiteral("Éric")},
                                                      SaveFormat::Utf8);
    // Here É is the single byte C9 and each card ends in the byte 7F. The escape \xc9 stops where
    // it should because the "r" after it is not a hexadecimal digit.
    QTest::newRow("ASCII format") << QStringLiteral("Format ASCII de Zelk (*.zlk)")
                                  << QByteArray("Anne\nParis\x7f\xc9ric\x7f");
}

void FrenchTest::frenchFiltersStillChooseTheFormat()
{
    QFETCH(QString, filter);
    QFETCH(QByteArray, written);

    QTemporaryDir files;
    startWith({});
    probe->setDeck({QStringLiteral("Anne\nParis"), QStringLiteral("Éric")});
    // The name has no suffix and the file is read back under exactly this name, so the filter
    // alone can tell the formats apart.
    const QString target = files.filePath(QStringLiteral("fiches"));
    // The answer must be queued before the action is triggered, because the save dialog is asked
    // for while the action runs.
    dialogs.saveNames.push_back({target, filter});

    probe->trigger(probe->saveAsAction());

    // The filters are offered as one text joined by ";;". The chosen one must be among them, or
    // the test would give an answer that the dialog never offered.
    QVERIFY2(dialogs.asked.last().text.split(QStringLiteral(";;")).contains(filter),
             qPrintable(dialogs.asked.last().text));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
}

void FrenchTest::fileMessagesAreFrench()
{
    QTemporaryDir files;
    const QString cardfile = files.filePath(QStringLiteral("fiches.zlk"));
    writeBytes(cardfile, Cardfile::encode({QStringLiteral("Anne")}, SaveFormat::Utf8));
    startWith({cardfile});
    QCOMPARE(probe->message(), quoted(cardfile) + QStringLiteral(" ouvert (format UTF-8)"));

    probe->typeIntoEditor(QStringLiteral("x"));
    probe->trigger(probe->saveAction());
    QCOMPARE(probe->message(), quoted(cardfile) + QStringLiteral(" enregistré (format UTF-8)"));

    // The save above cleared the changes, so the deck is changed once more to make the next action
    // ask about saving.
    probe->typeIntoEditor(QStringLiteral("y"));
    dialogs.buttons.push_back(QMessageBox::Cancel);
    probe->trigger(probe->newCardfileAction());
    QCOMPARE(dialogs.asked.last().text,
             QStringLiteral("Le document a été modifié.\nVoulez-vous enregistrer les modifications")
                     + Nbsp + QStringLiteral("?"));
    QCOMPARE(probe->message(), QStringLiteral("Création d'un nouveau fichier de fiches annulée"));
}

// Alt and a menu's underlined letter opens the menu, and then an entry's
// letter runs the entry: no two may share a letter, in any language.
void FrenchTest::everyCatalogueKeepsAccessKeysApart_data()
{
    QTest::addColumn<QString>("catalogue");
    const QStringList catalogues =
            QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("zelk_*.qm")});
    // Without this check a missing resource folder would give an empty list, and the test would
    // have no catalogue to look at.
    QVERIFY(catalogues.contains(QStringLiteral("zelk_fr.qm")));
    for (const QString &catalogue : catalogues)
        QTest::newRow(qPrintable(catalogue)) << catalogue;
}

void FrenchTest::everyCatalogueKeepsAccessKeysApart()
{
    QFETCH(QString, catalogue);

    // Installed last, the catalogue is asked first.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/") + catalogue));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The window must be built while the catalogue is installed, so that its menus take their
    // texts from it. For a text this catalogue lacks, Qt goes on to the French one installed in
    // initTestCase().
    startWith({});
    QCoreApplication::removeTranslator(&translator);

    const QList<QAction *> menus = window->menuBar()->actions();
    // The menu bar is one group and each menu below is another: a letter may come back in a
    // different menu, but not within the same group.
    QVERIFY2(sharedAccessKeys(menus).isEmpty(), qPrintable(sharedAccessKeys(menus).join(u'|')));
    for (const QAction *menu : menus) {
        // An action on the menu bar that opens no menu has no entries to compare.
        if (!menu->menu())
            continue;
        const QStringList shared = sharedAccessKeys(menu->menu()->actions());
        QVERIFY2(shared.isEmpty(), qPrintable(menu->text() + QStringLiteral(": ") + shared.join(u'|')));
    }
}

// These tests build real windows and so need the full application object, which the guiless main
// of the other tests does not create.
QTEST_MAIN(FrenchTest)
#include "tst_french.moc"
