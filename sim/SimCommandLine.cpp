/*
 * Parses the simulator's command line. readCommandLine declares every option with its help text
 * and default, lets QCommandLineParser process the arguments, then fills SimSettings, SimFaults
 * and SimPower in turn through Values, which checks each value's range or form. A refused value
 * prints a message naming the option and marks the parse invalid, but checking continues, so one
 * run reports every bad option before readCommandLine returns nothing.
 */
#include "SimCommandLine.h"

#include "radio/SerialLine.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {

// Printed by --help above the option list.
const char* const Description =
    "A simulated QELTA70 radio on a pseudo-terminal, for tests and for trying the program\n"
    "without a radio. It prints the pseudo-terminal's device path and runs until interrupted\n"
    "(Ctrl+C).\n"
    "\n"
    "To let the program talk to it as COM1, put the path (or the --link path) into the\n"
    "program's settings file QELTA70.ini:\n"
    "\n"
    "  [Ports]\n"
    "  COM1=/tmp/qelta70-radio\n"
    "\n"
    "and choose COM1 under Tool > Communication Port. The file is the one beside the qelta70\n"
    "executable when it runs from its build folder (build/bin/QELTA70.ini) or from a writable\n"
    "folder that holds one; an installed qelta70 uses ~/.config/QELTA70/QELTA70.ini\n"
    "($XDG_CONFIG_HOME/QELTA70 when that is set). qelta70-cli --help names the file in use.\n"
    "\n"
    "SIGUSR1 switches the radio off and on: switched off it answers nothing, while its\n"
    "pseudo-terminal stays, as a radio switched off on its cable does.";

// These cap request and session counts, millisecond delays (600000 ms, ten minutes), line speed
// and appended bytes, and every cap fits within an int.
constexpr long long ManyRequests = 1'000'000;
constexpr long long MaxMilliseconds = 600'000;
constexpr long long MaxBitsPerSecond = 4'000'000;
constexpr long long MaxExtraBytes = 65'536;
// This is 65535 / 10, so 6553.5 MHz is the highest limit whose tenths still fit in a uint16_t.
constexpr double MaxLimitMHz = std::numeric_limits<uint16_t>::max() / 10.0;

// Checks option values and prints why one is refused.
class Values {
public:
    explicit Values(const QCommandLineParser& parser) : m_parser(parser), m_err(stderr) {}

    // The option's value as a whole number within min..max (base 10, or as C writes it when
    // `base` is 0: 0x65, 0145); `fallback` when the option is not given and has no default.
    long long number(const QCommandLineOption& option, long long min, long long max,
                     long long fallback = 0, int base = 10) {
        // An option with a default is parsed even when it is absent: --baud without a value reads
        // the default speed text.
        if (!m_parser.isSet(option) && option.defaultValues().isEmpty())
            return fallback;
        const QString text = m_parser.value(option);
        bool ok = false;
        // Base 0 lets toLongLong read C prefixes, so --model 0x65, --model 0145 and --model 101
        // all give the same byte.
        const long long value = text.trimmed().toLongLong(&ok, base);
        if (!ok || value < min || value > max) {
            refuse(option, QStringLiteral("a whole number from %1 to %2").arg(min).arg(max));
            // Returning the fallback on refusal lets the remaining options still be checked and
            // reported.
            return fallback;
        }
        return value;
    }

    // "low-high" in MHz, kept to the nearest 0.1 MHz.
    void band(const QCommandLineOption& option, SimSettings& settings) {
        // Splitting on '-' turns a negative limit into an extra part: "-5-10" gives three parts
        // and is refused.
        const QStringList limits = m_parser.value(option).split(QLatin1Char('-'));
        bool okLow = false, okHigh = false;
        double low = 0, high = 0;
        if (limits.size() == 2) {
            low = limits[0].toDouble(&okLow);
            high = limits[1].toDouble(&okHigh);
        }
        // Written this way round, a limit that is not a number fails too.
        if (!okLow || !okHigh || !(low > 0) || !(low < high) || !(high <= MaxLimitMHz)) {
            refuse(option, QStringLiteral("two limits in MHz, the lower first, each up to %1 "
                                          "(for example 400-470)")
                               .arg(MaxLimitMHz));
            return;
        }
        // Rounding to tenths turns 400.04 into 4000 and 470.06 into 4701.
        settings.lowerTenths = uint16_t(std::lround(low * 10));
        settings.upperTenths = uint16_t(std::lround(high * 10));
    }

    // One of the given texts.
    QString oneOf(const QCommandLineOption& option, const QStringList& allowed) {
        const QString text = m_parser.value(option);
        if (!allowed.contains(text))
            refuse(option, allowed.join(QLatin1String(" or ")));
        // The text is returned even when refused; allValid is then false, so readCommandLine
        // discards the whole result.
        return text;
    }

    bool allValid() const { return m_valid; }

    void refuse(const QCommandLineOption& option, const QString& wanted) {
        // The message uses the option's last name, so "link" rather than "l", and quotes the value
        // as given. refuse is public so readCommandLine can refuse a combination of options.
        m_err << "--" << option.names().constLast() << " wants " << wanted << ", not \""
              << m_parser.value(option) << "\"\n";
        m_err.flush();
        m_valid = false;
    }

private:
    const QCommandLineParser& m_parser;
    QTextStream m_err;
    bool m_valid = true;
};

} // namespace

