#ifndef ZELK_FINGERPRINT_H
#define ZELK_FINGERPRINT_H

#include "core/base/filestamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// What a file on disk looked like when it was read or written, to tell
// whether another program has changed it since. Size, time and a hash of the
// content together, because an edit within the same second may keep the size.
struct Fingerprint
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedMs = 0; // milliseconds since the epoch
    quint64 contentHash = 0;
    // The file as the system described it when these bytes were read or
    // written; unknown (not exists()) for a fingerprint kept in a journal,
    // which only size, time and hash outlive.
    FileStamp stamp;

    // The file as it is now; exists is false when it cannot be read or is no
    // regular file. Its size and time are taken before the bytes are read, so
    // that a version which comes in while they are read is not taken for them.
    static Fingerprint ofFile(const QString &path);
    // Whether the file, as the system describes it now, is the version these
    // bytes came from, without reading it: by its stamp where that is known,
    // else by its size and time alone.
    bool describes(const FileStamp &now) const;
    // When the file was last modified, as modifiedMs holds it.
    static qint64 modificationTimeMs(const QString &path);

    friend bool operator==(const Fingerprint &a, const Fingerprint &b)
    {
        return a.exists == b.exists && a.size == b.size && a.modifiedMs == b.modifiedMs
                && a.contentHash == b.contentHash;
    }
    friend bool operator!=(const Fingerprint &a, const Fingerprint &b) { return !(a == b); }
};

// Takes a file's content as it goes past, cut into pieces of any size, so
// that a reader or a writer fingerprints the bytes it handles anyway instead
// of reading the file a second time. The hash is XXH64 with seed 0 (from
// libxxhash): fast, not cryptographic, and the same in every run and on
// every machine, so that a fingerprint kept in a recovery journal still
// tells after a restart whether the file changed.
class FingerprintBuilder
{
public:
    FingerprintBuilder();
    ~FingerprintBuilder();
    FingerprintBuilder(const FingerprintBuilder &) = delete;
    FingerprintBuilder &operator=(const FingerprintBuilder &) = delete;

    void addData(QByteArrayView bytes);
    qint64 size() const { return m_total; }
    // The content added so far as an existing file's. The modification time
    // stays 0: only the caller knows which file on disk the bytes are.
    Fingerprint result() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    qint64 m_total = 0;
};

#endif
