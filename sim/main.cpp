// qelta70-radio-sim: a simulated QELTA70 radio on a pseudo-terminal.
#include "RadioSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

const char* const Description =
    "A simulated QELTA70 radio on a pseudo-terminal, for tests and for trying the program\n"
    "without a radio. It prints the pseudo-terminal's device path and runs until interrupted\n"
    "(Ctrl+C).\n"
    "\n"
    "To let the program talk to it as COM1, put the path (or the --link path) into the\n"
    "settings file QELTA70.ini beside the qelta70 executable (build/bin/QELTA70.ini):\n"
    "\n"
    "  [Ports]\n"
    "  COM1=/tmp/qelta70-radio\n"
    "\n"
    "and choose COM1 under Tool > Communication Port.";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qelta70-radio-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    parser.addHelpOption();
    const QCommandLineOption link({"l", "link"}, "Make a symbolic link to the device at <path>.",
                                  "path");
    const QCommandLineOption image("image",
                                   "Load the 64 KiB memory image from <file> (when it "
                                   "exists) and save it there on exit.",
                                   "file");
    const QCommandLineOption baud("baud",
                                  "Emulated line speed; 0 for as fast as possible "
                                  "(default 4800).",
                                  "rate", "4800");
    const QCommandLineOption turnaround("turnaround", "The radio's delay before each reply.", "ms",
                                        "0");
    const QCommandLineOption band("band", "Band limits in MHz (default 400-470).", "low-high",
                                  "400-470");
    const QCommandLineOption channels("channels", "80 or 16 channels (default 80).", "count", "80");
    const QCommandLineOption model("model",
                                   "Model byte of the identification reply (default "
                                   "0x65).",
                                   "byte", "0x65");
    const QCommandLineOption log("log", "Print every frame received and sent in hex.");
    const QCommandLineOption silent("silent", "Fault: never answer.");
    const QCommandLineOption fromTry("answer-from-try",
                                     "Fault: ignore the entry codes before "
                                     "try <k>.",
                                     "k");
    const QCommandLineOption stopAfter("stop-after", "Fault: answer no request after <n>.", "n");
    const QCommandLineOption hangUpAfter("hang-up-after",
                                         "Fault: drop the line after <n> "
                                         "requests.",
                                         "n");
    const QCommandLineOption faulty("faulty-request",
                                    "Apply the reply faults only to request "
                                    "<k> (default: every request).",
                                    "k");
    const QCommandLineOption extra("extra-bytes", "Fault: append <n> bytes to replies.", "n");
    const QCommandLineOption shortReply("short-reply", "Fault: drop the last byte of replies.");
    const QCommandLineOption badAck("bad-ack", "Fault: replies start with NAK instead of ACK.");
    const QCommandLineOption late("late", "Fault: delay replies by <ms> more.", "ms");
    parser.addOptions({link, image, baud, turnaround, band, channels, model, log, silent, fromTry,
                       stopAfter, hangUpAfter, faulty, extra, shortReply, badAck, late});
    parser.process(app);

    QTextStream err(stderr);
    RadioSimulator radio;
    SimSettings settings;
    settings.baudRate = parser.value(baud).toInt();
    settings.turnaround = std::chrono::milliseconds(parser.value(turnaround).toInt());
    const QStringList limits = parser.value(band).split(QLatin1Char('-'));
    bool okLow = false, okHigh = false;
    if (limits.size() == 2) {
        settings.lowerTenths = uint16_t(limits[0].toDouble(&okLow) * 10 + 0.5);
        settings.upperTenths = uint16_t(limits[1].toDouble(&okHigh) * 10 + 0.5);
    }
    if (!okLow || !okHigh) {
        err << "--band wants two limits in MHz, for example 400-470\n";
        return 2;
    }
    settings.only16Channels = parser.value(channels) == QLatin1String("16");
    settings.modelByte = uint8_t(parser.value(model).toUInt(nullptr, 0));
    radio.configure(settings);

    SimFaults& faults = radio.faults();
    faults.silent = parser.isSet(silent);
    faults.answerFromTry = parser.isSet(fromTry) ? parser.value(fromTry).toInt() : 1;
    faults.stopAfterRequests = parser.isSet(stopAfter) ? parser.value(stopAfter).toInt() : -1;
    faults.hangUpAfterRequests = parser.isSet(hangUpAfter) ? parser.value(hangUpAfter).toInt() : -1;
    faults.faultyRequest = parser.value(faulty).toInt();
    faults.extraBytes = parser.value(extra).toInt();
    faults.shortReply = parser.isSet(shortReply);
    faults.badAck = parser.isSet(badAck);
    faults.late = std::chrono::milliseconds(parser.value(late).toInt());

    const QString imagePath = parser.value(image);
    if (!imagePath.isEmpty() && QFile::exists(imagePath)) {
        QString error;
        if (!radio.loadImage(imagePath, &error)) {
            err << imagePath << ": " << error << "\n";
            return 1;
        }
    }

    QString error;
    if (!radio.start(&error)) {
        err << "cannot open a pseudo-terminal: " << error << "\n";
        return 1;
    }
    const QString linkPath = parser.value(link);
    if (!linkPath.isEmpty()) {
        QFile::remove(linkPath);
        if (!QFile::link(radio.devicePath(), linkPath)) {
            err << "cannot make the link " << linkPath << "\n";
            return 1;
        }
    }
    QTextStream(stdout) << radio.devicePath() << Qt::endl;

    if (parser.isSet(log)) {
        QObject::connect(&radio, &RadioSimulator::frameReceived, [&](const QByteArray& frame) {
            err << "<- " << frame.toHex(' ') << Qt::endl;
        });
        QObject::connect(&radio, &RadioSimulator::replied, [&](const QByteArray& reply) {
            err << "-> " << reply.toHex(' ') << Qt::endl;
        });
    }

    if (::pipe(signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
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
