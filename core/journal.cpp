#include "core/journal.h"

#include "core/statefolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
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

// The record that each change of the deck is journaled as.
RecordType recordTypeOf(DeckChange::Kind kind)
{
    switch (kind) {
    case DeckChange::Kind::Updated:
        return RecordType::Updated;
    case DeckChange::Kind::Inserted:
        return RecordType::Inserted;
    case DeckChange::Kind::Deleted:
        return RecordType::Deleted;
    case DeckChange::Kind::Restored:
        return RecordType::Restored;
    case DeckChange::Kind::Reset:
        break;
    }
    return RecordType::Snapshot;
}

// The change that a record other than a snapshot or typing stands for.
std::optional<DeckChange::Kind> changeKindOf(RecordType type)
{
    for (const DeckChange::Kind kind : {DeckChange::Kind::Updated, DeckChange::Kind::Inserted,
                                        DeckChange::Kind::Deleted, DeckChange::Kind::Restored}) {
        if (recordTypeOf(kind) == type)
            return kind;
    }
    return std::nullopt;
}

bool recordHoldsText(DeckChange::Kind kind)
{
    return kind == DeckChange::Kind::Updated || kind == DeckChange::Kind::Inserted;
}

QByteArray snapshotPayload(const DeckCursor &cursor, int changes)
{
    const Deck &deck = cursor.deck();
    const Deck::Snapshot s = deck.snapshot();
    const DeckCursor::Place place = cursor.place();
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
    w.add(qint32(place.card)).add(qint32(place.newCardPos));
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
    DeckCursor::Place place;
    place.card = r.take<qint32>();
    place.newCardPos = r.take<qint32>();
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
    // Every index within what the deck can have been: a card on display or
    // none, a new card's place at most behind the last card, and a deleted
    // card's place in the deck as it was before the deletions that are
    // still to restore.
    const int size = int(s.cards.size());
    if (place.card < -1 || place.card >= size || place.newCardPos < -1 || place.newCardPos > size)
        return false;
    for (const DeletedCard &card : std::as_const(s.deleted)) {
        if (card.index < 0 || card.index >= size + int(s.deleted.size()))
            return false;
    }
    s.format = *format;
    contents->deck = Deck::fromSnapshot(std::move(s));
    contents->place = place;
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
void storeTyped(const PendingTyping &typed, DeckCursor &cursor, Journal::Contents *contents)
{
    // The record was checked against the deck when it was read.
    cursor.setPlace(DeckCursor::Place{typed.card, typed.card >= 0 ? -1 : typed.newCardPos});
    if (cursor.storeText(typed.text) != DeckCursor::Stored::Nothing)
        ++contents->changes;
}

// Applies one record after the snapshot; false when it is damaged or does
// not fit the deck.
bool replay(RecordType type, PayloadReader &r, DeckCursor &cursor, Journal::Contents *contents,
            PendingTyping *typing)
{
    DeckChange change;
    switch (type) {
    case RecordType::Snapshot:
        return false;
    case RecordType::Updated:
    case RecordType::Inserted:
    case RecordType::Deleted:
    case RecordType::Restored:
        change.kind = *changeKindOf(type);
        change.index = r.take<qint32>();
        if (recordHoldsText(change.kind))
            change.text = r.text();
        break;
    case RecordType::Typed: {
        PendingTyping typed;
        typed.present = true;
        typed.card = r.take<qint32>();
        typed.newCardPos = r.take<qint32>();
        typed.text = r.text();
        const int size = contents->deck.size();
        if (!r.ok() || !r.atEnd() || typed.card < -1 || typed.card >= size
            || typed.newCardPos < -1 || typed.newCardPos > size)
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
    if (!r.ok() || !r.atEnd() || !cursor.replay(change))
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

// Whether the process that holds a lock is still running. A lock whose
// holder died is stale; it may still be there when it could not be removed
// (a full disk), and must then neither hide a journal nor pass for another
// window's.
bool holderIsAlive(const QLockFile &lock)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    // A lock being written has no holder to read yet: it counts as held.
    if (!lock.getLockInfo(&pid, &hostName, &appName))
        return true;
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        return true;
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    return true;
#endif
}

// QLockFile reads a lock it finds with a plain open, which would wait for
// ever on a FIFO: anything but a regular file there is no lock of Zelk's.
bool isLockPathSafe(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    return !info.exists() || info.isFile();
}

// The journals kept for later by a Cancel at the recovery question carry
// this behind the journal's own name, and then the time they were kept.
const char KeptInfix[] = ".kept-";

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Renames a journal to the first free name made of its own, the infix and
// the time; the new path, or an empty string when it could not be renamed.
QString renameWithStamp(const QString &journalPath, const QString &infix)
{
    const QString stamped = journalPath + infix + timeStamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString aside = stamped;
        if (attempt > 0)
            aside += QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(aside))
            continue;
        if (!QFile::rename(journalPath, aside))
            return QString();
        // Unsynced, a power cut may bring back the old name: the journal
        // is offered once more, and nothing is lost.
        (void)StateFolder::syncFolder(StateFolder::path());
        return aside;
    }
    return QString();
}

// Journals before format 2 hold a content hash that was only valid within
// the run that wrote it. When the cardfile still has the size and time
// recorded, it is taken as unchanged and today's hash stands in.
void adoptTodaysContentHash(Journal::Contents *contents)
{
    Deck::Snapshot snapshot = contents->deck.snapshot();
    if (!snapshot.fileOnDisk.exists || contents->cardfile.isEmpty())
        return;
    const Fingerprint now = Fingerprint::ofFile(contents->cardfile);
    if (now.exists && now.size == snapshot.fileOnDisk.size
        && now.modifiedMs == snapshot.fileOnDisk.modifiedMs) {
        snapshot.fileOnDisk.contentHash = now.contentHash;
        contents->deck = Deck::fromSnapshot(std::move(snapshot));
    }
}

} // namespace

