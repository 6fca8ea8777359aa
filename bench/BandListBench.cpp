// Times the band list over a settings file that holds as many bands as the list can:
// loading it for the model window and finding or appending a band, as opening a data file
// does. Prints the time of each; not part of the test suite.
#include "base/SettingsFile.h"
#include "codeplug/BandList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : BandList::MaxIndex;
    QTemporaryDir dir;
    const QString path = dir.filePath(SettingsFileName);
    QByteArray file = "[Option]\r\nCOM=1\r\n[0]\r\nlistcount=" + QByteArray::number(count - 1) +
                      "\r\nlistlast=0\r\n";
    for (int i = 0; i < count; ++i)
        file += "BAND" + QByteArray::number(i) + "=" + QByteArray::number(100 + i % 800) + "-" +
                QByteArray::number(101 + i % 800) + "MHz\r\n";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return 1;
    out.close();

    SettingsFile settings(path);
    QElapsedTimer clock;
    clock.start();
    const BandList::Choice choice = BandList::load(settings);
    const qint64 loadMs = clock.elapsed();
    clock.restart();
    BandList::Placed placed;
    QString error;
    if (!BandList::selectOrAppend(settings, QStringLiteral("1-2MHz"), &placed, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    const qint64 appendMs = clock.elapsed();
    std::printf("%d bands (%lld bytes): load %lld ms (%lld items), find-or-append %lld ms "
                "(placement %d)\n",
                count, static_cast<long long>(file.size()), static_cast<long long>(loadMs),
                static_cast<long long>(choice.items.size()), static_cast<long long>(appendMs),
                static_cast<int>(placed.placement));
    return 0;
}
