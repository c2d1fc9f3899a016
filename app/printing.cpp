/*
 * Runs the window's print and PDF export commands. Each gets its card texts from cardsToPrint(),
 * picks a target (a printer set up in a dialog, or a file named through pdfFileName()) and lets
 * printCards() paint on it under a progress display. The outcome is then sorted in a fixed order:
 * cancelled, failed, done. Cancelling and success end in the message label, a failure in a warning
 * box, which opens after the WaitCursor is gone.
 */
#include "app/mainwindow.h"

#include "app/cardview.h"
#include "app/dialogs.h"
#include "app/editors.h"
#include "app/elidedpath.h"
#include "app/cardprinting.h"
#include "app/search.h"
#include "app/texts.h"
#include "app/waitcursor.h"

#include "core/version.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <memory>

void MainWindow::buildPrintActions()
{
    // Passing the window as parent gives it ownership of the actions. Their object names are fixed
    // strings, the same in every language, whereas texts and shortcut go through tr().
    m_printAction = new QAction(tr("&Print…"), this);
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_printAction->setShortcut(QKeySequence(tr("Ctrl+P")));
    m_printAction->setStatusTip(tr("Print the card on display, all cards or the matching cards"));
    connect(m_printAction, &QAction::triggered, this, &MainWindow::printDeck);

    m_exportPdfAction = new QAction(tr("&Export as PDF…"), this);
    m_exportPdfAction->setObjectName(QStringLiteral("exportPdfAction"));
    m_exportPdfAction->setStatusTip(tr("Save the card on display, all cards or the matching cards as a PDF file"));
    connect(m_exportPdfAction, &QAction::triggered, this, &MainWindow::exportPdf);
}

// Callers need only test for a value: when there is none, this method has already set the message,
// either the caller's cancelledMessage or that there is nothing to print.
std::optional<QStringList> MainWindow::cardsToPrint(const QString &commandTitle,
                                                    const QString &cancelledMessage)
{
    // Must precede the first look at the deck, or the checks and the texts returned would miss
    // what the commit changes there.
    m_view->commit();
    if (m_deck.isEmpty()) {
        m_messageLabel->setText(tr("There are no cards to print"));
        return std::nullopt;
    }
    const QString searchText = m_searchBox->text();
    const std::optional<PrintRange> range =
        dialogs().printRange(this, commandTitle, m_cursor.hasCurrentCard(), searchText);
    if (!range) {
        m_messageLabel->setText(cancelledMessage);
        return std::nullopt;
    }

    switch (*range) {
    case PrintRange::CardOnDisplay:
        if (m_cursor.hasCurrentCard())
            return QStringList{m_deck.cards().at(m_cursor.currentCard())};
        // Without a current card there is no text to return, so control goes on to the message
        // after the switch.
        break;
    case PrintRange::AllCards:
        return m_deck.cards();
    case PrintRange::MatchingCards: {
        QStringList matching;
        // Without a search text the list stays empty, so this range ends in the message below
        // instead of printing the whole deck.
        if (!searchText.isEmpty()) {
            // matchingCards() takes no pattern, as Search has a search box and wildcard action of
            // its own to go by. It returns positions in the deck, which are turned into texts at
            // once, while they still fit it.
            for (int index : m_search->matchingCards())
                matching.append(m_deck.cards().at(index));
        }
        if (!matching.isEmpty())
            return matching;
        break;
    }
    }
    m_messageLabel->setText(tr("There are no cards to print"));
    return std::nullopt;
}

void MainWindow::printDeck()
{
    const std::optional<QStringList> cards = cardsToPrint(tr("Print"), tr("Print operation cancelled"));
    if (!cards)
        return;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(m_deck.fileName()).fileName());
    if (!dialogs().print(this, &printer)) {
        m_messageLabel->setText(tr("Print operation cancelled"));
        return;
    }

    PrintedCards printed;
    {
        // Declared before the progress display and so destroyed after it. Both are gone at the end
        // of the block, before the outcome is told.
        WaitCursor waitCursor;
        const std::unique_ptr<PrintProgress> progress = dialogs().printProgress(
            this, tr("Print"), tr("Printing %1…").arg(cardCountText(cards->size())));
        printed = printCards(*cards, m_editor->font(), &printer, progress.get());
    }
    // Cancelling is tested first because it can come before the first page. The count is then 0,
    // which the next test would report as a failure to start. In that case no output file is
    // removed either.
    if (printed.cancelled) {
        // A PDF file that the printer had begun is no use half written.
        if (printed.pageCount > 0 && printer.outputFormat() == QPrinter::PdfFormat
            && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        m_messageLabel->setText(tr("Print operation cancelled"));
        return;
    }
    if (printed.pageCount == 0) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot print: the printer could not be started."));
        return;
    }
    m_messageLabel->setText(tr("Printed %1").arg(cardCountText(cards->size())));
}

