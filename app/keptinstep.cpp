#include "app/documents.h"

#include "app/cardfilewatcher.h"
#include "app/cardview.h"
#include "app/dialogs.h"
#include "app/elidedpath.h"
#include "app/waitcursor.h"
#include "core/conflictcopies.h"
#include "core/deckcursor.h"
#include "core/versionhistory.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>

// The documents part keeps the deck in step with its cardfile on disk: it
// follows changes that other programs make, merges the conflict copies of
// sync programs, and merges in the cards of another file.

// ---- Following the file on disk

void Documents::lookAtFileSoon()
{
    m_watcher->lookSoon();
}

void Documents::followFileOnDisk()
{
    // A question or a command under way: the file is looked at once it is done.
    if (m_busy || QApplication::activeModalWidget()) {
        m_watcher->lookSoon();
        return;
    }
    const QScopedValueRollback busy(m_busy, true);
    takeChangesFromDisk(Take::IfChanged);
    offerConflictCopies();
}

void Documents::takeChangesFromDisk(Take take)
{
    const QString fileName = m_deck.fileName();
    if (fileName.isEmpty() || m_deck.cameFromVcard() || !m_deck.fileOnDisk().exists)
        return;
    const QFileInfo file(fileName);
    if (!file.exists()) {
        // Moved away or deleted: the deck is all that is left of it.
        if (!m_fileGoneReported) {
            m_fileGoneReported = true;
            m_deck.markModified();
            m_messageLabel->setText(
                    tr("The cardfile %1 was removed or moved away. Its cards stay here; Save "
                       "writes the file again.")
                            .arg(elidedPath(fileName)));
            emit deckStateChanged();
        }
        return;
    }
    m_fileGoneReported = false;
    // Only the file's size and time are looked at until they change.
    const Fingerprint known = m_deck.fileOnDisk();
    if (take == Take::IfChanged && file.size() == known.size
        && file.lastModified().toMSecsSinceEpoch() == known.modifiedMs)
        return;

    Deck fromDisk;
    {
        WaitCursor waitCursor;
        // A file half written, or one that cannot be read, is left for the
        // next change to bring it whole.
        if (!fromDisk.open(fileName, Deck::Source::Cardfile).ok)
            return;
    }
    if (fromDisk.fileOnDisk().contentHash == known.contentHash && fromDisk.format() == m_deck.format()) {
        m_deck.adoptFileOnDisk(fromDisk.fileOnDisk());
        return;
    }

    const bool typing = m_view.holdsTyping();
    const bool unsaved = m_deck.isModified() || typing;
    // Text being typed takes part in the merge as the card it is in.
    m_view.commit();
    const DeckCursor::Landmark landmark = m_cursor.landmark();
    const bool listShown = m_view.content() == CardView::Content::CardList;
    const QStringList base = mergeBase(fromDisk);
    CardMerge::Result merged;
    if (base != m_deck.cardsOnDisk() || unsaved)
        merged = CardMerge::merge(base, m_deck.cards(), fromDisk.cards());
    // Nothing of this deck's own is missing from the file: it is read again.
    const bool reload = !unsaved && (base == m_deck.cardsOnDisk() || merged.cards == fromDisk.cards());
    if (reload)
        m_deck.reloadFrom(fromDisk);
    else
        m_deck.takeMerge(merged.cards, fromDisk);
    m_cursor.returnTo(landmark);
    // The card being typed keeps its text and the place of the text cursor.
    if (!typing || !m_view.followCardInEditor()) {
        if (!listShown) {
            m_view.forgetShownCard();
            m_view.showCurrentCard();
        }
    }
    emit deckStateChanged();
    if (reload)
        m_messageLabel->setText(tr("Reloaded: the cardfile was changed by another program."));
    else
        reportMerge(merged);
}

// The version of the cards that the deck and the file on disk both grew
// from. That is the file as the deck last read or wrote it, unless this Zelk
// wrote that version and the file now lacks cards that its save brought: the
// file was then written by someone who never saw that save (another machine
// whose version a sync program copied here), and the merge starts from the
// version that save was made from, so that the save's cards are kept.
QStringList Documents::mergeBase(const Deck &fromDisk) const
{
    const QString fileName = m_deck.fileName();
    const quint64 ours = m_deck.fileOnDisk().contentHash;
    const quint64 theirs = fromDisk.fileOnDisk().contentHash;
    if (!m_deck.fileOnDisk().exists || VersionHistory::grewFrom(fileName, theirs, ours))
        return m_deck.cardsOnDisk();
    const std::optional<QStringList> older = VersionHistory::commonBase(fileName, ours, theirs);
    if (!older)
        return m_deck.cardsOnDisk();
    const QSet<QString> before(older->cbegin(), older->cend());
    const QSet<QString> onDisk(fromDisk.cards().cbegin(), fromDisk.cards().cend());
    for (const QString &card : m_deck.cardsOnDisk()) {
        if (!before.contains(card) && !onDisk.contains(card))
            return *older;
    }
    return m_deck.cardsOnDisk();
}

