#include "app/parts/notices.h"

#include "app/dialogs/dialogs.h"
#include "app/view/messagebar.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A sync program that changes the file again and again would otherwise
// stack a message for each change: the oldest go.
constexpr int MostChangeMessages = 3;

} // namespace

Notices::Notices(MessageBar *bar, AutoChangeUndo &undo, Dialogs &dialogs, QLabel *messageLabel,
                 QWidget *window)
    : QObject(window)
    , m_bar(bar)
    , m_undo(undo)
    , m_dialogs(dialogs)
    , m_messageLabel(messageLabel)
    , m_window(window)
{
    connect(&m_undo, &AutoChangeUndo::changed, this, &Notices::followUndo);
    connect(&m_undo, &AutoChangeUndo::deckStateChanged, this, [this] {
        m_messageLabel->setText(tr("The deck holds its cards as before the automatic change "
                                   "again, unsaved."));
    });
}

void Notices::setInBar(bool on)
{
    m_inBar = on;
    if (!on) {
        m_bar->dismissAll();
        m_changes.clear();
    }
}

void Notices::reportChange(const QStringList &messages, const QString &keptTwice)
{
    m_messageLabel->setText(messages.isEmpty() ? QString() : messages.last());
    const QString message = messages.join(QLatin1Char('\n'));
    if (!m_inBar) {
        if (!keptTwice.isEmpty())
            m_dialogs.warning(m_window, tr("Zelk"), keptTwice);
        return;
    }
    const QString key = QStringLiteral("change%1").arg(++m_changeCount);
    const int serial = m_undo.serial();
    QList<MessageItem::Button> buttons;
    if (m_undo.canUndo())
        buttons.append({tr("&Undo"), [this, serial] {
                            if (m_undo.serial() == serial)
                                m_undo.undo();
                        }});
    if (!keptTwice.isEmpty() && m_resolveKeptTwice)
        buttons.append({tr("&Resolve..."), m_resolveKeptTwice});
    m_bar->show(key, keptTwice.isEmpty() ? MessageItem::Type::Information
                                         : MessageItem::Type::Warning,
                keptTwice.isEmpty() ? message : message + QLatin1Char('\n') + keptTwice, buttons);
    m_changes.append({key, serial, m_undo.canUndo()});
    while (m_changes.size() > MostChangeMessages)
        m_bar->dismiss(m_changes.takeFirst().key);
}

void Notices::offer(const Offer &offer)
{
    if (!m_inBar) {
        // The answers in the question's own words, the first the default;
        // Cancel answers as the second does, and the question says so.
        if (m_dialogs.askChoice(m_window, tr("Zelk"), offer.question,
                                {offer.yesButton, offer.noButton})
            == 0)
            offer.yes();
        else
            offer.no();
        return;
    }
    // Offered again as the folder changes: the same offer stays as it is,
    // so that a screen reader does not hear it anew.
    if (const MessageItem *shown = m_bar->item(offer.key); shown && shown->text() == offer.text)
        return;
    m_bar->show(offer.key, MessageItem::Type::Information, offer.text,
                {{offer.yesButton, offer.yes}, {offer.noButton, offer.no}});
}

void Notices::withdraw(const QString &key)
{
    m_bar->dismiss(key);
}

void Notices::warn(const QString &key, const QString &text)
{
    m_messageLabel->setText(text);
    if (m_inBar)
        m_bar->show(key, MessageItem::Type::Warning, text);
}

// Only the message of the last change offers Undo, and only while it can.
void Notices::followUndo()
{
    for (const ChangeMessage &change : std::as_const(m_changes)) {
        MessageItem *item = m_bar->item(change.key);
        if (change.undoable && item && item->button(0))
            item->button(0)->setEnabled(m_undo.canUndo() && m_undo.serial() == change.serial);
    }
}
