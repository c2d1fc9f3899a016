#ifndef ZELK_VERSIONHISTORY_H
#define ZELK_VERSIONHISTORY_H

#include "core/base/status.h"

#include <QString>
#include <QStringList>

#include <optional>

// Which version of a cardfile each version that Zelk wrote was made from,
// so that two versions that grew apart (a conflict copy that a sync program
// left beside the cardfile, and the cardfile) can be merged three ways from
// the version they both grew from.
//
// A version is known by its content hash (Fingerprint::contentHash, the
// same on every machine). For each save Zelk keeps the hash of the file it
// wrote and of the version the deck was made from (the cards as last read
// or written before the save), and for the latest few saves the cards of
// that earlier version. The history lives in the state folder, one small
// file per cardfile named from its absolute path, and is bounded: at most
// KeptVersions pairs of hashes, and the cards of at most KeptCardSets
// earlier versions, the newest first, as long as together they take no
// more than LargestKeptCards bytes. A history file that is damaged, cut
// short or not the user's own is ignored.
namespace VersionHistory {

constexpr int KeptVersions = 64;
constexpr int KeptCardSets = 4;
constexpr qint64 LargestKeptCards = qint64(64) << 20;

// The history file of a cardfile.
QString pathFor(const QString &cardfile);

// Remembers that the version with content hash writtenHash was just
// written, made from the version madeFromHash whose cards were
// madeFromCards. A deck that was neither read nor written before has no
// earlier version and nothing to remember. The file is replaced as a
// whole, so that a crash leaves either the old history or the new one.
Status remember(const QString &cardfile, quint64 writtenHash, quint64 madeFromHash,
                const QStringList &madeFromCards);

// Whether the version newer grew from the version older (or is it), by
// the saves this Zelk remembers. Then merging older into newer changes
// nothing: newer is the merge as it stands.
bool grewFrom(const QString &cardfile, quint64 newer, quint64 older);

// The cards of a version that both versions grew from, as far as this Zelk
// knows; nothing when it knows none, or no longer keeps its cards (then
// only a two-way merge is left).
//
// - When both versions' saves are remembered, the nearest version both
//   grew from. When one grew from the other, that is the older one itself:
//   a caller holding both decks asks grewFrom first.
// - When only one of them is a version this Zelk wrote (the other was
//   written on another machine), the other may have grown from any version
//   that this one grew from. The oldest of those whose cards are kept is
//   taken: a base older than the true one at worst brings back a card that
//   one side deleted, or keeps both sides' versions of a card, while a base
//   newer than the true one would make the cards of the saves between them
//   look deleted by the other side, and the merge would drop them.
std::optional<QStringList> commonBase(const QString &cardfile, quint64 hashA, quint64 hashB);

} // namespace VersionHistory

#endif
