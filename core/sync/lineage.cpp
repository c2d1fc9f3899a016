#include "core/sync/lineage.h"

#include "core/base/filestamp.h"
#include "core/base/openfolder.h"
#include "core/base/regularfile.h"
#include "core/base/statefolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <tuple>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lineage {

namespace {

const QByteArray Header = QByteArrayLiteral("ZELK-LINEAGE 1\n");
const QString FolderName = QStringLiteral(".zelk");
const QByteArray Suffix = QByteArrayLiteral(".lineage");
constexpr int HashDigits = 16;
constexpr int HexBase = 16;
// A time in milliseconds has at most 19 digits and a sign.
constexpr int MostTimeChars = 20;
// What file systems take for a name, in bytes.
constexpr qsizetype MostNameBytes = 255;
// Names looked at in the folder at most: a folder flooded with files costs
// a bounded time, and the few lineage files are found among the first.
constexpr int MostNamesListed = 1 << 16;
// Folders looked at above a cardfile for the .git of a work tree.
constexpr int MostLevelsUp = 64;

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isLowerHex(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isLowerHex(c); });
}

std::optional<quint64> hashIn(QByteArrayView field)
{
    if (field.size() != HashDigits || !isLowerHex(field))
        return std::nullopt;
    return field.toULongLong(nullptr, HexBase);
}

// A time as encode() writes it: an optional minus, then digits without a
// leading zero, so that each time has one spelling.
std::optional<qint64> timeIn(QByteArrayView field)
{
    const QByteArrayView digits = field.startsWith('-') ? field.sliced(1) : field;
    if (digits.isEmpty() || field.size() > MostTimeChars
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })
        || (digits.startsWith('0') && (digits.size() > 1 || digits.size() != field.size())))
        return std::nullopt;
    bool ok = false;
    const qint64 time = field.toLongLong(&ok);
    return ok ? std::optional<qint64>(time) : std::nullopt;
}

std::optional<VersionRef> refIn(QByteArrayView hashField, QByteArrayView timeField)
{
    const std::optional<quint64> hash = hashIn(hashField);
    const std::optional<qint64> time = timeIn(timeField);
    if (!hash || !time)
        return std::nullopt;
    return VersionRef{*hash, *time};
}

// The fields of a line between single spaces; an empty one where two meet.
QList<QByteArrayView> fieldsOf(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    for (qsizetype at = 0;;) {
        const qsizetype space = line.indexOf(' ', at);
        fields.append(line.sliced(at, (space < 0 ? line.size() : space) - at));
        if (space < 0 || fields.size() > 2 + MostParents)
            return fields;
        at = space + 1;
    }
}

std::optional<VersionRecord> recordIn(QByteArrayView line)
{
    const QList<QByteArrayView> fields = fieldsOf(line);
    if (fields.size() < 2 || fields.size() > 2 + MostParents)
        return std::nullopt;
    std::optional<VersionRef> version = refIn(fields.at(0), fields.at(1));
    if (!version)
        return std::nullopt;
    VersionRecord record{*version, {}};
    for (qsizetype i = 2; i < fields.size(); ++i) {
        const qsizetype at = fields.at(i).indexOf('@');
        const std::optional<VersionRef> parent = at < 0
                ? std::nullopt
                : refIn(fields.at(i).first(at), fields.at(i).sliced(at + 1));
        if (!parent)
            return std::nullopt;
        record.parents.append(*parent);
    }
    return record;
}

QByteArray hex(quint64 hash)
{
    return QByteArray::number(hash, HexBase).rightJustified(HashDigits, '0');
}

QByteArray lineOf(const VersionRecord &record)
{
    QByteArray line = hex(record.version.hash) + ' ' + QByteArray::number(record.version.time);
    for (const VersionRef &parent : record.parents)
        line += ' ' + hex(parent.hash) + '@' + QByteArray::number(parent.time);
    return line + '\n';
}

// The newest records that fit in a file: KeptRecords of them at most, in
// LargestFile bytes at most.
QList<VersionRecord> trimmed(QList<VersionRecord> records)
{
    if (records.size() > KeptRecords)
        records.remove(0, records.size() - KeptRecords);
    qint64 size = Header.size();
    qsizetype first = records.size();
    while (first > 0 && size + lineOf(records.at(first - 1)).size() <= LargestFile)
        size += lineOf(records.at(--first)).size();
    records.remove(0, first);
    return records;
}

QString folderFor(const QString &cardfile)
{
    return QFileInfo(StateFolder::resolvedCardfilePath(cardfile)).absolutePath() + QLatin1Char('/')
            + FolderName;
}

// What the names of the cardfile's lineage files begin with: the cardfile's
// name, or where the whole name would be too long for the file system, a
// hash of it.
QByteArray stemFor(const QString &cardfile)
{
    const QString resolved = StateFolder::resolvedCardfilePath(cardfile);
    const QByteArray name = QFile::encodeName(QFileInfo(resolved).fileName());
    if (name.size() + 1 + StateFolder::MachineIdDigits + Suffix.size() <= MostNameBytes)
        return name;
    return QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex();
}

QByteArray fileName(const QByteArray &stem, const QString &machineId)
{
    return stem + '.' + machineId.toLatin1() + Suffix;
}

// Whether a name in the folder is a lineage file of the cardfile: the
// stem, a machine id and the suffix, matched by hand, as the stem holds
// whatever characters the user chose.
bool isLineageName(QByteArrayView name, const QByteArray &stem)
{
    if (name.size() != stem.size() + 1 + StateFolder::MachineIdDigits + Suffix.size()
        || !name.startsWith(stem) || !name.endsWith(Suffix) || name.at(stem.size()) != '.')
        return false;
    return isLowerHex(name.sliced(stem.size() + 1, StateFolder::MachineIdDigits));
}

