#include "app/parts/resolving.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/filefollower.h"
#include "app/view/cardview.h"
#include "core/document/deckcursor.h"
#include "core/document/doubledcards.h"
#include "core/document/textdiff.h"
#include "core/search/decksearch.h"

#include <QLabel>
#include <QLocale>

#include <utility>

namespace {

// A list longer than this would take long to lay out and could not be
// read; the titles beyond come once those listed are resolved.
constexpr int MostTitlesListed = 500;

QList<TextSpan> spansOf(const QList<TextDiff::Range> &ranges)
{
    QList<TextSpan> spans;
    spans.reserve(ranges.size());
    for (const TextDiff::Range &range : ranges)
        spans.append(TextSpan{range.start, range.length});
    return spans;
}

} // namespace

TextMarks differenceMarks(const QString &first, const QString &second)
{
    const TextDiff::Differences differences = TextDiff::compare(first, second);
    return TextMarks{spansOf(differences.first), spansOf(differences.second)};
}

Resolving::Resolving(DeckCursor &cursor, CardView &view, FileFollower &follower,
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

bool Resolving::resolvePair(int first, int second)
{
    const FileFollower::Pause paused = m_follower.pause();
    m_view.commit();
    if (first > second)
        std::swap(first, second);
    if (first < 0 || first == second || second >= m_deck.size())
        return false;
    const TwoVersions versions{m_deck.cards().at(first), m_deck.cards().at(second),
                               tr("Card %1").arg(first + 1), tr("Card %1").arg(second + 1)};
    const std::optional<Resolution> answer = m_dialogs.resolve(m_window, versions,
                                                               differenceMarks);
    if (!answer)
        return false;
    int kept = first;
    switch (answer->keep) {
    case Resolution::Keep::First:
        store(first, answer->first);
        drop(second);
        break;
    case Resolution::Keep::Second:
        store(second, answer->second);
        drop(first);
        // It moved up into the place of the card dropped before it.
        kept = second - 1;
        break;
    case Resolution::Keep::Both:
        store(first, answer->first);
        store(second, answer->second);
        break;
    }
    m_messageLabel->setText(answer->keep == Resolution::Keep::Both
                                    ? tr("Kept both cards.")
                                    : tr("Kept one version; Restore Deleted Card brings back the "
                                         "other."));
    m_cursor.showCard(kept);
    m_view.forgetShownCard();
    m_view.showCurrentCard();
    emit deckStateChanged();
    return true;
}

void Resolving::store(int index, const QString &text)
{
    if (m_deck.cards().at(index) == text)
        return;
    m_cursor.showCard(index);
    m_cursor.storeText(text);
}

void Resolving::drop(int index)
{
    m_cursor.showCard(index);
    m_cursor.deleteCurrentCard();
}

void Resolving::listDoubledCards()
{
    const FileFollower::Pause paused = m_follower.pause();
    int first = -1;
    int second = -1;
    while (chooseDoubledPair(&first, &second))
        resolvePair(first, second);
}

bool Resolving::chooseDoubledPair(int *first, int *second)
{
    m_view.commit();
    const QList<QList<int>> groups = DoubledCards::groups(m_deck.cards());
    if (groups.isEmpty()) {
        m_messageLabel->setText(tr("No two cards share a title."));
        return false;
    }
    QStringList entries;
    const QLocale locale;
    for (const QList<int> &group : groups.mid(0, MostTitlesListed)) {
        QStringList numbers;
        for (int card : group)
            numbers.append(locale.toString(card + 1));
        entries.append(tr("Cards %1: \"%2\"")
                               .arg(locale.createSeparatedList(numbers),
                                    cardTitle(m_deck.cards().at(group.first())).toString()));
    }
    QString text = tr("These titles stand on more than one card. Choose one to see two of its "
                      "cards side by side.");
    if (groups.size() > MostTitlesListed)
        text += QLatin1Char(' ') + tr("The first %1 are listed.").arg(MostTitlesListed);
    const int chosen = m_dialogs.chooseFromList(m_window, tr("Doubled Cards"), text, entries);
    if (chosen < 0)
        return false;
    *first = groups.at(chosen).at(0);
    *second = groups.at(chosen).at(1);
    return true;
}
