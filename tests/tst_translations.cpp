// The window in German: the catalogue built into the program, loaded for the
// locale the way the program loads it for the system's; and the menus in
// German and in French, one table for both.

#include "windowtest.h"

#include "app/parts/helptext.h"
#include "app/window/translations.h"
#include "core/format/cardfile.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QTranslator>

// Starts the program's window through the shared fixture and compares what it shows, letter for
// letter, with the texts expected in German, and for the menus also in French. The German
// catalogue goes in once, before the first test, and stays installed for the run, so every window
// made later is built with it. The menu test lays a second catalogue over it for one row and takes
// it away again. Window tests queue their answers in the dialogs object before they trigger a
// command, then read the status bar, the labels and the recorded questions. The tests of the help
// files call helpFilePath directly and need no window.
class TranslationsTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared here, initTestCase first; if that fails, none
    // of the others run.
    void initTestCase();
    // A slot whose name ends in _data is not a test of its own: it fills the table for the slot
    // without the suffix, which then runs once for each row.
    void menusAreTranslated_data();
    void menusAreTranslated();
    void toolBarsAndLabelsAreGerman();
    void qtDialogsAreGerman();
    void germanFilterStillChoosesTheFormat();
    void cardMessagesAreGerman();
    void matchCountTakesGermanPlurals();
    void searchMessagesAreGerman();
    void fileMessagesAreGerman();
    void reasonsOfTheLibraryAreGerman();
    void helpFileFollowsTheLanguage_data();
    void helpFileFollowsTheLanguage();
    void everyCatalogueHasItsHelp();
    void helpIsGermanWithGermanMenus();
};

void TranslationsTest::initTestCase()
{
    // Must come before the next line, where QLocale() without arguments yields the default set
    // here. The result then does not depend on the language of the machine that runs the tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(installTranslations(*qApp, QLocale()));
}

// The menus in each language, the catalogue loaded for the row's locale the
// way the program loads it.
void TranslationsTest::menusAreTranslated_data()
{
    // The names must match those fetched in menusAreTranslated, and each row must stream its
    // values in this order and with these types.
    QTest::addColumn<QLocale>("language");
    // The place of the menu in the menu bar, counted from 0. The menu at 3 has no row, so Help is
    // at 4.
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("title");
    // The whole list is compared, order and separators included: an entry added to a menu of the
    // window has to be added to the German and the French row alike.
    QTest::addColumn<QStringList>("menuEntries");
    QTest::addColumn<QString>("openTip"); // the status tip of File > Open

    const QLocale german(QLocale::German, QLocale::Germany);
    const QString germanOpenTip = QStringLiteral("Eine vorhandene Datei öffnen");
    // The comparison is exact down to the mnemonic's "&" and the kind of ellipsis: "Speichern
    // &unter..." has three full stops, "&Drucken…" the single character.
    QTest::newRow("German: Datei") << german << 0 << "&Datei"
                                   << QStringList{"&Neue Kartei", "Datei ö&ffnen", "Datei &speichern",
                                                  "Speichern &unter...", "Kartei &zusammenführen...", "Frühere &Versionen…",
                                                  "&Automatisch speichern", "-", "&Drucken…",
                                                  "Als &PDF exportieren…", "-", "&Beenden"}
                                   << germanOpenTip;
    QTest::newRow("German: Bearbeiten")
        << german << 1 << "&Bearbeiten"
        << QStringList{"&Rückgängig", "&Wiederherstellen", "Automatische Ä&nderung zurücknehmen",
                       "-", "&Ausschneiden", "&Kopieren", "E&infügen", "-", "Alles &markieren",
                       "&Schriftart ändern", "&Platzhalter verwenden",
                       "Beim &Tippen filtern", "-", "Meldungen in einer &Leiste zeigen",
                       "Sichere Konfliktkopien &ohne Rückfrage zusammenführen"}
        << germanOpenTip;
    QTest::newRow("German: Karte") << german << 2 << "&Karte"
                                   << QStringList{"&Neue Karte", "Karte &löschen",
                                                  "Gelöschte Karte &wiederherstellen", "-",
                                                  "Karten &auflisten",
                                                  "&Doppelte Karten auflisten…"}
                                   << germanOpenTip;
    QTest::newRow("German: Hilfe") << german << 4 << "&Hilfe" << QStringList{"&Hilfe", "&Über"}
                                   << germanOpenTip;

    const QLocale french(QLocale::French, QLocale::France);
    const QString frenchOpenTip = QStringLiteral("Ouvrir un fichier existant");
    QTest::newRow("French: Fichier")
        << french << 0 << "&Fichier"
        << QStringList{"&Nouveau fichier de fiches", "&Ouvrir un fichier",
                       "&Enregistrer le fichier", "Enregistrer &sous...",
                       "&Fusionner un fichier de fiches...", "&Versions antérieures…",
                       "Enregistrer &automatiquement", "-",
                       "&Imprimer…", "Exporter en &PDF…", "-", "&Quitter"}
        << frenchOpenTip;
    QTest::newRow("French: Édition")
        << french << 1 << "É&dition"
        << QStringList{"&Annuler", "&Rétablir", "Annuler la &modification automatique", "-",
                       "Co&uper", "&Copier", "C&oller", "-",
                       "&Tout sélectionner", "Changer la &police",
                       "Utiliser les caractères &génériques",
                       "Filtrer pendant la &saisie", "-", "Afficher les messages dans une &barre",
                       "Fusionner sans &demander les copies de conflit sûres"}
        << frenchOpenTip;
    // The mnemonic sits on the c because F already opens "&Fichier"; the four French titles tested
    // use F, D, C and A.
    QTest::newRow("French: Fiche") << french << 2 << "Fi&che"
                                   << QStringList{"&Nouvelle fiche", "&Supprimer la fiche",
                                                  "&Restaurer la fiche supprimée", "-",
                                                  "&Lister les fiches",
                                                  "Lister les fiches en &double…"}
                                   << frenchOpenTip;
    QTest::newRow("French: Aide") << french << 4 << "&Aide" << QStringList{"&Aide", "À &propos"}
                                  << frenchOpenTip;
}

