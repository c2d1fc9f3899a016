/*
 * Runs the two dialogs that frame a print job. PrintRangeDialog::ask() offers the ranges as radio
 * buttons whose ids are the PrintRange values, so the checked id turns straight back into the
 * answer. PrintProgressDialog wraps a QProgressDialog: the job calls advance() again and again,
 * and each call maps the work done to a bar step and reports whether the user has cancelled.
 * Destroying the object ends the dialog and gives back the cursor that advance() may have set.
 */
#include "app/dialogs/printdialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A job shorter than this shows no progress dialog.
constexpr int ProgressShownAfterMs = 500;
// Steps of the progress bar: a finer one would only cost time, as the
// dialog handles the window's events at each step once shown.
constexpr int ProgressSteps = 1000;

} // namespace

std::optional<PrintRange> PrintRangeDialog::ask(QWidget *parent, const QString &title,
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
    // One enabled button starts checked and the group is exclusive, so checkedId() below cannot be
    // -1 and the cast yields one of the three ranges.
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

PrintProgressDialog::PrintProgressDialog(QWidget *parent, const QString &title,
                                         const QString &text)
    : m_dialog(parent)
{
    m_dialog.setWindowTitle(title);
    m_dialog.setLabelText(text);
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setRange(0, ProgressSteps);
    m_dialog.setMinimumDuration(ProgressShownAfterMs);
    // Without these two, reaching the last step would reset and hide the dialog while its owner
    // still holds it.
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
    // Starts the clock that decides whether the dialog shows.
    m_dialog.setValue(0);
}

PrintProgressDialog::~PrintProgressDialog()
{
    // Override cursors form a stack, so a restore without our own push would take away a cursor
    // set elsewhere.
    if (m_arrowCursor)
        QApplication::restoreOverrideCursor();
}

bool PrintProgressDialog::advance(qint64 done, qint64 total)
{
    // Multiplied before dividing, as done / total alone would stay 0 until the end: 3 of 8 gives
    // 3000 / 8 = 375. A total of 0 counts as finished and gives 1000.
    const int step = total > 0 ? int(done * ProgressSteps / total) : ProgressSteps;
    // Of 5000 items about five share a step, so most calls only read the cancel flag.
    if (step != m_dialog.value()) {
        m_dialog.setValue(step);
        // The busy cursor of the window is no cursor for the Cancel button.
        if (!m_arrowCursor && m_dialog.isVisible()) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            m_arrowCursor = true;
        }
    }
    return !m_dialog.wasCanceled();
}
