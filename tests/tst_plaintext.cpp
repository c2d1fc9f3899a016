// What the user typed or named (a search text, a file name, a path) is shown
// exactly as it is: never read as markup.

#include "windowtest.h"

#include <QMessageBox>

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

QTEST_MAIN(PlainTextTest)
#include "tst_plaintext.moc"
