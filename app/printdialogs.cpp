#include "app/dialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

std::optional<PrintRange> QtDialogs::printRange(QWidget *parent, const QString &title,
                                                bool hasCardOnDisplay, const QString &searchText)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Which cards?"), &dialog));

    QButtonGroup choices;
    const auto addChoice = [&](const QString &text, PrintRange range, bool enabled) {
        auto *button = new QRadioButton(text, &dialog);
        button->setEnabled(enabled);
        choices.addButton(button, int(range));
        layout->addWidget(button);
    };
    addChoice(tr("The card on &display"), PrintRange::CardOnDisplay, hasCardOnDisplay);
    addChoice(tr("&All cards"), PrintRange::AllCards, true);
    addChoice(searchText.isEmpty() ? tr("Cards &matching the search text")
                                   : tr("Cards &matching \"%1\"").arg(searchText),
              PrintRange::MatchingCards, !searchText.isEmpty());
    choices.button(int(hasCardOnDisplay ? PrintRange::CardOnDisplay : PrintRange::AllCards))
        ->setChecked(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrintRange(choices.checkedId());
}

bool QtDialogs::print(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
