#ifndef ZELK_FILEFOLLOWER_H
#define ZELK_FILEFOLLOWER_H

#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/format/cardfile.h"
#include "core/sync/cardmerge.h"
#include "core/sync/conflictcopies.h"
#include "core/sync/knownversions.h"

#include <QHash>
#include <QObject>
#include <QScopedValueRollback>
#include <QSet>
#include <QString>
#include <QStringList>

class AutoChangeUndo;
class CardView;
class CardfileWatcher;
class Notices;
class QLabel;
class QWidget;

// The window's following of its cardfile on disk: a new version that
// another program put there is read again, or merged into unsaved changes;
// the conflict copies that sync programs leave beside it are offered; and
// what is wrong with the file (gone, replaced, unreadable) is said once.
class FileFollower : public QObject
{
    Q_OBJECT

public:
    FileFollower(DeckCursor &cursor, CardView &view, Notices &notices, AutoChangeUndo &undo,
                 QLabel *messageLabel, QWidget *window);

    // A conflict copy whose merge is certain (three ways from a version
    // both grew from, and no card changed on both sides) is merged without
    // a question, and the message says so.
    void setMergeCertainCopies(bool on) { m_mergeCertainCopies = on; }

    // While the guard lives (a command of the documents part runs), what
    // the file does waits until it is done.
    using Pause = QScopedValueRollback<bool>;
    [[nodiscard]] Pause pause() { return Pause(m_paused, true); }
    bool isPaused() const { return m_paused; }

    // Looks at the file again soon, as if it had changed.
    void lookSoon();
    // The window got the focus: the file may have changed meanwhile, even
    // in a way that kept its size and time, which only its content tells.
    void windowActivated();
    // Another deck is on display, or the deck has a file of another name.
    void deckShown();
    // The deck was saved into the file of that name.
    void deckSaved(const QString &fileName);
    // The deck takes in a version read from its file: a reload when it has
    // nothing of its own that the version lacks, else a merge, which stays
    // unsaved (as it always is when mustMerge says the user asked for one).
    void takeVersion(const Deck &fromDisk, bool mustMerge);
    // Offers the conflict copies beside the cardfile that were not dealt
    // with yet; true when some were merged before it returned.
    bool offerConflictCopies();
    // A copy goes only once its cards are on disk in the cardfile it is a
    // copy of, and then to the trash.
    void trashCopiesSavedInto(const QString &savedFile);

signals:
    // The deck took in what came from disk, or was marked unsaved for it:
    // the title and the modified mark follow.
    void deckStateChanged();
    // A merge kept cards twice, each conflict's first two cards now at
    // those places of the deck, for resolving them later.
    void cardsKeptTwice(const QList<CardMerge::Report::Conflict> &conflicts);

private:
    // What is wrong with the cardfile on disk, as last told on the message line.
    enum class FileTrouble { None, Gone, Replaced, Unreadable };
    struct OfferedCopy
    {
        ConflictCopies::Copy copy;
        Cardfile::ReadResult read;
    };

    void followFileOnDisk();
    void takeChangesFromDisk();
    void tellWhatBecameOfTheFile(const Deck::FileCheck &check);
    void takeChangedFile();
    void tellFileTrouble(FileTrouble trouble, const QString &message);
    // What a merge brought, for the message line, and the cards it kept
    // twice, for a warning (empty when it kept none).
    struct MergeNews
    {
        QString message;
        QString keptTwice;
    };
    MergeNews newsOf(const CardMerge::Result &merged, const QString &copy = QString()) const;
    void reportMerge(const CardMerge::Result &merged);
    QList<OfferedCopy> examineCopies(const KnownVersions &known,
                                     const QList<ConflictCopies::Copy> &waiting,
                                     qsizetype *examined, QList<ConflictCopies::Refused> *refused,
                                     QList<ConflictCopies::Copy> *held) const;
    void settleHeldCopy(const QString &copy);
    void trashCopy(const QString &copy);
    bool contentChangedInPlace() const;
    bool waitsForLineage(quint64 version);
    // The question for a box, or the offer for the bar, whose buttons are named.
    static void examineCopy(const ConflictCopies::Copy &copy, QList<OfferedCopy> *offered,
                            QList<ConflictCopies::Refused> *refused);
    QString copiesQuestion(const QList<OfferedCopy> &offered, qsizetype later, bool inBar) const;
    void tellRefusedCopies(const QList<ConflictCopies::Refused> &refused);
    QList<OfferedCopy> mergeCertainCopies(const QList<OfferedCopy> &offered);
    void mergeOfferedCopies(const QList<OfferedCopy> &shown);
    void declineCopies(const QList<ConflictCopies::Copy> &waiting);
    // typing: the editor held text not yet stored before the merge.
    MergeNews mergeConflictCopy(const OfferedCopy &copy, bool typing);

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    Notices &m_notices;
    AutoChangeUndo &m_undo;
    QLabel *m_messageLabel;
    QWidget *m_window;
    CardfileWatcher *m_watcher;
    bool m_paused = false;
    bool m_mergeCertainCopies = false;
    // Whether the copies just offered were merged before the offer returned.
    bool m_copiesMerged = false;
    // The next look compares the file's content too.
    bool m_lookAtContent = false;
    // How often each version from elsewhere was looked at before its lineage.
    QHash<quint64, int> m_lineageWaits;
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