// Builds a new window under the row's catalogue and looks the menu up by position, since its title
// is one of the things being tested.
void TranslationsTest::menusAreTranslated()
{
    QFETCH(QLocale, language);
    QFETCH(int, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, menuEntries);
    QFETCH(QString, openTip);

    // Installed last, the row's catalogue is asked first, and it goes when
    // the row ends.
    QLocale::setDefault(language);
    // A failed check returns from the function at once, so the default locale is put back by a
    // guard and not by a last line. Otherwise one failing French row would leave French as the
    // default for the tests after it.
    const auto backToGerman = qScopeGuard(
            [] { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); });
    // The destructor of a QTranslator removes it from the application, so no explicit removal is
    // needed on any way out.
    QTranslator catalogue;
    // Qt builds the file name from these parts and goes from the specific to the general: for
    // French in France, a zelk_fr.qm is found when there is no zelk_fr_FR.qm.
    QVERIFY(catalogue.load(language, QStringLiteral("zelk"), QStringLiteral("_"),
                           QStringLiteral(":/i18n")));
    // Has to precede startWith, so that the catalogue is already in place while the window is
    // being built.
    QVERIFY(QCoreApplication::installTranslator(&catalogue));

    startWith({});
    // value() gives a null pointer for a position beyond the last menu, which the next line turns
    // into a failed test instead of a crash.
    QAction *menuEntry = window->menuBar()->actions().value(menu);
    QVERIFY(menuEntry && menuEntry->menu());
    QCOMPARE(menuEntry->text(), title);
    QCOMPARE(visibleEntries(menuEntry->menu()), menuEntries);
    // Shortcuts work whatever the language.
    QCOMPARE(probe->openAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(probe->openAction()->statusTip(), openTip);
}

void TranslationsTest::toolBarsAndLabelsAreGerman()
{
    startWith({});
    const QList<QToolBar *> toolBars = window->findChildren<QToolBar *>();
    // Also protects the at() calls below, which must not be given an index out of range.
    QCOMPARE(toolBars.size(), 2);
    QCOMPARE(toolBars.at(0)->windowTitle(), QStringLiteral("Datei"));
    QCOMPARE(toolBars.at(1)->windowTitle(), QStringLiteral("Suchen"));
    QStringList labels;
    // Gathers the texts of all labels, so that a failure can print what the search bar does show.
    for (const QLabel *label : toolBars.at(1)->findChildren<QLabel *>())
        labels.append(label->text());
    QVERIFY2(labels.contains(QStringLiteral("Suchen: ")), qPrintable(labels.join(u'|')));
    // The accessible name is what a screen reader announces for the box. It is a text of its own,
    // apart from the visible label "Suchen: ".
    QCOMPARE(QAccessible::queryAccessibleInterface(probe->searchBox())->text(QAccessible::Name),
             QStringLiteral("Suchtext"));
    // "[*]" is Qt's place for the mark of unsaved changes; windowTitle() returns it unreplaced.
    QCOMPARE(window->windowTitle(), QStringLiteral("Zelk - untitled.txt[*]"));
}

