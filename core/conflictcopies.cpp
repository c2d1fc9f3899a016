#include "core/conflictcopies.h"

#include "core/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A name split where a sync program puts its tag: in front of the suffix,
// or at the end of a name without one.
struct SplitName
{
    QString stem;
    QString suffix; // with its dot; empty when there is none
};

// Syncthing takes everything from the last dot as the suffix, also the
// whole of a name that begins with its only dot.
SplitName splitAtLastDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// Nextcloud and Dropbox take a leading dot for part of the name (a hidden
// file), not for a suffix.
SplitName splitAtSuffixDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// The path of a file in the cardfile's folder. Not QDir::filePath, which
// takes a name that begins with ':' for a path into Qt's resources and
// gives it back as it stands.
QString pathInFolder(const QFileInfo &cardfile, const QString &fileName)
{
    const QString folder = cardfile.absoluteDir().path();
    return folder.endsWith(QLatin1Char('/')) ? folder + fileName : folder + QLatin1Char('/') + fileName;
}

// The number written by count ASCII digits at from, or -1.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    if (from < 0 || from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

// The local time that the numbers name, or an invalid one when there is no
// such day or time. A time that the local clock skipped when it went
// forward (the copy was made under another zone's rules, or by a clock not
// yet put forward) is the time the clock read once it had: 2:30 on the
// night the clock goes from 2:00 to 3:00 is 3:30, as QDateTime cannot hold
// a local time that never was.
QDateTime timeOf(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return QDateTime();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    // The day before at that time lies before the jump, at the offset from
    // UTC that the clock kept until it.
    const QDateTime dayBefore(date.addDays(-1), time);
    const qint64 offsetBefore = dayBefore.isValid() ? dayBefore.offsetFromUtc() : 0;
    return QDateTime::fromMSecsSinceEpoch(
            QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - offsetBefore * 1000, Qt::LocalTime);
}

