#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Marker("\b\a\a Zelk UTF-8 Format \a\a\b");
// Card 1 "Café\nParis", card 2 "Bob", in each format as this platform writes it.
const QByteArray AsciiDeck("Caf\xe9\nParis\x7f" "Bob\x7f");
const QByteArray Utf8Deck = Marker + "\x7f" "Caf\xc3\xa9\nParis\x7f" "Bob\x7f";
const QByteArray TextExport = "Caf\xe9\nParis\n" + QByteArray(46, '_') + "\n\nBob\n";

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZELK_TOOL_PATH), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void info_data();
    void info();
    void exportToStandardOutput();
    void writesFiles_data();
    void writesFiles();
    void invalidUtf8Warns();
    void helpAndVersion_data();
    void helpAndVersion();
    void failures_data();
    void failures();

private:
    QString inDir(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestTool::initTestCase()
{
    QVERIFY(dir.isValid());
    const QList<QPair<QString, QByteArray>> fixtures{
        {QStringLiteral("ascii.zlk"), AsciiDeck},
        {QStringLiteral("utf8.zlk"), Utf8Deck},
        {QStringLiteral("contacts.vcf"), QByteArray("BEGIN:VCARD\nFN:Bob\nEND:VCARD\n")},
        {QStringLiteral("empty.zlk"), QByteArray()},
    };
    for (const auto &[name, bytes] : fixtures) {
        QFile file(inDir(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
}

void TestTool::info_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("ASCII cardfile") << QStringLiteral("ascii.zlk")
                                    << QByteArray("format: ASCII\ncards: 2\ncharacters: 13\n");
    QTest::newRow("UTF-8 cardfile") << QStringLiteral("utf8.zlk")
                                    << QByteArray("format: UTF-8\ncards: 2\ncharacters: 13\n");
    QTest::newRow("zero-byte file") << QStringLiteral("empty.zlk")
                                    << QByteArray("format: ASCII\ncards: 0\ncharacters: 0\n");
    QTest::newRow("vCard file read as a cardfile")
            << QStringLiteral("contacts.vcf") << QByteArray("format: ASCII\ncards: 1\ncharacters: 29\n");
}

void TestTool::info()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, output);

    const Run run = runTool({QStringLiteral("info"), inDir(file)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);
    QCOMPARE(run.err, QByteArray());
}

void TestTool::exportToStandardOutput()
{
    const Run run = runTool({QStringLiteral("export"), inDir(QStringLiteral("utf8.zlk"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, TextExport);
    QCOMPARE(run.err, QByteArray());
}

void TestTool::writesFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("export to a file")
            << QStringList{"export", "ascii.zlk", "out.txt"} << "out.txt" << TextExport;
    QTest::newRow("convert ASCII to UTF-8")
            << QStringList{"convert", "--to", "utf8", "ascii.zlk", "out.zlk"} << "out.zlk" << Utf8Deck;
    QTest::newRow("convert UTF-8 to ASCII")
            << QStringList{"convert", "--to", "ascii", "utf8.zlk", "out.zlk"} << "out.zlk" << AsciiDeck;
    QTest::newRow("convert to text")
            << QStringList{"convert", "--to=text", "utf8.zlk", "out.txt"} << "out.txt" << TextExport;
    QTest::newRow("option after the files")
            << QStringList{"convert", "ascii.zlk", "out.zlk", "--to", "utf8"} << "out.zlk" << Utf8Deck;
}

void TestTool::writesFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QByteArray, written);
    for (QString &argument : arguments) {
        if (argument.contains(u'.'))
            argument = inDir(argument);
    }

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(fileContent(inDir(output)), written);
    QVERIFY(QFile::remove(inDir(output)));
}

void TestTool::invalidUtf8Warns()
{
    const QString path = inDir(QStringLiteral("invalid.zlk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(Marker + "\x7f" "ok\xff\x7f\xc3\xa9\xff") > 0);
    file.close();

    const Run run = runTool({QStringLiteral("info"), path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("format: UTF-8\ncards: 2\ncharacters: 5\n"));
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains(" 2 bytes"), run.err.constData());
}

void TestTool::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QByteArrayList{"zelk-tool " ZELK_VERSION "\n"};
    QTest::newRow("--help") << QStringLiteral("--help")
                            << QByteArrayList{"Usage: zelk-tool", "info FILE", "export FILE [OUT]",
                                              "convert --to utf8|ascii|text IN OUT"};
}

void TestTool::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QByteArrayList, expected);

    const Run run = runTool({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    if (expected.size() == 1)
        QCOMPARE(run.out, expected.first());
    for (const QByteArray &part : expected)
        QVERIFY2(run.out.contains(part), part.constData());
}

void TestTool::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reasonPart");

    QTest::newRow("no command") << QStringList() << QByteArray("no command");
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray("frobnicate");
    QTest::newRow("unknown option") << QStringList{"info", "--frob", "ascii.zlk"} << QByteArray("frob");
    QTest::newRow("info without a file") << QStringList{"info"} << QByteArray("info FILE");
    QTest::newRow("info with two files") << QStringList{"info", "ascii.zlk", "utf8.zlk"}
                                         << QByteArray("info FILE");
    QTest::newRow("export with three files") << QStringList{"export", "ascii.zlk", "a.txt", "b.txt"}
                                             << QByteArray("export FILE");
    QTest::newRow("convert without --to") << QStringList{"convert", "ascii.zlk", "out.zlk"}
                                          << QByteArray("--to");
    QTest::newRow("convert to an unknown format")
            << QStringList{"convert", "--to", "pdf", "ascii.zlk", "out.zlk"} << QByteArray("--to");
    QTest::newRow("convert with one file") << QStringList{"convert", "--to", "utf8", "ascii.zlk"}
                                           << QByteArray("convert");
    QTest::newRow("--to on info") << QStringList{"info", "--to", "utf8", "ascii.zlk"}
                                  << QByteArray("--to");
    QTest::newRow("missing file") << QStringList{"info", "missing.zlk"} << QByteArray("cannot read");
    QTest::newRow("folder as input") << QStringList{"export", "folder"} << QByteArray("cannot read");
    QTest::newRow("folder as output") << QStringList{"convert", "--to", "utf8", "ascii.zlk", "folder"}
                                      << QByteArray("cannot write");
    QTest::newRow("output in a missing folder")
            << QStringList{"export", "ascii.zlk", "gone/out.txt"} << QByteArray("cannot write");
}

void TestTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reasonPart);
    for (QString &argument : arguments) {
        if (argument.contains(u'.') || argument == QLatin1String("folder"))
            argument = inDir(argument);
    }

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("zelk-tool: ") && run.err.count('\n') == 1
                     && run.err.endsWith('\n'),
             run.err.constData());
    QVERIFY2(run.err.contains(reasonPart), run.err.constData());
    QVERIFY(!QFile::exists(inDir(QStringLiteral("out.zlk"))));
}

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
