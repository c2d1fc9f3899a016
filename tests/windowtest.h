#ifndef ZELK_TESTS_WINDOWTEST_H
#define ZELK_TESTS_WINDOWTEST_H

// Shared by the window tests: answers for the window's dialogs, settings kept
// in a temporary folder, and a look at the window's state.

#include "app/dialogs/dialogs.h"
#include "app/dialogs/qtdialogs.h"
#include "app/parts/cardprinting.h"
#include "app/parts/helptext.h"
#include "app/view/editors.h"
#include "app/window/mainwindow.h"
#include "app/window/translations.h"
#include "core/format/legacyencoding.h"
#include "testfiles.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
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
        // "message", "about", "open", "save", "font", "range", "print", "resolve",
        // "list" or "versions"
        QString kind;
        // Message text, about text, the save dialog's filters, the open
        // dialog's title and filters (all separated by ";;"), or the
        // headings of the two versions to resolve.
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString directory;
    };

    std::deque<QMessageBox::StandardButton> buttons;
    // The answers to questions in the program's own words, by their place.
    std::deque<int> answers;
    std::deque<QString> openNames;
    // Path and the filter left selected; an empty path cancels.
    std::deque<std::pair<QString, QString>> saveNames;
    std::deque<std::optional<QFont>> fonts;
    // The cards to print; no value cancels.
    std::deque<std::optional<PrintRange>> printRanges;
    // The print dialog prints into this PDF file; an empty name cancels.
    std::deque<QString> printFiles;
    // The share of a print job (0 to 1) done when the user presses Cancel
    // in its progress dialog; without a value every job runs to its end.
    std::optional<double> cancelPrintAt;
    // The title of each print job's progress dialog, and the progress that
    // the last job reported, step by step (work done, of the whole).
    QStringList progressTitles;
    QList<std::pair<qint64, qint64>> progressSteps;
    // What the user makes of two versions of a card; no value cancels.
    std::deque<std::optional<Resolution>> resolutions;
    // The entries chosen in lists, by their place; -1 cancels.
    std::deque<int> listPicks;
    // What the user brings back of the earlier versions; no value closes
    // the list.
    std::deque<std::optional<VersionChoice>> versionChoices;
    // The versions last listed, and the differences of each one chosen, as
    // the list gave them, by their place in it.
    QList<ListedVersion> listedVersions;
    QMap<int, QList<VersionDifference>> versionDifferences;
    // The versions last shown side by side, and the marks the window gave
    // for them. (The entries of a list are noted as its "directory".)
    TwoVersions resolved;
    TextMarks resolvedMarks;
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
    QString openFileName(QWidget *, const QString &title, const QString &directory,
                         const QStringList &filters) override
    {
        asked.append({QStringLiteral("open"), (QStringList{title} + filters).join(QStringLiteral(";;")),
                      QMessageBox::NoIcon, directory});
        if (openNames.empty()) {
            ++unexpected;
            return {};
        }
        const QString name = openNames.front();
        openNames.pop_front();
        return name;
    }
    int askChoice(QWidget *, const QString &, const QString &text,
                  const QStringList &offered) override
    {
        asked.append({QStringLiteral("choice"), text, QMessageBox::Warning,
                      offered.join(QStringLiteral("|"))});
        if (this->answers.empty()) {
            ++unexpected;
            return -1;
        }
        const int chosen = this->answers.front();
        this->answers.pop_front();
        return chosen;
    }
    QString saveFileName(QWidget *, const QString &directory, const QStringList &filters,
                         int *selectedFilter) override
    {
        asked.append({QStringLiteral("save"), filters.join(QStringLiteral(";;")),
                      QMessageBox::NoIcon, directory});
        if (saveNames.empty()) {
            ++unexpected;
            return {};
        }
        const auto [name, filter] = saveNames.front();
        saveNames.pop_front();
        // The dialog starts on the first filter; the script may pick another.
        *selectedFilter = filter.isEmpty() ? 0 : int(filters.indexOf(filter));
        if (*selectedFilter < 0) {
            ++unexpected;
            return {};
        }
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

    std::optional<PrintRange> printRange(QWidget *, const QString &title, bool hasCardOnDisplay,
                                         const QString &searchText) override
    {
        // What was offered: the card on display, and the text to match.
        const QString offered = (hasCardOnDisplay ? QStringLiteral("card on display; ") : QString())
                + QStringLiteral("matching \"%1\"").arg(searchText);
        asked.append({QStringLiteral("range"), offered, QMessageBox::NoIcon, title});
        if (printRanges.empty()) {
            ++unexpected;
            return std::nullopt;
        }
        const auto answer = printRanges.front();
        printRanges.pop_front();
        return answer;
    }
    bool print(QWidget *, QPrinter *printer) override
    {
        asked.append({QStringLiteral("print"), {}, QMessageBox::NoIcon, {}});
        if (printFiles.empty()) {
            ++unexpected;
            return false;
        }
        const QString fileName = printFiles.front();
        printFiles.pop_front();
        if (fileName.isEmpty())
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(fileName);
        return true;
    }

    std::unique_ptr<PrintProgress> printProgress(QWidget *, const QString &title,
                                                 const QString &) override
    {
        progressTitles.append(title);
        progressSteps.clear();
        return std::make_unique<Progress>(*this);
    }

    std::optional<Resolution> resolve(QWidget *, const TwoVersions &versions,
                                      const MarkDifferences &markDifferences) override
    {
        asked.append({QStringLiteral("resolve"),
                      versions.firstHeading + QStringLiteral("|") + versions.secondHeading,
                      QMessageBox::NoIcon, {}});
        resolved = versions;
        resolvedMarks = markDifferences(versions.first, versions.second);
        return next(resolutions, std::optional<Resolution>());
    }
    int chooseFromList(QWidget *, const QString &, const QString &text,
                       const QStringList &entries) override
    {
        asked.append({QStringLiteral("list"), text, QMessageBox::NoIcon,
                      entries.join(QStringLiteral("|"))});
        return next(listPicks, -1);
    }

    std::optional<VersionChoice> chooseVersion(QWidget *, const QList<ListedVersion> &versions,
                                               const CompareWithDeck &compare) override
    {
        asked.append({QStringLiteral("versions"), {}, QMessageBox::NoIcon, {}});
        listedVersions = versions;
        versionDifferences.clear();
        for (int version = 0; version < versions.size(); ++version) {
            if (versions.at(version).hasCards)
                versionDifferences.insert(version, compare(version));
        }
        return next(versionChoices, std::optional<VersionChoice>());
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

private:
    // The next scripted answer; none left is a dialog cancelled, and unexpected.
    template<typename Answer>
    Answer next(std::deque<Answer> &script, const Answer &cancelled)
    {
        if (script.empty()) {
            ++unexpected;
            return cancelled;
        }
        const auto popFront = qScopeGuard([&script] { script.pop_front(); });
        return script.front();
    }

    class Progress : public PrintProgress
    {
    public:
        explicit Progress(ScriptedDialogs &shownBy) : dialogs(shownBy) { }
        bool advance(qint64 done, qint64 total) override
        {
            dialogs.progressSteps.append({done, total});
            return !dialogs.cancelPrintAt || double(done) < *dialogs.cancelPrintAt * double(total);
        }

    private:
        ScriptedDialogs &dialogs;
    };
};

// Keeps QSettings, the state folder (recovery journals), the data folder
// (the trash, which merged conflict copies go to) and the home folder of the
// whole test process inside a temporary folder.
class IsolatedSettings
{
public:
    IsolatedSettings()
    {
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        qputenv("XDG_STATE_HOME", QFile::encodeName(statePath()));
        QDir().mkpath(dataPath());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataPath()));
        // A file on another mount than the home folder goes to that mount's
        // own trash (.Trash-UID at its top), not to XDG_DATA_HOME's: with the
        // home folder here too, a file that a test trashes lies on the home
        // folder's mount, as the test's temporary files all do.
        qputenv("HOME", QFile::encodeName(dir.path()));
    }
    QString path() const { return dir.path(); }
    QString statePath() const { return dir.filePath(QStringLiteral("state")); }
    QString dataPath() const { return dir.filePath(QStringLiteral("data")); }
    // Settings and journals left by an earlier test are gone.
    void clear()
    {
        QSettings settings(QStringLiteral("Zelk Project"), QStringLiteral("Zelk"));
        settings.clear();
        QDir(statePath()).removeRecursively();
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

// The test's view of the window: its deck, and its widgets found by name.
struct MainWindowProbe
{
    MainWindow &w;

    template<typename T>
    T *child(const char *name) const
    {
        T *found = w.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("The window has no %s", name);
        return found;
    }

    const Deck &deck() const { return w.deck(); }
    const QStringList &cards() const { return w.deck().cards(); }
    int currentCard() const { return w.cursor().currentCard(); }
    int matchPos() const { return w.cursor().matchPos(); }
    CardFormat fileFormat() const { return w.deck().format(); }
    bool deckModified() const { return w.deck().isModified(); }
    QString currentFileName() const { return w.deck().fileName(); }
    const QList<int> *listedCards() const { return w.listedCards(); }
    // The help text of the locale's language is on display.
    bool helpShown() const
    {
        QFile file(helpFilePath(QLocale()));
        // Every character as it is: toPlainText() would make spaces of the
        // no-break spaces of French typography.
        return file.open(QIODevice::ReadOnly | QIODevice::Text)
                && editor()->cardText() == QString::fromUtf8(file.readAll());
    }
    CardEditor *editor() const { return child<CardEditor>("cardEditor"); }
    SearchBox *searchBox() const { return child<SearchBox>("searchBox"); }
    QListView *cardList() const { return child<QListView>("cardList"); }
    // The titles as the card list shows them, row by row.
    QStringList listedTitles() const
    {
        QStringList titles;
        const QAbstractItemModel *model = cardList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->index(row, 0).data().toString());
        return titles;
    }
    // The card list stands in the editor's place.
    bool cardListShown() const { return cardList()->isVisible() && !editor()->isVisible(); }
    QString matchCount() const { return child<QLabel>("matchCountLabel")->text(); }
    QAction *filterAction() const { return child<QAction>("filterAction"); }
    // Filter as You Type has not shown the list of the text typed last yet.
    bool filtering() const { return w.isFiltering(); }
    QString editorText() const { return editor()->toPlainText(); }
    QString cardLabel() const { return child<QLabel>("cardLabel")->text(); }
    QString message() const { return child<QLabel>("messageLabel")->text(); }
    // The lasting warning that changes are not being journaled; empty while none is shown.
    QString journalWarning() const
    {
        const QLabel *label = child<QLabel>("journalWarningLabel");
        return label->isHidden() ? QString() : label->text();
    }
    QAction *newCardfileAction() const { return child<QAction>("newCardfileAction"); }
    QAction *openAction() const { return child<QAction>("openAction"); }
    QAction *saveAction() const { return child<QAction>("saveAction"); }
    QAction *saveAsAction() const { return child<QAction>("saveAsAction"); }
    QAction *exitAction() const { return child<QAction>("exitAction"); }
    QAction *cutAction() const { return child<QAction>("cutAction"); }
    QAction *copyAction() const { return child<QAction>("copyAction"); }
    QAction *fontAction() const { return child<QAction>("fontAction"); }
    QAction *newCardAction() const { return child<QAction>("newCardAction"); }
    QAction *deleteCardAction() const { return child<QAction>("deleteCardAction"); }
    QAction *listCardsAction() const { return child<QAction>("listCardsAction"); }
    QAction *helpAction() const { return child<QAction>("helpAction"); }
    QAction *aboutAction() const { return child<QAction>("aboutAction"); }
    QAction *recentEntry(int i) const
    {
        return child<QAction>(QStringLiteral("recentFileAction%1").arg(i).toLatin1().constData());
    }
    QAction *recentSeparator() const { return child<QAction>("recentSeparator"); }
    QAction *wildcardAction() const { return child<QAction>("wildcardAction"); }

    // Shows a deck held in memory as if a cardfile holding it had been
    // opened, its first card on display.
    void setDeck(const QStringList &cards) { w.showDeck(Deck(cards)); }
    void trigger(QAction *action) { action->trigger(); }
    void typeIntoEditor(const QString &text)
    {
        editor()->setFocus();
        // QTest can type only Latin-1; anything else arrives as if pasted.
        bool latin1 = true;
        for (QChar c : text)
            latin1 = latin1 && c.unicode() < 0x80;
        if (latin1)
            QTest::keyClicks(editor(), text);
        else
            editor()->insertPlainText(text);
    }
    void pressInEditor(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor(), key, modifiers);
    }
    void pressInSearchBox(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(searchBox(), key, modifiers);
    }
    void search(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        searchBox()->setText(text);
        QTest::keyClick(searchBox(), Qt::Key_Return, modifiers);
    }
};

