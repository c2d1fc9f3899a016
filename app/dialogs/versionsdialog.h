#ifndef ZELK_VERSIONSDIALOG_H
#define ZELK_VERSIONSDIALOG_H

#include "app/dialogs/dialogs.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The versions of the cardfile that the history keeps, newest first; a
// version whose cards are no longer kept is greyed and cannot be chosen.
// The version chosen lists the cards in which it differs from the deck,
// the card chosen shows its text: Bring Back Card brings back that card,
// Bring Back the Whole Version the whole version.
class VersionsDialog : public QDialog
{
    Q_OBJECT

public:
    VersionsDialog(const QList<ListedVersion> &versions, CompareWithDeck compare,
                   QWidget *parent = nullptr);

    QTreeWidget *versionList() const { return m_versions; }
    QTreeWidget *differenceList() const { return m_differences; }
    QPlainTextEdit *cardText() const { return m_cardText; }
    QPushButton *bringBackCardButton() const { return m_bringBackCard; }
    QPushButton *bringBackVersionButton() const { return m_bringBackVersion; }
    // What the user chose once the dialog is accepted; no value otherwise.
    std::optional<VersionChoice> choice() const { return m_choice; }

private:
    void fillVersions(const QList<ListedVersion> &versions);
    void versionChosen();
    void differenceChosen();
    void bringBack(bool wholeVersion);
    int chosenVersion() const;
    int chosenDifference() const;

    CompareWithDeck m_compare;
    QList<VersionDifference> m_shown;
    QTreeWidget *m_versions;
    QTreeWidget *m_differences;
    QLabel *m_summary;
    QPlainTextEdit *m_cardText;
    QPushButton *m_bringBackCard;
    QPushButton *m_bringBackVersion;
    std::optional<VersionChoice> m_choice;
};

#endif
