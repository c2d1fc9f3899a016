#ifndef ZELK_PRINTING_H
#define ZELK_PRINTING_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class CardView;
class Deck;
class DeckCursor;
class Dialogs;
class QLabel;
class QLineEdit;
class QWidget;
class Search;

// The window's printing: File > Print and File > Export as PDF, each of the
// card on display, all cards or the cards that match the search text, laid
// out in the card editor's font.
class Printing : public QObject
{
    Q_OBJECT

public:
    Printing(DeckCursor &cursor, CardView &view, Search &search, Dialogs &dialogs,
             QLineEdit *searchBox, QLabel *messageLabel, QWidget *window);

    void print();
    void exportPdf();

private:
    // The cards the user chose to print; no value, and the reason on the
    // message line, when there are none or the user cancelled.
    std::optional<QStringList> cardsToPrint(const QString &commandTitle,
                                            const QString &cancelledMessage);
    // The PDF file to export into, proposed as proposedName; empty when the
    // user cancelled.
    QString pdfFileName(const QString &proposedName);

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    Search &m_search;
    Dialogs &m_dialogs;
    QLineEdit *m_searchBox;
    QLabel *m_messageLabel;
    QWidget *m_window;
};

#endif