// Returns nothing if any value is refused, and only after all of them have been checked.
std::optional<SimCommandLine> readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    parser.addHelpOption();
    // The default is kept as text because option defaults are strings, so --baud always has a
    // value to parse.
    const QString defaultSpeed = QString::number(SerialLine::BitsPerSecond);
    const QCommandLineOption link({"l", "link"},
                                  "Make a symbolic link to the device at <path>. Only a link to "
                                  "a pseudo-terminal, as an earlier simulator left it, is "
                                  "replaced; on exit the link is removed while it is still "
                                  "this simulator's own.",
                                  "path");
    const QCommandLineOption image("image",
                                   "Load the 64 KiB memory image from <file> (when it "
                                   "exists) and save it there on exit. The file must be a "
                                   "regular file, writable at start-up.",
                                   "file");
    const QCommandLineOption baud("baud",
                                  QStringLiteral("Emulated line speed; 0 for as fast as possible "
                                                 "(default %1).")
                                      .arg(defaultSpeed),
                                  "rate", defaultSpeed);
    const QCommandLineOption paced("paced",
                                   "Send replies one byte at a time at the line's pace, as a "
                                   "radio's serial line does (default: each reply in one piece "
                                   "once its last byte is due). Needs a --baud above 0.");
    const QCommandLineOption turnaround("turnaround", "The radio's delay before each reply.", "ms",
                                        "0");
    const QCommandLineOption band("band", "Band limits in MHz (default 400-470).", "low-high",
                                  "400-470");
    const QCommandLineOption channels(
        "channels", "80 or 16 channels (default 80); also with an --image.", "count", "80");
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
    const QCommandLineOption late(
        "late",
        "Fault: delay replies by <ms> more. A reply later than the program's deadline also "
        "spoils the next request: it arrives while the program waits for that request's reply "
        "and is taken for it (or makes it fail), and every later reply waits behind it.",
        "ms");
    const QCommandLineOption off("off", "Start switched off.");
    const QCommandLineOption offAfter(
        "off-after",
        "Switch off after <n> programming sessions that read or wrote memory (each ended by "
        "the end command; a bare handshake does not count).",
        "n");
    const QCommandLineOption onAfter(
        "on-after", "Switch on again <ms> after switching off; with --off-after, a new radio.",
        "ms");
    parser.addOptions({link,  image,      baud,   paced,   turnaround, band,        channels,
                       model, log,        silent, fromTry, stopAfter,  hangUpAfter, faulty,
                       extra, shortReply, badAck, late,    off,        offAfter,    onAfter});
    // process prints help or an error and ends the program for --help or an unknown option, so the
    // code below sees only known options.
    parser.process(arguments);

    SimCommandLine line;
    Values values(parser);
    SimSettings& settings = line.settings;
    settings.baudRate = int(values.number(baud, 0, MaxBitsPerSecond));
    settings.pacedReplies = parser.isSet(paced);
    // The value 0 passes its own range check, but with --paced it is refused here as a
    // combination, because pacing needs a wire time per byte.
    if (settings.pacedReplies && settings.baudRate == 0)
        values.refuse(baud, QStringLiteral("a line speed above 0 with --paced"));
    settings.turnaround = std::chrono::milliseconds(values.number(turnaround, 0, MaxMilliseconds));
    values.band(band, settings);
    settings.only16Channels = values.oneOf(channels, {"80", "16"}) == QLatin1String("16");
    // Fallback 0 goes with base 0; a refused model leaves byte 0, but the parse fails anyway.
    settings.modelByte = uint8_t(values.number(model, 0, 255, 0, 0));

    SimFaults& faults = line.faults;
    faults.silent = parser.isSet(silent);
    // When an option is absent, the fallbacks match the SimFaults defaults: answer from the first
    // try, never stop, never hang up, and apply faults to every request.
    faults.answerFromTry = int(values.number(fromTry, 1, ManyRequests, 1));
    // An explicit 0 is allowed. Because queueReply compares request numbers, counted from 1, with
    // "greater than", --stop-after 0 answers nothing and --hang-up-after 0 drops the line at the
    // first request.
    faults.stopAfterRequests = int(values.number(stopAfter, 0, ManyRequests, -1));
    faults.hangUpAfterRequests = int(values.number(hangUpAfter, 0, ManyRequests, -1));
    faults.faultyRequest = int(values.number(faulty, 0, ManyRequests, 0));
    faults.extraBytes = int(values.number(extra, 0, MaxExtraBytes));
    faults.shortReply = parser.isSet(shortReply);
    faults.badAck = parser.isSet(badAck);
    faults.late = std::chrono::milliseconds(values.number(late, 0, MaxMilliseconds));

    SimPower& power = line.power;
    power.startOff = parser.isSet(off);
    // -1 marks an absent option, while given values start at 1 session and 0 ms.
    power.offAfterSessions = int(values.number(offAfter, 1, ManyRequests, -1));
    power.onAfter = std::chrono::milliseconds(values.number(onAfter, 0, MaxMilliseconds, -1));

    // QCommandLineParser::value gives empty paths when --link or --image is absent, since neither
    // option has a default.
    line.linkPath = parser.value(link);
    line.imagePath = parser.value(image);
    line.log = parser.isSet(log);
    if (!values.allValid())
        return std::nullopt;
    return line;
}
