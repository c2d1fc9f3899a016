/*
 * Prints cards of the deck, or writes them to a PDF file. Both commands start in cardsToPrint,
 * which asks for the range and hands back the list of cards, or nothing once it has put the reason
 * on the message line. The list then goes to printCards with the editor's font, onto a QPrinter or
 * onto a QPdfWriter over a QSaveFile. The result is read in a fixed order: a cancel first, then a
 * page count of zero as a failure, then success.
 */
#include "app/parts/printing.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/cardprinting.h"
#include "app/parts/search.h"
#include "app/parts/texts.h"
#include "app/view/cardview.h"
#include "app/view/editors.h"
#include "app/view/elidedpath.h"
#include "app/view/waitcursor.h"
#include "core/document/deckcursor.h"

#include "core/base/version.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <memory>

Printing::Printing(DeckCursor &cursor, CardView &view, Search &search, Dialogs &dialogs,
                   QLineEdit *searchBox, QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_search(search)
    , m_dialogs(dialogs)
    , m_searchBox(searchBox)
    , m_messageLabel(messageLabel)
    , m_window(window)
{
}

// An empty optional means the message line is already set, so callers just return.
std::optional<QStringList> Printing::cardsToPrint(const QString &commandTitle,
                                                    const QString &cancelledMessage)
{
    // Commits the view before the deck is read, so that the emptiness test and the lists below see
    // the result.
    m_view.commit();
    if (m_deck.isEmpty()) {
        m_messageLabel->setText(tr("There are no cards to print"));
        return std::nullopt;
    }
    const QString searchText = m_searchBox->text();
    const std::optional<PrintRange> range =
        m_dialogs.printRange(m_window, commandTitle, m_cursor.hasCurrentCard(), searchText);
    if (!range) {
        m_messageLabel->setText(cancelledMessage);
        return std::nullopt;
    }

    // A case that breaks out instead of returning has found no card, and ends in the message below
    // the switch.
    switch (*range) {
    case PrintRange::CardOnDisplay:
        if (m_cursor.hasCurrentCard())
            return QStringList{m_deck.cards().at(m_cursor.currentCard())};
        break;
    case PrintRange::AllCards:
        return m_deck.cards();
    case PrintRange::MatchingCards: {
        QStringList matching;
        // An empty search text counts as no match, not as every card. The search gives indexes
        // into the deck's card list.
        if (!searchText.isEmpty()) {
            for (int index : m_search.matchingCards())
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

void Printing::print()
{
    const std::optional<QStringList> cards = cardsToPrint(tr("Print"), tr("Print operation cancelled"));
    if (!cards)
        return;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(m_deck.fileName()).fileName());
    // Set before the dialog, which may let the user change them.
    setPrintMargins(&printer);
    if (!m_dialogs.print(m_window, &printer)) {
        m_messageLabel->setText(tr("Print operation cancelled"));
        return;
    }

    // Declared outside the block, whose end removes the progress and the wait cursor before any
    // warning box opens.
    PrintedCards printed;
    {
        WaitCursor waitCursor;
        const std::unique_ptr<PrintProgress> progress = m_dialogs.printProgress(
            m_window, tr("Print"), countedText(cards->size(), QT_TRANSLATE_NOOP("Documents", "Printing 1 card…"),
                                           QT_TRANSLATE_N_NOOP("Documents", "Printing %n cards…")));
        printed = printCards(*cards, m_view.editor()->font(), &printer, progress.get());
    }
    // Tested before the page count, since a cancel ahead of the first page would otherwise be told
    // as a printer that did not start. With no page printed, a file of the output name is left
    // alone.
    if (printed.cancelled) {
        // A PDF file that the printer had begun is no use half written.
        if (printed.pageCount > 0 && printer.outputFormat() == QPrinter::PdfFormat
            && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        m_messageLabel->setText(tr("Print operation cancelled"));
        return;
    }
    if (printed.pageCount == 0) {
        m_dialogs.warning(m_window, tr("Zelk"), tr("Cannot print: the printer could not be started."));
        return;
    }
    m_messageLabel->setText(countedText(cards->size(), QT_TRANSLATE_NOOP("Documents", "Printed 1 card"),
                                        QT_TRANSLATE_N_NOOP("Documents", "Printed %n cards")));
}

// A name typed without a suffix gets ".pdf". The file dialog asked before
// replacing the file of the name as typed, so a file of the name with the
// suffix is asked about here; No goes back to the dialog.
QString Printing::pdfFileName(const QString &proposedName)
{
    // Typing "birds" gives "birds.pdf"; if that exists and the answer is No, the dialog opens
    // again with "birds.pdf" proposed. Any suffix counts, so "birds.v2" is returned as typed. An
    // empty name means the dialog was cancelled.
    QString proposed = proposedName;
    for (;;) {
        int selectedFilter = 0;
        QString fileName = m_dialogs.saveFileName(m_window, proposed, {tr("PDF file (*.pdf)")},
                                                  &selectedFilter);
        if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
            return fileName;
        fileName += QStringLiteral(".pdf");
        if (!QFileInfo::exists(fileName)
            || m_dialogs.message(m_window, QMessageBox::Warning, tr("Zelk"),
                                 tr("The file %1 already exists.\nDo you want to replace it?")
                                     .arg(elidedPath(fileName)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                 QMessageBox::No)
                == QMessageBox::Yes)
            return fileName;
        proposed = fileName;
    }
}

void Printing::exportPdf()
{
    const std::optional<QStringList> cards =
        cardsToPrint(tr("Export as PDF"), tr("Export as PDF operation cancelled"));
    if (!cards)
        return;

    // Stays empty for a deck without a file name. Otherwise only the last suffix is replaced, in
    // the cardfile's own folder: "birds.old.crd" proposes "birds.old.pdf".
    QString proposedName;
    if (!m_deck.fileName().isEmpty()) {
        const QFileInfo cardfile(m_deck.fileName());
        proposedName = cardfile.absolutePath() + QLatin1Char('/') + cardfile.completeBaseName()
                + QStringLiteral(".pdf");
    }
    const QString fileName = pdfFileName(proposedName);
    if (fileName.isEmpty()) {
        m_messageLabel->setText(tr("Export as PDF operation cancelled"));
        return;
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
    // PDF survives a cancel or a failure.
    QSaveFile file(fileName);
    QString error;
    PrintedCards printed;
    // An optional, so that the cursor can be taken away before the warning box, yet still covers
    // the commit.
    std::optional<WaitCursor> waitCursor;
    waitCursor.emplace();
    if (file.open(QIODevice::WriteOnly)) {
        {
            const std::unique_ptr<PrintProgress> progress = m_dialogs.printProgress(
                m_window, tr("Export as PDF"), countedText(cards->size(), QT_TRANSLATE_NOOP("Documents", "Exporting 1 card…"),
                            QT_TRANSLATE_N_NOOP("Documents", "Exporting %n cards…")));
            // The writer holds a pointer to the file, so the inner block ends its life before the
            // file is committed or cancelled.
            QPdfWriter writer(&file);
            writer.setCreator(QStringLiteral("Zelk ") + zelkVersion());
            writer.setTitle(QFileInfo(m_deck.fileName()).fileName());
            setPrintMargins(&writer);
            printed = printCards(*cards, m_view.editor()->font(), &writer, progress.get());
            // A cancel may also leave zero pages, so it is excluded here. From here on a non-empty
            // error means the export failed.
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
    if (!error.isEmpty()) {
        // Both values go in by one arg call, so a "%2" within the file name is not taken for the
        // place of the error.
        m_dialogs.warning(m_window, tr("Zelk"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return;
    }
    // The file name is filled in last, after the text for the count has been chosen.
    m_messageLabel->setText(
            countedText(cards->size(), QT_TRANSLATE_NOOP("Documents", "Exported 1 card to \"%1\""),
                        QT_TRANSLATE_N_NOOP("Documents", "Exported %n cards to \"%1\""))
                    .arg(fileName));
}
