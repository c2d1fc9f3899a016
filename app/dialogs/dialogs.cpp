/*
 * Phrases the window's stock boxes as calls of the virtual message(), so a subclass that answers
 * message() answers these as well.
 */
#include "app/dialogs/dialogs.h"


void Dialogs::warning(QWidget *parent, const QString &title, const QString &text)
{
    message(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

QMessageBox::StandardButton Dialogs::askYesNoCancel(QWidget *parent, const QString &title,
                                                    const QString &text)
{
    return message(parent, QMessageBox::Warning, title, text,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                   QMessageBox::Cancel);
}

bool Dialogs::confirm(QWidget *parent, const QString &title, const QString &text)
{
    // Escape or closing the box comes back as Cancel, so the comparison makes anything but a
    // chosen Ok false.
    return message(parent, QMessageBox::Warning, title, text,
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel)
        == QMessageBox::Ok;
}
