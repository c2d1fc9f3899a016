#include "app/view/statusfield.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>

namespace {

// Marks a label as a field of the status bar; its value names the field.
constexpr char FieldNameProperty[] = "zelkStatusFieldName";

// A status-bar field as a screen reader reads it: what the field is, then
// what it says ("Card number: Card 2"). Qt offers a screen reader only the
// name of a label, not its text; QLabel reports each new text as a change
// of the name, so the reader hears the field's news.
class StatusFieldAccessible : public QAccessibleWidget
{
public:
    explicit StatusFieldAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto *label = static_cast<const QLabel *>(widget());
        const QString field = label->property(FieldNameProperty).toString();
        if (label->text().isEmpty())
            return field;
        //: A status-bar field as a screen reader reads it: its name, then its text.
        return QCoreApplication::translate("MainWindow", "%1: %2").arg(field, label->text());
    }
};

QAccessibleInterface *statusFieldFactory(const QString &className, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (className != QLatin1String("QLabel") || !label
        || !label->property(FieldNameProperty).isValid())
        return nullptr;
    return new StatusFieldAccessible(label);
}

void installStatusFieldFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(statusFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Qt keeps the interface it made for a widget first, and setting a label's
// text makes one: a field is named before it is given any text. Its
// accessible name stays empty, or QLabel would no longer report its changes;
// and it is emptied by setText(QString()), as QLabel::clear() reports nothing.
void nameStatusField(QLabel *label, const QString &name, const QString &description)
{
    installStatusFieldFactory();
    label->setProperty(FieldNameProperty, name);
    label->setAccessibleDescription(description);
}