// Texts of Qt's own dialogs come from Qt's catalogue, not the program's. It is installed
// separately, so where it is missing the test is skipped, not failed.
void TranslationsTest::qtDialogsAreGerman()
{
    const QString qtCatalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFileInfo::exists(qtCatalogue))
        QSKIP("Qt's German catalogue (qt6-translations-l10n) is not installed");
    // translate() returns the source text when no catalogue knows it, so a catalogue that was not
    // loaded shows up here as "Cancel".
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
    // The answer for the file dialog, a name and the chosen filter, has to be queued before the
    // command is triggered. The filter must be spelled as the window offers it, which is checked
    // below.
    dialogs.saveNames.push_back({textFile, QStringLiteral("Textdatei (*.txt)")});

    probe->trigger(probe->saveAsAction());

    // Qt takes the filters of a file dialog as one string, separated by ";;".
    const QStringList filters =
        dialogs.asked.last().text.split(QStringLiteral(";;"));
    QVERIFY2(filters.contains(QStringLiteral("Textdatei (*.txt)")), qPrintable(filters.join(u'|')));
    QFile written(textFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // In the text export a line of underscores follows the card; the check after this one makes
    // sure that no \x7f byte got in.
    QVERIFY(bytes.startsWith("Anna\nBerlin\n___"));
    QVERIFY(!bytes.contains('\x7f'));
    // A text export leaves the deck without a cardfile.
    QVERIFY(probe->currentFileName().isEmpty());
}

// Follows one window through adding, changing, deleting and restoring cards. Each step builds on
// the deck the step before it left, so the order matters.
void TranslationsTest::cardMessagesAreGerman()
{
    startWith({});
    window->show();
    // Keyboard shortcuts reach only an active window; without this wait Ctrl+N could go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(probe->message(), QStringLiteral("Hilfe. (Weiter mit Esc)"));

    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(probe->cardLabel(), QStringLiteral("Neue Karte"));
    QTest::keyClicks(probe->editor(), QStringLiteral("Anna"));
    // About stores the card first, and its message stays on the status bar.
    probe->aboutAction()->trigger();
    QCOMPARE(probe->message(), QStringLiteral("Karte 1 angefügt."));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Karte 1"));
    QVERIFY2(dialogs.asked.last().text.startsWith(QStringLiteral("Zelk Version ")),
             qPrintable(dialogs.asked.last().text));
    // "Anna" is 4 bytes. With "Bernd", 5 more, the second About below reports 9, and "Karte"
    // becomes "Karten".
    QVERIFY2(dialogs.asked.last().text.endsWith(QStringLiteral("\n1 Karte, 4 Bytes")),
             qPrintable(dialogs.asked.last().text));

    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(probe->editor(), QStringLiteral("Bernd"));
    probe->aboutAction()->trigger();
    QCOMPARE(probe->message(), QStringLiteral("Karte 2 angefügt."));
    QVERIFY2(dialogs.asked.last().text.endsWith(QStringLiteral("\n2 Karten, 9 Bytes")),
             qPrintable(dialogs.asked.last().text));

    QTest::keyClicks(probe->editor(), QStringLiteral("!"));
    probe->aboutAction()->trigger();
    QCOMPARE(probe->message(), QStringLiteral("Karte 2 aktualisiert."));

    // Answers the question that the delete command asks.
    dialogs.buttons.push_back(QMessageBox::Yes);
    probe->trigger(probe->deleteCardAction());
    QCOMPARE(probe->message(), QStringLiteral("Karte gelöscht."));
    probe->trigger(probe->child<QAction>("restoreCardAction"));
    // The card comes back under its old number, 2, and not merely somewhere in the deck.
    QCOMPARE(probe->message(), QStringLiteral("Karte 2 wiederhergestellt."));

    // A card that holds characters the editor turns into line breaks.
    probe->setDeck({QStringLiteral("Anna\rBerlin\u2029Mitte")});
    // The message names U+2029 first, although in the card the carriage return comes first.
    QCOMPARE(probe->message(),
             QStringLiteral("Karte 1 enthält Absatztrenner (U+2029) und Wagenrückläufe "
                            "(U+000D); beim Bearbeiten werden daraus Zeilenumbrüche."));
}

