#ifndef ZELK_LITTLEENDIAN_H
#define ZELK_LITTLEENDIAN_H

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <type_traits>

// The integer fields of Zelk's own binary files (the recovery journal, the
// version history), little-endian on every machine.
namespace LittleEndian {

template<typename T>
void append(QByteArray &bytes, T value)
{
    static_assert(std::is_integral_v<T>);
    char field[sizeof(T)];
    qToLittleEndian(std::make_unsigned_t<T>(value), field);
    bytes.append(field, qsizetype(sizeof(T)));
}

// Overwrites the field at a place already written, as a length that is
// known only once what follows it is.
template<typename T>
void writeAt(QByteArray &bytes, qsizetype at, T value)
{
    static_assert(std::is_integral_v<T>);
    qToLittleEndian(std::make_unsigned_t<T>(value), bytes.data() + at);
}

// Takes the fields one after another. A read past the end gives 0 and
// leaves the reader !ok() for good, so that a caller may read a whole
// record and look once.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    template<typename T>
    T take()
    {
        static_assert(std::is_integral_v<T>);
        if (!m_ok || left() < qsizetype(sizeof(T))) {
            m_ok = false;
            return T();
        }
        const auto value = qFromLittleEndian<std::make_unsigned_t<T>>(m_bytes.data() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return T(value);
    }

    // The next count bytes as they stand.
    QByteArrayView bytes(quint64 count)
    {
        if (!m_ok || count > quint64(left())) {
            m_ok = false;
            return QByteArrayView();
        }
        const QByteArrayView result = m_bytes.sliced(m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return result;
    }

    // What was read does not fit what it should be.
    void fail() { m_ok = false; }
    bool ok() const { return m_ok; }
    qsizetype left() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace LittleEndian

#endif
