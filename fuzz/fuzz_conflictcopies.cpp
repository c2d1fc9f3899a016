// Feeds names from a sync folder to the reading of conflict copies: the
// cardfile's name and the name of a file beside it, fuzzed as they stand or
// built from the cardfile's name as Syncthing, Nextcloud and Dropbox build
// their copies' names. Checks what ConflictCopies promises: a copy has a
// real time and one of the three programs' names, lies in the cardfile's
// folder under the name it was found by, and that name is made from the
// cardfile's name exactly as that program makes it, with that time in it;
// the cardfile itself is never its own copy, a copy of another cardfile is
// never taken for this one's, and every name built as a program builds it
// is read back as that program's, with its time. The local time zone is
// one of a few with and without daylight saving time, so that times the
// clock skips come up too.
//
// Input: ControlBytes control bytes (the zone, whether the Nextcloud copy
// names its user, the date and time, the Syncthing device), then UTF-8 text
// split at each NUL into the cardfile's name, a candidate (taken as it
// stands, and as the tag between the cardfile's stem and suffix), the name
// of a user or device, and the name of another cardfile. A file name holds
// no '/', so each becomes '_'.

#include "core/sync/conflictcopies.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QString Folder = QStringLiteral("/sync/K\u00f6rte");

// Zones as POSIX TZ rules, so that no time zone database is needed: none,
// clocks forward at 2:00 (central Europe), at midnight (as Chile did), and
// by half an hour (Lord Howe Island).
constexpr std::array<const char *, 4> Zones = {
    "UTC0",
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "<-04>4<-03>,M9.1.6/24,M4.1.6/24",
    "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
};
// The longest jump of the clocks in those zones.
constexpr qint64 LongestGapSeconds = 3600;

constexpr size_t ControlBytes = 15;
constexpr uint8_t NextcloudUserFlag = 0x80;
constexpr int DeviceLength = 7;

struct CurrentInput
{
    QString cardfile;
    QString candidate;
} current;

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_conflictcopies: %s\ncardfile: \"%s\"\ncandidate: \"%s\"\nzone: %s\n", what,
                 qPrintable(current.cardfile), qPrintable(current.candidate), std::getenv("TZ"));
    std::abort();
}

void useZone(const char *zone)
{
    const char *now = std::getenv("TZ");
    if (!now || std::strcmp(now, zone) != 0)
        setenv("TZ", zone, 1);
}

QString fileNameOf(const QString &text)
{
    QString name = text;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

bool isCardfileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

// Where each program puts its tag: Syncthing takes everything from the last
// dot for the suffix, also a whole name that starts with its only dot;
// Nextcloud and Dropbox take a leading dot for part of the name.
struct Parts
{
    QString stem;
    QString suffix;
};

Parts syncthingParts(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? Parts{name, QString()} : Parts{name.left(dot), name.mid(dot)};
}

Parts bracketParts(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? Parts{name, QString()} : Parts{name.left(dot), name.mid(dot)};
}

// A user or device name as the programs write one into a tag: not blank,
// and every parenthesis closed after it opens.
bool isNameInTag(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    int open = 0;
    for (const QChar c : name) {
        if (c == u'(')
            ++open;
        if (c == u')' && --open < 0)
            return false;
    }
    return open == 0;
}

// The fuzzed name made into one that isNameInTag takes.
QString nameInTag(const QString &text)
{
    QString name;
    int open = 0;
    for (const QChar c : text) {
        if (c == u')' && open == 0)
            continue;
        open += c == u'(' ? 1 : c == u')' ? -1 : 0;
        name += c;
    }
    name += QString(open, QLatin1Char(')'));
    return name.trimmed().isEmpty() ? QStringLiteral("Anna") : name;
}

struct Reading
{
    QDate date;
    QTime time;
};

QString digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

int number(const QRegularExpressionMatch &match, int group)
{
    return match.captured(group).toInt();
}

QRegularExpression anchored(const QString &pattern)
{
    return QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"),
                              QRegularExpression::DotMatchesEverythingOption);
}