// German has one form for one and another for every other number: the
// count of matches, taken when typing pauses, uses both.
void TranslationsTest::matchCountTakesGermanPlurals()
{
    startWith({});
    probe->setDeck({QStringLiteral("Anna\nBerlin"), QStringLiteral("Bernd\nBonn"),
                    QStringLiteral("Carla\nBerlin")});
    QTest::keyClicks(probe->searchBox(), QStringLiteral("berlin"));
    // The count is not there at once but after a pause in typing, so QTRY_COMPARE keeps looking
    // until it fits or the time runs out.
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("2 Karten"));
    probe->searchBox()->setText(QStringLiteral("bonn"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("1 Karte"));
    // Zero takes the plural form too: "0 Karten", not "0 Karte".
    probe->searchBox()->setText(QStringLiteral("Hamburg"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("0 Karten"));
    // Every card has an n: "Anna", "Bernd" and the "Berlin" under "Carla".
    probe->searchBox()->setText(QStringLiteral("n"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("3 Karten"));
}

void TranslationsTest::searchMessagesAreGerman()
{
    startWith({});
    probe->setDeck({QStringLiteral("Anna\nBerlin"), QStringLiteral("Bernd\nBonn")});

    // The search text goes in as typed, even where it looks like a place marker.
    probe->search(QStringLiteral("%1 und %2"));
    QCOMPARE(probe->message(),
             QStringLiteral("Suchtext „%1 und %2“ nicht gefunden. (Platzhalter ausgeschaltet)"));
    // With Shift the message leaves out the remark about wildcards that the plain search adds.
    probe->search(QStringLiteral("%2"), Qt::ShiftModifier);
    QCOMPARE(probe->message(), QStringLiteral("Suchtext „%2“ nicht gefunden."));

    // The action toggles: this turns wildcards on, and the second trigger below turns them off
    // again before the last search.
    probe->trigger(probe->wildcardAction());
    QCOMPARE(probe->message(), QStringLiteral("Suche mit Platzhaltern eingeschaltet"));
    probe->search(QStringLiteral("x?z"));
    QCOMPARE(probe->message(),
             QStringLiteral("Suchtext „x?z“ nicht gefunden. (Platzhalter eingeschaltet)"));
    probe->trigger(probe->wildcardAction());
    QCOMPARE(probe->message(), QStringLiteral("Suche mit Platzhaltern ausgeschaltet"));

    // With Ctrl the search lists the cards it finds instead of going to one; both cards contain a
    // b.
    probe->search(QStringLiteral("b"), Qt::ControlModifier);
    QVERIFY(probe->listedCards());
    QCOMPARE(probe->cardLabel(), QStringLiteral("Kartenliste"));
    QCOMPARE(probe->message(), QStringLiteral("Wählen Sie eine Karte."));
}

void TranslationsTest::fileMessagesAreGerman()
{
    QTemporaryDir files;
    const QString cardfile = files.filePath(QStringLiteral("karten.zlk"));
    writeBytes(cardfile, Cardfile::encode({QStringLiteral("Anna")}, SaveFormat::Utf8));
    startWith({cardfile});
    QCOMPARE(probe->message(), QStringLiteral("„%1“ geöffnet (UTF-8-Format)").arg(cardfile));

    // Gives the save command a change to store.
    probe->typeIntoEditor(QStringLiteral("x"));
    probe->trigger(probe->saveAction());
    QCOMPARE(probe->message(), QStringLiteral("„%1“ gespeichert (UTF-8-Format)").arg(cardfile));

    // Each cancelled command names itself in a sentence of its own.
    probe->typeIntoEditor(QStringLiteral("y"));
    // The typed "y" is unsaved, so the command asks first. Cancel stops it and keeps the change,
    // which is why the next attempt asks again.
    dialogs.buttons.push_back(QMessageBox::Cancel);
    probe->trigger(probe->newCardfileAction());
    QCOMPARE(probe->message(), QStringLiteral("Anlegen einer neuen Kartei abgebrochen"));
    // This time two questions come, and the answers are queued in that order: No, then Ok.
    dialogs.buttons.push_back(QMessageBox::No);
    dialogs.buttons.push_back(QMessageBox::Ok);
    probe->trigger(probe->newCardfileAction());
    QCOMPARE(probe->message(), QStringLiteral("Neue Kartei"));

    probe->setDeck({QStringLiteral("Haken ✓")});
    dialogs.buttons.push_back(QMessageBox::Ok); // the explanation of the formats
    dialogs.saveNames.push_back({files.filePath(QStringLiteral("neu.zlk")),
                                 QStringLiteral("Zelk-ASCII-Format (*.zlk)")});
    dialogs.buttons.push_back(QMessageBox::Cancel); // "✓" cannot be stored in ASCII
    probe->trigger(probe->saveAsAction());
    QCOMPARE(probe->message(), QStringLiteral("„Speichern unter“ abgebrochen"));
}

// The window quotes the reasons that the core library gives.
void TranslationsTest::reasonsOfTheLibraryAreGerman()
{
    QTemporaryDir files;
    // A folder given in place of a cardfile makes the reading fail with a reason from the library.
    startWith({files.path()});
    QCOMPARE(dialogs.asked.size(), 1);
    // The sentence before the line break is the window's, the reason after it the library's; both
    // have to be translated for the text to match.
    QCOMPARE(dialogs.asked.first().text,
             QStringLiteral("Die Datei %1 kann nicht gelesen werden:\nkeine gewöhnliche Datei.")
                     .arg(files.path()));
}

void TranslationsTest::helpFileFollowsTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QString german = QStringLiteral(":/helpfile_de.txt");
    const QString english = QStringLiteral(":/helpfile.txt");
    QTest::newRow("German in Germany") << QLocale(QLocale::German, QLocale::Germany) << german;
    // Austria and Switzerland expect the same file as Germany: the language decides, not the
    // country.
    QTest::newRow("German in Austria") << QLocale(QLocale::German, QLocale::Austria) << german;
    QTest::newRow("German in Switzerland")
        << QLocale(QLocale::German, QLocale::Switzerland) << german;
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << english;
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                            << QStringLiteral(":/helpfile_fr.txt");
    QTest::newRow("a language without a help of its own")
        << QLocale(QLocale::Finnish, QLocale::Finland) << english;
    QTest::newRow("the C locale") << QLocale::c() << english;
}

void TranslationsTest::helpFileFollowsTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(helpFilePath(locale), expected);
    // The path alone could name a file that was never built in, so its presence among the
    // resources is checked as well.
    QVERIFY(QFile::exists(expected));
}

