#ifndef ZELK_CARDFILESTORE_H
#define ZELK_CARDFILESTORE_H

#include "core/base/fingerprint.h"
#include "core/base/safewrite.h"
#include "core/base/status.h"
#include "core/format/cardfile.h"

#include <QString>
#include <QStringList>

// Cards to disk: the codec's bytes written by the safe file write, so that
// the old file stays intact unless the whole new content reached it.
namespace CardfileStore {

// Writes the deck in the format (see SafeWrite::writeFile() for the
// options); a failure carries the system's reason. *written, when given,
// receives the new file's fingerprint. A deck that cannot be saved in the
// format (see Cardfile::whyNotSaved()) is refused before anything is written.
// *cardsWritten, when given, receives the cards in a list of their own
// that shares their text, made as they are written.
Status write(const QString &path, const QStringList &cards, SaveFormat format,
             Fingerprint *written = nullptr,
             const SafeWrite::Options &options = SafeWrite::Options(),
             QStringList *cardsWritten = nullptr);

} // namespace CardfileStore

#endif
