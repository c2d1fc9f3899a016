/*
 * Keeps one snapshot of the deck's cards and puts it back on request. A deck notification or
 * reported typing drops the snapshot, and undo uses it up, so it can be taken back once at most.
 */
#include "app/parts/autochangeundo.h"

#include "app/view/cardview.h"
#include "core/document/deckcursor.h"

#include <QScopedValueRollback>

#include <utility>

AutoChangeUndo::AutoChangeUndo(DeckCursor &cursor, CardView &view, QObject *parent)
    : QObject(parent)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_subscription(cursor.deck().subscribe(this))
{
}

AutoChangeUndo::~AutoChangeUndo() = default;

// Call this after the deck has announced the change: an announcement that came later would reach
// deckChanged and drop the snapshot at once.
void AutoChangeUndo::remember(Kind kind, const QStringList &cardsBefore)
{
    m_kind = kind;
    m_cardsBefore = cardsBefore;
    ++m_serial;
    emit changed();
}

void AutoChangeUndo::forget()
{
    // With nothing held, no signal goes out.
    if (m_kind == Kind::None)
        return;
    m_kind = Kind::None;
    m_cardsBefore.clear();
    emit changed();
}

void AutoChangeUndo::typed()
{
    if (m_view.holdsTyping() && !m_view.isFilling())
        forget();
}

QString AutoChangeUndo::commandText(Kind kind)
{
    switch (kind) {
    case Kind::Reload:
        return tr("Undo Re&load");
    case Kind::Merge:
        return tr("Undo &Merge");
    case Kind::CopyMerge:
        return tr("Undo Conflict Copy &Merge");
    case Kind::None:
        break;
    }
    return tr("Undo &Automatic Change");
}

bool AutoChangeUndo::undo()
{
    // Text typed since is a later change: nothing is taken back over it.
    if (m_view.holdsTyping())
        forget();
    if (m_kind == Kind::None)
        return false;
    // Only the cards move out here. The kind stays set, so the forget at the end still emits
    // changed.
    const QStringList before = std::exchange(m_cardsBefore, {});
    {
        // Keeps deckChanged from taking the restoring itself for a later change.
        const QScopedValueRollback undoing(m_undoing, true);
        // Taken before the cards are replaced, while the cursor still refers to the old ones.
        const DeckCursor::Landmark landmark = m_cursor.landmark();
        m_deck.takeMergedCards(before);
        m_cursor.returnTo(landmark);
    }
    m_view.forgetShownCard();
    m_view.showCurrentCard();
    forget();
    emit deckStateChanged();
    return true;
}

// Whatever changes the deck after the automatic change comes on top of it.
void AutoChangeUndo::deckChanged(const Deck &, const DeckChange &)
{
    if (!m_undoing)
        forget();
}
