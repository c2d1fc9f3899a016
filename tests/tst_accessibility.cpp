// What a screen reader learns about the window, and that every command can be
// reached without a mouse.

#include "windowtest.h"

#include <QAccessible>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace {

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QString();
}

} // namespace

class AccessibilityTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void widgetsAreNamed_data();
    void widgetsAreNamed();
    void cardListIsNamed();
    void findLabelBuddiesTheSearchBox();
    void menusHaveDistinctMnemonics();
    void everyCommandHasAKey();
    void ctrlFReturnsToTheSearchBox();
};

void AccessibilityTest::widgetsAreNamed_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("descriptionHolds");

    QTest::newRow("search box") << "searchBox" << "Search text" << "Shift+Enter the previous";
    QTest::newRow("card editor") << "cardEditor" << "Card" << "first line the title";
    QTest::newRow("card number") << "cardLabel" << "Card number" << "What the card editor shows";
    QTest::newRow("message line") << "messageLabel" << "Message" << "outcome of the last command";
}

void AccessibilityTest::widgetsAreNamed()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QFETCH(QString, descriptionHolds);

    startShowing({QStringLiteral("Card one")});
    auto *widget = window->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
    QVERIFY2(accessibleText(widget, QAccessible::Description).contains(descriptionHolds),
             qPrintable(accessibleText(widget, QAccessible::Description)));
}

void AccessibilityTest::cardListIsNamed()
{
    QListView list;
    MainWindow::describeCardList(&list);
    QCOMPARE(accessibleText(&list, QAccessible::Name), QStringLiteral("Card list"));
    QVERIFY(accessibleText(&list, QAccessible::Description).contains(QLatin1String("choose one")));
}

void AccessibilityTest::findLabelBuddiesTheSearchBox()
{
    startWith({});
    QLabel *findLabel = nullptr;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Find: "))
            findLabel = label;
    }
    QVERIFY(findLabel);
    QCOMPARE(findLabel->buddy(), probe->searchBox());
}

// Alt and a letter opens each menu, and no two menus share the letter.
void AccessibilityTest::menusHaveDistinctMnemonics()
{
    startWith({});
    QList<QKeySequence> mnemonics;
    for (QAction *entry : window->menuBar()->actions()) {
        if (entry->isSeparator())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(entry->text());
        QVERIFY2(!mnemonic.isEmpty(), qPrintable(entry->text()));
        QVERIFY2(!mnemonics.contains(mnemonic), qPrintable(entry->text()));
        mnemonics.append(mnemonic);
    }
    QVERIFY(mnemonics.size() >= 4);
}

// Every action sits in a menu, where its letter is its own, or it has a
// shortcut of its own.
void AccessibilityTest::everyCommandHasAKey()
{
    startWith({});
    QList<QAction *> inMenus;
    for (QAction *entry : window->menuBar()->actions()) {
        if (!entry->menu())
            continue;
        QMap<QString, QString> lettersInMenu;
        for (QAction *action : entry->menu()->actions()) {
            if (action->isSeparator())
                continue;
            inMenus.append(action);
            // The recent-file entries get their digits when they are shown.
            if (!action->isVisible())
                continue;
            const QString letter = QKeySequence::mnemonic(action->text()).toString();
            if (letter.isEmpty()) {
                QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
                continue;
            }
            QVERIFY2(!lettersInMenu.contains(letter),
                     qPrintable(action->text() + QLatin1String(" and ") + lettersInMenu.value(letter)));
            lettersInMenu.insert(letter, action->text());
        }
    }
    const QList<QAction *> actions = window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    int commands = 0;
    for (QAction *action : actions) {
        if (action->isSeparator() || !action->objectName().endsWith(QLatin1String("Action")))
            continue;
        ++commands;
        QVERIFY2(inMenus.contains(action), qPrintable(action->objectName()));
    }
    QVERIFY(commands >= 17);
}

void AccessibilityTest::ctrlFReturnsToTheSearchBox()
{
    startShowing({QStringLiteral("Card one")});
    probe->searchBox()->setText(QStringLiteral("one"));
    probe->editor()->setFocus();
    QTRY_VERIFY(probe->editor()->hasFocus());

    QTest::keyClick(probe->editor(), Qt::Key_F, Qt::ControlModifier);

    QTRY_VERIFY(probe->searchBox()->hasFocus());
    QCOMPARE(probe->searchBox()->selectedText(), QStringLiteral("one"));
    QCOMPARE(probe->editorText(), QStringLiteral("Card one"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
