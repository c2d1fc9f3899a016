// Opening a vCard file in the window: the question, the import, and the
// first save, which never replaces the contacts file by surprise.

#include "windowtest.h"

#include <QFile>

namespace {

// Lines end in CR LF, the contacts claim different vCard versions, and the second name holds two
// letters of two UTF-8 bytes each. Those bytes let answers() tell a UTF-8 import from a cardfile
// read as Latin-1.
const QByteArray Contacts =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nORG:Lee Hardware\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zo\xc3\xab M\xc3\xbcller\r\nTEL;TYPE=HOME:555 0103\r\n"
    "END:VCARD\r\n";

} // namespace

// The tests queue answers in dialogs before they trigger an action, then read what was asked from
// dialogs.asked and what the window holds through probe. An answer queued after the trigger would
// come too late.
class VcardImportTest : public WindowTestCase
{
    Q_OBJECT

private slots:

    void answers_data();
    void answers();
    void upperCaseSuffixAsksNothing();
    void legacyEncodedFileCountsAsAscii();
    void firstSaveAfterImportAsksForAName();
    void startUpAsksOnceAboutANamedVcardFile_data();
    void startUpAsksOnceAboutANamedVcardFile();

private:
    // One folder serves the whole run, so files written by one test or data row are still there
    // for the next. Each test first writes the files it opens.
    QTemporaryDir files;

    QString path(const QString &name) const { return files.filePath(name); }
    // A window showing a small deck, then opening the given file.
    void openAfterADeck(const QString &name, const QByteArray &bytes,
                        QMessageBox::StandardButton answer);
};

void VcardImportTest::openAfterADeck(const QString &name, const QByteArray &bytes,
                                     QMessageBox::StandardButton answer)
{
    // The \x7f ends the card in the file and is not part of its text: the Cancel row expects plain
    // "Old card".
    writeBytes(path("deck.zlk"), "Old card\x7f");
    writeBytes(path(name), bytes);
    startWith({path("deck.zlk")});
    // NoButton means that no question is expected, so no answer is queued for one.
    if (answer != QMessageBox::NoButton)
        dialogs.buttons.push_back(answer);
    dialogs.openNames.push_back(path(name));
    probe->openAction()->trigger();
}

void VcardImportTest::answers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expectedCards");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<QString>("expectedMessage"); // %1: the path

    QTest::newRow("Yes imports every contact")
        << int(QMessageBox::Yes)
        << QStringList{"Ann Lee\n\nLee Hardware\n\n",
                       "Zo\u00eb M\u00fcller\n\nHm: 555 0103\nVERSION:4.0\n\n"}
        << "contacts.vcf" << "Imported Vcard file \"%1\"";
    // As a cardfile without the marker it is read in the legacy encoding.
    QTest::newRow("No reads it as a cardfile")
        << int(QMessageBox::No) << QStringList{QString::fromLatin1(Contacts).remove(u'\r')}
        << "contacts.vcf" << "Opened \"%1\" (ASCII Format)";
    QTest::newRow("Cancel changes nothing")
        << int(QMessageBox::Cancel) << QStringList{"Old card"} << "deck.zlk" << "";
}

void VcardImportTest::answers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, expectedCards);
    QFETCH(QString, expectedFile);
    QFETCH(QString, expectedMessage);

    openAfterADeck("contacts.vcf", Contacts, QMessageBox::StandardButton(answer));
    // asked.at(0) is the open dialog, so the question is the second entry.
    QCOMPARE(dialogs.asked.at(1).text,
             QStringLiteral("This appears to be a VCard (.vcf) file.\nDo you want to import it as "
                            "an Zelk (.zlk) file?"));
    QCOMPARE(probe->cards(), expectedCards);
    QCOMPARE(probe->currentFileName(), path(expectedFile));
    // QString::arg() warns when its string has no place marker, so the path is put in just for
    // rows with %1.
    QCOMPARE(probe->message(), expectedMessage.contains("%1") ? expectedMessage.arg(path(expectedFile))
                                                             : expectedMessage);
    QCOMPARE(window->windowTitle(), QStringLiteral("Zelk - %1[*]").arg(expectedFile));
    QVERIFY(!window->isWindowModified());
    if (answer == QMessageBox::Yes) {
        // A UTF-8 contacts file makes a UTF-8 deck.
        QCOMPARE(probe->fileFormat(), CardFormat::Utf8);
        QCOMPARE(probe->editorText(), expectedCards.first());
        probe->aboutAction()->trigger();
        // The expected count adds up UTF-16 units, not UTF-8 bytes: 23 for the first card and 38
        // for the second give 61, with ë and ü counting one each.
        QVERIFY(dialogs.asked.last().text.endsWith(
            QStringLiteral("Cardfile: %1\n2 Cards, %2 bytes (UTF-8 Format)")
                .arg(path("contacts.vcf"))
                .arg(expectedCards.at(0).size() + expectedCards.at(1).size())));
    }
}