// A name typed without a suffix gets ".pdf". The file dialog asked before
// replacing the file of the name as typed, so a file of the name with the
// suffix is asked about here; No goes back to the dialog.
QString MainWindow::pdfFileName(const QString &proposedName)
{
    // Starts as the caller's proposal and becomes the suffixed name after a No, so the next dialog
    // opens with that name.
    QString proposed = proposedName;
    for (;;) {
        int selectedFilter = 0;
        QString fileName = dialogs().saveFileName(this, proposed, {tr("PDF file (*.pdf)")},
                                                  &selectedFilter);
        // Cancelling gives an empty name, which is passed on as it is for exportPdf() to report. A
        // name with a suffix of whatever kind is kept: "deck.old" does not become "deck.old.pdf".
        if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
            return fileName;
        fileName += QStringLiteral(".pdf");
        // A free name is returned without a question. For "deck" with a "deck.pdf" on disk the box
        // appears, and No is its default, so a hasty Enter replaces nothing.
        if (!QFileInfo::exists(fileName)
            || dialogs().message(this, QMessageBox::Warning, tr("Zelk"),
                                 tr("The file %1 already exists.\nDo you want to replace it?")
                                     .arg(elidedPath(fileName)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                 QMessageBox::No)
                == QMessageBox::Yes)
            return fileName;
        proposed = fileName;
    }
}

void MainWindow::exportPdf()
{
    const std::optional<QStringList> cards =
        cardsToPrint(tr("Export as PDF"), tr("Export as PDF operation cancelled"));
    if (!cards)
        return;

    QString proposedName;
    if (!m_deck.fileName().isEmpty()) {
        // completeBaseName() cuts at the last dot only, so "my.cards.crd" leads to "my.cards.pdf"
        // in the cardfile's own folder.
        const QFileInfo cardfile(m_deck.fileName());
        proposedName = cardfile.absolutePath() + QLatin1Char('/') + cardfile.completeBaseName()
                + QStringLiteral(".pdf");
    }
    const QString fileName = pdfFileName(proposedName);
    if (fileName.isEmpty()) {
        m_messageLabel->setText(tr("Export as PDF operation cancelled"));
        return;
    }

    // The pages go to a temporary file that takes the chosen name only at commit(). Until then a
    // PDF already there is untouched.
    QSaveFile file(fileName);
    QString error;
    PrintedCards printed;
    // An optional, so that it can be ended by hand: it has to span opening, painting and commit(),
    // yet be over before the warning box further down.
    std::optional<WaitCursor> waitCursor;
    waitCursor.emplace();
    if (file.open(QIODevice::WriteOnly)) {
        {
            const std::unique_ptr<PrintProgress> progress = dialogs().printProgress(
                this, tr("Export as PDF"), tr("Exporting %1…").arg(cardCountText(cards->size())));
            // Lives in the inner block because it uses the file as its device: it has to be
            // destroyed before commit() closes that file.
            QPdfWriter writer(&file);
            writer.setCreator(QStringLiteral("Zelk ") + zelkVersion());
            writer.setTitle(QFileInfo(m_deck.fileName()).fileName());
            // Set before printCards() starts, so the first page already has the 20 mm margins.
            writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
            printed = printCards(*cards, m_editor->font(), &writer, progress.get());
            // A cancelled run may also have no pages and must not count as an error, hence the
            // second condition.
            if (printed.pageCount == 0 && !printed.cancelled)
                error = tr("the PDF writer could not be started");
        }
        // A cancelled export leaves the file as it was.
        if (printed.cancelled || !error.isEmpty())
            file.cancelWriting();
        else if (!file.commit())
            error = file.errorString();
    } else {
        error = file.errorString();
    }
    waitCursor.reset();
    if (printed.cancelled) {
        m_messageLabel->setText(tr("Export as PDF operation cancelled"));
        return;
    }
    // The text is filled by a file that would not open, a writer that did not start or a commit()
    // that failed. Empty means that the PDF is in place.
    if (!error.isEmpty()) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return;
    }
    m_messageLabel->setText(tr("Exported %1 to \"%2\"").arg(cardCountText(cards->size()), fileName));
}
