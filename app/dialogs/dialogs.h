#ifndef ZELK_DIALOGS_H
#define ZELK_DIALOGS_H

#include <QCoreApplication>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// Which cards a print or a PDF export takes.
enum class PrintRange { CardOnDisplay, AllCards, MatchingCards };

// Tells the user how far a print job has come and lets them stop it.
class PrintProgress
{
public:
    virtual ~PrintProgress() = default;
    // done of total units of work, rising to total; false when the user has
    // cancelled the job.
    virtual bool advance(qint64 done, qint64 total) = 0;
};

// Two cards that hold one card twice, as the resolving view shows them:
// after a merge, the first is this deck's version and the second the
// other side's.
struct TwoVersions
{
    QString first;
    QString second;
    // What each is called above its text (its card number).
    QString firstHeading;
    QString secondHeading;
};

// A piece of a text to mark, in UTF-16 units.
struct TextSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// What each of two texts holds that the other lacks.
struct TextMarks
{
    QList<TextSpan> first;
    QList<TextSpan> second;
};
using MarkDifferences = std::function<TextMarks(const QString &first, const QString &second)>;

// What the user made of two versions: which to keep, and the texts as they
// left them, edited or not.
struct Resolution
{
    enum class Keep { First, Second, Both };
    Keep keep = Keep::Both;
    QString first;
    QString second;
};

// One version of the cardfile that the history keeps, as the list of
// earlier versions shows it.
struct ListedVersion
{
    QString when;  // the local time, as the locale writes it
    QString kind;  // saved here, read from disk, merged or recovered
    QString cards; // how many cards it holds
    // Its cards are kept: it can be compared with the deck and brought back.
    bool hasCards = false;
};

// A card in which a version and the deck differ.
struct VersionDifference
{
    QString change; // added, changed or missing
    QString title;
    QString text; // the version's card; the deck's for a card the version lacks
    bool canBringBack = false;
};
using CompareWithDeck = std::function<QList<VersionDifference>(int version)>;

// What the user brings back of a version: one of its differences, or the
// whole version.
struct VersionChoice
{
    int version = -1;
    int difference = -1; // -1 for the whole version
};

// Every modal question, file dialog and font dialog of the window goes
// through here, so that tests can answer them and see what was asked. The
// program itself uses QtDialogs, which shows the real ones.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A message box; returns the button chosen (escapeButton when closed).
    virtual QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                                const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton,
                                                QMessageBox::StandardButton escapeButton) = 0;
    // A question whose answers are the caller's own words, the first the
    // default, and Cancel beside them; the index of the answer chosen, or -1
    // for Cancel (Escape, or the box closed).
    virtual int askChoice(QWidget *parent, const QString &title, const QString &text,
                          const QStringList &answers) = 0;
    // The About box.
    virtual void about(QWidget *parent, const QString &title, const QString &text) = 0;
    // Empty when cancelled; the dialog starts in directory (the working
    // folder when empty) and offers the filters, the first chosen. An empty
    // title leaves the dialog's own.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &directory,
                                 const QStringList &filters) = 0;
    // Empty when cancelled; *selectedFilter says which of the filters was
    // left selected, by its place in the list.
    virtual QString saveFileName(QWidget *parent, const QString &directory,
                                 const QStringList &filters, int *selectedFilter) = 0;
    // No value when cancelled.
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    // The choice of cards to print, titled as the command; no value when
    // cancelled. The card on display is offered only when there is one, the
    // matching cards only for a search text that is not empty.
    virtual std::optional<PrintRange> printRange(QWidget *parent, const QString &title,
                                                 bool hasCardOnDisplay,
                                                 const QString &searchText) = 0;
    // The print dialog, which sets up the printer; false when cancelled.
    virtual bool print(QWidget *parent, QPrinter *printer) = 0;
    // The progress of a print job, titled as the command, with text above the
    // bar and a Cancel button. It appears only for a job that takes longer
    // than about half a second, and is gone when the returned object is.
    virtual std::unique_ptr<PrintProgress> printProgress(QWidget *parent, const QString &title,
                                                         const QString &text) = 0;
    // Two versions of a card side by side, their differences marked by
    // markDifferences (again as the user edits them); no value when cancelled.
    virtual std::optional<Resolution> resolve(QWidget *parent, const TwoVersions &versions,
                                              const MarkDifferences &markDifferences) = 0;
    // A list of the caller's entries to choose one from, with text above it;
    // the index of the entry chosen, or -1 when cancelled.
    virtual int chooseFromList(QWidget *parent, const QString &title, const QString &text,
                               const QStringList &entries) = 0;
    // The versions listed, newest first, and for the one chosen the cards
    // in which it differs from the deck, as compare gives them; what the
    // user brings back, or no value when they close the list.
    virtual std::optional<VersionChoice> chooseVersion(QWidget *parent,
                                                       const QList<ListedVersion> &versions,
                                                       const CompareWithDeck &compare) = 0;

    // Shorthands for the window's three kinds of box.
    void warning(QWidget *parent, const QString &title, const QString &text);
    // A question with Yes (default), No and Cancel (Escape, or the box
    // closed): the choice that the answer stands for.
    template<typename Choice>
    Choice choose(QWidget *parent, const QString &title, const QString &text, Choice yes,
                  Choice no, Choice cancel)
    {
        switch (askYesNoCancel(parent, title, text)) {
        case QMessageBox::Yes:
            return yes;
        case QMessageBox::No:
            return no;
        default:
            return cancel;
        }
    }
    // Ok (default) and Cancel; true for Ok.
    bool confirm(QWidget *parent, const QString &title, const QString &text);

private:
    QMessageBox::StandardButton askYesNoCancel(QWidget *parent, const QString &title,
                                               const QString &text);
};

#endif
