#ifndef ZELK_MESSAGEBAR_H
#define ZELK_MESSAGEBAR_H

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// One message of the bar: an icon, the text (wrapped), its buttons and a
// close button. A button runs its action and then closes the message.
class MessageItem : public QFrame
{
    Q_OBJECT

public:
    enum class Type { Information, Warning };
    struct Button
    {
        QString text;
        std::function<void()> action;
    };

    MessageItem(const QString &key, Type type, const QString &text, const QList<Button> &buttons,
                QWidget *parent);

    const QString &key() const { return m_key; }
    Type type() const { return m_type; }
    QString text() const;
    QPushButton *button(int index) const { return m_buttons.value(index); }
    QList<QPushButton *> buttons() const { return m_buttons; }
    QLabel *textLabel() const { return m_text; }
    // What Tab stops at, in order: the buttons, then the close button.
    QList<QWidget *> tabStops() const { return m_tabStops; }

signals:
    void closing(MessageItem *item);

private:
    QString m_key;
    Type m_type;
    QLabel *m_text;
    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_tabStops;
};

// News that came from outside while the user works (a reload, a merge, a
// conflict copy found), in the manner of KDE's KMessageWidget: a bar above
// the card that stays until answered or closed, and that never takes the
// keyboard focus by itself, so that no typed key answers it unread. Its
// buttons take the focus only by Tab or their mnemonic. Messages stack, the
// newest last; a message under a key replaces the one shown under it.
class MessageBar : public QWidget
{
    Q_OBJECT

public:
    explicit MessageBar(QWidget *parent = nullptr);

    // The widget that Tab reaches after the bar's buttons (the card it
    // stands above): the buttons come right before it, so that Tab from
    // the widgets before reaches them (the card editor takes Tab itself).
    void setTabSuccessor(QWidget *successor) { m_tabSuccessor = successor; }

    // Shows the message, in the place of one under the same key.
    MessageItem *show(const QString &key, MessageItem::Type type, const QString &text,
                      const QList<MessageItem::Button> &buttons = {});
    void dismiss(const QString &key);
    void dismissAll();
    MessageItem *item(const QString &key) const;
    QList<MessageItem *> items() const;

private:
    void remove(MessageItem *item);
    void placeBeforeTabSuccessor(MessageItem *item);

    QVBoxLayout *m_layout;
    QWidget *m_tabSuccessor = nullptr;
};

#endif
