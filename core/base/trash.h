#ifndef ZELK_TRASH_H
#define ZELK_TRASH_H

#include "core/base/status.h"

#include <QString>

// The user's trash, laid out as freedesktop.org desktops share it, for
// a conflict copy whose cards are in the cardfile: the copy goes where the
// file manager shows it and can put it back, never anywhere else.
//
// A file on the file system of the user's data folder ($XDG_DATA_HOME, by
// default ~/.local/share) goes to its Trash folder, made (files/ and info/,
// private to the user) when it is missing. A file on another file system
// goes to that file system's own trash: its top folder's .Trash/UID when an
// administrator made .Trash for everyone (sticky, no link), else
// .Trash-UID. Each trashed file has its .trashinfo: where it came from, as
// an escaped URL path, and when it was trashed.
//
// Qt's QFile::moveToTrash() is not used: where the data folder does not
// exist yet, Qt 6.4 puts the file into files/ and info/ under the working
// folder.
namespace Trash {

// Moves the file into the trash; *trashedAs, when given, receives where it
// went. When no trash can be had, the file stays where it is and the
// failure says why.
Status moveToTrash(const QString &path, QString *trashedAs = nullptr);

} // namespace Trash

#endif
