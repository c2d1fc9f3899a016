/*
 * Takes cards of the deck to a printer or into a PDF file. printDeck() and exportPdf() both start
 * at cardsToPrint(), which asks for a range and returns the texts of the chosen cards, or nothing
 * once the message label says why. Both then hand the texts, the editor's font and a paint device
 * to printCards() and turn its result into a message. The override cursor is set just around that
 * work and is gone before a warning box opens.
 */
#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "app/elidedpath.h"
#include "app/printing.h"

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
    // The window is the parent of both actions and so deletes them. The object names stay
    // untranslated, so a lookup by name works in every language, while a translation may change
    // the shortcut.
    printAction = new QAction(tr("&Print…"), this);
    printAction->setObjectName(QStringLiteral("printAction"));
    printAction->setShortcut(QKeySequence(tr("Ctrl+P")));
    printAction->setStatusTip(tr("Print the card on display, all cards or the matching cards"));
    connect(printAction, &QAction::triggered, this, &MainWindow::printDeck);

    exportPdfAction = new QAction(tr("&Export as PDF…"), this);
    exportPdfAction->setObjectName(QStringLiteral("exportPdfAction"));
    exportPdfAction->setStatusTip(tr("Save the card on display, all cards or the matching cards as a PDF file"));
    connect(exportPdfAction, &QAction::triggered, this, &MainWindow::exportPdf);
}

// An empty optional means that the message label already tells the reason, so a caller just
// returns. The list is a value of its own: later changes to the deck do not reach it.
std::optional<QStringList> MainWindow::cardsToPrint(const QString &commandTitle,
                                                    const QString &cancelledMessage)
{
    // Comes before the deck is read, so that the test for emptiness and the texts taken below see
    // the deck as the commit leaves it.
    commitCard();
    if (cardDeck.isEmpty()) {
        messageLabel->setText(tr("There are no cards to print"));
        return std::nullopt;
    }
    const QString searchText = searchEdit->text();
    const std::optional<PrintRange> range =
        dialogs().printRange(this, commandTitle, cardDeck.hasCurrentCard(), searchText);
    if (!range) {
        messageLabel->setText(cancelledMessage);
        return std::nullopt;
    }

    switch (*range) {
    case PrintRange::CardOnDisplay:
        if (cardDeck.hasCurrentCard())
            return QStringList{cardDeck.cards().at(cardDeck.currentCard())};
        // No card is current: leaving the switch leads to the message below it, as a search
        // without a match does.
        break;
    case PrintRange::AllCards:
        return cardDeck.cards();
    case PrintRange::MatchingCards: {
        QStringList matching;
        // An empty search text counts as matching no card, not all of them.
        if (!searchText.isEmpty()) {
            for (int index : cardDeck.matching(searchText, wildcardAction->isChecked()))
                matching.append(cardDeck.cards().at(index));
        }
        if (!matching.isEmpty())
            return matching;
        break;
    }
    }
    messageLabel->setText(tr("There are no cards to print"));
    return std::nullopt;
}

// The English of a count has one form per text: "1 card" stands apart, and
// every other count takes the plural forms that a translation gives for %n.
QString MainWindow::cardCountText(qsizetype count)
{
    // A count of 0 takes the plural too and reads "0 cards".
    return count == 1 ? tr("1 card") : tr("%n cards", nullptr, int(count));
}