namespace Journal {

QString pathFor(const QString &cardfile)
{
    return StateFolder::path() + QLatin1Char('/') + journalFileName(cardfile);
}

QStringList keptFor(const QString &cardfile)
{
    const QString prefix = journalFileName(cardfile) + QLatin1String(KeptInfix);
    const QDir folder(StateFolder::path());
    QStringList kept;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::Reversed)) {
        if (name.startsWith(prefix))
            kept.append(folder.filePath(name));
    }
    return kept;
}

QString keep(const QString &journalPath)
{
    return renameWithStamp(journalPath, QLatin1String(KeptInfix));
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
    if (contents.version < FirstReadableVersion || contents.version > FormatVersion) {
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
    // Replays the changes where the window stood, from the snapshot's place on.
    std::optional<DeckCursor> cursor;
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
        // A whole record with the right checksum was written as it reads:
        // one that does not fit the deck means the journal is not what
        // Zelk wrote, and no part of it is replayed.
        PayloadReader r(payload);
        const auto type = RecordType(r.take<quint8>());
        const qint64 whenMs = r.take<qint64>();
        if (!haveSnapshot) {
            if (!r.ok() || type != RecordType::Snapshot || !readSnapshot(r, &contents))
                break;
            haveSnapshot = true;
            cursor.emplace(contents.deck);
            cursor->setPlace(contents.place);
        } else if (!r.ok() || !replay(type, r, *cursor, &contents, &typing)) {
            Contents unfit;
            unfit.status = Contents::Status::Unreadable;
            unfit.version = contents.version;
            unfit.errorString = QCoreApplication::translate(
                "Journal", "a change it records does not fit the deck");
            return unfit;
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
        storeTyped(typing, *cursor, &contents);
    contents.place = cursor->place();
    cursor.reset();
    contents.droppedBytes = bytes.size() - pos;
    contents.lastChange = QDateTime::fromMSecsSinceEpoch(lastChangeMs);
    contents.status = Contents::Status::Recoverable;
    return contents;
}

Contents read(const QString &journalPath)
{
    QFile file(journalPath);
    if (!QFileInfo(journalPath).exists() && !QFileInfo(journalPath).isSymLink())
        return Contents();
    // Never waits on a FIFO, and never trusts what another user could have
    // put there.
    const Status opened = StateFolder::openFile(file, QIODevice::ReadOnly);
    if (opened.failed()) {
        Contents contents;
        contents.status = Contents::Status::Unreadable;
        contents.errorString = opened.reason();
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
    Contents contents = decode(file.readAll());
    if (contents.status == Contents::Status::Recoverable && contents.version < FormatVersion)
        adoptTodaysContentHash(&contents);
    return contents;
}

QString setAside(const QString &journalPath)
{
    return renameWithStamp(journalPath, QStringLiteral(".unreadable-"));
}

bool isInUse(const QString &journalPath)
{
    const QString lockPath = journalPath + QStringLiteral(".lock");
    if (!isLockPathSafe(lockPath))
        return false;
    QLockFile lock(lockPath);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError && holderIsAlive(lock);
}

} // namespace Journal

JournalWriter::JournalWriter() = default;

JournalWriter::~JournalWriter()
{
    close();
}

Status JournalWriter::begin(const DeckCursor &cursor, bool replaceExisting)
{
    // After a failed write the journal on disk is still this window's own,
    // and a fresh snapshot makes it whole again.
    if (m_lock)
        return writeSnapshot(cursor);
    if (Status made = StateFolder::make(); made.failed())
        return made;
    const QString path = Journal::pathFor(cursor.deck().fileName());
    const QString lockPath = path + QStringLiteral(".lock");
    if (!isLockPathSafe(lockPath))
        return Status::failure(
                QCoreApplication::translate("Journal", "the lock %1 is not a regular file")
                        .arg(QDir::toNativeSeparators(lockPath)));
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError && holderIsAlive(*lock))
            return Status::failure(QCoreApplication::translate(
                "Journal", "another Zelk window keeps the journal of this deck"));
        return Status::failure(
                QCoreApplication::translate("Journal", "cannot write in the folder %1")
                        .arg(QDir::toNativeSeparators(StateFolder::path())));
    }
    if (!replaceExisting && QFileInfo::exists(path))
        return Status::failure(QCoreApplication::translate(
            "Journal", "an earlier journal of this deck is kept for recovery"));
    // Only a journal whose lock this writer holds is ever touched by it.
    m_lock = std::move(lock);
    m_path = path;
    return writeSnapshot(cursor);
}

