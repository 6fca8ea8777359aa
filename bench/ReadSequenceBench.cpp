// Runs the wire sequence of a full 80-channel read (handshake, capacity probe, 80 record
// reads, option read, end command) against the simulated radio at the line's speed and prints the
// wall time, the wire-time bound of the bytes moved, their ratio and the processor time the
// link side used. The radio runs on its own thread, as a real radio is a separate device.
// Usage: read_sequence_bench [rounds]
#include "RadioSimulator.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"
#include "radio/SerialLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double wireSeconds(qint64 bytes) {
    return std::chrono::duration<double>(SerialLine::wireTime(bytes)).count();
}

struct Run {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double radioLateSeconds = 0;
    std::vector<double> overheads; // per request: time beyond the wire time of its bytes
    qint64 bytes = 0;
    bool ok = false;
};

Run readAll(RadioLink& link, const RadioSimulator& radio) {
    Run run;
    const qint64 late0 = radio.latenessNs();
    QElapsedTimer wall;
    qint64 requestStart = 0;
    const auto count = [&](const QByteArray& frame, const RadioLink::Reply& reply) {
        const qint64 now = wall.nsecsElapsed();
        const qint64 bytes = frame.size() + reply.bytes.size();
        run.overheads.push_back(double(now - requestStart) / 1e9 - wireSeconds(bytes));
        requestStart = now;
        run.bytes += bytes;
        return reply.ok();
    };
    const double cpu0 = threadCpuSeconds();
    wall.start();

    const RadioLink::Reply ident = link.handshake(LinkTiming::ReadWrite);
    if (!count(Frames::EntryCode(), ident))
        return run;
    const QByteArray probeRequest =
        Frames::ReadRequest(MemoryImage::CapacityProbeSize, MemoryImage::CapacityProbeAddress);
    link.SendFrame(probeRequest);
    link.WaitForBytes(MemoryImage::CapacityProbeSize + 1, LinkTiming::Deadline);
    RadioLink::Reply probe;
    probe.status = LinkStatus::Ok;
    probe.bytes = QByteArray(MemoryImage::CapacityProbeSize + 1, '\0');
    count(probeRequest, probe);
    for (int channel = 1; channel <= 80; ++channel) {
        const QByteArray request =
            Frames::ReadRequest(MemoryImage::RecordSize, *MemoryImage::channelAddress(channel));
        if (!count(request, link.request(request, MemoryImage::RecordSize + 1)))
            return run;
    }
    const QByteArray options =
        Frames::ReadRequest(MemoryImage::OptionReadSize, MemoryImage::OptionReadAddress);
    if (!count(options, link.request(options, MemoryImage::OptionReadSize + 1)))
        return run;
    link.EndCommand();
    run.bytes += Frames::EndCommand().size();

    run.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    run.cpuSeconds = threadCpuSeconds() - cpu0;
    run.radioLateSeconds = double(radio.latenessNs() - late0) / 1e9;
    run.ok = true;
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QThread radioThread;
    RadioSimulator radio;
    SimSettings simSettings;
    simSettings.baudRate = SerialLine::BitsPerSecond;
    simSettings.preciseTiming = true;
    radio.configure(simSettings);
    radio.moveToThread(&radioThread);
    radioThread.start();
    QString error;
    bool started = false;
    QMetaObject::invokeMethod(
        &radio, [&] { started = radio.start(&error); }, Qt::BlockingQueuedConnection);
    if (!started) {
        std::fprintf(stderr, "cannot start the simulated radio: %s\n", qPrintable(error));
        return 1;
    }
    auto port = openSerialPort(radio.devicePath(), &error);
    if (!port) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(radio.devicePath()),
                     qPrintable(error));
        return 1;
    }
    RadioLink link(*port);

    std::printf("%-6s %9s %9s %7s %14s %10s %12s %9s %13s %12s\n", "round", "wall [s]", "wire [s]",
                "ratio", "radio late [s]", "ratio net", "link cpu [s]", "cpu/wall", "median [ms]",
                "worst [ms]");
    int failures = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Run run = readAll(link, radio);
        if (!run.ok) {
            std::printf("%-6d read failed\n", round);
            ++failures;
            continue;
        }
        const double wire = wireSeconds(run.bytes);
        std::vector<double> overheads = run.overheads;
        std::sort(overheads.begin(), overheads.end());
        std::printf("%-6d %9.4f %9.4f %7.4f %14.4f %10.4f %12.4f %8.2f%% %13.3f %12.3f\n", round,
                    run.wallSeconds, wire, run.wallSeconds / wire, run.radioLateSeconds,
                    (run.wallSeconds - run.radioLateSeconds) / wire, run.cpuSeconds,
                    100 * run.cpuSeconds / run.wallSeconds, 1e3 * overheads[overheads.size() / 2],
                    1e3 * overheads.back());
        QThread::msleep(50);
    }
    std::printf("targets: ratio <= 1.03, link cpu <= 2%% of wall\n"
                "ratio net leaves out the time the radio's thread replied late (a descheduled\n"
                "thread on a busy or virtual machine); median and worst are one request's time\n"
                "beyond the wire time of its bytes.\n");

    QMetaObject::invokeMethod(
        &radio, [&] { radio.hangUp(); }, Qt::BlockingQueuedConnection);
    radioThread.quit();
    radioThread.wait();
    return failures == 0 ? 0 : 1;
}
