// qelta70-radio-sim: a simulated QELTA70 radio on a pseudo-terminal.
#include "RadioSimulator.h"
#include "SimCommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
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

// What a symbolic link at `path` points to; empty when there is no link there.
QString linkTarget(const QString& path) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {};
    char target[PATH_MAX];
    const ssize_t n = ::readlink(name.constData(), target, sizeof target);
    return n > 0 && size_t(n) < sizeof target ? QFile::decodeName(QByteArray(target, int(n)))
                                              : QString();
}

// Whether a link at `path` is one this program makes: to a pseudo-terminal's device, as a
// simulator that was killed leaves it behind.
bool isSimulatorLink(const QString& path) {
    return linkTarget(path).startsWith(QLatin1String("/dev/pts/"));
}

// Makes the link `path` to `device`. Only a simulator's link is replaced: anything else at
// the path (a file, a folder, another link) is someone's and stays; the reason when refused.
QString makeLink(const QString& device, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0) {
        if (!isSimulatorLink(path))
            return QStringLiteral("something other than a link to a pseudo-terminal is there; "
                                  "it is left as it is");
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    // Fails rather than replaces when something took the path meanwhile.
    if (::symlink(QFile::encodeName(device).constData(), name.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// Removes the link `path` when it is still this simulator's own, to `device`.
void removeOwnLink(const QString& device, const QString& path) {
    if (linkTarget(path) == device)
        ::unlink(QFile::encodeName(path).constData());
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
            err << "--image " << imagePath << ": " << error << "\n";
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
        error = makeLink(radio.devicePath(), linkPath);
        if (!error.isEmpty()) {
            err << "cannot make the link " << linkPath << ": " << error << "\n";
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
        removeOwnLink(radio.devicePath(), linkPath);
    if (!imagePath.isEmpty() && !radio.saveImage(imagePath, &error)) {
        err << imagePath << ": " << error << "\n";
        return 1;
    }
    return result;
}
