#include "tool/commands.h"

#include "cards/cardfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("zelk-tool", text);
}

void writeOut(QByteArrayView bytes)
{
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void printLine(const QString &line)
{
    writeOut((line + QLatin1Char('\n')).toUtf8());
}

void printMessage(const QString &message)
{
    std::fprintf(stderr, "zelk-tool: %s\n", message.toLocal8Bit().constData());
}

// Why a command failed, in one line.
struct Failure
{
    QString message;
};

class CommandLine
{
public:
    const QStringList positional;
    const QCommandLineParser &parser;
};

using CommandResult = std::optional<Failure>;

std::optional<Cardfile::ReadResult> readCardfile(const QString &path, Failure *failure)
{
    Cardfile::ReadResult result = Cardfile::read(path);
    if (!result.ok) {
        failure->message = tr("cannot read %1: %2").arg(path, result.errorString);
        return std::nullopt;
    }
    if (result.invalidBytes > 0) {
        printMessage(tr("warning: %1 holds %2 bytes that are not valid UTF-8; they read as U+FFFD")
                             .arg(path)
                             .arg(result.invalidBytes));
    }
    return result;
}

CommandResult writeCardfile(const QString &path, const QStringList &cards, int format)
{
    const QString reason = Cardfile::write(path, cards, format);
    if (reason.isEmpty())
        return std::nullopt;
    return Failure{tr("cannot write %1: %2").arg(path, reason)};
}

CommandResult runInfo(const CommandLine &line)
{
    Failure failure;
    const auto deck = readCardfile(line.positional.at(0), &failure);
    if (!deck)
        return failure;
    qsizetype characters = 0;
    for (const QString &card : deck->cards)
        characters += card.size();
    printLine(QStringLiteral("format: %1").arg(deck->format == FormatUtf8 ? QStringLiteral("UTF-8")
                                                                          : QStringLiteral("ASCII")));
    printLine(QStringLiteral("cards: %1").arg(deck->cards.size()));
    printLine(QStringLiteral("characters: %1").arg(characters));
    return std::nullopt;
}

CommandResult runExport(const CommandLine &line)
{
    Failure failure;
    const auto deck = readCardfile(line.positional.at(0), &failure);
    if (!deck)
        return failure;
    if (line.positional.size() > 1)
        return writeCardfile(line.positional.at(1), deck->cards, FormatText);
#ifdef Q_OS_WIN
    // The export already carries the platform's line ends.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    writeOut(Cardfile::encode(deck->cards, FormatText));
    return std::nullopt;
}

std::optional<int> formatNamed(const QString &name)
{
    if (name == QLatin1String("utf8"))
        return FormatUtf8;
    if (name == QLatin1String("ascii"))
        return FormatAscii;
    if (name == QLatin1String("text"))
        return FormatText;
    return std::nullopt;
}

CommandResult runConvert(const CommandLine &line)
{
    const std::optional<int> format = formatNamed(line.parser.value(QStringLiteral("to")));
    if (!format)
        return Failure{tr("convert needs --to utf8, --to ascii or --to text")};
    Failure failure;
    const auto deck = readCardfile(line.positional.at(0), &failure);
    if (!deck)
        return failure;
    return writeCardfile(line.positional.at(1), deck->cards, *format);
}

struct Command
{
    const char *name;
    const char *arguments;
    const char *summary;
    int minArguments;
    int maxArguments;
    bool takesFormat; // accepts --to
    CommandResult (*run)(const CommandLine &line);
};

const Command Commands[] = {
    {"info", "FILE", "Print the format, the number of cards and of characters.", 1, 1, false, runInfo},
    {"export", "FILE [OUT]", "Write the text export to OUT, or to standard output.", 1, 2, false,
     runExport},
    {"convert", "--to utf8|ascii|text IN OUT", "Rewrite IN as OUT in another format.", 2, 2, true,
     runConvert},
};

const Command *findCommand(const QString &name)
{
    for (const Command &command : Commands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString helpText(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    // Qt names the program by the path it was started with.
    const QString startedAs = QCoreApplication::arguments().constFirst();
    text.replace(text.indexOf(startedAs), startedAs.size(), QCoreApplication::applicationName());
    text += QLatin1Char('\n') + tr("Commands:") + QLatin1Char('\n');
    for (const Command &command : Commands) {
        text += QStringLiteral("  %1 %2\n      %3\n")
                        .arg(QLatin1String(command.name), QLatin1String(command.arguments),
                             tr(command.summary));
    }
    return text;
}

int usageError(const QString &message)
{
    printMessage(message + QLatin1Char(' ') + tr("(see zelk-tool --help)"));
    return ExitFailure;
}

} // namespace

int runTool(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(tr("Reads, exports and converts Zelk cardfiles."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption formatOption(QStringLiteral("to"),
                                          tr("Format to convert to: utf8, ascii or text."),
                                          tr("format"));
    parser.addOption(formatOption);
    parser.addPositionalArgument(QStringLiteral("command"), tr("One of the commands below."));
    parser.addPositionalArgument(QStringLiteral("arguments"), tr("The command's arguments."),
                                 QStringLiteral("[arguments...]"));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        writeOut(helpText(parser).toUtf8());
        return ExitSuccess;
    }
    if (parser.isSet(versionOption)) {
        printLine(QCoreApplication::applicationName() + QLatin1Char(' ')
                  + QCoreApplication::applicationVersion());
        return ExitSuccess;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(tr("no command given"));
    const QString name = positional.takeFirst();
    const Command *command = findCommand(name);
    if (!command)
        return usageError(tr("unknown command '%1'").arg(name));
    if (positional.size() < command->minArguments || positional.size() > command->maxArguments)
        return usageError(tr("usage: zelk-tool %1 %2").arg(name, QLatin1String(command->arguments)));
    if (parser.isSet(formatOption) && !command->takesFormat)
        return usageError(tr("%1 takes no --to").arg(name));

    const CommandResult failure = command->run(CommandLine{positional, parser});
    if (failure) {
        printMessage(failure->message);
        return ExitFailure;
    }
    return ExitSuccess;
}
