#include "app/parts/autosave.h"

#include "app/parts/filefollower.h"
#include "app/parts/notices.h"
#include "app/parts/saving.h"
#include "app/view/cardview.h"
#include "core/document/deckcursor.h"

#include <QApplication>

#include <utility>

namespace {

// Long enough for a pause in typing, short enough that little waits unsaved.
constexpr int SaveDelayMs = 3000;
// The warning of a save that could not be made by itself, one at a time.
const QString NotSavedNotice = QStringLiteral("notSavedAutomatically");

} // namespace

AutoSave::AutoSave(DeckCursor &cursor, CardView &view, Saving &saving, FileFollower &follower,
                   Notices &notices, QObject *parent)
    : QObject(parent)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_saving(saving)
    , m_follower(follower)
    , m_notices(notices)
    , m_subscription(cursor.deck().subscribe(this))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(SaveDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &AutoSave::saveUnlessBusy);
}

AutoSave::~AutoSave() = default;

void AutoSave::setOn(bool on)
{
    m_on = on;
    m_failed = false;
    m_lastReason.clear();
    if (!on) {
        m_timer.stop();
        m_notices.withdraw(NotSavedNotice);
    } else if (m_deck.isModified() || m_view.holdsTyping()) {
        m_timer.start();
    }
}

void AutoSave::typed()
{
    if (m_on && m_view.holdsTyping() && !m_view.isFilling())
        m_timer.start();
}

void AutoSave::deckChanged(const Deck &, const DeckChange &)
{
    if (m_on)
        m_timer.start();
}

bool AutoSave::keepsDeckSaved() const
{
    return m_on && !m_failed && !m_deck.needsFileName();
}

// A question of a command under way (the user's own save, say) or the
// command itself goes first: the save waits for its end.
void AutoSave::saveUnlessBusy()
{
    if (QApplication::activeModalWidget() || m_follower.isPaused()) {
        m_timer.start();
        return;
    }
    saveNow();
}

void AutoSave::deckSaved()
{
    m_lastReason.clear();
    if (!std::exchange(m_failed, false))
        return;
    m_notices.withdraw(NotSavedNotice);
    emit keepingChanged();
}

void AutoSave::saveNow()
{
    m_timer.stop();
    // A deck without a cardfile waits for Save As, as it always did.
    if (!m_on || m_deck.needsFileName() || (!m_deck.isModified() && !m_view.holdsTyping()))
        return;
    const Status saved = m_saving.saveWithoutAsking();
    const bool failedBefore = std::exchange(m_failed, saved.failed());
    if (failedBefore != m_failed)
        emit keepingChanged();
    if (saved.ok()) {
        m_lastReason.clear();
        if (failedBefore)
            m_notices.withdraw(NotSavedNotice);
        return;
    }
    // Said again only when the reason changed: a warning at every key
    // would keep a screen reader talking.
    if (std::exchange(m_lastReason, saved.reason()) == saved.reason())
        return;
    m_notices.warn(NotSavedNotice,
                   tr("The cardfile was not saved automatically: %1. Save asks what to do.")
                           .arg(saved.reason()));
}
