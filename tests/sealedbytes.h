#ifndef ZELK_TESTS_SEALEDBYTES_H
#define ZELK_TESTS_SEALEDBYTES_H

// Zelk's own binary files laid out here independently of the program's
// writers, to make the ones they would never write: little-endian fields,
// and a header line followed by the payload's length and XXH64.

#include "core/base/fingerprint.h"

#include <QByteArray>
#include <QStringList>

class Bytes
{
public:
    Bytes &u8(quint8 value) { return add(value, 1); }
    Bytes &u32(quint32 value) { return add(value, 4); }
    Bytes &u64(quint64 value) { return add(value, 8); }
    Bytes &raw(const QByteArray &more)
    {
        bytes += more;
        return *this;
    }
    QByteArray bytes;

private:
    Bytes &add(quint64 value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
};

// A file of the payload behind the header, with the length and checksum
// that its reader wants.
inline QByteArray sealedFile(const QByteArray &header, const QByteArray &payload)
{
    FingerprintBuilder checksum;
    checksum.addData(payload);
    return Bytes().raw(header).u64(quint64(payload.size())).u64(checksum.result().contentHash).raw(payload).bytes;
}

// Cards as the version histories keep them: a count, then per card its
// length and UTF-8.
inline QByteArray cardBytes(const QStringList &cards)
{
    Bytes set;
    set.u32(quint32(cards.size()));
    for (const QString &card : cards)
        set.u32(quint32(card.toUtf8().size())).raw(card.toUtf8());
    return set.bytes;
}

#endif
