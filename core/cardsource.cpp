/*
 * Chooses the reader by the caller's kind alone, without examining the path.
 */
#include "core/cardsource.h"

#include "core/vcard.h"

namespace CardSource {

Cardfile::ReadResult read(const QString &path, Kind kind)
{
    switch (kind) {
    case Kind::Cardfile:
        // Falls to the last return, which also catches values outside the enum.
        break;
    case Kind::Vcard:
        return Vcard::importVcardFile(path);
    }
    return Cardfile::read(path);
}

} // namespace CardSource
