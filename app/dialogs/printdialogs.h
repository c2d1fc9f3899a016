#ifndef ZELK_PRINTDIALOGS_H
#define ZELK_PRINTDIALOGS_H

#include "app/dialogs/dialogs.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <optional>

// The dialogs of printing that Qt has none of: which cards to print, and
// how far a job has come.

class PrintRangeDialog
{
    Q_DECLARE_TR_FUNCTIONS(QtDialogs)

public:
    // The choice of cards; no value when cancelled. See Dialogs::printRange().
    static std::optional<PrintRange> ask(QWidget *parent, const QString &title,
                                         bool hasCardOnDisplay, const QString &searchText);
};

// Shows itself only for a job that takes longer than about half a second.
class PrintProgressDialog : public PrintProgress
{
public:
    PrintProgressDialog(QWidget *parent, const QString &title, const QString &text);
    ~PrintProgressDialog() override;

    bool advance(qint64 done, qint64 total) override;

private:
    QProgressDialog m_dialog;
    bool m_arrowCursor = false;
};

#endif
