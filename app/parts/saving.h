#ifndef ZELK_SAVING_H
#define ZELK_SAVING_H

#include "core/base/safewrite.h"
#include "core/document/deck.h"
#include "core/format/cardfile.h"

#include <QObject>
#include <QString>

class CardView;
class DeckCursor;
class Dialogs;
class FileFollower;
class QLabel;
class QWidget;
class Recovery;

// The window's saving: Save and Save As, and the questions before a file is
// written: a file that another program changed, replaced or made
// unreadable since Zelk read it, characters that the format cannot store,
// and the choice of format.
class Saving : public QObject
{
    Q_OBJECT

public:
    Saving(DeckCursor &cursor, CardView &view, Recovery &recovery, FileFollower &follower,
           Dialogs &dialogs, QLabel *messageLabel, QWidget *window);

    // False when nothing was saved: cancelled, or the write failed.
    bool save();
    bool saveAs();
    // Saves into the deck's cardfile, in its format, as Save Automatically
    // does: never with a question or a box. Where Save would have to ask
    // (no cardfile yet, characters that the format lacks, a file on disk
    // that cannot be merged without a question), nothing is written, and
    // the failure says why.
    Status saveWithoutAsking();

signals:
    // The deck was saved, perhaps under another name.
    void deckStateChanged();

private:
    enum class OverwriteChoice { Merged, Overwrite, SaveElsewhere, Cancel };
    enum class LossChoice { Accept, SaveUtf8, Cancel };
    enum class Written { Saved, NotSaved, FileChangedMeanwhile };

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
    Status writeFile(const QString &fileName, SaveFormat format, const SafeWrite::Options &options);
    Status readyWithoutAsking(SafeWrite::Options *options);
    Status takeChangedFileWithoutAsking(SafeWrite::Options *options);
    Status readChangedFile(SafeWrite::Options *options, Deck *fromDisk, bool *newVersion);

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    Recovery &m_recovery;
    FileFollower &m_follower;
    Dialogs &m_dialogs;
    QLabel *m_messageLabel;
    QWidget *m_window;
    // What a merge that the user chose before this save took in.
    QString m_mergeMessage;
};

#endif