// The message names what the merge took in (from the file on disk, or
// from a conflict copy); cards that both sides changed stand twice, and a
// box names them.
void Documents::reportMerge(const CardMerge::Result &merged, const QString &copy)
{
    const CardMerge::Report &report = merged.report;
    const QString changed = cardCountText(report.changed);
    const QString added = QString::number(report.added);
    const QString deleted = QString::number(report.deleted);
    m_messageLabel->setText(
            copy.isEmpty()
                    ? tr("Merged changes from disk: %1 changed, %2 added, %3 deleted.")
                              .arg(changed, added, deleted)
                    : tr("Merged the conflict copy \"%1\": %2 changed, %3 added, %4 deleted.")
                              .arg(copy, changed, added, deleted));
    if (report.isClean())
        return;
    QStringList twice;
    for (const CardMerge::Report::Conflict &conflict : report.conflicts) {
        twice.append(QStringLiteral("%1 \"%2\"")
                             .arg(QString::number(conflict.first + 1),
                                  cardTitle(merged.cards.at(conflict.first)).toString()));
    }
    m_dialogs.warning(m_window, tr("Zelk"),
                      tr("These cards were changed both here and in the other version. Each "
                         "is now kept twice, one version right after the other, so that no "
                         "text is lost:\n%1")
                              .arg(twice.join(QLatin1Char('\n'))));
}

// ---- Conflict copies

void Documents::offerConflictCopies()
{
    const QString fileName = m_deck.fileName();
    if (fileName.isEmpty() || m_deck.cameFromVcard())
        return;
    for (const ConflictCopies::Copy &copy : ConflictCopies::find(fileName)) {
        if (m_declinedCopies.contains(copy.path) || m_mergedCopies.contains(copy.path))
            continue;
        const bool merge = m_dialogs.choose(
                m_window, tr("Zelk"),
                tr("%1 left a conflict copy of %2 beside it, made %3:\n%4\nDo you want to "
                   "merge its cards into the deck?\n\nYes merges them, and the copy goes to the "
                   "trash once the deck is saved; No leaves the copy alone.")
                        .arg(copy.program, QFileInfo(fileName).fileName(),
                             QLocale().toString(copy.made, QLocale::ShortFormat),
                             elidedPath(copy.path)),
                true, false, false);
        if (!merge) {
            m_declinedCopies.insert(copy.path);
            continue;
        }
        Deck fromCopy;
        if (!readReporting(copy.path, Deck::Source::Cardfile, &fromCopy).ok) {
            m_declinedCopies.insert(copy.path);
            continue;
        }
        m_view.commit();
        // Three ways from the version both grew from when this Zelk wrote
        // one of them; else every card of either is kept.
        const quint64 ours = m_deck.fileOnDisk().contentHash;
        const quint64 theirs = fromCopy.fileOnDisk().contentHash;
        CardMerge::Result merged;
        if (m_deck.fileOnDisk().exists && VersionHistory::grewFrom(fileName, ours, theirs)) {
            merged = CardMerge::merge(fromCopy.cards(), m_deck.cards(), fromCopy.cards());
        } else if (const std::optional<QStringList> base =
                           m_deck.fileOnDisk().exists
                                   ? VersionHistory::commonBase(fileName, ours, theirs)
                                   : std::nullopt) {
            merged = CardMerge::merge(*base, m_deck.cards(), fromCopy.cards());
        } else {
            merged = CardMerge::mergeTwoWay(m_deck.cards(), fromCopy.cards());
        }
        const DeckCursor::Landmark landmark = m_cursor.landmark();
        m_deck.takeCards(merged.cards);
        m_cursor.returnTo(landmark);
        m_view.forgetShownCard();
        m_view.showCurrentCard();
        m_mergedCopies.append(copy.path);
        emit deckStateChanged();
        reportMerge(merged, QFileInfo(copy.path).fileName());
    }
}

// Only once the merged deck is on disk does a copy go, and then to the trash.
void Documents::trashMergedCopies()
{
    for (const QString &copy : std::as_const(m_mergedCopies)) {
        if (!QFile::moveToTrash(copy))
            m_messageLabel->setText(
                    tr("The conflict copy %1 could not be moved to the trash; it stays beside "
                       "the cardfile.")
                            .arg(elidedPath(copy)));
    }
    m_mergedCopies.clear();
}

// ---- Merge Cardfile

void Documents::mergeCardfile()
{
    const QScopedValueRollback busy(m_busy, true);
    m_view.commit();
    const QString folder = m_deck.fileName().isEmpty()
            ? QString()
            : QFileInfo(m_deck.fileName()).absolutePath();
    const QString fileName = m_dialogs.openFileName(m_window, folder);
    if (!fileName.isEmpty())
        mergeFile(fileName);
}

void Documents::mergeFile(const QString &fileName)
{
    const QScopedValueRollback busy(m_busy, true);
    m_view.commit();
    const Deck::Source source = QFileInfo(fileName).suffix() == QLatin1String("vcf")
            ? Deck::Source::Vcard
            : Deck::Source::Cardfile;
    Deck other;
    if (!readReporting(fileName, source, &other).ok)
        return;
    const CardMerge::MissingCards missing = CardMerge::cardsMissingFrom(m_deck.cards(), other.cards());
    if (!missing.cards.isEmpty()) {
        // In their order, behind the card on display (or where a new card
        // would enter), which stays on display.
        const DeckCursor::Place place = m_cursor.place();
        int at = m_cursor.hasCurrentCard() ? place.card + 1 : m_deck.size();
        if (m_cursor.composingNewCard())
            at = place.newCardPos;
        QStringList cards = m_deck.cards();
        for (qsizetype i = 0; i < missing.cards.size(); ++i)
            cards.insert(at + i, missing.cards.at(i));
        m_deck.takeCards(std::move(cards));
        m_cursor.setPlace(place);
        m_view.forgetShownCard();
        m_view.showCurrentCard();
        emit deckStateChanged();
    }
    m_messageLabel->setText(tr("%1 added, %2 already in the deck.")
                                    .arg(cardCountText(missing.cards.size()),
                                         QString::number(missing.alreadyHeld)));
}
