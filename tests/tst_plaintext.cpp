// What the user typed or named (a search text, a file name, a path) is shown
// exactly as it is: never read as markup, as a menu mnemonic or as the
// title's modified mark.

#include "windowtest.h"

#include <QMessageBox>
#include <QWindow>

namespace {

// The label in which a message box shows its text.
QLabel *textLabelOf(QMessageBox &box)
{
    return box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
}

// Texts that rich text would change: tags vanish or restyle, entities and
// line breaks are replaced.
void addMarkupRows()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("heading") << QStringLiteral("<h1>big");
    QTest::newRow("bold") << QStringLiteral("<b>bold");
    QTest::newRow("line break") << QStringLiteral("one<br>two");
    QTest::newRow("entity") << QStringLiteral("fish &amp; chips");
    QTest::newRow("link") << QStringLiteral("<a href=x>click");
}

} // namespace

class PlainTextTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void statusBarShowsTextsAsTyped_data() { addMarkupRows(); }
    void statusBarShowsTextsAsTyped();
    void boxesShowTextsAsTyped_data() { addMarkupRows(); }
    void boxesShowTextsAsTyped();
    void titleShowsTheFileNameAsItIs_data();
    void titleShowsTheFileNameAsItIs();
    void recentEntriesShowTheFileNameAsItIs_data();
    void recentEntriesShowTheFileNameAsItIs();

private:
    QTemporaryDir files;
    QString path(const QString &name) const { return files.filePath(name); }
};

void PlainTextTest::statusBarShowsTextsAsTyped()
{
    QFETCH(QString, typed);
    const QString cardfile = path(typed + QStringLiteral(".zlk"));
    writeBytes(cardfile, "Ann\x7f");
    startWith({cardfile});
    for (const char *name : {"cardLabel", "messageLabel"})
        QCOMPARE(probe->child<QLabel>(name)->textFormat(), Qt::PlainText);
    QCOMPARE(probe->message(), QStringLiteral("Opened \"%1\" (ASCII Format)").arg(cardfile));

    probe->search(typed);
    QVERIFY2(probe->message().contains(typed), qPrintable(probe->message()));
}

void PlainTextTest::boxesShowTextsAsTyped()
{
    QFETCH(QString, typed);
    const QString cardfile = path(typed + QStringLiteral(".zlk"));
    writeBytes(cardfile, "Ann\x7f");
    startWith({});
    const QString missing = path(typed + QStringLiteral("-gone.zlk"));
    dialogs.reset();
    dialogs.openNames.push_back(missing);
    probe->openAction()->trigger();
    dialogs.openNames.push_back(cardfile);
    probe->openAction()->trigger();
    probe->aboutAction()->trigger();

    // The open dialog, the read error, the second open dialog, About.
    QCOMPARE(dialogs.asked.size(), 4);
    const QString readError = dialogs.asked.at(1).text;
    QVERIFY2(readError.startsWith(QStringLiteral("Cannot read file %1:\n").arg(missing)),
             qPrintable(readError));
    const QString aboutText = dialogs.asked.at(3).text;
    QVERIFY2(aboutText.contains(QStringLiteral("Cardfile: %1\n").arg(cardfile)),
             qPrintable(aboutText));

    // The real boxes show those texts as they are.
    const auto box = QtDialogs::messageBox(window.get(), QMessageBox::Warning,
                                           QStringLiteral("Zelk"), readError, QMessageBox::Ok,
                                           QMessageBox::Ok, QMessageBox::Ok);
    const auto about = QtDialogs::aboutBox(window.get(), QStringLiteral("About Zelk"), aboutText);
    for (QMessageBox *shown : {box.get(), about.get()}) {
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        QLabel *label = textLabelOf(*shown);
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(textLabelOf(*box)->text(), readError);
    QCOMPARE(textLabelOf(*about)->text(), aboutText);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QVERIFY(!about->iconPixmap().isNull());
}

void PlainTextTest::titleShowsTheFileNameAsItIs_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("plain.zlk");
    QTest::newRow("mark inside") << QStringLiteral("a[*]b.zlk");
    QTest::newRow("mark at the end") << QStringLiteral("deck[*]");
    QTest::newRow("two marks") << QStringLiteral("[*][*].zlk");
    QTest::newRow("half a mark at the end") << QStringLiteral("deck[*");
}

void PlainTextTest::titleShowsTheFileNameAsItIs()
{
    QFETCH(QString, name);
    writeBytes(path(name), "Ann\x7f");
    startWith({path(name)});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The title as the window system shows it, modified mark resolved.
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("Zelk - ") + name);
    probe->typeIntoEditor(QStringLiteral("x"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("Zelk - ") + name + u'*');
}

void PlainTextTest::recentEntriesShowTheFileNameAsItIs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // without the entry's underlined digit
    QTest::newRow("ampersand") << QStringLiteral("R&D notes.zlk") << QStringLiteral("1 R&D notes.zlk");
    QTest::newRow("two ampersands") << QStringLiteral("a&&b.zlk") << QStringLiteral("1 a&&b.zlk");
    QTest::newRow("ampersand at the end") << QStringLiteral("deck&") << QStringLiteral("1 deck&");
    QTest::newRow("plain") << QStringLiteral("home.zlk") << QStringLiteral("1 home.zlk");
}

void PlainTextTest::recentEntriesShowTheFileNameAsItIs()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    writeBytes(path(name), "Ann\x7f");
    writeBytes(path("other.zlk"), "Bob\x7f");
    startWith({path(name)});
    QAction *entry = probe->recentEntry(0);
    // iconText is the text with every mnemonic marker taken out.
    QCOMPARE(entry->iconText(), shown);
    QCOMPARE(QKeySequence::mnemonic(entry->text()), QKeySequence(Qt::ALT | Qt::Key_1));

    // The entry still opens the file it names.
    dialogs.openNames.push_back(path("other.zlk"));
    probe->openAction()->trigger();
    QCOMPARE(probe->recentEntry(1)->iconText(), QStringLiteral("2") + shown.mid(1));
    probe->recentEntry(1)->trigger();
    QCOMPARE(probe->currentFileName(), path(name));
}

QTEST_MAIN(PlainTextTest)
#include "tst_plaintext.moc"