struct Found
{
    QByteArray name;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNs = 0;
};

// The cardfile's lineage files in the folder that may be read: the user's
// own regular files within the size, the newest first, MostFiles at most.
// Names are listed once; only those of lineage files are looked at further.
QList<Found> lineageFiles(const OpenFolder &folder, const QByteArray &stem)
{
    QList<Found> found;
    const int listing = ::dup(folder.descriptor());
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return found;
    }
    int listed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (++listed > MostNamesListed)
            break;
        const QByteArrayView name(entry->d_name);
        struct stat status;
        if (!isLineageName(name, stem)
            || ::fstatat(folder.descriptor(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && status.st_size <= LargestFile)
            found.append({name.toByteArray(), status.st_mtim.tv_sec, status.st_mtim.tv_nsec});
    }
    ::closedir(dir);
    const auto newer = [](const Found &a, const Found &b) {
        return std::tie(a.modifiedSeconds, a.modifiedNs, b.name)
                > std::tie(b.modifiedSeconds, b.modifiedNs, a.name);
    };
    const qsizetype kept = std::min<qsizetype>(found.size(), MostFiles);
    std::partial_sort(found.begin(), found.begin() + kept, found.end(), newer);
    found.resize(kept);
    return found;
}

// The records of a lineage file found in the folder, when it is the user's
// own regular file, within the size and whole.
std::optional<QList<VersionRecord>> readFound(const QString &path)
{
    QFile file(path);
    if (RegularFile::openFound(file).failed() || file.size() > LargestFile)
        return std::nullopt;
    return decode(file.read(LargestFile + 1));
}

// The state folder says the same of its own folder in these words.
QString translated(const char *text, const QString &path)
{
    return QCoreApplication::translate("StateFolder", text).arg(QDir::toNativeSeparators(path));
}

// The lineage folder beside the cardfile, made when missing; a failure
// when it is a link, no folder or not the user's own.
Status openOrMakeFolder(const QString &path, std::optional<OpenFolder> *folder)
{
    const QByteArray name = QFile::encodeName(path);
    // Only the user's programs, their sync program among them, read it.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return Status::failure(translated("the folder %1 cannot be made", path));
    folder->emplace(path);
    if ((*folder)->isNoFolder())
        return Status::failure(translated("%1 is not a folder", path));
    if (!(*folder)->isOpen())
        return Status::failure((*folder)->error());
    if (!(*folder)->ownedByUser())
        return Status::failure(translated("the folder %1 belongs to another user", path));
    return Status();
}

} // namespace

bool isKeptFor(const QString &cardfile)
{
    QString folder = QFileInfo(StateFolder::resolvedCardfilePath(cardfile)).absolutePath();
    for (int level = 0; level < MostLevelsUp; ++level) {
        // A work tree has .git as a folder; a linked work tree or a
        // submodule has it as a file that names the repository.
        if (FileStamp::ofPath(folder + QLatin1String("/.git")).exists())
            return false;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return true;
}

QByteArray encode(const QList<VersionRecord> &records)
{
    QByteArray bytes = Header;
    for (const VersionRecord &record : records)
        bytes += lineOf(record);
    return bytes;
}

std::optional<QList<VersionRecord>> decode(QByteArrayView bytes)
{
    if (bytes.size() > LargestFile || !bytes.startsWith(Header) || !bytes.endsWith('\n'))
        return std::nullopt;
    QList<VersionRecord> records;
    for (qsizetype at = Header.size(); at < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (records.size() == KeptRecords)
            return std::nullopt;
        std::optional<VersionRecord> record = recordIn(bytes.sliced(at, end - at));
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
        at = end + 1;
    }
    return records;
}

QList<VersionRecord> readAll(const QString &cardfile)
{
    const QString path = folderFor(cardfile);
    // Opened without following a link, and each file read through it, so
    // that a link in the folder's place is never listed or read through.
    const OpenFolder folder(path);
    if (!folder.ownedByUser())
        return {};
    QList<VersionRecord> records;
    for (const Found &found : lineageFiles(folder, stemFor(cardfile))) {
        if (std::optional<QList<VersionRecord>> read = readFound(folder.pathOf(found.name)))
            records += *read;
    }
    return records;
}

Status append(const QString &cardfile, const QString &machineId, const VersionRecord &record)
{
    if (!StateFolder::isMachineId(machineId))
        return Status::failure(qt_error_string(EINVAL));
    if (!isKeptFor(cardfile))
        return Status();
    const QString path = folderFor(cardfile);
    std::optional<OpenFolder> folder;
    if (Status opened = openOrMakeFolder(path, &folder); opened.failed())
        return opened;
    const QByteArray name = fileName(stemFor(cardfile), machineId);
    // A file of its name that is not the user's own is replaced, not read.
    QList<VersionRecord> records = readFound(folder->pathOf(name)).value_or(QList<VersionRecord>());
    records.removeIf([&](const VersionRecord &kept) { return kept.version == record.version; });
    const qsizetype parents = std::min<qsizetype>(record.parents.size(), MostParents);
    records.append({record.version, record.parents.first(parents)});
    QByteArray written;
    if (Status made = folder->writeNew(encode(trimmed(std::move(records))), &written);
        made.failed())
        return made;
    // Not synced to disk: a record lost in a power cut only leaves a later
    // merge less sure of its base, which is not worth a wait at every save.
    const Status placed = folder->rename(written, name);
    if (placed.failed())
        folder->remove(written);
    return placed;
}

} // namespace Lineage
