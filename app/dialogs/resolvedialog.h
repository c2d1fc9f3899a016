#ifndef ZELK_RESOLVEDIALOG_H
#define ZELK_RESOLVEDIALOG_H

#include "app/dialogs/dialogs.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Two versions of one card side by side, what each holds that the other
// lacks marked, both editable: Keep First and Keep Second keep that text
// alone, Keep Both keeps the two texts as they now are.
class ResolveDialog : public QDialog
{
    Q_OBJECT

public:
    ResolveDialog(const TwoVersions &versions, MarkDifferences markDifferences,
                  QWidget *parent = nullptr);

    QPlainTextEdit *firstEditor() const { return m_firstEditor; }
    QPlainTextEdit *secondEditor() const { return m_secondEditor; }
    QPushButton *keepFirstButton() const { return m_keepFirst; }
    QPushButton *keepSecondButton() const { return m_keepSecond; }
    QPushButton *keepBothButton() const { return m_keepBoth; }
    // What the user chose once the dialog is accepted; no value otherwise.
    std::optional<Resolution> resolution() const { return m_resolution; }

    // Marks the differences of the texts as they are now; editing them
    // marks them anew a moment after the last key.
    void refreshMarks();

private:
    QPlainTextEdit *makeEditor(const char *name, const QString &accessibleName,
                               const QString &text);
    QPushButton *makeButton(const char *name, const QString &text, const QString &description,
                            Resolution::Keep keep);
    void keep(Resolution::Keep keep);

    MarkDifferences m_markDifferences;
    QPlainTextEdit *m_firstEditor;
    QPlainTextEdit *m_secondEditor;
    QPushButton *m_keepFirst = nullptr;
    QPushButton *m_keepSecond = nullptr;
    QPushButton *m_keepBoth = nullptr;
    QTimer m_markTimer;
    std::optional<Resolution> m_resolution;
};

#endif