// The date and time in a name that the program made from the cardfile's
// name, or nothing when the name is not made so.
std::optional<Reading> readingIn(const QString &program, const QString &cardfile, const QString &candidate)
{
    const QString date = QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})");
    QRegularExpressionMatch match;
    int first = 0;
    if (program == QLatin1String("Syncthing")) {
        const Parts parts = syncthingParts(cardfile);
        match = anchored(QRegularExpression::escape(parts.stem)
                         + QStringLiteral("\\.sync-conflict-([0-9]{4})([0-9]{2})([0-9]{2})-"
                                          "([0-9]{2})([0-9]{2})([0-9]{2})-[A-Z0-9]{7}")
                         + QRegularExpression::escape(parts.suffix))
                        .match(candidate);
        first = 1;
    } else if (program == QLatin1String("Nextcloud")) {
        const Parts parts = bracketParts(cardfile);
        match = anchored(QRegularExpression::escape(parts.stem) + QStringLiteral(" \\(conflicted copy (?:(.*) )?")
                         + date + QStringLiteral(" ([0-9]{2})([0-9]{2})([0-9]{2})\\)")
                         + QRegularExpression::escape(parts.suffix))
                        .match(candidate);
        if (match.hasMatch() && match.capturedStart(1) >= 0 && !isNameInTag(match.captured(1)))
            return std::nullopt;
        first = 2;
    } else if (program == QLatin1String("Dropbox")) {
        const Parts parts = bracketParts(cardfile);
        match = anchored(QRegularExpression::escape(parts.stem) + QStringLiteral(" \\((.*)'s conflicted copy ")
                         + date + QStringLiteral("\\)") + QRegularExpression::escape(parts.suffix))
                        .match(candidate);
        if (match.hasMatch() && !isNameInTag(match.captured(1)))
            return std::nullopt;
        first = 2;
    }
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(number(match, first), number(match, first + 1), number(match, first + 2));
    const QTime time = program == QLatin1String("Dropbox")
            ? QTime(0, 0)
            : QTime(number(match, first + 3), number(match, first + 4), number(match, first + 5));
    return Reading{day, time};
}

// The time of a copy is the one its name gives, in local time; one that the
// clock skipped when it went forward reads as the clock read once it had,
// later by no more than the jump.
void checkTime(const QDateTime &made, const Reading &reading)
{
    require(reading.date.isValid() && reading.time.isValid(), "a copy whose name gives no real date or time");
    require(made.isValid() && made.timeSpec() == Qt::LocalTime, "a copy without a valid local time");
    const QDateTime local(reading.date, reading.time);
    if (local.isValid()) {
        require(made == local, "a copy's time is not the one in its name");
        return;
    }
    const qint64 later = QDateTime(reading.date, reading.time, Qt::UTC)
                                 .secsTo(QDateTime(made.date(), made.time(), Qt::UTC));
    require(later > 0 && later <= LongestGapSeconds,
            "a time the clock skipped is not read as the clock read after the jump");
}

std::optional<ConflictCopies::Copy> parse(const QString &cardfile, const QString &candidate)
{
    current = {cardfile, candidate};
    return ConflictCopies::parse(Folder + QLatin1Char('/') + cardfile, candidate);
}

// What holds for any name beside any cardfile.
void checkCandidate(const QString &cardfile, const QString &candidate)
{
    const std::optional<ConflictCopies::Copy> copy = parse(cardfile, candidate);
    if (!copy)
        return;
    require(candidate != cardfile, "the cardfile is taken for its own copy");
    require(copy->program == QLatin1String("Syncthing") || copy->program == QLatin1String("Nextcloud")
                    || copy->program == QLatin1String("Dropbox"),
            "a copy by an unknown program");
    require(copy->path == Folder + QLatin1Char('/') + candidate && copy->path.endsWith(candidate)
                    && QFileInfo(copy->path).absolutePath() == Folder,
            "a copy's path is not its name in the cardfile's folder");
    const std::optional<Reading> reading = readingIn(copy->program, cardfile, candidate);
    require(reading.has_value(), "a copy whose name is not made as its program makes it");
    checkTime(copy->made, *reading);
}

