#ifndef ZELK_TEXTS_H
#define ZELK_TEXTS_H

#include <QString>

// Texts that several parts of the window say alike.

// The English of a count has one form per text: "1 card" stands apart, and
// every other count takes the plural forms that a translation gives for %n.
QString cardCountText(qsizetype count);

// After a merge: edits of cards that the other side deleted, which the
// merge kept; empty when there were none.
QString keptEditsText(qsizetype count);

#endif
