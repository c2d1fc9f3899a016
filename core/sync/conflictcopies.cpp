#include "core/sync/conflictcopies.h"

#include "core/base/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// How a sync program finds the suffix that its tag goes in front of.
enum class Suffix {
    // Everything from the last dot, also the whole of a name that begins
    // with its only dot (Syncthing).
    FromLastDot,
    // From the last dot unless it opens the name, which is then a hidden
    // file's name without a suffix (Nextcloud, Dropbox).
    FromLastDotAfterTheFirst,
};

// How each sync program names the copy, by the tag it puts between the
// cardfile's stem and its suffix; a named group "date", and "time" where
// the tag has one, in the formats given. Another sync program is another
// row.
struct CopyName
{
    const char *program;
    Suffix suffix;
    const char *tag;
    const char *dateFormat;
    const char *timeFormat; // nullptr: the tag carries a date only
};

constexpr CopyName CopyNames[] = {
    // deck.sync-conflict-20261216-123611-U7AOSZT.zlk
    {"Syncthing", Suffix::FromLastDot,
     R"(\.sync-conflict-(?<date>[0-9]{8})-(?<time>[0-9]{6})-[A-Z0-9]{7})", "yyyyMMdd", "HHmmss"},
    // deck (conflicted copy 2026-12-16 123611).zlk, with a user name before the date or not
    {"Nextcloud", Suffix::FromLastDotAfterTheFirst,
     R"( \(conflicted copy (?:(?<name>.+) )?(?<date>[0-9]{4}-[0-9]{2}-[0-9]{2}) (?<time>[0-9]{6})\))",
     "yyyy-MM-dd", "HHmmss"},
    // deck (Anna's laptop's conflicted copy 2026-12-16).zlk
    {"Dropbox", Suffix::FromLastDotAfterTheFirst,
     R"( \((?<name>.+)'s conflicted copy (?<date>[0-9]{4}-[0-9]{2}-[0-9]{2})\))", "yyyy-MM-dd",
     nullptr},
};

// The pattern of the copies of one cardfile, exactly as the program builds
// their names from the cardfile's (letter case included).
QRegularExpression patternFor(const CopyName &name, const QString &cardfileName)
{
    const qsizetype dot = cardfileName.lastIndexOf(QLatin1Char('.'));
    const bool hasSuffix = name.suffix == Suffix::FromLastDot ? dot >= 0 : dot > 0;
    const QString stem = hasSuffix ? cardfileName.left(dot) : cardfileName;
    const QString suffix = hasSuffix ? cardfileName.mid(dot) : QString();
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(stem)
                                      + QLatin1String(name.tag) + QRegularExpression::escape(suffix)
                                      + QLatin1Char('$'),
                              QRegularExpression::DotMatchesEverythingOption);
}

// A device or user name inside the tag: not blank, and any parentheses in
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

// The local time of the copy. A time that the local clock skipped when it
// went forward (the copy was made under another zone's rules, or by a
// clock not yet put forward) is the time the clock read once it had: 2:30
// on the night the clock goes from 2:00 to 3:00 is 3:30, as QDateTime
// cannot hold a local time that never was.
QDateTime localTime(const QDate &date, const QTime &time)
{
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

// The path of a file in the cardfile's folder. Not QDir::filePath, which
// takes a name that begins with ':' for a path into Qt's resources and
// gives it back as it stands.
QString pathInFolder(const QFileInfo &cardfile, const QString &fileName)
{
    const QString folder = cardfile.absoluteDir().path();
    return folder.endsWith(QLatin1Char('/')) ? folder + fileName : folder + QLatin1Char('/') + fileName;
}

// The copies of one cardfile, told from the other names of its folder.
class CopiesOf
{
public:
    explicit CopiesOf(const QString &cardfilePath)
        : m_cardfile(cardfilePath)
    {
        for (const CopyName &name : CopyNames)
            m_patterns.append(patternFor(name, m_cardfile.fileName()));
    }

    std::optional<ConflictCopies::Copy> match(const QString &candidate) const
    {
        if (m_cardfile.fileName().isEmpty())
            return std::nullopt;
        for (qsizetype i = 0; i < m_patterns.size(); ++i) {
            const QRegularExpressionMatch found = m_patterns.at(i).match(candidate);
            const CopyName &name = CopyNames[i];
            if (!found.hasMatch() || (found.hasCaptured(u"name") && !isNameInTag(found.captured(u"name"))))
                continue;
            const QDate date = QDate::fromString(found.captured(u"date"), QLatin1String(name.dateFormat));
            const QTime time = name.timeFormat
                    ? QTime::fromString(found.captured(u"time"), QLatin1String(name.timeFormat))
                    : QTime(0, 0);
            if (!date.isValid() || !time.isValid())
                return std::nullopt;
            return ConflictCopies::Copy{pathInFolder(m_cardfile, candidate), QLatin1String(name.program),
                        localTime(date, time), name.timeFormat == nullptr};
        }
        return std::nullopt;
    }

private:
    QFileInfo m_cardfile;
    QList<QRegularExpression> m_patterns;
};

} // namespace

namespace ConflictCopies {

std::optional<Copy> parse(const QString &cardfilePath, const QString &candidateFileName)
{
    // Callers ask of one cardfile many times over: its patterns are kept.
    thread_local std::optional<std::pair<QString, CopiesOf>> last;
    if (!last || last->first != cardfilePath)
        last.emplace(cardfilePath, CopiesOf(cardfilePath));
    return last->second.match(candidateFileName);
}

QList<Copy> find(const QString &cardfilePath, QList<Refused> *refused)
{
    QString real = RegularFile::resolveLinks(cardfilePath);
    if (real.isEmpty())
        real = QFileInfo(cardfilePath).absoluteFilePath();
    const QFileInfo cardfile(real);
    const QStringList names = cardfile.absoluteDir().entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    const CopiesOf copiesOf(real);
    QList<Copy> copies;
    for (const QString &name : names) {
        std::optional<Copy> copy = copiesOf.match(name);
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
