// qelta70-radio-sim: a simulated QELTA70 radio on a pseudo-terminal.
#include "RadioSimulator.h"
#include "SimCommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int signal) {
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Whether the image can be saved at `path` on exit, checked before the session starts so
// that none is lost; the reason when not.
QString cannotSaveAt(const QString& path) {
    QSaveFile probe(path); // discarded unless committed
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    return {};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qelta70-radio-sim"));
    const std::optional<SimCommandLine> line = readCommandLine(QCoreApplication::arguments());
    if (!line)
        return 2;

    QTextStream err(stderr);
    RadioSimulator radio;
    radio.configure(line->settings);
    radio.faults() = line->faults;

    const QString& imagePath = line->imagePath;
    if (!imagePath.isEmpty()) {
        QString error;
        if (QFile::exists(imagePath) && !radio.loadImage(imagePath, &error)) {
            err << imagePath << ": " << error << "\n";
            return 1;
        }
        error = cannotSaveAt(imagePath);
        if (!error.isEmpty()) {
            err << imagePath << ": the image cannot be saved there: " << error << "\n";
            return 1;
        }
    }

    QString error;
    if (!radio.start(&error)) {
        err << "cannot open a pseudo-terminal: " << error << "\n";
        return 1;
    }
    const QString& linkPath = line->linkPath;
    if (!linkPath.isEmpty()) {
        QFile::remove(linkPath);
        if (!QFile::link(radio.devicePath(), linkPath)) {
            err << "cannot make the link " << linkPath << "\n";
            return 1;
        }
    }
    // Switching off and on again: after a number of sessions, after a delay, on SIGUSR1.
    const SimPower& power = line->power;
    int sessions = 0;
    QTimer onAgain;
    onAgain.setSingleShot(true);
    const auto switchTo = [&](bool on) {
        radio.setSwitchedOn(on);
        sessions = 0;
        if (line->log)
            err << (on ? "switched on" : "switched off") << Qt::endl;
        if (!on && power.onAfter.count() >= 0)
            onAgain.start(power.onAfter);
        else
            onAgain.stop();
    };
    QObject::connect(&onAgain, &QTimer::timeout, [&] { switchTo(true); });
    QObject::connect(&radio, &RadioSimulator::sessionEnded, [&] {
        if (power.offAfterSessions > 0 && ++sessions >= power.offAfterSessions)
            switchTo(false);
    });
    if (power.startOff)
        switchTo(false);

    // Ending by a signal saves the image, also right after the device path is announced.
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGUSR1, onSignal);
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
            char signal = 0;
            if (::read(signalPipe[0], &signal, 1) != 1)
                return;
            if (signal == SIGUSR1)
                switchTo(!radio.switchedOn());
            else
                QCoreApplication::quit();
        });
    }
    QTextStream(stdout) << radio.devicePath() << Qt::endl;

    if (line->log) {
        QObject::connect(&radio, &RadioSimulator::frameReceived, [&](const QByteArray& frame) {
            err << "<- " << frame.toHex(' ') << Qt::endl;
        });
        QObject::connect(&radio, &RadioSimulator::replied, [&](const QByteArray& reply) {
            err << "-> " << reply.toHex(' ') << Qt::endl;
        });
    }

    const int result = QCoreApplication::exec();

    if (!linkPath.isEmpty())
        QFile::remove(linkPath);
    if (!imagePath.isEmpty() && !radio.saveImage(imagePath, &error)) {
        err << imagePath << ": " << error << "\n";
        return 1;
    }
    return result;
}
