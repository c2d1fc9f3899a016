#include "app/parts/recovery.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/texts.h"
#include "app/view/cardview.h"
#include "app/view/editors.h"
#include "app/view/statusfield.h"
#include "app/view/waitcursor.h"
#include "core/base/statefolder.h"
#include "core/search/decksearch.h"
#include "core/sync/conflictreport.h"
#include "core/sync/syncplan.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTextDocument>
#include <QTimer>

Recovery::Recovery(DeckCursor &cursor, CardView &view, Dialogs &dialogs, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_view(view)
    , m_dialogs(dialogs)
    , m_window(window)
    , m_typingTimer(new QTimer(this))
    , m_warningLabel(new QLabel(window))
{
    m_subscription = m_cursor.deck().subscribe(this);
    m_journal.setOutcomeHandler([this](const Status &status) { showBackgroundOutcome(status); });
    m_typingTimer->setSingleShot(true);
    m_typingTimer->setInterval(DefaultTypingJournalDelayMs);
    connect(m_typingTimer, &QTimer::timeout, this, &Recovery::journalTypedText);

    // Stays in the status bar for as long as changes go unjournaled, unlike
    // the message line, which the next command clears.
    m_warningLabel->setObjectName(QStringLiteral("journalWarningLabel"));
    m_warningLabel->setTextFormat(Qt::PlainText);
    nameStatusField(m_warningLabel, tr("Recovery warning"),
                    tr("Why changes are not being kept for recovery"));
    m_warningLabel->hide();
}

Recovery::~Recovery() = default;

void Recovery::setTypingDelay(int milliseconds)
{
    m_typingTimer->setInterval(milliseconds);
}

void Recovery::deckChanged(const Deck &deck, const DeckChange &change)
{
    // A deck opened or made anew holds nothing to recover: its journal
    // begins with its first change; one that took another version with
    // nothing unsaved, likewise.
    const bool tookOther = change.kind == DeckChange::Kind::Reset
            || change.kind == DeckChange::Kind::VersionTaken;
    if (tookOther && (!deck.isModified() || m_resuming))
        return;
    m_changesDiscarded = false;
    showOutcome(m_journal.recordChange(m_cursor, change));
}

// Typing itself does no disk work: the first keystroke after the text was
// journaled starts the timer, and the timer journals whatever the card holds
// by then. The timer is not restarted by later keystrokes, so that steady
// typing is journaled too.
void Recovery::scheduleTyping()
{
    if (!m_view.holdsTyping() || m_view.isFilling()
        || m_typingTimer->isActive())
        return;
    m_typingTimer->start();
}

void Recovery::journalTypedText()
{
    if (!m_view.holdsTyping())
        return;
    m_changesDiscarded = false;
    showOutcome(m_journal.recordTyping(m_cursor, m_view.editor()->cardText()));
}

void Recovery::typingDropped()
{
    showOutcome(m_journal.recordTypingDropped());
}

// The warning stays while the journal is not being kept and goes as soon as
// a snapshot is written again (the writer retries at every change, beginning
// with a fresh snapshot of the deck). A change handed to the writer is not
// on disk yet, so that alone clears nothing.
void Recovery::showOutcome(const Status &status)
{
    if (status.failed())
        showProblem(status.reason());
}

void Recovery::showBackgroundOutcome(const Status &status)
{
    showProblem(status.reason());
}

void Recovery::showProblem(const QString &problem)
{
    if (!problem.isEmpty())
        m_warningLabel->setText(tr("Changes are not being kept for recovery: %1.").arg(problem));
    m_warningLabel->setVisible(!problem.isEmpty());
}

void Recovery::flush()
{
    (void)m_journal.flush();
}

void Recovery::discard()
{
    m_typingTimer->stop();
    m_journal.discard();
    showProblem(QString());
}

// The journal goes when the user discarded the changes, and otherwise stays
// on disk for a later recovery.
void Recovery::closeJournalOfDeck()
{
    m_typingTimer->stop();
    if (m_changesDiscarded)
        m_journal.discard();
    else
        m_journal.close();
    m_changesDiscarded = false;
    showProblem(QString());
}

// Whatever another user could have put into the state folder is never
// offered; that the folder is not used is said once in a window's life.
bool Recovery::stateFolderIsTrusted()
{
    const QString distrust = StateFolder::distrustReason();
    if (distrust.isEmpty())
        return true;
    if (!m_distrustShown) {
        m_distrustShown = true;
        m_dialogs.warning(m_window, tr("Zelk"),
                          tr("Zelk does not use %1 for recovery: %2.\nUntil only you may write "
                             "there, changes are not kept for recovery and no earlier version of "
                             "a cardfile is offered from there.")
                              .arg(QDir::toNativeSeparators(StateFolder::path()), distrust));
    }
    return false;
}

std::optional<Recovery::Recovered> Recovery::offer(const QString &fileName)
{
    if (!stateFolderIsTrusted())
        return std::nullopt;
    QStringList journals;
    const QString liveJournal = Journal::pathFor(fileName);
    // A journal that another window keeps is that window's business.
    const QFileInfo live(liveJournal);
    if ((live.exists() || live.isSymLink()) && !Journal::isInUse(liveJournal))
        journals.append(liveJournal);
    // One that an earlier version named otherwise is offered as one kept for
    // later: it goes once its deck is journaled anew.
    const QString former = Journal::formerPathFor(fileName);
    if (!former.isEmpty() && QFileInfo::exists(former) && !Journal::isInUse(former))
        journals.append(former);
    journals += Journal::keptFor(fileName);

    for (const QString &journalPath : std::as_const(journals)) {
        std::optional<Recovered> recovered;
        switch (offerJournal(fileName, journalPath, journalPath == liveJournal, &recovered)) {
        case Answer::Recovered:
            return recovered;
        case Answer::KeptForLater:
            return std::nullopt;
        case Answer::Discarded:
            break;
        }
    }
    return std::nullopt;
}

Recovery::Answer Recovery::offerJournal(const QString &fileName, const QString &journalPath,
                                        bool live, std::optional<Recovered> *recovered)
{
    Journal::Contents contents = Journal::read(journalPath);
    switch (contents.status) {
    case Journal::Contents::Status::Missing:
        return Answer::Discarded;
    case Journal::Contents::Status::Unreadable:
    case Journal::Contents::Status::OtherVersion:
        setAsideUnusable(fileName, journalPath, contents.errorString);
        return Answer::Discarded;
    case Journal::Contents::Status::Recoverable:
        break;
    }
    const Answer answer = m_dialogs.choose(m_window, tr("Zelk"), question(fileName, contents),
                                           Answer::Recovered, Answer::Discarded,
                                           Answer::KeptForLater);
    switch (answer) {
    case Answer::Recovered:
        *recovered = recover(fileName, journalPath, live, contents);
        break;
    case Answer::Discarded:
        QFile::remove(journalPath);
        break;
    case Answer::KeptForLater:
        // Out of the way of the journal that this session begins, and
        // offered again next time; only a Yes or a No ends it.
        if (live)
            (void)Journal::keep(journalPath);
        break;
    }
    return answer;
}

// A journal that cannot be used is moved out of the way, never deleted, and
// the user hears where it is.
void Recovery::setAsideUnusable(const QString &fileName, const QString &journalPath,
                                const QString &reason)
{
    const QString deckName = fileName.isEmpty() ? tr("the untitled deck") : fileName;
    const QString aside = Journal::setAside(journalPath);
    const QString kept = aside.isEmpty()
            ? tr("It could not be moved aside and stays as %1.").arg(journalPath)
            : tr("It has been kept as %1.").arg(aside);
    m_dialogs.warning(m_window, tr("Zelk"),
                      tr("The recovery journal of %1 cannot be used: %2.\n%3\n"
                         "The cardfile opens as it is on disk.")
                              .arg(deckName, reason, kept));
}

// What the journal holds, what became of the file since, and what each
// answer does.
QString Recovery::question(const QString &fileName, const Journal::Contents &contents) const
{
    const QString when = QLocale().toString(contents.lastChange, QLocale::ShortFormat);
    QString text;
    if (fileName.isEmpty()) {
        text = countedText(contents.changes,
                           QT_TRANSLATE_NOOP("Documents", "Zelk found an untitled deck that was "
                                                          "not saved: 1 change, the last at %1."),
                           QT_TRANSLATE_N_NOOP("Documents",
                                               "Zelk found an untitled deck that was not saved: "
                                               "%n changes, the last at %1."))
                       .arg(when);
    } else {
        text = countedText(contents.changes,
                           QT_TRANSLATE_NOOP("Documents", "Zelk found changes to %1 that were not "
                                                          "saved: 1 change, the last at %2."),
                           QT_TRANSLATE_N_NOOP("Documents",
                                               "Zelk found changes to %1 that were not saved: %n "
                                               "changes, the last at %2."))
                       .arg(fileName, when);
    }
    if (!fileName.isEmpty() && contents.deck.fileOnDisk().exists && !QFileInfo::exists(fileName)) {
        text += QLatin1Char('\n') + tr("The file no longer exists.");
    } else if (contents.deck.changedOnDisk()) {
        text += QLatin1Char('\n') + tr("The file has been changed on disk since then.");
        if (contents.knowsCardsOnDisk)
            text += QLatin1Char(' ') + tr("Yes merges the unsaved changes into the file as it is now.");
    }
    if (contents.droppedBytes > 0)
        text += QLatin1Char('\n') + tr("The last change was cut short and cannot be recovered.");
    return text + QLatin1Char('\n') + answersText(fileName, contents.changes == 1);
}

QString Recovery::answersText(const QString &fileName, bool oneChange) const
{
    if (fileName.isEmpty()) {
        return tr("Do you want to recover this deck?") + QStringLiteral("\n\n")
                + tr("Yes recovers the deck, No discards it, Cancel keeps it for later.");
    }
    if (oneChange) {
        return tr("Do you want to recover it?") + QStringLiteral("\n\n")
                + tr("Yes recovers the change, No discards it and opens the file as it is on "
                     "disk, Cancel opens the file as it is on disk and keeps the change for "
                     "later.");
    }
    return tr("Do you want to recover them?") + QStringLiteral("\n\n")
            + tr("Yes recovers the changes, No discards them and opens the file as it is on "
                 "disk, Cancel opens the file as it is on disk and keeps the changes for "
                 "later.");
}

// The deck as the journal holds it, merged with the file as it is now when
// another program changed that since.
Recovery::Recovered Recovery::recover(const QString &fileName, const QString &journalPath,
                                      bool live, Journal::Contents &contents) const
{
    SyncPlan::RecoveryMerge merge;
    {
        WaitCursor waitCursor;
        merge = SyncPlan::meetFileAfterRecovery(contents.cardfile, &contents.deck,
                                                &contents.knowsCardsOnDisk, &contents.place);
    }
    Deck::Snapshot snapshot = contents.deck.snapshot();
    // The journal knows the file by its absolute path; the user's own name
    // for it is the one to keep showing.
    if (!fileName.isEmpty())
        snapshot.fileName = fileName;
    QString message;
    if (fileName.isEmpty())
        message = countedText(contents.changes,
                              QT_TRANSLATE_NOOP("Documents", "Recovered 1 change of the untitled deck"),
                              QT_TRANSLATE_N_NOOP("Documents",
                                                  "Recovered %n changes of the untitled deck"));
    else if (merge.merged)
        message = mergeMessage(contents, fileName, merge.report);
    else
        message = countedText(contents.changes,
                              QT_TRANSLATE_NOOP("Documents", "Recovered 1 change of \"%1\""),
                              QT_TRANSLATE_N_NOOP("Documents", "Recovered %n changes of \"%1\""))
                          .arg(fileName);
    const QString conflicts = merge.report.isClean()
            ? QString()
            : conflictWarning(snapshot.cards, merge.report);
    return Recovered{Deck::fromSnapshot(std::move(snapshot)), contents.place, contents.changes,
                     journalPath, live, message, conflicts};
}

// What the file brought into the recovered deck: the cards it changed,
// added or deleted since the journal began.
QString Recovery::mergeMessage(const Journal::Contents &contents, const QString &fileName,
                               const CardMerge::Report &report) const
{
    return countedText(contents.changes,
                       QT_TRANSLATE_NOOP("Documents",
                                         "Recovered 1 change of \"%1\", merged with the changes "
                                         "made to the file since."),
                       QT_TRANSLATE_N_NOOP("Documents",
                                           "Recovered %n changes of \"%1\", merged with the "
                                           "changes made to the file since."))
                   .arg(fileName)
            + QLatin1Char(' ') + mergeCountsText(report);
}

// Names the cards that both the recovered changes and the file changed, by
// their numbers and titles; a long list is cut short.
QString Recovery::conflictWarning(const QStringList &cards, const CardMerge::Report &report) const
{
    return ConflictReport::of(CardMerge::Result{cards, report}, MostConflictsListed).text();
}

void Recovery::resume(const Recovered &recovered, const std::function<void()> &showDeck)
{
    m_resuming = true;
    showDeck();
    m_resuming = false;
    Status resumed = m_journal.resume(m_cursor, recovered.changes);
    showOutcome(resumed);
    // A journal kept for later goes once its deck is journaled anew, on
    // disk; until then it is the only copy of the changes there.
    if (!recovered.live && resumed.ok()) {
        resumed = m_journal.flush();
        if (resumed.ok())
            QFile::remove(recovered.journalPath);
    }
    if (!recovered.conflictWarning.isEmpty())
        m_dialogs.warning(m_window, tr("Zelk"), recovered.conflictWarning);
}