// What a screen reader learns of a widget: its name, its description.
inline QString accessibleText(QObject *object, QAccessible::Text kind)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(kind) : QString();
}

// The entries a menu shows, separators as "-".
inline QStringList visibleEntries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isVisible())
            continue;
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return entries;
}

// What a help text says wrong about the window: a key of a command (any of
// its keys, where it has several) that its key table does not list, or a menu path ("Card/New Card") that names no
// menu entry. keyWords gives the help's words for Qt's key names ("Ctrl").
inline QStringList helpTextFaults(MainWindow &window, QString help,
                                  const QMap<QString, QString> &keyWords = {})
{
    const auto plain = [](QString text) {
        // Menu texts are compared as shown, ellipses written as three dots.
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&');
        return text.replace(QStringLiteral("\x01"), QStringLiteral("&"))
                .replace(QStringLiteral("\u2026"), QStringLiteral("..."));
    };
    help = plain(help);
    QStringList faults;

    QStringList tableKeys;
    static const QRegularExpression tableRow(QStringLiteral("^    <([^>]+)>"));
    for (const QString &line : help.split(u'\n')) {
        const QRegularExpressionMatch row = tableRow.match(line);
        if (row.hasMatch())
            tableKeys.append(row.captured(1));
    }
    QList<QKeySequence> keys;
    for (const QAction *action : window.findChildren<QAction *>())
        keys.append(action->shortcuts());
    for (const QShortcut *shortcut : window.findChildren<QShortcut *>())
        keys.append(shortcut->key());
    for (const QKeySequence &key : std::as_const(keys)) {
        QStringList words = key.toString(QKeySequence::PortableText).split(u'+');
        for (QString &word : words)
            word = keyWords.value(word, word);
        if (!tableKeys.contains(words.join(u'+')))
            faults.append(QStringLiteral("no row for <%1>").arg(words.join(u'+')));
    }

    QMap<QString, QStringList> menus;
    for (const QAction *menuEntry : window.menuBar()->actions()) {
        if (!menuEntry->menu())
            continue;
        QStringList &entries = menus[plain(menuEntry->text())];
        for (const QAction *action : menuEntry->menu()->actions()) {
            if (!action->isSeparator() && !action->text().isEmpty())
                entries.append(plain(action->text()));
        }
    }
    static const QRegularExpression menuPath(QStringLiteral("\\b(\\p{Lu}\\w*)/(?=\\w)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    for (auto match = menuPath.globalMatch(help); match.hasNext();) {
        const QRegularExpressionMatch path = match.next();
        const QString rest = help.mid(path.capturedEnd());
        const QStringList entries = menus.value(path.captured(1));
        const bool named = std::any_of(entries.begin(), entries.end(), [&](const QString &entry) {
            return rest.startsWith(entry);
        });
        if (!named)
            faults.append(QStringLiteral("no menu entry %1/%2").arg(path.captured(1), rest.left(24)));
    }
    return faults;
}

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
