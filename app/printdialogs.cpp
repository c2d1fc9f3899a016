/*
 * Puts up the dialogs of a print job: the choice of cards, the system's printer settings and a
 * progress window with a Cancel button. The first two block until answered and report a refusal as
 * an empty optional or false. The third is handed out as a PrintProgress, whose advance printCards
 * calls after each line it lays out; a false from it ends the job.
 */
#include "app/dialogs.h"

#include "app/printing.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A job shorter than this shows no progress dialog.
constexpr int ProgressShownAfterMs = 500;
// Steps of the progress bar: a finer one would only cost time, as the
// dialog handles the window's events at each step once shown.
constexpr int ProgressSteps = 1000;

class ProgressDialog : public PrintProgress
{
public:
    ProgressDialog(QWidget *parent, const QString &title, const QString &text) : dialog(parent)
    {
        dialog.setWindowTitle(title);
        dialog.setLabelText(text);
        // Once shown, the dialog handles events inside setValue only if it is modal; without this
        // a click on Cancel would go unseen.
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setRange(0, ProgressSteps);
        dialog.setMinimumDuration(ProgressShownAfterMs);
        // Otherwise the dialog would reset and hide itself at the last step, before printCards has
        // painted the last footer.
        dialog.setAutoReset(false);
        dialog.setAutoClose(false);
        // Starts the clock that decides whether the dialog shows.
        dialog.setValue(0);
    }
    ~ProgressDialog() override
    {
        // Override cursors form a stack, so only a cursor pushed here may be popped.
        if (arrowCursor)
            QApplication::restoreOverrideCursor();
    }

    bool advance(qint64 done, qint64 total) override
    {
        // Rounds down, so the bar fills only at the end: 1234 of 5000 gives 1234000 / 5000 = 246.
        // A total of 0 counts as finished, which avoids dividing by zero.
        const int step = total > 0 ? int(done * ProgressSteps / total) : ProgressSteps;
        if (step != dialog.value()) {
            dialog.setValue(step);
            // The busy cursor of the window is no cursor for the Cancel button.
            if (!arrowCursor && dialog.isVisible()) {
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                arrowCursor = true;
            }
        }
        // Read after setValue, which may just have handled the click.
        return !dialog.wasCanceled();
    }

private:
    QProgressDialog dialog;
    bool arrowCursor = false;
};

} // namespace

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
        // The enumerator is the button's id, so checkedId converts back to a PrintRange below.
        choices.addButton(button, int(range));
        layout->addWidget(button);
    };
    addChoice(tr("The card on &display"), PrintRange::CardOnDisplay, hasCardOnDisplay);
    addChoice(tr("&All cards"), PrintRange::AllCards, true);
    addChoice(searchText.isEmpty() ? tr("Cards &matching the search text")
                                   : tr("Cards &matching \"%1\"").arg(searchText),
              PrintRange::MatchingCards, !searchText.isEmpty());
    // Preselects an enabled choice; the group is exclusive, so one button stays checked and
    // checkedId finds it.
    choices.button(int(hasCardOnDisplay ? PrintRange::CardOnDisplay : PrintRange::AllCards))
        ->setChecked(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Escape and closing the window count as Cancel too.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrintRange(choices.checkedId());
}

bool QtDialogs::print(QWidget *parent, QPrinter *printer)
{
    // On acceptance the dialog stores the chosen settings in the caller's printer.
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<PrintProgress> QtDialogs::printProgress(QWidget *parent, const QString &title,
                                                        const QString &text)
{
    return std::make_unique<ProgressDialog>(parent, title, text);
}