void VcardImportTest::upperCaseSuffixAsksNothing()
{
    openAfterADeck("CONTACTS.VCF", Contacts, QMessageBox::NoButton);
    QCOMPARE(dialogs.asked.size(), 1); // the open dialog only
    // An import would give two cards, one for each contact. A single card means that the file was
    // read as a cardfile without the marker, as after No.
    QCOMPARE(probe->cards().size(), 1);
    QCOMPARE(probe->fileFormat(), CardFormat::Ascii);
}

void VcardImportTest::legacyEncodedFileCountsAsAscii()
{
    // In UTF-8 a byte E9 must be followed by two continuation bytes. Here a line feed follows, so
    // the file cannot be UTF-8 and the byte is read as é.
    openAfterADeck("old.vcf", "BEGIN:VCARD\nFN:Jos\xe9\nEND:VCARD\n", QMessageBox::Yes);
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("Jos\u00e9\n\n")});
    QCOMPARE(probe->fileFormat(), CardFormat::Ascii);
}

void VcardImportTest::firstSaveAfterImportAsksForAName()
{
    openAfterADeck("contacts.vcf", Contacts, QMessageBox::Yes);
    // Forgets the open dialog and the import question, so that the count below covers the save
    // alone.
    dialogs.reset();
    // Cancelled: nothing is written anywhere.
    dialogs.saveNames.emplace_back(QString(), QString());
    probe->saveAction()->trigger();
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().kind, QStringLiteral("save"));
    QCOMPARE(dialogs.asked.first().directory, path("contacts.zlk"));
    QCOMPARE(readBytes(path("contacts.vcf")), Contacts);

    dialogs.saveNames.emplace_back(path("contacts.zlk"), QString());
    probe->saveAction()->trigger();
    QCOMPARE(readBytes(path("contacts.vcf")), Contacts);
    QVERIFY(readBytes(path("contacts.zlk")).startsWith("\b\a\a Zelk UTF-8 Format"));
    QCOMPARE(probe->currentFileName(), path("contacts.zlk"));

    // From now on the cardfile is saved in place, without a dialog.
    dialogs.reset();
    probe->typeIntoEditor(QStringLiteral("x"));
    probe->saveAction()->trigger();
    QCOMPARE(dialogs.asked.size(), 0);
    QVERIFY(!window->isWindowModified());
}

void VcardImportTest::startUpAsksOnceAboutANamedVcardFile_data()
{
    QTest::addColumn<QString>("argument"); // the same file as the most recent one

    QTest::newRow("the same path") << "contacts.vcf";
    // path() puts the folder in front, giving a string that differs from the recent entry by "/./"
    // but names the same file. Comparing the two as plain strings would not be enough.
    QTest::newRow("a path spelled otherwise") << "./contacts.vcf";
}

// The file named on the command line is often the most recent one as well:
// Cancel must not bring the question back for the recent-files entry.
void VcardImportTest::startUpAsksOnceAboutANamedVcardFile()
{
    QFETCH(QString, argument);
    writeBytes(path("contacts.vcf"), Contacts);
    settings.set("recentFileList", QStringList{path("contacts.vcf")});
    dialogs.buttons.push_back(QMessageBox::Cancel);

    startWith({path(argument)});

    // The whole list is compared, so a second question would fail the test as an extra text.
    QCOMPARE(dialogs.texts(),
             QStringList{"This appears to be a VCard (.vcf) file.\nDo you want to import it as "
                         "an Zelk (.zlk) file?"});
    QVERIFY(probe->helpShown());
    QVERIFY(probe->cards().isEmpty());
    // Cancel keeps the entry in its plain spelling and adds none for the other one.
    QCOMPARE(settings.get("recentFileList").toStringList(), QStringList{path("contacts.vcf")});
}

QTEST_MAIN(VcardImportTest)
#include "tst_vcardimport.moc"
