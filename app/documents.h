#ifndef ZELK_DOCUMENTS_H
#define ZELK_DOCUMENTS_H

#include "app/recovery.h"
#include "core/cardfile.h"
#include "core/cardmerge.h"
#include "core/conflictcopies.h"
#include "core/deck.h"
#include "core/deckcursor.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class CardView;
class CardfileWatcher;
class Dialogs;
class QLabel;
class QWidget;

// The window's document commands and their questions: a new deck, opening
// a cardfile or a vCard file, saving and saving as, and the question
// whether to save unsaved changes before they would be lost.
class Documents : public QObject
{
    Q_OBJECT

public:
    Documents(DeckCursor &cursor, CardView &view, Recovery &recovery, Dialogs &dialogs,
              QLabel *messageLabel, QWidget *window);

    void newFile();
    void open();
    void openRecentFile(const QString &fileName);
    // Opens the file as File > Open does once the user chose it, with the
    // same questions: for a file dropped onto the window.
    void openFile(const QString &fileName);
    bool save();
    bool saveAs();
    // What the window opens as it starts, given the command-line arguments
    // (the first being the program itself); false when it opened nothing.
    bool openAtStart(const QStringList &arguments);
    // Asks whether to save unsaved changes; false when the user cancelled,
    // or a save did not happen.
    bool askToSave();
    // Shows a deck as if a file holding it had been opened, its first card
    // on display.
    void showDeck(const Deck &deck);
    // Says in a box that the file cannot be read, and why.
    void reportUnreadable(const QString &fileName, const QString &reason);
    // File > Merge Cardfile: adds the cards of another cardfile or vCard
    // file that the deck does not hold, behind the card on display.
    void mergeCardfile();
    // Merges in the cards of the file as Merge Cardfile does once the user
    // chose it: for a file dropped onto the window with Ctrl held.
    void mergeFile(const QString &fileName);
    // Looks whether the cardfile changed on disk, and follows it: a deck
    // without unsaved changes is reloaded, one with them takes in the
    // changes by a merge. Conflict copies beside it are offered.
    void followFileOnDisk();
    // The window got the focus: the file may have changed meanwhile.
    void lookAtFileSoon();

signals:
    // The deck has another file, or another deck took its place, or it was
    // saved: the title, the modified mark and the recent files follow.
    void deckStateChanged();

private:
    enum class OverwriteChoice { Merged, Overwrite, SaveElsewhere, Cancel };
    enum class LossChoice { Accept, SaveUtf8, Cancel };
    enum class Written { Saved, NotSaved, FileChangedMeanwhile };
    // What is wrong with the cardfile on disk, as last told on the message line.
    enum class FileTrouble { None, Gone, Replaced, Unreadable };

    void load(const QString &fileName);
    // Reads a file into deck under the wait cursor, and says in a box why
    // it cannot be read when it cannot.
    Deck::OpenResult readReporting(const QString &fileName, Deck::Source source, Deck *deck);
    void showDeck(const Deck &deck, const DeckCursor::Place &place);
    void showRecovered(const Recovery::Recovered &recovered);
    void offerInterruptedSave(const QString &fileName);
    OverwriteChoice askBeforeReplacingFileOnDisk(SafeWrite::Options *options);
    OverwriteChoice askAboutChangedFile(SafeWrite::Options *options);
    OverwriteChoice askAboutReplacedFile(const Deck::FileCheck &check);
    OverwriteChoice askAboutUnmergeableFile(const QString &reason);
    LossChoice askAboutLoss(SaveFormat format);
    Written saveKeepingWhatUserChose(const QString &fileName, SaveFormat format,
                                     const QString &cancelledMessage,
                                     const SafeWrite::Options &options = SafeWrite::Options());
    Written write(const QString &fileName, SaveFormat format,
                  const SafeWrite::Options &options = SafeWrite::Options());
    void takeChangesFromDisk();
    void tellFileTrouble(FileTrouble trouble, const QString &message);
    void takeVersion(const Deck &fromDisk, bool mustMerge);
    void reportMerge(const CardMerge::Result &merged, const QString &copy = QString());
    void offerConflictCopies();
    void tellRefusedCopies(const QList<ConflictCopies::Refused> &refused);
    void mergeConflictCopy(const ConflictCopies::Copy &copy, const Cardfile::ReadResult &read);
    void trashMergedCopies(const QString &savedFile);

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    Recovery &m_recovery;
    Dialogs &m_dialogs;
    QLabel *m_messageLabel;
    QWidget *m_window;
    CardfileWatcher *m_watcher;
    // Set while a command of this part runs: what the file does meanwhile
    // waits until it is done.
    bool m_busy = false;
    // What is wrong with the cardfile on disk is said once, until it changes.
    FileTrouble m_fileTrouble = FileTrouble::None;
    // Conflict copies this window has dealt with in its life: declined,
    // refused, or merged and then trashed (or not, when the trash would not
    // take them). None is offered again.
    QSet<QString> m_doneCopies;
    // Those merged into the deck, which go to the trash once the deck is
    // saved into the cardfile they are copies of.
    QStringList m_mergedCopies;
    QString m_mergedCopiesOf;
};

#endif
