#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "core/journal.h"
#include "core/statefolder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>

void MainWindow::startJournal()
{
    cardDeck.setListener(this);
    typingJournalTimer = new QTimer(this);
    typingJournalTimer->setSingleShot(true);
    typingJournalTimer->setInterval(DefaultTypingJournalDelayMs);
    connect(typingJournalTimer, &QTimer::timeout, this, &MainWindow::journalTypedText);

    // Stays in the status bar for as long as changes go unjournaled, unlike
    // the message line, which the next command clears.
    journalWarningLabel = new QLabel(this);
    journalWarningLabel->setObjectName(QStringLiteral("journalWarningLabel"));
    journalWarningLabel->setTextFormat(Qt::PlainText);
    nameStatusField(journalWarningLabel, tr("Recovery warning"),
                    tr("Why changes are not being kept for recovery"));
    journalWarningLabel->hide();
    statusBar()->addPermanentWidget(journalWarningLabel);
}

void MainWindow::setTypingJournalDelay(int milliseconds)
{
    typingJournalTimer->setInterval(milliseconds);
}

void MainWindow::deckChanged(const Deck &deck, const DeckChange &change)
{
    changesDiscarded = false;
    showJournalOutcome(journal.recordChange(deck, change));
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
    showJournalOutcome(journal.recordTyping(cardDeck, textEdit->cardText()));
}

// The warning stays while the journal is not being kept and goes as soon as
// a write succeeds again (the writer retries at every change, beginning
// with a fresh snapshot of the deck).
void MainWindow::showJournalOutcome(const QString &reason)
{
    if (!reason.isEmpty())
        journalProblem = reason;
    else if (journal.isOpen())
        journalProblem.clear();
    const bool failing = !journalProblem.isEmpty() && !journal.isOpen();
    if (failing)
        journalWarningLabel->setText(
            tr("Changes are not being kept for recovery: %1.").arg(journalProblem));
    journalWarningLabel->setVisible(failing);
}

void MainWindow::discardJournal()
{
    typingJournalTimer->stop();
    journal.discard();
    journalProblem.clear();
    showJournalOutcome(QString());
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
    journalProblem.clear();
    showJournalOutcome(QString());
    restoreCardAction->setEnabled(cardDeck.canRestoreCard());
}

// Whatever another user could have put into the state folder is never
// offered; that the folder is not used is said once in a window's life.
bool MainWindow::stateFolderIsTrusted()
{
    const QString distrust = StateFolder::distrustReason();
    if (distrust.isEmpty())
        return true;
    if (!stateFolderDistrustShown) {
        stateFolderDistrustShown = true;
        dialogs().warning(this, tr("Zelk"),
                          tr("Zelk does not use %1 for recovery: %2.\nUntil only you may write "
                             "there, changes are not kept for recovery and no earlier version of "
                             "a cardfile is offered from there.")
                              .arg(QDir::toNativeSeparators(StateFolder::path()), distrust));
    }
    return false;
}

bool MainWindow::offerRecovery(const QString &fileName)
{
    if (!stateFolderIsTrusted())
        return false;
    QStringList journals;
    const QString liveJournal = Journal::pathFor(fileName);
    // A journal that another window keeps is that window's business.
    const QFileInfo live(liveJournal);
    if ((live.exists() || live.isSymLink()) && !Journal::isInUse(liveJournal))
        journals.append(liveJournal);
    journals += Journal::keptFor(fileName);

    for (const QString &journalPath : std::as_const(journals)) {
        switch (offerJournal(fileName, journalPath, journalPath == liveJournal)) {
        case JournalAnswer::Recovered:
            return true;
        case JournalAnswer::KeptForLater:
            return false;
        case JournalAnswer::Discarded:
            break;
        }
    }
    return false;
}

MainWindow::JournalAnswer MainWindow::offerJournal(const QString &fileName,
                                                   const QString &journalPath, bool live)
{
    const Journal::Contents contents = Journal::read(journalPath);
    const QString deckName = fileName.isEmpty() ? tr("the untitled deck") : fileName;
    switch (contents.status) {
    case Journal::Contents::Status::Missing:
        return JournalAnswer::Discarded;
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
        return JournalAnswer::Discarded;
    }
    case Journal::Contents::Status::Recoverable:
        break;
    }

    const bool one = contents.changes == 1;
    const QString when = QLocale().toString(contents.lastChange, QLocale::ShortFormat);
    const QString changes = one ? tr("1 change") : tr("%n changes", nullptr, contents.changes);
    QString text;
    if (fileName.isEmpty()) {
        text = tr("Zelk found an untitled deck that was not saved: %1, the last at %2.")
                       .arg(changes, when);
    } else {
        text = tr("Zelk found changes to %1 that were not saved: %2, the last at %3.")
                       .arg(fileName, changes, when);
    }
    if (!fileName.isEmpty() && contents.deck.fileOnDisk().exists && !QFileInfo::exists(fileName))
        text += QLatin1Char('\n') + tr("The file no longer exists.");
    else if (contents.deck.changedOnDisk())
        text += QLatin1Char('\n') + tr("The file has been changed on disk since then.");
    if (contents.droppedBytes > 0)
        text += QLatin1Char('\n') + tr("The last change was cut short and cannot be recovered.");
    text += QLatin1Char('\n');
    if (fileName.isEmpty()) {
        text += tr("Do you want to recover this deck?") + QStringLiteral("\n\n")
                + tr("Yes recovers the deck, No discards it, Cancel keeps it for later.");
    } else if (one) {
        text += tr("Do you want to recover it?") + QStringLiteral("\n\n")
                + tr("Yes recovers the change, No discards it and opens the file as it is on "
                     "disk, Cancel opens the file as it is on disk and keeps the change for "
                     "later.");
    } else {
        text += tr("Do you want to recover them?") + QStringLiteral("\n\n")
                + tr("Yes recovers the changes, No discards them and opens the file as it is on "
                     "disk, Cancel opens the file as it is on disk and keeps the changes for "
                     "later.");
    }

    switch (dialogs().askYesNoCancel(this, tr("Zelk"), text)) {
    case QMessageBox::Yes:
        break;
    case QMessageBox::No:
        QFile::remove(journalPath);
        return JournalAnswer::Discarded;
    default:
        // Out of the way of the journal that this session begins, and
        // offered again next time; only a Yes or a No ends it.
        if (live)
            (void)Journal::keep(journalPath);
        return JournalAnswer::KeptForLater;
    }

    Deck::Snapshot snapshot = contents.deck.snapshot();
    // The journal knows the file by its absolute path; the user's own name
    // for it is the one to keep showing.
    if (!fileName.isEmpty())
        snapshot.fileName = fileName;
    showDeck(Deck::fromSnapshot(std::move(snapshot)));
    const QString resumed = journal.resume(cardDeck, contents.changes);
    showJournalOutcome(resumed);
    // A journal kept for later goes once its deck is journaled anew; until
    // then it is the only copy of the changes on disk.
    if (!live && resumed.isEmpty())
        QFile::remove(journalPath);
    messageLabel->setText(fileName.isEmpty()
                                  ? tr("Recovered %1 of the untitled deck").arg(changes)
                                  : tr("Recovered %1 of \"%2\"").arg(changes, fileName));
    return JournalAnswer::Recovered;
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
