// What a screen reader learns about the window, and that every command can be
// reached without a mouse.

#include "windowtest.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

class AccessibilityTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void widgetsAreNamed_data();
    void widgetsAreNamed();
    void statusFieldsReadWhatTheySay();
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
    QTest::newRow("card list") << "cardList" << "Card list" << "choose one to show that card";
    // A status-bar field is read as its name and what it says.
    QTest::newRow("card number") << "cardLabel" << "Card number: Card 1"
                                 << "What the card editor shows";
    QTest::newRow("empty message line") << "messageLabel" << "Message"
                                        << "outcome of the last command";
    QTest::newRow("empty match count") << "matchCountLabel" << "Matching cards"
                                       << "How many cards hold the search text";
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

// What a screen reader reads of the status bar follows the texts, through
// real commands. (QLabel reports each new text as a change of name; Qt hands
// such events on only to a running screen reader, which
// scripts/atspi-check.sh starts.)
void AccessibilityTest::statusFieldsReadWhatTheySay()
{
    startShowing({QStringLiteral("Ann"), QStringLiteral("Bob")});
    auto *cardLabel = window->findChild<QLabel *>(QStringLiteral("cardLabel"));
    auto *messageLabel = window->findChild<QLabel *>(QStringLiteral("messageLabel"));
    auto *matchCountLabel = window->findChild<QLabel *>(QStringLiteral("matchCountLabel"));
    QVERIFY(cardLabel && messageLabel && matchCountLabel);
    const auto name = [](QLabel *label) { return accessibleText(label, QAccessible::Name); };

    probe->typeIntoEditor(QStringLiteral("x"));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(name(cardLabel), QStringLiteral("Card number: Card 2"));
    QCOMPARE(name(messageLabel), QStringLiteral("Message: Card 1 updated."));

    QTest::keyClicks(probe->searchBox(), QStringLiteral("zz"));
    QTest::keyClick(probe->searchBox(), Qt::Key_Return);
    QCOMPARE(name(messageLabel),
             QStringLiteral("Message: String \"zz\" not found. (Wildcards disabled)"));
    QTRY_COMPARE(name(matchCountLabel), QStringLiteral("Matching cards: 0 cards"));

    // An emptied field is read by its name alone.
    probe->searchBox()->clear();
    QTRY_COMPARE(name(matchCountLabel), QStringLiteral("Matching cards"));
    probe->trigger(probe->newCardAction());
    QCOMPARE(name(cardLabel), QStringLiteral("Card number: New Card"));
    QCOMPARE(name(messageLabel), QStringLiteral("Message"));
    probe->trigger(probe->helpAction());
    QCOMPARE(name(cardLabel), QStringLiteral("Card number"));
    QCOMPARE(name(messageLabel), QStringLiteral("Message: Help info. (Press Esc to continue)"));
    // The description stays what the field is for.
    QCOMPARE(accessibleText(messageLabel, QAccessible::Description),
             QStringLiteral("The outcome of the last command"));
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