// "2026-12-16" at from.
QDate dashedDateAt(QStringView text, qsizetype from)
{
    if (from < 0 || from + 10 > text.size() || text[from + 4] != u'-' || text[from + 7] != u'-')
        return QDate();
    const int year = digitsAt(text, from, 4);
    const int month = digitsAt(text, from + 5, 2);
    const int day = digitsAt(text, from + 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    return QDate(year, month, day);
}

// A device or user name inside the tag: not empty, and any parentheses in
// pairs, so that the tag of a copy of "deck (old).zlk" never passes for one
// of "deck.zlk".
bool isNameInTag(QStringView name)
{
    if (name.trimmed().isEmpty())
        return false;
    int depth = 0;
    for (const QChar c : name) {
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// deck.sync-conflict-20261216-123611-U7AOSZT.zlk
QDateTime syncthingTime(const QString &cardfileName, const QString &candidate)
{
    static const QString Infix = QStringLiteral(".sync-conflict-");
    constexpr qsizetype TagSize = 8 + 1 + 6 + 1 + 7; // date-time-device
    const SplitName name = splitAtLastDot(cardfileName);
    if (candidate.size() != name.stem.size() + Infix.size() + TagSize + name.suffix.size()
        || !candidate.startsWith(name.stem) || !candidate.endsWith(name.suffix)
        || QStringView(candidate).sliced(name.stem.size(), Infix.size()) != Infix)
        return QDateTime();
    const QStringView tag = QStringView(candidate).sliced(name.stem.size() + Infix.size(), TagSize);
    if (tag[8] != u'-' || tag[15] != u'-')
        return QDateTime();
    for (const QChar c : tag.sliced(16)) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return QDateTime();
    }
    return timeOf(digitsAt(tag, 0, 4), digitsAt(tag, 4, 2), digitsAt(tag, 6, 2),
                  digitsAt(tag, 9, 2), digitsAt(tag, 11, 2), digitsAt(tag, 13, 2));
}

// What stands between "deck (" and ").zlk", or nothing when the candidate
// is not built that way from the cardfile's name.
std::optional<QStringView> bracketedTag(const QString &cardfileName, const QString &candidate)
{
    const SplitName name = splitAtSuffixDot(cardfileName);
    const QString open = name.stem + QStringLiteral(" (");
    const QString close = QStringLiteral(")") + name.suffix;
    if (candidate.size() <= open.size() + close.size() || !candidate.startsWith(open)
        || !candidate.endsWith(close))
        return std::nullopt;
    return QStringView(candidate).sliced(open.size(), candidate.size() - open.size() - close.size());
}

// "conflicted copy 2026-12-16 123611", or with a user name before the date:
// "conflicted copy Anna 2026-12-16 123611".
QDateTime nextcloudTime(QStringView tag)
{
    const QStringView marker = u"conflicted copy ";
    constexpr qsizetype StampSize = 10 + 1 + 6;
    if (tag.size() < marker.size() + StampSize || !tag.startsWith(marker))
        return QDateTime();
    const QStringView user = tag.sliced(marker.size(), tag.size() - marker.size() - StampSize);
    if (!user.isEmpty() && (!user.endsWith(u' ') || !isNameInTag(user.chopped(1))))
        return QDateTime();
    const qsizetype stamp = tag.size() - StampSize;
    const QDate date = dashedDateAt(tag, stamp);
    if (!date.isValid() || tag[stamp + 10] != u' ')
        return QDateTime();
    return timeOf(date.year(), date.month(), date.day(), digitsAt(tag, stamp + 11, 2),
                  digitsAt(tag, stamp + 13, 2), digitsAt(tag, stamp + 15, 2));
}

// "Anna's laptop's conflicted copy 2026-12-16".
QDateTime dropboxTime(QStringView tag)
{
    const QStringView marker = u"'s conflicted copy ";
    constexpr qsizetype DateSize = 10;
    if (tag.size() < marker.size() + DateSize)
        return QDateTime();
    const qsizetype markerAt = tag.size() - DateSize - marker.size();
    if (tag.sliced(markerAt, marker.size()) != marker || !isNameInTag(tag.first(markerAt)))
        return QDateTime();
    const QDate date = dashedDateAt(tag, tag.size() - DateSize);
    return date.isValid() ? timeOf(date.year(), date.month(), date.day(), 0, 0, 0) : QDateTime();
}

} // namespace

namespace ConflictCopies {

std::optional<Copy> parse(const QString &cardfilePath, const QString &candidateFileName)
{
    const QFileInfo cardfile(cardfilePath);
    const QString cardfileName = cardfile.fileName();
    if (cardfileName.isEmpty())
        return std::nullopt;
    Copy copy;
    copy.path = pathInFolder(cardfile, candidateFileName);
    copy.made = syncthingTime(cardfileName, candidateFileName);
    if (copy.made.isValid()) {
        copy.program = QStringLiteral("Syncthing");
        return copy;
    }
    const std::optional<QStringView> tag = bracketedTag(cardfileName, candidateFileName);
    if (!tag)
        return std::nullopt;
    copy.made = nextcloudTime(*tag);
    if (copy.made.isValid()) {
        copy.program = QStringLiteral("Nextcloud");
        return copy;
    }
    copy.made = dropboxTime(*tag);
    if (copy.made.isValid()) {
        copy.program = QStringLiteral("Dropbox");
        return copy;
    }
    return std::nullopt;
}

QList<Copy> find(const QString &cardfilePath, QList<Refused> *refused)
{
    QString real = RegularFile::resolveLinks(cardfilePath);
    if (real.isEmpty())
        real = QFileInfo(cardfilePath).absoluteFilePath();
    const QFileInfo cardfile(real);
    const QStringList names = cardfile.absoluteDir().entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QList<Copy> copies;
    for (const QString &name : names) {
        std::optional<Copy> copy = parse(real, name);
        if (!copy || name == cardfile.fileName())
            continue;
        const QString reason = RegularFile::notOwnRegularFileReason(copy->path);
        if (reason.isEmpty())
            copies.append(std::move(*copy));
        else if (refused)
            refused->append(Refused{copy->path, reason});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        return a.made != b.made ? a.made < b.made : a.path < b.path;
    });
    return copies;
}

namespace {

// What no cardfile that a person or Zelk wrote holds: control characters
// but tab and line feed, and the C1 controls that stand for nothing.
bool holdsControlCharacters(const QString &card)
{
    for (const QChar c : card) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7f && u < 0xa0))
            return true;
    }
    return false;
}

} // namespace

Status examine(const Copy &copy, Cardfile::ReadResult *read)
{
    *read = Cardfile::read(copy.path, Cardfile::CardSink(), Cardfile::Opening::OwnFileOnly);
    if (!read->ok)
        return Status::failure(read->errorString);
    if (read->invalidBytes > 0)
        return Status::failure(QCoreApplication::translate(
                "ConflictCopies", "it holds bytes that are not valid UTF-8"));
    if (std::any_of(read->cards.cbegin(), read->cards.cend(), holdsControlCharacters))
        return Status::failure(QCoreApplication::translate(
                "ConflictCopies", "it holds control characters, as no cardfile does"));
    return Status();
}

} // namespace ConflictCopies
