// Times a CSV import of files just under the size limit that are as costly as can be: a
// million useless lines, lines that each reach a different check, one huge quoted field,
// lines of many empty fields. Each case runs in a child process of its own, so that its peak
// memory is its own. Prints the time and the peak memory of each; not part of the test suite.
#include "datafile/ChannelCsv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

struct Case {
    const char* name;
    std::function<QByteArray()> line; // repeated until the file is full
    const char* header;
};

const Case Cases[] = {
    {"two-byte-lines", [] { return QByteArray("0\n"); }, "Location,Frequency\n"},
    {"short-useless-lines", [] { return QByteArray("0,1\n"); }, "Location,Frequency\n"},
    {"bad-frequencies", [] { return QByteArray("1,x\n"); }, "Location,Frequency\n"},
    {"bad-modes", [] { return QByteArray("2,146.52,AM\n"); }, "Location,Frequency,Mode\n"},
    {"bad-tones", [] { return QByteArray("3,146.52,FM,TSQL,77.7\n"); },
     "Location,Frequency,Mode,Tone,cToneFreq\n"},
    {"repeated-location", [] { return QByteArray("4,146.52,FM,Tone,88.5,,\n"); },
     "Location,Frequency,Mode,Tone,rToneFreq,Duplex,Offset\n"},
    {"bad-dcs-codes", [] { return QByteArray("6,146.52,FM,DTCS,999,NN\n"); },
     "Location,Frequency,Mode,Tone,DtcsCode,DtcsPolarity\n"},
    {"bad-offsets", [] { return QByteArray("7,146.52,FM,+,x\n"); },
     "Location,Frequency,Mode,Duplex,Offset\n"},
    {"many-empty-fields", [] { return QByteArray(4000, ',') + "\n"; }, "Location,Frequency\n"},
    {"one-quoted-field", [] { return QByteArray("\"") + QByteArray(64, 'x'); },
     "Location,Frequency\n"},
};

QByteArray fileOf(const Case& c) {
    QByteArray bytes = c.header;
    const QByteArray line = c.line();
    while (bytes.size() + line.size() < ChannelCsv::MaxFileSize)
        bytes += line;
    return bytes;
}

int runCase(const Case& c) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.csv"));
    const QByteArray bytes = fileOf(c);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();
    QElapsedTimer clock;
    clock.start();
    ChannelCsv::ImportResult result;
    QString error;
    if (!ChannelCsv::readFile(path, &result, &error)) {
        std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(error));
        return 1;
    }
    const qint64 ms = clock.elapsed();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%-20s %8lld bytes  %5lld ms  peak %4ld MB  imported %d, listed %lld, "
                "counted %d more%s\n",
                c.name, static_cast<long long>(bytes.size()), static_cast<long long>(ms),
                usage.ru_maxrss / 1024, result.imported,
                static_cast<long long>(result.skipped.size()), result.skippedMore,
                result.ok ? "" : " (not a channel list)");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        for (const Case& c : Cases) {
            if (qstrcmp(argv[1], c.name) == 0)
                return runCase(c);
        }
        std::fprintf(stderr, "no case %s\n", argv[1]);
        return 2;
    }
    int failures = 0;
    for (const Case& c : Cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(c.name)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