// Writes the journal anew as one snapshot, safely: a new file is written and
// synced, then renamed over the old one, so that a crash at any moment
// leaves either the old journal or the new one whole.
Status JournalWriter::writeSnapshot(const DeckCursor &cursor)
{
    m_file.close();
    const QString fresh = m_path + QStringLiteral(".new");
    QFile::remove(fresh);
    QFile file(fresh);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Status::failure(file.errorString());
    const QByteArray snapshot = snapshotPayload(cursor, m_changes);
    const QByteArray pieces[] = {headerLine(), frameHeader(snapshot), snapshot,
                                 m_pendingTyping.isEmpty() ? QByteArray() : frame(m_pendingTyping)};
    bool written = true;
    for (const QByteArray &piece : pieces)
        written = written && file.write(piece) == piece.size();
    if (!written || !syncData(file)) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(fresh);
        return Status::failure(reason);
    }
    file.close();
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const QString reason = qt_error_string(errno);
        QFile::remove(fresh);
        return Status::failure(reason);
    }
#else
    QFile::remove(m_path);
    if (!QFile::rename(fresh, m_path))
        return Status::failure(QCoreApplication::translate("Journal", "Cannot rename %1").arg(fresh));
#endif
    // The journal is whole on disk already; a folder that cannot be synced
    // only risks its new name in a power cut, as the old one stays valid.
    (void)StateFolder::syncFolder(StateFolder::path());
    m_snapshotBytes = pieces[0].size() + pieces[1].size() + snapshot.size();
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Status::failure(m_file.errorString());
    return Status();
}

Status JournalWriter::append(const QByteArray &payload)
{
    const QByteArray record = frame(payload);
    if (m_file.write(record) != record.size())
        return failed(Status::failure(m_file.errorString()));
    if (!syncData(m_file))
        return failed(Status::failure(qt_error_string(errno)));
    return Status();
}

Status JournalWriter::compactIfLarge(const DeckCursor &cursor)
{
    const qint64 records = m_file.size() - m_snapshotBytes;
    if (records <= std::max(m_snapshotBytes, SmallestCompactedJournal))
        return Status();
    return failed(writeSnapshot(cursor));
}

// A journal that missed a change would recover a wrong deck: after a
// failure the next change starts it anew from a snapshot.
Status JournalWriter::failed(const Status &status)
{
    if (status.failed())
        m_file.close();
    return status;
}

Status JournalWriter::recordChange(const DeckCursor &cursor, const DeckChange &change)
{
    ++m_changes;
    m_pendingTyping.clear();
    if (!isOpen())
        return begin(cursor, false);
    if (change.kind == DeckChange::Kind::Reset)
        return failed(writeSnapshot(cursor));

    PayloadWriter w(recordTypeOf(change.kind));
    w.add(qint32(change.index));
    if (recordHoldsText(change.kind))
        w.add(change.text);
    const Status appended = append(w.bytes);
    return appended.ok() ? compactIfLarge(cursor) : appended;
}

Status JournalWriter::recordTyping(const DeckCursor &cursor, const QString &text)
{
    PayloadWriter w(RecordType::Typed);
    w.add(qint32(cursor.currentCard())).add(qint32(cursor.newCardPosition())).add(text);
    m_pendingTyping = w.bytes;
    if (!isOpen())
        return begin(cursor, false);
    const Status appended = append(w.bytes);
    return appended.ok() ? compactIfLarge(cursor) : appended;
}

Status JournalWriter::recordTypingDropped()
{
    if (m_pendingTyping.isEmpty())
        return Status();
    m_pendingTyping.clear();
    if (!isOpen())
        return Status();
    return append(PayloadWriter(RecordType::TypingDropped).bytes);
}

Status JournalWriter::resume(const DeckCursor &cursor, int changes)
{
    close();
    m_changes = changes;
    m_pendingTyping.clear();
    return begin(cursor, true);
}

void JournalWriter::discard()
{
    if (m_lock) {
        m_file.close();
        QFile::remove(m_path);
        // Unsynced, a power cut may bring the journal back: it then offers
        // changes that were saved or discarded, and the user says No.
        (void)StateFolder::syncFolder(StateFolder::path());
    }
    close();
}

void JournalWriter::close()
{
    m_file.close();
    m_lock.reset();
    m_path.clear();
    m_changes = 0;
    m_pendingTyping.clear();
}
