/*
 * Stacks keyed messages in a vertical bar that is hidden while it holds none. Showing a message
 * builds a frame with its text, its action buttons and a close button; a click on one of them
 * emits closing, which the bar answers by removing that frame. The layout is the one record of
 * what is shown: lookup by key, dismissal and the bar's visibility all read it. New buttons are
 * also threaded into the window's Tab order.
 */
#include "app/view/messagebar.h"

#include "app/view/statusfield.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tinted as KMessageWidget tints its kinds, light enough for any text colour.
QColor tint(MessageItem::Type type, const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Window);
    const QColor hue = type == MessageItem::Type::Warning ? QColor(0xf6, 0x74, 0x00)
                                                          : QColor(0x3d, 0xae, 0xe9);
    // Four parts window colour to one part hue, remainders dropped: on a white window the warning
    // hue gives (253, 227, 204).
    const auto mix = [](int a, int b) { return (a * 4 + b) / 5; };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()),
                  mix(base.blue(), hue.blue()));
}

// Reached by Tab and by its mnemonic, never by a click or by being shown:
// the keys being typed stay where they go.
template<typename Button>
Button *quietButton(Button *button)
{
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

MessageItem::MessageItem(const QString &key, Type type, const QString &text,
                         const QList<Button> &buttons, QWidget *parent)
    : QFrame(parent)
    , m_key(key)
    , m_type(type)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("messageItem"));
    setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its window colour by itself, so without this the tint would
    // not show.
    setAutoFillBackground(true);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Window, tint(type, tinted));
    setPalette(tinted);

    auto *icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(type == Type::Warning ? QStyle::SP_MessageBoxWarning
                                                                : QStyle::SP_MessageBoxInformation,
                                          nullptr, this)
                            .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    // File names and card titles are never markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    nameStatusField(m_text,
                    type == Type::Warning ? tr("Warning") : tr("Notice"),
                    tr("News about the cardfile from outside this window"));
    m_text->setText(text);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 4, 4);
    row->addWidget(icon);
    row->addWidget(m_text, 1);
    for (const Button &button : buttons) {
        auto *pushButton = quietButton(new QPushButton(button.text, this));
        // Inside a dialog, Enter could otherwise press this button while the focus is elsewhere.
        pushButton->setAutoDefault(false);
        m_buttons.append(pushButton);
        m_tabStops.append(pushButton);
        row->addWidget(pushButton, 0, Qt::AlignTop);
        // Closing comes first, so the bar has already let go of this item when the action runs,
        // and the action may show a new message under the same key. The item still exists then, as
        // its deletion is deferred. A button with an empty action only closes.
        connect(pushButton, &QPushButton::clicked, this, [this, action = button.action] {
            emit closing(this);
            if (action)
                action();
        });
    }
    auto *close = quietButton(new QToolButton(this));
    close->setObjectName(QStringLiteral("messageClose"));
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    close->setToolTip(tr("Close this message"));
    close->setAccessibleName(tr("Close this message"));
    m_tabStops.append(close);
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QToolButton::clicked, this, [this] { emit closing(this); });
}

QString MessageItem::text() const
{
    return m_text->text();
}

MessageBar::MessageBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("messageBar"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

// A key has at most one message: an earlier one is removed, and its replacement goes to the bottom
// rather than into the old place. The bar owns the returned item and deletes it after it is
// closed, so callers must not keep the pointer beyond that.
MessageItem *MessageBar::show(const QString &key, MessageItem::Type type, const QString &text,
                              const QList<MessageItem::Button> &buttons)
{
    if (MessageItem *shown = item(key))
        remove(shown);
    auto *added = new MessageItem(key, type, text, buttons, this);
    connect(added, &MessageItem::closing, this, &MessageBar::remove);
    m_layout->addWidget(added);
    placeBeforeTabSuccessor(added);
    setVisible(true);
    // A screen reader hears of it as of an alert, without the focus moving.
    QAccessibleEvent alert(added->textLabel(), QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return added;
}

// Qt orders only widgets that take the focus by Tab: the buttons follow
// the last of those before the successor.
void MessageBar::placeBeforeTabSuccessor(MessageItem *item)
{
    if (!m_tabSuccessor)
        return;
    QWidget *before = m_tabSuccessor->previousInFocusChain();
    // The focus chain is a ring, so the walk back ends at the successor itself when no other
    // widget takes Tab.
    while (before != m_tabSuccessor && !(before->focusPolicy() & Qt::TabFocus))
        before = before->previousInFocusChain();
    if (before == m_tabSuccessor)
        return;
    // Each stop goes right behind the one before it: after a widget A, an item with one action
    // button gives A, action, close, and then the successor.
    for (QWidget *stop : item->tabStops()) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
}

void MessageBar::dismiss(const QString &key)
{
    if (MessageItem *shown = item(key))
        remove(shown);
}

void MessageBar::dismissAll()
{
    // The loop runs over a list of its own, so removing items from the layout does not disturb it.
    for (MessageItem *shown : items())
        remove(shown);
}

MessageItem *MessageBar::item(const QString &key) const
{
    for (MessageItem *shown : items()) {
        if (shown->key() == key)
            return shown;
    }
    return nullptr;
}

QList<MessageItem *> MessageBar::items() const
{
    QList<MessageItem *> shown;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *message = qobject_cast<MessageItem *>(m_layout->itemAt(i)->widget()))
            shown.append(message);
    }
    return shown;
}

// Gone from the layout at once, and deleted once the button that closed it
// has returned.
void MessageBar::remove(MessageItem *item)
{
    // An item already taken out may still report closing until it is deleted; that second call
    // ends here.
    if (m_layout->indexOf(item) < 0)
        return;
    m_layout->removeWidget(item);
    // Leaving the layout does not unparent the item: unhidden, it would stay painted at its old
    // place until deleted.
    item->hide();
    item->deleteLater();
    setVisible(m_layout->count() > 0);
}
