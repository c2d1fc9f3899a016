#ifndef ZELK_TESTS_WINDOWTEST_H
#define ZELK_TESTS_WINDOWTEST_H

// Shared by the window tests: answers for the window's dialogs, settings kept
// in a temporary folder, and a look at the window's state.

#include "app/dialogs.h"
#include "app/editors.h"
#include "app/mainwindow.h"
#include "testfiles.h"

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Answers every dialog from a script and remembers what was asked. A dialog
// with no scripted answer is cancelled and counted as unexpected, so a test
// never blocks.
class ScriptedDialogs : public Dialogs
{
public:
    struct Asked
    {
        QString kind; // "message", "about", "open", "save" or "font"
        QString text; // message text, about text, or the save dialog's filters
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString directory;
    };

    std::deque<QMessageBox::StandardButton> buttons;
    std::deque<QString> openNames;
    // Path and the filter left selected; an empty path cancels.
    std::deque<std::pair<QString, QString>> saveNames;
    std::deque<std::optional<QFont>> fonts;
    QList<Asked> asked;
    int unexpected = 0;

    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon icon, const QString &,
                                        const QString &text,
                                        QMessageBox::StandardButtons choices,
                                        QMessageBox::StandardButton,
                                        QMessageBox::StandardButton escapeButton) override
    {
        asked.append({QStringLiteral("message"), text, icon, {}});
        // A box with a lone Ok button (a warning) needs no scripted answer.
        if (choices == QMessageBox::Ok)
            return QMessageBox::Ok;
        if (buttons.empty()) {
            ++unexpected;
            return escapeButton;
        }
        const auto answer = buttons.front();
        buttons.pop_front();
        return answer;
    }
    void about(QWidget *, const QString &, const QString &text) override
    {
        asked.append({QStringLiteral("about"), text, QMessageBox::NoIcon, {}});
    }
    QString openFileName(QWidget *) override
    {
        asked.append({QStringLiteral("open"), {}, QMessageBox::NoIcon, {}});
        if (openNames.empty()) {
            ++unexpected;
            return {};
        }
        const QString name = openNames.front();
        openNames.pop_front();
        return name;
    }
    QString saveFileName(QWidget *, const QString &directory, const QString &filters,
                         QString *selectedFilter) override
    {
        asked.append({QStringLiteral("save"), filters, QMessageBox::NoIcon, directory});
        if (saveNames.empty()) {
            ++unexpected;
            return {};
        }
        const auto [name, filter] = saveNames.front();
        saveNames.pop_front();
        // The dialog starts on the first filter; the script may pick another.
        *selectedFilter = filter.isEmpty() ? filters.section(QStringLiteral(";;"), 0, 0) : filter;
        return name;
    }
    std::optional<QFont> font(QWidget *, const QFont &initial) override
    {
        asked.append({QStringLiteral("font"), initial.toString(), QMessageBox::NoIcon, {}});
        if (fonts.empty()) {
            ++unexpected;
            return std::nullopt;
        }
        auto answer = fonts.front();
        fonts.pop_front();
        return answer;
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Asked &a : asked)
            result.append(a.text);
        return result;
    }
    void reset()
    {
        asked.clear();
        unexpected = 0;
    }
};

// Keeps QSettings of the whole test process inside a temporary folder.
class IsolatedSettings
{
public:
    IsolatedSettings()
    {
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    QString path() const { return dir.path(); }
    void clear()
    {
        QSettings settings(QStringLiteral("Zelk Project"), QStringLiteral("Zelk"));
        settings.clear();
    }
    void set(const QString &key, const QVariant &value)
    {
        QSettings settings(QStringLiteral("Zelk Project"), QStringLiteral("Zelk"));
        settings.setValue(key, value);
    }
    QVariant get(const QString &key)
    {
        QSettings settings(QStringLiteral("Zelk Project"), QStringLiteral("Zelk"));
        return settings.value(key);
    }

private:
    QTemporaryDir dir;
};

// The test's view of the window's inner state.
struct MainWindowProbe
{
    MainWindow &w;

