#include "core/journal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const char HeaderPrefix[] = "ZELK-JOURNAL ";
// The header is short; a file whose first line is longer is no journal.
constexpr qsizetype LongestHeader = 32;
constexpr qsizetype RecordFrameBytes = 8;
// Small journals are not worth compacting: a rewrite would cost more than
// the records it saves.
constexpr qint64 SmallestCompactedJournal = 64 * 1024;

enum class RecordType : quint8 {
    Snapshot = 1,
    Updated = 2,
    Inserted = 3,
    Deleted = 4,
    Restored = 5,
    Typed = 6,
    TypingDropped = 7,
};

quint32 crc32(QByteArrayView bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Little-endian fields of a record payload.
class PayloadWriter
{
public:
    explicit PayloadWriter(RecordType type, qsizetype expectedBytes = 0)
    {
        bytes.reserve(expectedBytes);
        add(quint8(type));
        add(QDateTime::currentMSecsSinceEpoch());
    }
    template<typename T>
    PayloadWriter &add(T value)
    {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        const U bits = U(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.append(char((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    PayloadWriter &add(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        add(quint32(utf8.size()));
        bytes.append(utf8);
        return *this;
    }
    QByteArray bytes;
};

// Reads what PayloadWriter wrote; any read past the end makes it !ok.
class PayloadReader
{
public:
    explicit PayloadReader(QByteArrayView payload)
        : m_bytes(payload)
    {
    }
    template<typename T>
    T take()
    {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        if (m_pos + qsizetype(sizeof(T)) > m_bytes.size()) {
            m_ok = false;
            return T();
        }
        U bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            bits |= U(quint8(m_bytes[m_pos + qsizetype(i)])) << (8 * i);
        m_pos += qsizetype(sizeof(T));
        return T(bits);
    }
    QString text()
    {
        const quint32 length = take<quint32>();
        if (!m_ok || qsizetype(length) > m_bytes.size() - m_pos) {
            m_ok = false;
            return QString();
        }
        const QString result = QString::fromUtf8(m_bytes.sliced(m_pos, length));
        m_pos += length;
        return result;
    }
    // A count of items that each take at least minimumBytes: larger than
    // the rest of the payload could hold means damage, not a huge deck.
    int count(qsizetype minimumBytes)
    {
        const qint32 n = take<qint32>();
        if (!m_ok || n < 0 || n > (m_bytes.size() - m_pos) / minimumBytes) {
            m_ok = false;
            return 0;
        }
        return n;
    }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// The length and checksum that go ahead of a payload.
QByteArray frameHeader(QByteArrayView payload)
{
    QByteArray header;
    for (quint32 field : {quint32(payload.size()), crc32(payload)}) {
        for (int i = 0; i < 4; ++i)
            header.append(char((field >> (8 * i)) & 0xFF));
    }
    return header;
}

QByteArray frame(const QByteArray &payload)
{
    return frameHeader(payload) + payload;
}

QByteArray headerLine()
{
    return QByteArray(HeaderPrefix) + QByteArray::number(Journal::FormatVersion) + '\n';
}

// A snapshot holds a deck's format as its number, which CardFormat keeps
// fixed for journals written by earlier builds.
qint32 formatNumber(CardFormat format)
{
    return static_cast<qint32>(format);
}

// The format a snapshot's number stands for. A deck is never in the text
// export format, so that number is as sure a sign of damage as one that no
// format has.
std::optional<CardFormat> deckFormatNumbered(qint32 number)
{
    for (const CardFormat format : {CardFormat::None, CardFormat::Ascii, CardFormat::Utf8}) {
        if (number == formatNumber(format))
            return format;
    }
    return std::nullopt;
}

QByteArray snapshotPayload(const Deck &deck, int changes)
{
    const Deck::Snapshot s = deck.snapshot();
    // Room for a deck of mostly ASCII text, so that the buffer of a large
    // deck is not copied over and over as it grows.
    PayloadWriter w(RecordType::Snapshot,
                    deck.characterCount() + 8 * qsizetype(deck.size()) + 256);
    w.add(qint32(changes));
    w.add(s.fileName);
    w.add(s.fileName.isEmpty() ? QString() : QFileInfo(s.fileName).absoluteFilePath());
    w.add(quint8(s.fileOnDisk.exists)).add(s.fileOnDisk.size).add(s.fileOnDisk.modifiedMs);
    w.add(s.fileOnDisk.contentHash);
    w.add(formatNumber(s.format)).add(quint8(s.fromVcard));
    w.add(qint32(s.currentCard)).add(qint32(s.newCardPos));
    w.add(qint32(s.cards.size()));
    for (const QString &card : s.cards)
        w.add(card);
    w.add(qint32(s.deleted.size()));
    for (const DeletedCard &card : s.deleted)
        w.add(qint32(card.index)).add(card.text);
    return w.bytes;
}

bool readSnapshot(PayloadReader &r, Journal::Contents *contents)
{
    Deck::Snapshot s;
    const qint32 changes = r.take<qint32>();
    s.fileName = r.text();
    const QString absolutePath = r.text();
    s.fileOnDisk.exists = r.take<quint8>() != 0;
    s.fileOnDisk.size = r.take<qint64>();
    s.fileOnDisk.modifiedMs = r.take<qint64>();
    s.fileOnDisk.contentHash = r.take<quint64>();
    const std::optional<CardFormat> format = deckFormatNumbered(r.take<qint32>());
    s.fromVcard = r.take<quint8>() != 0;
    s.currentCard = r.take<qint32>();
    s.newCardPos = r.take<qint32>();
    const int cards = r.count(4);
    for (int i = 0; i < cards && r.ok(); ++i)
        s.cards.append(r.text());
    const int deleted = r.count(8);
    for (int i = 0; i < deleted && r.ok(); ++i) {
        const qint32 index = r.take<qint32>();
        s.deleted.append(DeletedCard{index, r.text()});
    }
    if (!r.ok() || !r.atEnd() || changes < 0 || !format)
        return false;
    s.format = *format;
    contents->deck = Deck::fromSnapshot(std::move(s));
    contents->cardfile = absolutePath;
    contents->changes = changes;
    return true;
}

struct PendingTyping
{
    bool present = false;
    int card = -1;
    int newCardPos = -1;
    QString text;
};

// Stores typed text as the window would have stored it on moving on.
void storeTyped(const PendingTyping &typed, Journal::Contents *contents)
{
    Deck &deck = contents->deck;
    DeckChange change;
    if (typed.card >= 0) {
        if (typed.card >= deck.size())
            return;
        change = DeckChange{DeckChange::Kind::Updated, typed.card, typed.text};
    } else {
        const bool inRange = typed.newCardPos >= 0 && typed.newCardPos <= deck.size();
        change = DeckChange{DeckChange::Kind::Inserted, inRange ? typed.newCardPos : deck.size(),
                            typed.text};
    }
    if (deck.apply(change))
        ++contents->changes;
}

// Applies one record after the snapshot; false when it is damaged or does
// not fit the deck.
bool replay(RecordType type, PayloadReader &r, Journal::Contents *contents, PendingTyping *typing)
{
    DeckChange change;
    switch (type) {
    case RecordType::Snapshot:
        return false;
    case RecordType::Updated:
    case RecordType::Inserted:
        change.kind = type == RecordType::Updated ? DeckChange::Kind::Updated
                                                  : DeckChange::Kind::Inserted;
        change.index = r.take<qint32>();
        change.text = r.text();
        break;
    case RecordType::Deleted:
    case RecordType::Restored:
        change.kind = type == RecordType::Deleted ? DeckChange::Kind::Deleted
                                                  : DeckChange::Kind::Restored;
        change.index = r.take<qint32>();
        break;
    case RecordType::Typed: {
        PendingTyping typed;
        typed.present = true;
        typed.card = r.take<qint32>();
        typed.newCardPos = r.take<qint32>();
        typed.text = r.text();
        if (!r.ok() || !r.atEnd())
            return false;
        *typing = std::move(typed);
        return true;
    }
    case RecordType::TypingDropped:
        if (!r.atEnd())
            return false;
        *typing = PendingTyping();
        return true;
    default:
        return false;
    }
    if (!r.ok() || !r.atEnd() || !contents->deck.apply(change))
        return false;
    // Whatever was being typed was stored (or dropped) before the deck changed.
    *typing = PendingTyping();
    ++contents->changes;
    return true;
}

QString journalFileName(const QString &cardfile)
{
    if (cardfile.isEmpty())
        return QStringLiteral("untitled.journal");
    const QByteArray absolute = QFileInfo(cardfile).absoluteFilePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(absolute, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1-%2.journal")
            .arg(QFileInfo(cardfile).fileName().left(40), QString::fromLatin1(hash.left(16)));
}

bool syncData(QFile &file)
{
#ifdef Q_OS_UNIX
    return ::fdatasync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

bool syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(folder);
    return true;
#endif
}

// The journal folder, made private to the user when Zelk creates it.
QString makeFolder()
{
    const QString folder = Journal::folder();
    if (QFileInfo(folder).isDir())
        return QString();
    if (!QDir().mkpath(folder))
        return QCoreApplication::translate("Journal", "Cannot create the folder %1")
                .arg(QDir::toNativeSeparators(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
    return QString();
}

} // namespace

namespace Journal {

QString folder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/zelk");
}

QString pathFor(const QString &cardfile)
{
    return folder() + QLatin1Char('/') + journalFileName(cardfile);
}

Contents decode(QByteArrayView bytes)
{
    Contents contents;
    contents.status = Contents::Status::Unreadable;
    const qsizetype lineEnd = bytes.first(std::min(bytes.size(), LongestHeader)).indexOf('\n');
    const QByteArrayView prefix(HeaderPrefix);
    if (lineEnd < 0 || !bytes.startsWith(prefix)) {
        contents.errorString = QCoreApplication::translate("Journal", "it is not a Zelk journal");
        return contents;
    }
    bool numeric = false;
    contents.version = bytes.sliced(prefix.size(), lineEnd - prefix.size()).toInt(&numeric);
    if (!numeric) {
        contents.errorString = QCoreApplication::translate("Journal", "it is not a Zelk journal");
        return contents;
    }
    if (contents.version != FormatVersion) {
        contents.status = Contents::Status::OtherVersion;
        contents.errorString = QCoreApplication::translate(
            "Journal", "it was written by another version of Zelk "
                       "(journal format %1, this Zelk reads format %2)")
                .arg(contents.version)
                .arg(FormatVersion);
        return contents;
    }

    qsizetype pos = lineEnd + 1;
    bool haveSnapshot = false;
    PendingTyping typing;
    qint64 lastChangeMs = 0;
    while (pos < bytes.size()) {
        const qsizetype left = bytes.size() - pos;
        if (left < RecordFrameBytes)
            break;
        PayloadReader frameReader(bytes.sliced(pos, RecordFrameBytes));
        const quint32 length = frameReader.take<quint32>();
        const quint32 checksum = frameReader.take<quint32>();
        if (qint64(length) > left - RecordFrameBytes)
            break;
        const QByteArrayView payload = bytes.sliced(pos + RecordFrameBytes, length);
        if (crc32(payload) != checksum)
            break;
        PayloadReader r(payload);
        const auto type = RecordType(r.take<quint8>());
        const qint64 whenMs = r.take<qint64>();
        if (!r.ok())
            break;
        if (!haveSnapshot) {
            if (type != RecordType::Snapshot || !readSnapshot(r, &contents))
                break;
            haveSnapshot = true;
        } else if (!replay(type, r, &contents, &typing)) {
            break;
        }
        lastChangeMs = whenMs;
        pos += RecordFrameBytes + length;
    }

    if (!haveSnapshot) {
        contents.errorString =
                QCoreApplication::translate("Journal", "its first record is damaged");
        return contents;
    }
    if (typing.present)
        storeTyped(typing, &contents);
    contents.droppedBytes = bytes.size() - pos;
    contents.lastChange = QDateTime::fromMSecsSinceEpoch(lastChangeMs);
    contents.status = Contents::Status::Recoverable;
    return contents;
}

Contents read(const QString &journalPath)
{
    QFile file(journalPath);
    if (!file.exists())
        return Contents();
    if (!file.open(QIODevice::ReadOnly)) {
        Contents contents;
        contents.status = Contents::Status::Unreadable;
        contents.errorString = file.errorString();
        return contents;
    }
    // A journal holds the deck about twice at most, and the deck is never
    // larger than a cardfile may be.
    if (file.size() > 3 * LargestCardfileSize) {
        Contents contents;
        contents.status = Contents::Status::Unreadable;
        contents.errorString = QCoreApplication::translate("Journal", "it is too large");
        return contents;
    }
    return decode(file.readAll());
}

QString setAside(const QString &journalPath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString aside = journalPath + QStringLiteral(".unreadable-") + stamp;
        if (attempt > 0)
            aside += QLatin1Char('-') + QString::number(attempt);
        if (QFile::exists(aside))
            continue;
        return QFile::rename(journalPath, aside) ? aside : QString();
    }
    return QString();
}

bool isInUse(const QString &journalPath)
{
    QLockFile lock(journalPath + QStringLiteral(".lock"));
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace Journal

JournalWriter::JournalWriter() = default;

JournalWriter::~JournalWriter()
{
    close();
}

QString JournalWriter::begin(const Deck &deck, bool replaceExisting)
{
    // After a failed write the journal on disk is still this window's own,
    // and a fresh snapshot makes it whole again.
    if (m_lock)
        return writeSnapshot(deck);
    QString reason = makeFolder();
    if (!reason.isEmpty())
        return reason;
    m_path = Journal::pathFor(deck.fileName());
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    if (!m_lock->tryLock(0)) {
        const QLockFile::LockError error = m_lock->error();
        m_lock.reset();
        if (error == QLockFile::LockFailedError)
            return QCoreApplication::translate(
                "Journal", "another Zelk window keeps the journal of this deck");
        return QCoreApplication::translate("Journal", "cannot write in the folder %1")
                .arg(QDir::toNativeSeparators(Journal::folder()));
    }
    if (!replaceExisting && QFile::exists(m_path)) {
        m_lock.reset();
        return QCoreApplication::translate(
            "Journal", "an earlier journal of this deck is kept for recovery");
    }
    return writeSnapshot(deck);
}

// Writes the journal anew as one snapshot, safely: a new file is written and
// synced, then renamed over the old one, so that a crash at any moment
// leaves either the old journal or the new one whole.
QString JournalWriter::writeSnapshot(const Deck &deck)
{
    m_file.close();
    const QString fresh = m_path + QStringLiteral(".new");
    QFile::remove(fresh);
    QFile file(fresh);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    const QByteArray snapshot = snapshotPayload(deck, m_changes);
    const QByteArray pieces[] = {headerLine(), frameHeader(snapshot), snapshot,
                                 m_pendingTyping.isEmpty() ? QByteArray() : frame(m_pendingTyping)};
    bool written = true;
    for (const QByteArray &piece : pieces)
        written = written && file.write(piece) == piece.size();
    if (!written || !syncData(file)) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(fresh);
        return reason;
    }
    file.close();
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const QString reason = qt_error_string(errno);
        QFile::remove(fresh);
        return reason;
    }
#else
    QFile::remove(m_path);
    if (!QFile::rename(fresh, m_path))
        return QCoreApplication::translate("Journal", "Cannot rename %1").arg(fresh);
#endif
    syncFolder(Journal::folder());
    m_snapshotBytes = pieces[0].size() + pieces[1].size() + snapshot.size();
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return m_file.errorString();
    return QString();
}

QString JournalWriter::append(const QByteArray &payload)
{
    const QByteArray record = frame(payload);
    if (m_file.write(record) != record.size())
        return failed(m_file.errorString());
    if (!syncData(m_file))
        return failed(qt_error_string(errno));
    return QString();
}

QString JournalWriter::compactIfLarge(const Deck &deck)
{
    const qint64 records = m_file.size() - m_snapshotBytes;
    if (records <= std::max(m_snapshotBytes, SmallestCompactedJournal))
        return QString();
    const QString reason = writeSnapshot(deck);
    return reason.isEmpty() ? QString() : failed(reason);
}

QString JournalWriter::failed(const QString &reason)
{
    // A journal that missed a change would recover a wrong deck: the next
    // change starts it anew from a snapshot.
    m_file.close();
    return reason;
}

QString JournalWriter::recordChange(const Deck &deck, const DeckChange &change)
{
    ++m_changes;
    m_pendingTyping.clear();
    if (!isOpen())
        return begin(deck, false);

    RecordType type = RecordType::Updated;
    switch (change.kind) {
    case DeckChange::Kind::Updated:
        type = RecordType::Updated;
        break;
    case DeckChange::Kind::Inserted:
        type = RecordType::Inserted;
        break;
    case DeckChange::Kind::Deleted:
        type = RecordType::Deleted;
        break;
    case DeckChange::Kind::Restored:
        type = RecordType::Restored;
        break;
    }
    PayloadWriter w(type);
    w.add(qint32(change.index));
    if (type == RecordType::Updated || type == RecordType::Inserted)
        w.add(change.text);
    const QString reason = append(w.bytes);
    return reason.isEmpty() ? compactIfLarge(deck) : reason;
}

QString JournalWriter::recordTyping(const Deck &deck, const QString &text)
{
    PayloadWriter w(RecordType::Typed);
    w.add(qint32(deck.currentCard())).add(qint32(deck.newCardPosition())).add(text);
    m_pendingTyping = w.bytes;
    if (!isOpen())
        return begin(deck, false);
    const QString reason = append(w.bytes);
    return reason.isEmpty() ? compactIfLarge(deck) : reason;
}

QString JournalWriter::recordTypingDropped()
{
    if (m_pendingTyping.isEmpty())
        return QString();
    m_pendingTyping.clear();
    if (!isOpen())
        return QString();
    return append(PayloadWriter(RecordType::TypingDropped).bytes);
}

QString JournalWriter::resume(const Deck &deck, int changes)
{
    close();
    m_changes = changes;
    m_pendingTyping.clear();
    return begin(deck, true);
}

void JournalWriter::discard()
{
    if (m_path.isEmpty())
        return;
    m_file.close();
    QFile::remove(m_path);
    syncFolder(Journal::folder());
    m_lock.reset();
    m_path.clear();
    m_changes = 0;
    m_pendingTyping.clear();
}

void JournalWriter::close()
{
    m_file.close();
    m_lock.reset();
    m_path.clear();
    m_changes = 0;
    m_pendingTyping.clear();
}
