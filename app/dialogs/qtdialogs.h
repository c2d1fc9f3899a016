/*
 * Implements the Dialogs interface with real windows, so code that asks through Dialogs needs to
 * know nothing of the widgets behind it. The overrides block until the user answers, apart from
 * printProgress(), which returns at once with an object for the caller to drive. The static
 * builders only put a box together and pass on its ownership; the overrides run what they build.
 * The class holds no data of its own, so calls do not depend on one another.
 */
#ifndef ZELK_QTDIALOGS_H
#define ZELK_QTDIALOGS_H

#include "app/dialogs/dialogs.h"

#include <QCoreApplication>

#include <memory>

// Enough for declaring listDialog(), but code that calls it must include QInputDialog, since the
// unique_ptr needs the full type to delete it.
class QInputDialog;

// The dialogs the program shows: Qt's own message boxes, file and font
// dialogs, and the print dialogs.
class QtDialogs : public Dialogs
{
    // Provides tr() without the class being a QObject. PrintRangeDialog names the same context, so
    // its texts are translated together with these.
    Q_DECLARE_TR_FUNCTIONS(QtDialogs)

public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        QMessageBox::StandardButton escapeButton) override;
    // The index of the chosen answer, or -1 when the box is cancelled or closed.
    int askChoice(QWidget *parent, const QString &title, const QString &text,
                  const QStringList &answers) override;
    void about(QWidget *parent, const QString &title, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &directory,
                         const QStringList &filters) override;
    // Besides the file name, sets selectedFilter to the index of the filter in use, 0 when it is
    // not known.
    QString saveFileName(QWidget *parent, const QString &directory, const QStringList &filters,
                         int *selectedFilter) override;
    // No value when cancelled, which differs from choosing the initial font again.
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    std::optional<PrintRange> printRange(QWidget *parent, const QString &title,
                                         bool hasCardOnDisplay,
                                         const QString &searchText) override;
    // True when the user accepts; the printer then carries the chosen settings.
    bool print(QWidget *parent, QPrinter *printer) override;
    std::unique_ptr<PrintProgress> printProgress(QWidget *parent, const QString &title,
                                                 const QString &text) override;
    std::optional<Resolution> resolve(QWidget *parent, const TwoVersions &versions,
                                      const MarkDifferences &markDifferences) override;
    // The index of the chosen entry, or -1 when cancelled.
    int chooseFromList(QWidget *parent, const QString &title, const QString &text,
                       const QStringList &entries) override;
    std::optional<VersionChoice> chooseVersion(QWidget *parent,
                                               const QList<ListedVersion> &versions,
                                               const CompareWithDeck &compare) override;

    // The boxes as message and about show them, built apart so that their
    // settings can be checked without running them. Their texts quote file
    // names, paths and search texts, so they are never read as markup.
    static std::unique_ptr<QMessageBox> messageBox(QWidget *parent, QMessageBox::Icon icon,
                                                   const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton,
                                                   QMessageBox::StandardButton escapeButton);
    // The list that chooseFromList shows, its entries as given.
    static std::unique_ptr<QInputDialog> listDialog(QWidget *parent, const QString &title,
                                                    const QString &text,
                                                    const QStringList &entries);
    // A message box with OK alone, and the window's icon in place of a message icon.
    static std::unique_ptr<QMessageBox> aboutBox(QWidget *parent, const QString &title,
                                                 const QString &text);
};

#endif
