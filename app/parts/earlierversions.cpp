/*
 * Lists the stored versions of the deck's cardfile and puts a chosen card or a whole version back
 * into the deck. showVersions fills m_entries from the history and hands the dialog a callback
 * that compares a version with the deck on demand; bringBack then acts on the choice. Versions and
 * differences pass between these steps as plain indexes, so both the entries and the deck must
 * stay unchanged while the dialog is open. The cards of the version read last are cached.
 */
#include "app/parts/earlierversions.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/filefollower.h"
#include "app/parts/texts.h"
#include "app/view/cardview.h"
#include "core/document/deckcursor.h"
#include "core/search/decksearch.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include <algorithm>

using VersionCompare::Difference;

namespace {

// A list longer than this would take long to lay out and could not be
// read; the whole version can still be brought back.
constexpr int MostListed = 1000;

// The last kind leaves the switch by break, so that every path returns a text without a default
// label.
QString kindText(LocalHistory::Kind kind)
{
    switch (kind) {
    case LocalHistory::Kind::Saved:
        return EarlierVersions::tr("Saved here");
    case LocalHistory::Kind::Read:
        return EarlierVersions::tr("Read from disk");
    case LocalHistory::Kind::Merged:
        return EarlierVersions::tr("Merged");
    case LocalHistory::Kind::Recovered:
        break;
    }
    return EarlierVersions::tr("Recovered");
}

// Kinds are told from the version's side: Added is a card of the version to insert into the deck,
// Missing a card of the deck that the version lacks.
QString changeText(Difference::Kind kind)
{
    switch (kind) {
    case Difference::Kind::Added:
        return EarlierVersions::tr("Added");
    case Difference::Kind::Changed:
        return EarlierVersions::tr("Changed");
    case Difference::Kind::Missing:
        break;
    }
    return EarlierVersions::tr("Missing");
}

} // namespace

EarlierVersions::EarlierVersions(DeckCursor &cursor, CardView &view, FileFollower &follower,
                                 Dialogs &dialogs, QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_follower(follower)
    , m_dialogs(dialogs)
    , m_messageLabel(messageLabel)
    , m_window(window)
{
}

void EarlierVersions::showVersions()
{
    // Held until the method returns, bringBack included: while it lasts, a change on disk is put
    // off and cannot reload or merge the deck under the indexes of the differences.
    const FileFollower::Pause paused = m_follower.pause();
    // Text still being typed enters the deck first, so that the comparison includes it.
    m_view.commit();
    if (m_deck.fileName().isEmpty())
        return;
    m_history = LocalHistory::History::load(m_deck.fileName());
    m_entries = m_history.entries();
    std::reverse(m_entries.begin(), m_entries.end());
    m_readVersion = -1;
    if (m_entries.isEmpty()) {
        m_messageLabel->setText(tr("Zelk keeps no earlier versions of this cardfile yet."));
        return;
    }
    const std::optional<VersionChoice> choice = m_dialogs.chooseVersion(
            m_window, listed(), [this](int version) { return differencesOf(version); });
    // Must run before the clearing below, since it reads m_entries and m_history.
    if (choice)
        bringBack(*choice);
    // Nothing of the history is held while no list is shown.
    m_entries.clear();
    m_history = LocalHistory::History();
    m_readVersion = -1;
    m_readCards.reset();
}

QString EarlierVersions::whenOf(const LocalHistory::Entry &entry) const
{
    // The time is kept in milliseconds since the epoch and shown as local time.
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.record.version.time),
                              QLocale::ShortFormat);
}

QList<ListedVersion> EarlierVersions::listed() const
{
    QList<ListedVersion> versions;
    // The order of m_entries is kept, so a row's place is the version number that cardsOf and
    // bringBack get back.
    for (const LocalHistory::Entry &entry : m_entries)
        versions.append({whenOf(entry), kindText(entry.kind), cardCountText(entry.cardCount),
                         entry.hasCards});
    return versions;
}

const std::optional<QStringList> &EarlierVersions::cardsOf(int version)
{
    // A version without cards is cached too, as no value, and is not looked up again.
    if (version != m_readVersion) {
        m_readVersion = version;
        m_readCards = version >= 0 && version < m_entries.size()
                ? m_history.cards(m_entries.at(version).record.version.hash)
                : std::nullopt;
    }
    return m_readCards;
}

QList<VersionDifference> EarlierVersions::differencesOf(int version)
{
    QList<VersionDifference> shown;
    const std::optional<QStringList> &cards = cardsOf(version);
    if (!cards)
        return shown;
    const QList<Difference> differences = VersionCompare::compare(*cards, m_deck.cards());
    // Cut only at the end, so row n still stands for difference n, which bringBack relies on.
    for (const Difference &difference : differences.mid(0, MostListed)) {
        // Only the deck has the text of a missing card, so there is nothing to bring back.
        const bool missing = difference.kind == Difference::Kind::Missing;
        const QString &text = missing ? m_deck.cards().at(difference.deckCard)
                                      : cards->at(difference.versionCard);
        shown.append({changeText(difference.kind), cardTitle(text).toString(), text, !missing});
    }
    if (differences.size() > MostListed)
        shown.append({QString(), tr("The first %1 are listed.").arg(MostListed), QString(), false});
    return shown;
}

void EarlierVersions::bringBack(const VersionChoice &choice)
{
    // A copy, because cardsOf returns a reference to the cache, which a call for another version
    // overwrites.
    const std::optional<QStringList> cards = cardsOf(choice.version);
    if (!cards) {
        m_dialogs.warning(m_window, tr("Zelk"),
                          tr("The cards of this version are no longer kept."));
        return;
    }
    // Compared again with the same arguments as in differencesOf, so that choice.difference points
    // at the same entry.
    const QList<Difference> differences = VersionCompare::compare(*cards, m_deck.cards());
    QString message;
    // A negative difference means the whole version; a missing card or an index past the end
    // changes nothing.
    if (choice.difference < 0)
        message = bringBackVersion(*cards, m_entries.at(choice.version));
    else if (choice.difference < differences.size()
             && differences.at(choice.difference).kind != Difference::Kind::Missing)
        message = bringBackCard(*cards, differences.at(choice.difference));
    else
        return;
    m_view.forgetShownCard();
    m_view.showCurrentCard();
    emit deckStateChanged();
    m_messageLabel->setText(message);
}

QString EarlierVersions::bringBackCard(const QStringList &cards, const Difference &difference)
{
    const QString &text = cards.at(difference.versionCard);
    if (difference.kind == Difference::Kind::Changed) {
        // storeText takes no card number, so the card to overwrite must be the current one first.
        m_cursor.showCard(difference.deckCard);
        m_cursor.storeText(text);
    } else {
        // Behind the card on display, as Merge Cardfile adds its cards.
        const int at = m_cursor.hasCurrentCard() ? m_cursor.currentCard() + 1 : m_deck.size();
        // With card 4 of 10 on display the text goes in at 5; with no current card it goes in at
        // 10, the end.
        m_deck.insertCard(at, text);
        m_cursor.showCard(at);
    }
    return tr("Brought back the card \"%1\".").arg(cardTitle(text));
}

QString EarlierVersions::bringBackVersion(const QStringList &cards, const LocalHistory::Entry &entry)
{
    // Taken before the cards are replaced, since a card's number may then belong to another card.
    const DeckCursor::Landmark landmark = m_cursor.landmark();
    m_deck.takeMergedCards(cards);
    m_cursor.returnTo(landmark);
    return tr("Brought back the version of %1: the deck holds its cards, unsaved.")
            .arg(whenOf(entry));
}