    QStringList &cards() { return w.cardList; }
    int currentCard() const { return w.currentCard; }
    int matchPos() const { return w.matchPos; }
    int fileFormat() const { return w.fileFormat; }
    bool deckModified() const { return w.deckModified; }
    bool helpShown() const { return w.helpShown; }
    const QList<int> *listedCards() const { return w.listedCards.get(); }
    QString currentFileName() const { return w.currentFileName; }
    myTextEdit *editor() const { return w.textEdit; }
    myLineEdit *searchBox() const { return w.searchEdit; }
    QString editorText() const { return w.textEdit->toPlainText(); }
    QString cardLabel() const { return w.cardLabel->text(); }
    QString message() const { return w.messageLabel->text(); }
    QAction *newCardfileAction() const { return w.newCardfileAction; }
    QAction *openAction() const { return w.openAction; }
    QAction *saveAction() const { return w.saveAction; }
    QAction *saveAsAction() const { return w.saveAsAction; }
    QAction *exitAction() const { return w.exitAction; }
    QAction *cutAction() const { return w.cutAction; }
    QAction *copyAction() const { return w.copyAction; }
    QAction *fontAction() const { return w.fontAction; }
    QAction *newCardAction() const { return w.newCardAction; }
    QAction *deleteCardAction() const { return w.deleteCardAction; }
    QAction *listCardsAction() const { return w.listCardsAction; }
    QAction *helpAction() const { return w.helpAction; }
    QAction *aboutAction() const { return w.aboutAction; }
    QAction *recentEntry(int i) const { return w.recentFileActions[i]; }
    QAction *recentSeparator() const { return w.recentSeparator; }
    QAction *wildcardAction() const { return w.wildcardAction; }

    // Loads a deck straight into memory, as if a cardfile holding it had
    // been opened, and shows its first card.
    void setDeck(const QStringList &cards)
    {
        w.cardList = cards;
        w.cardInEditor = -1;
        w.currentCard = cards.isEmpty() ? -1 : 0;
        w.matchPos = -1;
        w.showCard(0);
    }
    void trigger(QAction *action) { action->trigger(); }
    void typeIntoEditor(const QString &text)
    {
        w.textEdit->setFocus();
        // QTest can type only Latin-1; anything else arrives as if pasted.
        bool latin1 = true;
        for (QChar c : text)
            latin1 = latin1 && c.unicode() < 0x80;
        if (latin1)
            QTest::keyClicks(w.textEdit, text);
        else
            w.textEdit->insertPlainText(text);
    }
    void pressInEditor(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w.textEdit, key, modifiers);
    }
    void pressInSearchBox(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w.searchEdit, key, modifiers);
    }
    void search(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        w.searchEdit->setText(text);
        QTest::keyClick(w.searchEdit, Qt::Key_Return, modifiers);
    }
};

// The fixture of most window tests: settings in a temporary folder, scripted
// dialogs that must all have been expected, and one window at a time.
class WindowTestCase : public QObject
{
    Q_OBJECT

protected:
    IsolatedSettings settings;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    std::optional<MainWindowProbe> probe;

    // A window started as if given these command-line arguments.
    void startWith(const QStringList &arguments)
    {
        probe.reset();
        window = std::make_unique<MainWindow>(&dialogs, QStringList{QStringLiteral("zelk")} + arguments);
        probe.emplace(MainWindowProbe{*window});
    }

    // A shown, active window holding the deck, card 1 on display.
    void startShowing(const QStringList &deck)
    {
        startWith({});
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        probe->setDeck(deck);
    }

private slots:
    void init()
    {
        settings.clear();
        dialogs = ScriptedDialogs();
    }
    void cleanup()
    {
        QCOMPARE(dialogs.unexpected, 0);
        probe.reset();
        window.reset();
    }
};

#endif