void MainWindow::printDeck()
{
    const std::optional<QStringList> cards = cardsToPrint(tr("Print"), tr("Print operation cancelled"));
    if (!cards)
        return;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileNameOnly(cardDeck.fileName()));
    if (!dialogs().print(this, &printer)) {
        messageLabel->setText(tr("Print operation cancelled"));
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintedCards printed;
    {
        // The inner block ends the progress display before the cursor is restored and the outcome
        // is told.
        const std::unique_ptr<PrintProgress> progress = dialogs().printProgress(
            this, tr("Print"), tr("Printing %1…").arg(cardCountText(cards->size())));
        printed = printCards(*cards, textEdit->font(), &printer, progress.get());
    }
    // Undoes the one setOverrideCursor() above. The cursors form a stack, so a return added
    // between the two would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    // Asked before the page count: a run cancelled ahead of its first page also counts 0 pages and
    // would otherwise be reported as a printer that did not start.
    if (printed.cancelled) {
        // A PDF file that the printer had begun is no use half written.
        if (printed.pageCount > 0 && printer.outputFormat() == QPrinter::PdfFormat
            && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        messageLabel->setText(tr("Print operation cancelled"));
        return;
    }
    if (printed.pageCount == 0) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot print: the printer could not be started."));
        return;
    }
    messageLabel->setText(tr("Printed %1").arg(cardCountText(cards->size())));
}

// A name typed without a suffix gets ".pdf". The file dialog asked before
// replacing the file of the name as typed, so a file of the name with the
// suffix is asked about here; No goes back to the dialog.
QString MainWindow::pdfFileName(const QString &proposedName)
{
    QString proposed = proposedName;
    for (;;) {
        QString selectedFilter;
        QString fileName =
            dialogs().saveFileName(this, proposed, tr("PDF file (*.pdf)"), &selectedFilter);
        // The empty name of a cancelled dialog must leave here, before a suffix makes it look like
        // a file. Whatever follows the last dot is a suffix: "cards" goes on to become
        // "cards.pdf", but "cards.v2" is returned as typed.
        if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
            return fileName;
        fileName += QStringLiteral(".pdf");
        if (!QFileInfo::exists(fileName)
            || dialogs().message(this, QMessageBox::Warning, tr("Zelk"),
                                 tr("The file %1 already exists.\nDo you want to replace it?")
                                     .arg(elidedPath(fileName)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                 QMessageBox::No)
                == QMessageBox::Yes)
            return fileName;
        // The dialog opens again with the suffix in place. If "cards.pdf" is accepted there, it
        // returns at the first test, as the dialog has then asked about that very name.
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
    if (!cardDeck.fileName().isEmpty()) {
        // Only the last suffix is replaced: "/home/me/my.cards.crd" proposes
        // "/home/me/my.cards.pdf". A deck without a file name proposes nothing.
        const QFileInfo cardfile(cardDeck.fileName());
        proposedName = cardfile.absolutePath() + QLatin1Char('/') + cardfile.completeBaseName()
                + QStringLiteral(".pdf");
    }
    const QString fileName = pdfFileName(proposedName);
    if (fileName.isEmpty()) {
        messageLabel->setText(tr("Export as PDF operation cancelled"));
        return;
    }

    // QSaveFile writes to a temporary file and puts it in place of the named one at commit(), so
    // until then an existing PDF keeps its content.
    QSaveFile file(fileName);
    QString error;
    PrintedCards printed;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (file.open(QIODevice::WriteOnly)) {
        {
            const std::unique_ptr<PrintProgress> progress = dialogs().printProgress(
                this, tr("Export as PDF"), tr("Exporting %1…").arg(cardCountText(cards->size())));
            // The writer paints into the file and must be gone before commit() closes it, which
            // the end of this block sees to.
            QPdfWriter writer(&file);
            writer.setCreator(QStringLiteral("Zelk ") + zelkVersion());
            writer.setTitle(fileNameOnly(cardDeck.fileName()));
            writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
            printed = printCards(*cards, textEdit->font(), &writer, progress.get());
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
    // Reached on success, cancelling and failure alike, as no path returns while the cursor is
    // set.
    QApplication::restoreOverrideCursor();
    if (printed.cancelled) {
        messageLabel->setText(tr("Export as PDF operation cancelled"));
        return;
    }
    if (!error.isEmpty()) {
        // Name and error go in with one arg() call, so a "%2" in the file name is not taken for a
        // place to fill.
        dialogs().warning(this, tr("Zelk"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return;
    }
    messageLabel->setText(tr("Exported %1 to \"%2\"").arg(cardCountText(cards->size()), fileName));
}
