#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "core/journal.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTextDocument>
#include <QTimer>

void MainWindow::startJournal()
{
    cardDeck.setListener(this);
    typingJournalTimer = new QTimer(this);
    typingJournalTimer->setSingleShot(true);
    typingJournalTimer->setInterval(DefaultTypingJournalDelayMs);
    connect(typingJournalTimer, &QTimer::timeout, this, &MainWindow::journalTypedText);
}

void MainWindow::setTypingJournalDelay(int milliseconds)
{
    typingJournalTimer->setInterval(milliseconds);
}

void MainWindow::deckChanged(const Deck &deck, const DeckChange &change)
{
    changesDiscarded = false;
    reportJournalProblem(journal.recordChange(deck, change));
    refreshSearchAfterDeckChange();
}

// Typing itself does no disk work: the first keystroke after the text was
// journaled starts the timer, and the timer journals whatever the card holds
// by then. The timer is not restarted by later keystrokes, so that steady
// typing is journaled too.
void MainWindow::scheduleTypingJournal()
{
    if (!editorHoldsCardText() || !textEdit->document()->isUndoRedoEnabled()
        || !textEdit->document()->isModified() || typingJournalTimer->isActive())
        return;
    typingJournalTimer->start();
}

void MainWindow::journalTypedText()
{
    if (!editorHoldsCardText() || !textEdit->document()->isModified())
        return;
    changesDiscarded = false;
    reportJournalProblem(journal.recordTyping(cardDeck, textEdit->cardText()));
}

void MainWindow::reportJournalProblem(const QString &reason)
{
    if (reason.isEmpty() || journalProblemShown)
        return;
    journalProblemShown = true;
    // After the command that changed the deck has put its own message up.
    QTimer::singleShot(0, this, [this, reason] {
        messageLabel->setText(
            tr("Changes are not being kept for recovery: %1.").arg(reason));
    });
}

void MainWindow::discardJournal()
{
    typingJournalTimer->stop();
    journal.discard();
}

// The deck on display gives way to another (or the window closes): its
// journal goes when the user discarded the changes, and otherwise stays on
// disk for a later recovery.
void MainWindow::journalNewDeck()
{
    typingJournalTimer->stop();
    if (changesDiscarded)
        journal.discard();
    else
        journal.close();
    changesDiscarded = false;
    journalProblemShown = false;
    restoreCardAction->setEnabled(cardDeck.canRestoreCard());
}

bool MainWindow::offerRecovery(const QString &fileName)
{
    const QString journalPath = Journal::pathFor(fileName);
    // A journal that another window keeps is that window's business.
    if (!QFileInfo::exists(journalPath) || Journal::isInUse(journalPath))
        return false;

    const Journal::Contents contents = Journal::read(journalPath);
    const QString deckName = fileName.isEmpty() ? tr("the untitled deck") : fileName;
    switch (contents.status) {
    case Journal::Contents::Status::Missing:
        return false;
    case Journal::Contents::Status::Unreadable:
    case Journal::Contents::Status::OtherVersion: {
        const QString aside = Journal::setAside(journalPath);
        const QString kept = aside.isEmpty()
                ? tr("It could not be moved aside and stays as %1.").arg(journalPath)
                : tr("It has been kept as %1.").arg(aside);
        dialogs().warning(this, tr("Zelk"),
                          tr("The recovery journal of %1 cannot be used: %2.\n%3\n"
                             "The cardfile opens as it is on disk.")
                              .arg(deckName, contents.errorString, kept));
        return false;
    }
    case Journal::Contents::Status::Recoverable:
        break;
    }

    const QString when = QLocale().toString(contents.lastChange, QLocale::ShortFormat);
    const QString changes = contents.changes == 1 ? tr("1 change")
                                                  : tr("%n changes", nullptr, contents.changes);
    QString text = fileName.isEmpty()
            ? tr("Zelk found an untitled deck that was not saved: %1, the last at %2.")
                      .arg(changes, when)
            : tr("Zelk found changes to %1 that were not saved: %2, the last at %3.")
                      .arg(fileName, changes, when);
    if (!fileName.isEmpty() && contents.deck.fileOnDisk().exists && !QFileInfo::exists(fileName))
        text += QLatin1Char('\n') + tr("The file no longer exists.");
    else if (contents.deck.changedOnDisk())
        text += QLatin1Char('\n') + tr("The file has been changed on disk since then.");
    if (contents.droppedBytes > 0)
        text += QLatin1Char('\n') + tr("The last change was cut short and cannot be recovered.");
    text += QStringLiteral("\n") + tr("Do you want to recover them?") + QStringLiteral("\n\n")
            + (fileName.isEmpty()
                       ? tr("Yes recovers the deck, No discards it, Cancel keeps it for later.")
                       : tr("Yes recovers the changes, No discards them and opens the file as it "
                            "is on disk, Cancel opens the file as it is on disk and keeps the "
                            "changes for later."));

    switch (dialogs().askYesNoCancel(this, tr("Zelk"), text)) {
    case QMessageBox::Yes:
        break;
    case QMessageBox::No:
        QFile::remove(journalPath);
        return false;
    default:
        return false;
    }

    Deck::Snapshot snapshot = contents.deck.snapshot();
    // The journal knows the file by its absolute path; the user's own name
    // for it is the one to keep showing.
    if (!fileName.isEmpty())
        snapshot.fileName = fileName;
    showDeck(Deck::fromSnapshot(std::move(snapshot)));
    reportJournalProblem(journal.resume(cardDeck, contents.changes));
    messageLabel->setText(tr("Recovered %1 of \"%2\"").arg(changes, deckName));
    return true;
}

void MainWindow::restoreCard()
{
    commitCard();
    const int restored = cardDeck.restoreDeletedCard();
    restoreCardAction->setEnabled(cardDeck.canRestoreCard());
    if (restored < 0)
        return;
    cardInEditor = -1;
    showCard(0);
    refreshModifiedMark();
    messageLabel->setText(tr("Card %1 restored.").arg(restored + 1));
}
