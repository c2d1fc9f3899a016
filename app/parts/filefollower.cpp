#include "app/parts/filefollower.h"

#include "app/parts/autochangeundo.h"
#include "app/parts/cardfilewatcher.h"
#include "app/parts/notices.h"
#include "app/parts/texts.h"
#include "app/view/cardview.h"
#include "app/view/elidedpath.h"
#include "app/view/waitcursor.h"
#include "core/base/statefolder.h"
#include "core/base/trash.h"
#include "core/document/deckcursor.h"
#include "core/sync/conflictcopies.h"
#include "core/sync/conflictreport.h"
#include "core/sync/syncplan.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>


// ---- Following the file on disk

FileFollower::FileFollower(DeckCursor &cursor, CardView &view, Notices &notices,
                           AutoChangeUndo &undo, QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_notices(notices)
    , m_undo(undo)
    , m_messageLabel(messageLabel)
    , m_window(window)
    , m_watcher(new CardfileWatcher(this))
{
    connect(m_watcher, &CardfileWatcher::settled, this, &FileFollower::followFileOnDisk);
}

void FileFollower::lookSoon()
{
    m_watcher->lookSoon();
}

void FileFollower::windowActivated()
{
    m_lookAtContent = true;
    m_watcher->lookSoon();
}

namespace {

// The bar offers the conflict copies under this key, one offer for them all.
const QString CopiesOffer = QStringLiteral("conflictCopies");

} // namespace

void FileFollower::deckShown()
{
    m_fileTrouble = FileTrouble::None;
    m_notices.withdraw(CopiesOffer);
    m_undo.forget();
    m_mergedCopies.clear();
    m_lineageWaits.clear();
    m_watcher->watch(m_deck.cameFromVcard() ? QString() : m_deck.fileName());
}

void FileFollower::deckSaved(const QString &fileName)
{
    m_fileTrouble = FileTrouble::None;
    m_watcher->watch(fileName);
}

void FileFollower::followFileOnDisk()
{
    // A question or a command under way: the file is looked at once it is done.
    if (m_paused || QApplication::activeModalWidget()) {
        m_watcher->lookSoon();
        return;
    }
    const Pause paused = pause();
    takeChangesFromDisk();
    offerConflictCopies();
}

namespace {

// What took the place of the cardfile, and that Zelk leaves it alone.
QString replacementSentence(Deck::FileCheck::Replacement replacement)
{
    switch (replacement) {
    case Deck::FileCheck::Replacement::SymbolicLink:
        return FileFollower::tr("The cardfile %1 is now a symbolic link; Zelk does not read or "
                             "write through it.");
    case Deck::FileCheck::Replacement::Fifo:
        return FileFollower::tr("The cardfile %1 is now a named pipe (FIFO); Zelk does not read or "
                             "write it.");
    case Deck::FileCheck::Replacement::Directory:
        return FileFollower::tr("The cardfile %1 is now a folder; Zelk does not read or write it.");
    case Deck::FileCheck::Replacement::Device:
        return FileFollower::tr("The cardfile %1 is now a device or a socket; Zelk does not read or "
                             "write it.");
    case Deck::FileCheck::Replacement::OtherOwner:
    case Deck::FileCheck::Replacement::None:
        break;
    }
    return FileFollower::tr("The cardfile %1 is now a file of another user; Zelk does not read or "
                         "write it.");
}

} // namespace

// Says once what is wrong with the file on disk, until that changes.
void FileFollower::tellFileTrouble(FileTrouble trouble, const QString &message)
{
    if (m_fileTrouble == trouble)
        return;
    m_fileTrouble = trouble;
    if (!message.isEmpty())
        m_messageLabel->setText(message);
}

void FileFollower::takeChangesFromDisk()
{
    const Deck::FileCheck check = m_deck.checkFileOnDisk();
    switch (check.state) {
    case Deck::FileCheck::State::NotOnDisk:
        return;
    case Deck::FileCheck::State::Unchanged:
        m_fileTrouble = FileTrouble::None;
        if (std::exchange(m_lookAtContent, false) && contentChangedInPlace())
            takeChangedFile();
        return;
    case Deck::FileCheck::State::Gone:
    case Deck::FileCheck::State::Replaced:
    case Deck::FileCheck::State::Unreadable:
        tellWhatBecameOfTheFile(check);
        return;
    case Deck::FileCheck::State::Changed:
        takeChangedFile();
        return;
    }
}

// Gone or replaced, the deck is all that is left of the file, and is marked
// unsaved for it; either is said once.
void FileFollower::tellWhatBecameOfTheFile(const Deck::FileCheck &check)
{
    const QString file = elidedPath(m_deck.fileName());
    const FileTrouble trouble = check.state == Deck::FileCheck::State::Gone ? FileTrouble::Gone
            : check.state == Deck::FileCheck::State::Replaced             ? FileTrouble::Replaced
                                                                           : FileTrouble::Unreadable;
    if (trouble == m_fileTrouble)
        return;
    switch (trouble) {
    case FileTrouble::Gone:
        tellFileTrouble(trouble, tr("The cardfile %1 was removed or moved away. Its cards stay "
                                    "here; Save writes the file again.")
                                         .arg(file));
        break;
    case FileTrouble::Replaced:
        // Whoever put it there, it is not read.
        tellFileTrouble(trouble, replacementSentence(check.replacement).arg(file)
                                         + QLatin1Char(' ')
                                         + tr("Its cards stay here; Save asks before writing "
                                              "there."));
        break;
    case FileTrouble::Unreadable:
    case FileTrouble::None:
        tellFileTrouble(trouble, tr("The cardfile %1 cannot be looked at: %2.").arg(file, check.reason));
        return;
    }
    m_deck.markModified();
    emit deckStateChanged();
}

namespace {

// The largest cardfile whose content is compared when the window gets the
// focus: read from the page cache and hashed, it takes a few milliseconds,
// too little to wait for in the background. A larger file is looked at by
// its stamp alone.
constexpr qint64 LargestComparedOnActivation = 32 * 1024 * 1024;

} // namespace

// Where the system keeps no exact stamp of the version the deck knows (a
// deck recovered from its journal, a file system with coarse times), a
// program that rewrites the file in place within the same size and time is
// seen only by the content.
bool FileFollower::contentChangedInPlace() const
{
    const Fingerprint &known = m_deck.fileOnDisk();
    if (!known.exists || known.size > LargestComparedOnActivation)
        return false;
    const Fingerprint now = Fingerprint::ofFile(m_deck.fileName());
    return now.exists && now.contentHash != known.contentHash;
}

void FileFollower::takeChangedFile()
{
    const QString fileName = m_deck.fileName();
    Deck fromDisk;
    Deck::OpenResult read;
    {
        WaitCursor waitCursor;
        read = m_deck.readFileOnDisk(&fromDisk);
    }
    if (!read.ok) {
        // A file half written is left for the next change to bring it whole;
        // one that stays unreadable is said once.
        tellFileTrouble(FileTrouble::Unreadable,
                        tr("The cardfile %1 was changed on disk, but it cannot be read: %2.")
                                .arg(elidedPath(fileName), read.errorString));
        return;
    }
    m_fileTrouble = FileTrouble::None;
    // Another version came while this one was read: it is read in its turn.
    if (read.changedWhileRead) {
        m_watcher->lookSoon();
        return;
    }
    switch (SyncPlan::settleArrival(&m_deck, fromDisk)) {
    case SyncPlan::Arrival::SameCards:
        return;
    case SyncPlan::Arrival::EmptyPlaceholder:
        m_messageLabel->setText(tr("The cardfile %1 on disk is now empty. Its cards stay here; "
                                   "Save writes them again.")
                                        .arg(elidedPath(fileName)));
        emit deckStateChanged();
        return;
    case SyncPlan::Arrival::NewVersion:
        if (!waitsForLineage(fromDisk.fileOnDisk().contentHash))
            takeVersion(fromDisk, false);
        return;
    }
}

namespace {

// How long a version from elsewhere waits for its lineage between looks.
constexpr int LineageWaitMs = 1000;

} // namespace

// A version that no lineage names, while another machine's Zelk keeps one
// beside the file, is looked at again a few times first: a sync program
// may bring the lineage that names it a moment later.
bool FileFollower::waitsForLineage(quint64 version)
{
    if (!SyncPlan::awaitsLineage(KnownVersions::of(m_deck), version)
        || m_lineageWaits[version]++ >= SyncPlan::MostLineageWaits)
        return false;
    QTimer::singleShot(LineageWaitMs, this, [this] { m_watcher->lookSoon(); });
    return true;
}

// The deck takes in a version read from its file: a reload when it has
// nothing of its own that the version lacks, else a merge, which stays
// unsaved (as it always is when mustMerge says the user asked for one).
void FileFollower::takeVersion(const Deck &fromDisk, bool mustMerge)
{
    const bool typing = m_view.holdsTyping();
    const bool unsaved = mustMerge || m_deck.isModified() || typing;
    // Text being typed takes part in the merge as the card it is in.
    m_view.commit();
    const QStringList before = m_deck.cards();
    const DeckCursor::Landmark landmark = m_cursor.landmark();
    // The list and the help stay on display over the deck that changed.
    const bool listShown = m_view.content() == CardView::Content::CardList
            || m_view.content() == CardView::Content::Help;
    const SyncPlan::NewVersion meeting = SyncPlan::takeNewVersion(&m_deck, fromDisk, unsaved);
    const bool reload = meeting.reload;
    const CardMerge::Result &merged = meeting.merged;
    m_cursor.returnTo(landmark);
    // The card being typed keeps its text and the place of the text cursor.
    if (!typing || !m_view.followCardInEditor()) {
        if (!listShown) {
            m_view.forgetShownCard();
            m_view.showCurrentCard();
        }
    }
    m_undo.remember(reload ? AutoChangeUndo::Kind::Reload : AutoChangeUndo::Kind::Merge, before);
    emit deckStateChanged();
    if (reload)
        m_notices.reportChange({tr("Reloaded: the cardfile was changed by another program.")},
                               QString());
    else
        reportMerge(merged);
}

// The message names what the merge took in (from the file on disk, or
// from a conflict copy); cards that both sides changed stand twice, and a
// warning names them.
FileFollower::MergeNews FileFollower::newsOf(const CardMerge::Result &merged,
                                             const QString &copy) const
{
    const QString merge = copy.isEmpty()
            ? tr("Merged changes from disk.")
            : tr("Merged the conflict copy \"%1\".").arg(copy);
    MergeNews news;
    news.message = merge + QLatin1Char(' ') + mergeCountsText(merged.report);
    if (!merged.report.isClean())
        news.keptTwice = ConflictReport::of(merged, MostConflictsListed).text();
    return news;
}

void FileFollower::reportMerge(const CardMerge::Result &merged)
{
    const MergeNews news = newsOf(merged);
    m_notices.reportChange({news.message}, news.keptTwice);
    if (!merged.report.isClean())
        emit cardsKeptTwice(merged.report.conflicts);
}

// ---- Conflict copies

namespace {

// Reading every copy of a flood of them before one question would take
// long; the copies beyond these are offered once these are answered.
constexpr int MostCopiesAtOnce = 20;
// A question names at most as many copies.
constexpr int MostCopiesNamed = 10;

} // namespace

// Every copy of the cardfile is offered in one question, or declined with
// one answer: whoever can write the folder could otherwise drop a question
// for each file they put there.
bool FileFollower::offerConflictCopies()
{
    const QString fileName = m_deck.fileName();
    if (fileName.isEmpty() || m_deck.cameFromVcard())
        return false;
    QList<ConflictCopies::Refused> refused;
    QList<ConflictCopies::Copy> waiting;
    for (ConflictCopies::Copy &copy : ConflictCopies::find(fileName, &refused)) {
        if (!m_doneCopies.contains(copy.path) && !m_mergedCopies.contains(copy.path))
            waiting.append(std::move(copy));
    }
    if (waiting.isEmpty()) {
        tellRefusedCopies(refused);
        m_notices.withdraw(CopiesOffer);
        return false;
    }
    qsizetype examined = 0;
    QList<ConflictCopies::Copy> held;
    const QList<OfferedCopy> examinedCopies =
            examineCopies(KnownVersions::of(m_deck), waiting, &examined, &refused, &held);
    tellRefusedCopies(refused);
    for (const ConflictCopies::Copy &copy : std::as_const(held))
        settleHeldCopy(copy.path);
    m_copiesMerged = false;
    QList<OfferedCopy> named;
    for (const OfferedCopy &copy : examinedCopies) {
        if (!waitsForLineage(copy.read.fingerprint.contentHash))
            named.append(copy);
    }
    const QList<OfferedCopy> offered = mergeCertainCopies(named);
    if (offered.isEmpty()) {
        m_notices.withdraw(CopiesOffer);
        return m_copiesMerged;
    }
    const qsizetype later = waiting.size() - examined;
    // Merge comes first, the default; Cancel leaves them alone as Leave
    // Alone does, and the question says so.
    m_notices.offer({CopiesOffer, copiesQuestion(offered, later, false),
                     copiesQuestion(offered, later, true), tr("&Merge"), tr("&Leave Alone"),
                     [this, offered] { mergeOfferedCopies(offered); },
                     [this, waiting] { declineCopies(waiting); }});
    return m_copiesMerged;
}

// Declined, all of them: none is asked about again in this window.
void FileFollower::declineCopies(const QList<ConflictCopies::Copy> &waiting)
{
    for (const ConflictCopies::Copy &copy : waiting)
        m_doneCopies.insert(copy.path);
}

// Merges without a question the copies whose merge is certain, and returns
// the others, to be offered.
QList<FileFollower::OfferedCopy>
FileFollower::mergeCertainCopies(const QList<OfferedCopy> &offered)
{
    if (!m_mergeCertainCopies || offered.isEmpty())
        return offered;
    const bool typing = m_view.holdsTyping();
    m_view.commit();
    const QStringList before = m_deck.cards();
    QList<OfferedCopy> uncertain;
    QStringList messages;
    for (const OfferedCopy &copy : offered) {
        const SyncPlan::CopyMeeting meeting =
                SyncPlan::meetConflictCopy(KnownVersions::of(m_deck), m_deck, copy.read.cards,
                                           copy.read.fingerprint.contentHash);
        if (!meeting.isCertain()) {
            uncertain.append(copy);
            continue;
        }
        messages.append(tr("Merged without asking, as the merge was certain.") + QLatin1Char(' ')
                        + mergeConflictCopy(copy, typing).message);
    }
    if (!messages.isEmpty()) {
        m_copiesMerged = true;
        m_undo.remember(AutoChangeUndo::Kind::CopyMerge, before);
        emit deckStateChanged();
        m_notices.reportChange(messages, QString());
    }
    return uncertain;
}

// The copies are read again: one may have changed while the offer waited.
void FileFollower::mergeOfferedCopies(const QList<OfferedCopy> &shown)
{
    QList<OfferedCopy> offered;
    QList<ConflictCopies::Refused> refused;
    for (const OfferedCopy &copy : shown)
        examineCopy(copy.copy, &offered, &refused);
    tellRefusedCopies(refused);
    if (offered.isEmpty())
        return;
    const bool typing = m_view.holdsTyping();
    m_view.commit();
    const QStringList before = m_deck.cards();
    QStringList messages;
    QStringList keptTwice;
    m_copiesMerged = true;
    for (const OfferedCopy &copy : offered) {
        const MergeNews news = mergeConflictCopy(copy, typing);
        messages.append(news.message);
        if (!news.keptTwice.isEmpty())
            keptTwice.append(news.keptTwice);
    }
    m_undo.remember(AutoChangeUndo::Kind::CopyMerge, before);
    emit deckStateChanged();
    m_notices.reportChange(messages, keptTwice.join(QLatin1Char('\n')));
}

// The copies that read as cardfiles, the oldest first, as many as one
// question offers; *examined counts the copies looked at, *refused gets
// those that are not, and *held those whose version the deck grew from.
QList<FileFollower::OfferedCopy>
FileFollower::examineCopies(const KnownVersions &known, const QList<ConflictCopies::Copy> &waiting,
                            qsizetype *examined, QList<ConflictCopies::Refused> *refused,
                            QList<ConflictCopies::Copy> *held) const
{
    QList<OfferedCopy> offered;
    for (*examined = 0; *examined < waiting.size() && offered.size() < MostCopiesAtOnce;
         ++*examined) {
        examineCopy(waiting.at(*examined), &offered, refused);
        if (!offered.isEmpty() && offered.constLast().copy.path == waiting.at(*examined).path
            && SyncPlan::holdsVersion(known, offered.constLast().read.fingerprint.contentHash))
            held->append(offered.takeLast().copy);
    }
    return offered;
}

// Reads the copy into *offered when it reads as a cardfile, else names it
// in *refused.
void FileFollower::examineCopy(const ConflictCopies::Copy &copy, QList<OfferedCopy> *offered,
                               QList<ConflictCopies::Refused> *refused)
{
    OfferedCopy candidate{copy, {}};
    if (const Status usable = ConflictCopies::examine(candidate.copy, &candidate.read);
        usable.failed())
        refused->append(ConflictCopies::Refused{candidate.copy.path, usable.reason()});
    else
        offered->append(std::move(candidate));
}

QString FileFollower::copiesQuestion(const QList<OfferedCopy> &offered, qsizetype later,
                                     bool inBar) const
{
    // Named as the file the copies are of: the one a link leads to.
    const QString cardfileName =
            QFileInfo(StateFolder::resolvedCardfilePath(m_deck.fileName())).fileName();
    const auto made = [](const ConflictCopies::Copy &copy) {
        return copy.dateOnly ? QLocale().toString(copy.made.date(), QLocale::ShortFormat)
                             : QLocale().toString(copy.made, QLocale::ShortFormat);
    };
    if (offered.size() == 1 && later == 0) {
        const ConflictCopies::Copy &copy = offered.first().copy;
        if (inBar)
            return tr("%1 left a conflict copy of %2 beside it, made %3:\n%4\nMerge takes its "
                      "cards into the deck, and the copy goes to the trash once the deck is "
                      "saved; Leave Alone leaves the copy as it is.")
                    .arg(copy.program, cardfileName, made(copy), elidedPath(copy.path));
        return tr("%1 left a conflict copy of %2 beside it, made %3:\n%4\nDo you want to "
                  "merge its cards into the deck?\n\nMerge takes its cards in, and the copy goes "
                  "to the trash once the deck is saved; Leave Alone and Cancel leave the copy "
                  "where it is.")
                .arg(copy.program, cardfileName, made(copy), elidedPath(copy.path));
    }
    QStringList named;
    for (qsizetype i = 0; i < offered.size() && i < MostCopiesNamed; ++i) {
        const ConflictCopies::Copy &copy = offered.at(i).copy;
        named.append(tr("%1, made %2: %3").arg(copy.program, made(copy),
                                              elidedPath(QFileInfo(copy.path).fileName())));
    }
    if (offered.size() > MostCopiesNamed)
        named.append(tr("and %n more", nullptr, int(offered.size() - MostCopiesNamed)));
    QString text = countedText(offered.size(),
                               QT_TRANSLATE_NOOP("Documents",
                                                 "Sync programs left 1 conflict copy of %1 beside "
                                                 "it:"),
                               QT_TRANSLATE_N_NOOP("Documents",
                                                   "Sync programs left %n conflict copies of %1 "
                                                   "beside it:"))
                           .arg(cardfileName)
            + QLatin1Char('\n') + named.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (later > 0)
        text += countedText(later,
                            QT_TRANSLATE_NOOP("Documents",
                                              "1 further copy is offered once these are merged."),
                            QT_TRANSLATE_N_NOOP("Documents",
                                                "%n further copies are offered once these are "
                                                "merged."))
                + QLatin1Char('\n');
    if (inBar)
        return text
                + tr("Merge takes their cards into the deck, and each copy goes to the trash "
                     "once the deck is saved; Leave Alone leaves all of them as they are.");
    return text
            + tr("Do you want to merge their cards into the deck?\n\nMerge takes their cards in, "
                 "and each copy goes to the trash once the deck is saved; Leave Alone and Cancel "
                 "leave all of them where they are.");
}

// A file with a copy's name that is not offered is named once, with the reason.
void FileFollower::tellRefusedCopies(const QList<ConflictCopies::Refused> &refused)
{
    QList<ConflictCopies::Refused> news;
    for (const ConflictCopies::Refused &copy : refused) {
        if (!m_doneCopies.contains(copy.path)) {
            m_doneCopies.insert(copy.path);
            news.append(copy);
        }
    }
    if (news.isEmpty())
        return;
    // They lie beside the cardfile: their names say which.
    const QString first = elidedPath(QFileInfo(news.first().path).fileName());
    m_messageLabel->setText(
            news.size() == 1
                    ? tr("%1 is not offered as a conflict copy: %2.").arg(first, news.first().reason)
                    : tr("%n files named as conflict copies are not offered; %1: %2.", nullptr,
                         int(news.size()))
                              .arg(first, news.first().reason));
}

// The card being typed keeps its text and the place of the text cursor.
FileFollower::MergeNews FileFollower::mergeConflictCopy(const OfferedCopy &offered, bool typing)
{
    const ConflictCopies::Copy &copy = offered.copy;
    const QString fileName = m_deck.fileName();
    const DeckCursor::Landmark landmark = m_cursor.landmark();
    const SyncPlan::CopyMeeting meeting =
            SyncPlan::takeConflictCopy(&m_deck, KnownVersions::of(m_deck), offered.read.cards,
                                       offered.read.fingerprint.contentHash);
    const CardMerge::Result &merged = meeting.merged;
    m_cursor.returnTo(landmark);
    if (!typing || !m_view.followCardInEditor()) {
        m_view.forgetShownCard();
        m_view.showCurrentCard();
    }
    m_mergedCopies.append(copy.path);
    m_mergedCopiesOf = StateFolder::resolvedCardfilePath(fileName);
    if (!merged.report.isClean())
        emit cardsKeptTwice(merged.report.conflicts);
    return newsOf(merged, QFileInfo(copy.path).fileName());
}

// A copy of a version the deck grew from changes nothing and is not
// offered: it goes to the trash now when the file on disk holds it, else
// with the save that writes the deck.
void FileFollower::settleHeldCopy(const QString &copy)
{
    if (m_deck.isModified()) {
        m_mergedCopies.append(copy);
        m_mergedCopiesOf = StateFolder::resolvedCardfilePath(m_deck.fileName());
        return;
    }
    m_doneCopies.insert(copy);
    trashCopy(copy);
}

void FileFollower::trashCopy(const QString &copy)
{
    if (const Status trashed = Trash::moveToTrash(copy); trashed.failed())
        m_messageLabel->setText(
                tr("The conflict copy %1 could not be moved to the trash: %2. It stays "
                   "beside the cardfile.")
                        .arg(elidedPath(copy), trashed.reason()));
}

// A copy goes only once its cards are on disk in the cardfile it is a copy
// of, and then to the trash. Saved elsewhere, the copies stay where they
// are, to be offered again beside their cardfile.
void FileFollower::trashCopiesSavedInto(const QString &savedFile)
{
    const QStringList copies = std::exchange(m_mergedCopies, {});
    if (copies.isEmpty() || StateFolder::resolvedCardfilePath(savedFile) != m_mergedCopiesOf)
        return;
    for (const QString &copy : copies) {
        // Trashed or not, it is not offered again in this window.
        m_doneCopies.insert(copy);
        trashCopy(copy);
    }
}