struct Built
{
    QString program;
    QString name;
};

// The names each program gives a copy of the cardfile made at that time.
std::array<Built, 3> builtCopies(const QString &cardfile, const Reading &at, const QString &device,
                                 const QString &person, bool withUser)
{
    const QDate &d = at.date;
    const QTime &t = at.time;
    const QString dashedDate =
            digits(d.year(), 4) + QLatin1Char('-') + digits(d.month(), 2) + QLatin1Char('-') + digits(d.day(), 2);
    const QString hms = digits(t.hour(), 2) + digits(t.minute(), 2) + digits(t.second(), 2);
    const Parts syncthing = syncthingParts(cardfile);
    const Parts bracket = bracketParts(cardfile);
    return {{
        {QStringLiteral("Syncthing"),
         syncthing.stem + QStringLiteral(".sync-conflict-") + digits(d.year(), 4) + digits(d.month(), 2)
                 + digits(d.day(), 2) + QLatin1Char('-') + hms + QLatin1Char('-') + device + syncthing.suffix},
        {QStringLiteral("Nextcloud"),
         bracket.stem + QStringLiteral(" (conflicted copy ") + (withUser ? person + QLatin1Char(' ') : QString())
                 + dashedDate + QLatin1Char(' ') + hms + QLatin1Char(')') + bracket.suffix},
        {QStringLiteral("Dropbox"),
         bracket.stem + QStringLiteral(" (") + person + QStringLiteral("'s conflicted copy ") + dashedDate
                 + QLatin1Char(')') + bracket.suffix},
    }};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < ControlBytes)
        return 0;
    useZone(Zones[data[0] % Zones.size()]);
    const bool withUser = data[0] & NextcloudUserFlag;
    const int year = 1 + (data[1] | (data[2] << 8)) % 9999;
    const int month = 1 + data[3] % 12;
    const int day = 1 + data[4] % QDate(year, month, 1).daysInMonth();
    const Reading at{QDate(year, month, day), QTime(data[5] % 24, data[6] % 60, data[7] % 60)};
    const char *const DeviceCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString device;
    for (int i = 0; i < DeviceLength; ++i)
        device += QLatin1Char(DeviceCharacters[data[8 + i] % 36]);

    const QStringList parts =
            QString::fromUtf8(reinterpret_cast<const char *>(data + ControlBytes), qsizetype(size - ControlBytes))
                    .split(QChar(0));
    const QString cardfile = fileNameOf(parts.value(0));
    const QString candidate = fileNameOf(parts.value(1));
    const QString person = nameInTag(fileNameOf(parts.value(2)));
    const QString other = fileNameOf(parts.value(3));

    checkCandidate(cardfile, cardfile);
    checkCandidate(cardfile, candidate);
    const Parts syncthing = syncthingParts(cardfile);
    const Parts bracket = bracketParts(cardfile);
    checkCandidate(cardfile, syncthing.stem + candidate + syncthing.suffix);
    checkCandidate(cardfile, bracket.stem + candidate + bracket.suffix);
    checkCandidate(cardfile, bracket.stem + QStringLiteral(" (") + candidate + QLatin1Char(')') + bracket.suffix);

    if (!isCardfileName(cardfile))
        return 0;
    for (const Built &built : builtCopies(cardfile, at, device, person, withUser)) {
        const std::optional<ConflictCopies::Copy> copy = parse(cardfile, built.name);
        require(copy.has_value(), "a name made as a sync program makes it is not taken for a copy");
        require(copy->program == built.program, "a copy is taken for another program's");
        // A Dropbox copy's name gives only the day.
        checkTime(copy->made, built.program == QLatin1String("Dropbox") ? Reading{at.date, QTime(0, 0)} : at);
        checkCandidate(cardfile, built.name);
        checkCandidate(built.name, built.name);
        if (isCardfileName(other) && other != cardfile) {
            require(!parse(other, built.name), "a copy of one cardfile is taken for another's");
        }
    }
    return 0;
}
