// Times one autosave of a full plan (80 channels in use) into its recovery file, as the
// window's event loop runs it: the data file composed, written to a temporary, synced and
// renamed over the file. Each run follows a one-cell change, so every run writes. Prints the
// median and the spread, and fails when the median is over the 5 ms the window can spare;
// not part of the test suite. The recovery file goes into $XDG_DATA_HOME when it is set (to
// measure a given disk), else into a temporary folder.
#include "FullPlan.h"
#include "TempSettings.h"
#include "base/StartupSettings.h"
#include "codeplug/Session.h"
#include "datafile/Autosave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));

    TempSettings settingsFile;
    Session session(settingsFile.path());
    StartupSettings loaded;
    if (!readStartupSettings(session.settings(), &loaded, nullptr))
        return 1;
    session.codeplug().setChannels(fullPlan());
    Autosave autosave(session);

    std::vector<double> ms;
    ms.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) {
        const int row = 1 + i % ChannelTable::ChannelCount;
        if (!session.history().record(QStringLiteral("edit"), [&] {
                Channel channel = session.codeplug().channel(row);
                channel.txPower = ChannelChoices::toggled(channel.txPower.value());
                session.codeplug().setChannel(row, channel);
            }))
            return 1;
        QElapsedTimer clock;
        clock.start();
        QString error;
        if (!autosave.saveNow(&error)) {
            std::fprintf(stderr, "autosave failed: %s\n", qPrintable(error));
            return 1;
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    autosave.discard();
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms[std::size_t(q * double(ms.size() - 1))]; };
    std::printf("autosave of a full plan, %d runs: median %.3f ms  min %.3f  p90 %.3f  max %.3f\n",
                runs, at(0.5), ms.front(), at(0.9), ms.back());
    constexpr double targetMs = 5.0;
    if (at(0.5) > targetMs) {
        std::printf("median over the %.1f ms target\n", targetMs);
        return 1;
    }
    return 0;
}
