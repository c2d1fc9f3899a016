#ifndef ZELK_TEXTS_H
#define ZELK_TEXTS_H

#include "core/sync/cardmerge.h"

#include <QString>

// Texts that several parts of the window say alike.

// A counted text of the "Documents" context. The English of a count has
// one form per text, so "1 card" stands apart from the text that takes the
// plural forms a translation gives for %n: the two are marked for the
// catalogue where they are written, with QT_TRANSLATE_NOOP and
// QT_TRANSLATE_N_NOOP.
QString countedText(qsizetype count, const char *one, const char *many);

QString cardCountText(qsizetype count);

// After a merge: edits of cards that the other side deleted, which the
// merge kept; empty when there were none.
QString keptEditsText(qsizetype count);

// What a merge took in, a sentence a count: the cards changed, added and
// deleted, and the edits kept over deletions; counts of none are left out.
QString mergeCountsText(const CardMerge::Report &report);

// A box names at most this many of the cards that a merge kept twice.
constexpr int MostConflictsListed = 10;

// Two messages of the message line, the first said first.
QString bothMessages(const QString &first, const QString &then);

#endif
