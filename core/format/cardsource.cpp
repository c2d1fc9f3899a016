/*
 * Hands a path to the cardfile or vCard reader, as the caller's kind says.
 */
#include "core/format/cardsource.h"

#include "core/format/vcard.h"

#include <QFileInfo>

namespace CardSource {

Cardfile::ReadResult read(const QString &path, Kind kind)
{
    switch (kind) {
    case Kind::Cardfile:
        break;
    case Kind::Vcard:
        return Vcard::importVcardFile(path);
    }
    return Cardfile::read(path);
}

Kind kindByName(const QString &path)
{
    // Only the part after the last dot counts: "a.b.vcf" gives Vcard.
    return QFileInfo(path).suffix() == QLatin1String("vcf") ? Kind::Vcard : Kind::Cardfile;
}

} // namespace CardSource