// A language that the window speaks has its help text, and the other way round.
void TranslationsTest::everyCatalogueHasItsHelp()
{
    const QStringList catalogues = QDir(QStringLiteral(":/i18n"))
                                           .entryList({QStringLiteral("zelk_*.qm")}, QDir::Files);
    // With no catalogue found, the loop below would check nothing and the test would pass.
    QVERIFY(!catalogues.isEmpty());
    QStringList withCatalogue;
    for (const QString &catalogue : catalogues) {
        // Cuts the language out of the name: "zelk_de.qm" gives "de.qm" after the first
        // underscore, then "de" before the first full stop. A country would be kept, as in "pt_BR"
        // from "zelk_pt_BR.qm".
        const QString language = catalogue.section(u'_', 1).section(u'.', 0, 0);
        withCatalogue.append(language);
        QCOMPARE(helpFilePath(QLocale(language)),
                 QStringLiteral(":/helpfile_%1.txt").arg(language));
    }
    // The English helpfile.txt has no underscore and does not fit the pattern, so it needs no
    // catalogue.
    const QStringList helps = QDir(QStringLiteral(":/"))
                                      .entryList({QStringLiteral("helpfile_*.txt")}, QDir::Files);
    for (const QString &help : helps)
        QVERIFY2(withCatalogue.contains(help.section(u'_', 1).section(u'.', 0, 0)), qPrintable(help));
}

void TranslationsTest::helpIsGermanWithGermanMenus()
{
    startWith({});
    QVERIFY(probe->helpShown());
    const QString help = probe->editorText();
    QVERIFY2(help.contains(QStringLiteral("KURZANLEITUNG")), qPrintable(help.left(200)));
    // The help points to menu entries by name, so this text must agree with the "&Neue Karte" in
    // the menu "&Karte" above.
    QVERIFY(help.contains(QStringLiteral("Karte/Neue Karte")));
    QVERIFY(help.contains(QStringLiteral("„zelk --help“")));
    // Takes what follows "<Strg+A>" at the start of an indented line, up to the end of that line.
    // If the key is not in the help, the result is empty and the comparison fails.
    const QString selectAll = help.section(QStringLiteral("\n    <Strg+A>"), 1).section(u'\n', 0, 0);
    QCOMPARE(selectAll.trimmed(), QStringLiteral("Den ganzen Text der Karte markieren"));
    QCOMPARE(probe->message(), QStringLiteral("Hilfe. (Weiter mit Esc)"));
}

// Makes the application object that the widgets and qApp need, then runs the slots.
QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
