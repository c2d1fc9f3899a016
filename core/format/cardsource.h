#ifndef ZELK_CARDSOURCE_H
#define ZELK_CARDSOURCE_H

#include "core/format/cardfile.h"

#include <QString>

// The kinds of file whose cards a deck is read from, each by its own codec.
namespace CardSource {

enum class Kind {
    Cardfile,
    Vcard, // one card per contact
};

Cardfile::ReadResult read(const QString &path, Kind kind);

// The kind that a file's name says it holds: a vCard file ends in ".vcf".
Kind kindByName(const QString &path);

} // namespace CardSource

#endif
