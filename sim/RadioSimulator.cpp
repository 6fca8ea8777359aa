/*
 * Simulates the radio on the master side of a pseudo-terminal. A socket notifier calls readMaster,
 * which drains the nonblocking master into m_input, and parseFrames splits that input into frames
 * by their first byte and hands each one to handleFrame. handleFrame tracks programming mode,
 * reads and writes the memory image and passes each answer to queueReply. queueReply applies the
 * configured faults and stamps the reply, or each of its bytes, with the time a real line would
 * deliver it. flushReplies writes pieces once they are due, by spinning or by rearming a
 * single-shot timer, and closeLine drops the descriptors and everything still pending.
 */
#include "RadioSimulator.h"

#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// parseFrames recognises these words by their first character alone, so the three first characters
// differ from each other and from 'R' and 'W'.
const QByteArray EntryCode = QByteArrayLiteral("TORVEN");
const QByteArray EndCommand = QByteArrayLiteral("DONE");
const QByteArray BurnInCommand = QByteArrayLiteral("ssxb");
// Every reply the radio sends starts with Ack; the badAck fault puts Nak in its place.
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;

// Loops until every byte is written and retries on EINTR; any other error, or a write of zero
// bytes, returns at once and leaves the rest unwritten.
void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

// Memory starts as MemorySize bytes of 0xFF with the option bytes laid over them, and configure
// then sets the capacity byte from the default settings.
RadioSimulator::RadioSimulator(QObject* parent)
    : QObject(parent), m_memory(MemorySize, char(0xFF)) {
    // Option bytes of a radio fresh from the factory.
    m_memory.replace(0xA0A0, 11, QByteArray::fromHex("5A0C0002130000FF000001"));
    configure(m_settings);
    // Every due time and input timestamp is in nanoseconds on this clock, counted from
    // construction.
    m_clock.start();
    // This single timer is rearmed by flushReplies for the earliest pending piece, and its timeout
    // resumes the flush.
    m_replyTimer = new QTimer(this);
    m_replyTimer->setSingleShot(true);
    m_replyTimer->setTimerType(Qt::PreciseTimer);
    connect(m_replyTimer, &QTimer::timeout, this, &RadioSimulator::flushReplies);
}

RadioSimulator::~RadioSimulator() { closeLine(); }

bool RadioSimulator::start(QString* error) {
    // Any earlier line is closed first, and each failure below goes through fail, which records
    // the failing step with strerror and closes whatever was already opened.
    closeLine();
    const auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
        closeLine();
        return false;
    };
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail("unlockpt");
    const char* name = ::ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_devicePath = QString::fromLocal8Bit(name);
    m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveKeeper < 0)
        return fail("open");
    // Raw mode on the slave end stops echo and line editing from altering frames, unless the
    // connecting program sets its own mode.
    termios raw{};
    if (::tcgetattr(m_slaveKeeper, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slaveKeeper, TCSANOW, &raw);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // readMaster depends on the master being nonblocking, so it can read until EAGAIN without
    // stalling the thread.
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RadioSimulator::readMaster);
    // A new line starts with no partial frame, no pending replies, outside programming mode, and
    // with the request and entry-code counts at zero, so fault thresholds count from this start.
    m_input.clear();
    m_pending.clear();
    m_programming = false;
    m_requests = 0;
    m_entryCodes = 0;
    return true;
}

void RadioSimulator::closeLine() {
    if (m_notifier) {
        // The notifier is disabled before deleteLater so it cannot fire for a closed descriptor
        // while its deletion waits for the event loop.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
    if (m_master >= 0)
        ::close(m_master);
    // Both descriptors are reset to -1, which inject and flushReplies check before writing.
    m_slaveKeeper = m_master = -1;
    m_pending.clear();
}

void RadioSimulator::hangUp() { closeLine(); }

void RadioSimulator::inject(const QByteArray& bytes) {
    // Bytes go straight to the master, bypassing the reply queue and its timing.
    if (m_master >= 0)
        writeAll(m_master, bytes);
}

void RadioSimulator::setSwitchedOn(bool on) {
    // Setting the current state again changes nothing. A real change clears partial input, pending
    // replies and the timer, and leaves programming mode, but keeps memory and the request count.
    if (on == m_switchedOn)
        return;
    m_switchedOn = on;
    m_input.clear();
    m_pending.clear();
    m_replyTimer->stop();
    m_programming = false;
    m_sessionUsedMemory = false;
    m_entryCodes = 0;
}

void RadioSimulator::configure(const SimSettings& settings) {
    m_settings = settings;
    markCapacity();
}

// configure and loadImage both call this, so a loaded image never keeps its own value at this
// address.
void RadioSimulator::markCapacity() {
    // The capacity probe's last byte matches the capacity mark only in a 16-channel radio.
    m_memory[0xA6DF] = char(m_settings.only16Channels ? m_settings.capacityMark
                                                      : uint8_t(~m_settings.capacityMark));
}

// Builds nineteen bytes: Ack, the lower and then the upper band limit each big-endian, the
// capacity mark, the model byte, then twelve zero bytes. For the default 4000 tenths, bytes 1 and
// 2 are 0x0F and 0xA0.
QByteArray RadioSimulator::identReply() const {
    QByteArray reply(19, '\0');
    reply[0] = Ack;
    reply[1] = char(m_settings.lowerTenths >> 8);
    reply[2] = char(m_settings.lowerTenths & 0xff);
    reply[3] = char(m_settings.upperTenths >> 8);
    reply[4] = char(m_settings.upperTenths & 0xff);
    reply[5] = char(m_settings.capacityMark);
    reply[6] = char(m_settings.modelByte);
    return reply;
}

bool RadioSimulator::loadImage(const QString& path, QString* error) {
    // Opened without waiting, so that a pipe or a device at the path cannot hold the start,
    // and read only when it is a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {};
    // Once open succeeds, the QFile owns fd and closes it itself.
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("not a regular file");
        return false;
    }
    // Asking for one byte more than MemorySize tells a longer file from an exact one. A file of
    // 65537 bytes returns 65537 bytes and is refused just like a short one.
    const QByteArray bytes = file.read(MemorySize + 1);
    if (bytes.size() != MemorySize) {
        if (error)
            *error = QStringLiteral("a memory image holds exactly %1 bytes").arg(MemorySize);
        return false;
    }
    // The image replaces memory whole, and markCapacity then overwrites the capacity byte from the
    // current settings.
    m_memory = bytes;
    markCapacity();
    return true;
}

bool RadioSimulator::saveImage(const QString& path, QString* error) const {
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_memory) != m_memory.size() ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void RadioSimulator::readMaster() {
    // A frame's bytes follow each other closely; what is left of one after a pause was cut
    // short and would otherwise swallow the next frame.
    constexpr qint64 FrameGapNs = 100'000'000;
    const qint64 now = m_clock.nsecsElapsed();
    if (!m_input.isEmpty() && now - m_lastInputNs > FrameGapNs)
        m_input.clear();
    // The time is taken once per notification, before reading, so a burst drained in one call
    // counts as a single arrival.
    m_lastInputNs = now;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            m_input.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read
    }
    // Bytes are drained even when the radio is switched off, so the notifier does not keep firing
    // on unread data; they are then thrown away.
    if (!m_switchedOn) {
        m_input.clear();
        return;
    }
    parseFrames();
}

// Consumes m_input from the front. The first byte chooses the frame's kind and length, and unknown
// bytes are dropped one at a time. A frame that is still arriving ends the loop with its bytes
// kept for the next read.
void RadioSimulator::parseFrames() {
    while (!m_input.isEmpty()) {
        const char first = m_input.at(0);
        qsizetype length = 0;
        if (first == 'T' || first == 'D' || first == 's') {
            const QByteArray& word =
                first == 'T' ? EntryCode : (first == 'D' ? EndCommand : BurnInCommand);
            // A prefix of a word waits for more bytes. Anything else that starts with the same
            // letter is noise, so only its first byte is dropped and the rest is examined again.
            if (m_input.size() < word.size()) {
                if (word.startsWith(m_input))
                    return; // the rest is on its way
                m_input.remove(0, 1);
                continue;
            }
            if (!m_input.startsWith(word)) {
                m_input.remove(0, 1);
                continue;
            }
            length = word.size();
        } else if (first == 'R') {
            // A read request has four bytes: 'R', the count, and the address's high and low bytes.
            length = 4;
        } else if (first == 'W') {
            if (m_input.size() < 2)
                return;
            // A write adds its count of data bytes, given in its second byte, to the four-byte
            // header, so a count of 16 makes a 20-byte frame.
            length = 4 + uint8_t(m_input.at(1));
        } else {
            m_input.remove(0, 1); // noise on the line
            continue;
        }
        if (m_input.size() < length)
            return;
        const QByteArray frame = m_input.left(length);
        m_input.remove(0, length);
        handleFrame(frame);
    }
}

void RadioSimulator::handleFrame(const QByteArray& frame) {
    // Each complete frame is recorded and signalled before any state is checked, even outside
    // programming mode.
    m_frames.append(frame);
    emit frameReceived(frame);
    if (frame == EndCommand) {
        // The end command leaves programming mode in every case, but it signals sessionEnded only
        // after a session that read or wrote memory.
        const bool usedMemory = m_programming && m_sessionUsedMemory;
        m_programming = false;
        m_sessionUsedMemory = false;
        if (usedMemory)
            emit sessionEnded();
        return;
    }
    if (frame == BurnInCommand)
        return; // recorded only; the radio does not answer
    if (frame == EntryCode) {
        ++m_entryCodes;
        // With answerFromTry set to 3, the first two entry codes only raise the request count and
        // get no answer, and the third one enters programming mode.
        if (m_entryCodes < m_faults.answerFromTry) {
            ++m_requests;
            return;
        }
        // An entry code during programming mode starts a new session and forgets whether the
        // earlier one used memory.
        m_programming = true;
        m_sessionUsedMemory = false;
        queueReply(frame, identReply());
        return;
    }
    if (!m_programming)
        return; // reads and writes count only in programming mode
    m_sessionUsedMemory = true;
    // The address is big-endian in bytes 2 and 3, and the count is one byte, so a request covers
    // up to 255 bytes.
    const auto address = uint16_t((uint8_t(frame.at(2)) << 8) | uint8_t(frame.at(3)));
    const int count = uint8_t(frame.at(1));
    if (frame.at(0) == 'R') {
        QByteArray data = m_memory.mid(address, count);
        // With address 0xFFF0 and count 32, mid returns 16 bytes and the other 16 come from
        // address 0.
        if (data.size() < count)
            data += m_memory.left(count - data.size()); // addresses wrap around
        queueReply(frame, QByteArray(1, Ack) + data);
        return;
    }
    for (int i = 0; i < count; ++i)
        m_memory[(address + i) % MemorySize] = frame.at(4 + i);
    queueReply(frame, QByteArray(1, Ack));
}

qint64 RadioSimulator::wireNanoseconds(qint64 bytes) const {
    return std::chrono::nanoseconds(SerialLine::wireTime(bytes, m_settings.baudRate)).count();
}

void RadioSimulator::queueReply(const QByteArray& frame, QByteArray reply) {
    // Each request that gets here takes the next number. A hang-up is checked before silence and
    // stopping, so it wins over both.
    const int number = ++m_requests;
    if (m_faults.hangUpAfterRequests >= 0 && number > m_faults.hangUpAfterRequests) {
        closeLine();
        return;
    }
    if (m_faults.silent)
        return;
    if (m_faults.stopAfterRequests >= 0 && number > m_faults.stopAfterRequests)
        return;
    qint64 extraNs = 0;
    // extraBytes are appended before shortReply chops, so with one extra byte and a short reply
    // the appended zero is lost, not the real last byte.
    if (m_faults.faultyRequest == 0 || m_faults.faultyRequest == number) {
        reply += QByteArray(m_faults.extraBytes, '\0');
        if (m_faults.shortReply)
            reply.chop(1);
        if (m_faults.badAck && !reply.isEmpty())
            reply[0] = Nak;
        extraNs = std::chrono::nanoseconds(m_faults.late).count();
    }
    // The request reached the radio just now; on a real line its last byte arrives after its
    // wire time, then the radio thinks, then its reply takes its own wire time.
    const qint64 now = m_clock.nsecsElapsed();
    // m_lineFreeNs puts replies in series: a request handled before the previous reply has cleared
    // the line is timed from the end of that reply.
    const qint64 start = std::max(now, m_lineFreeNs);
    const qint64 replyStart = start + wireNanoseconds(frame.size()) +
                              std::chrono::nanoseconds(m_settings.turnaround).count() + extraNs;
    const qint64 due = replyStart + wireNanoseconds(reply.size());
    m_lineFreeNs = due;
    if (m_settings.pacedReplies) {
        // When paced, each byte is a piece of its own, due when its own wire time ends. Only the
        // last piece carries the whole reply, for the replied signal and the lateness sum.
        for (qsizetype i = 0; i < reply.size(); ++i) {
            const bool last = i == reply.size() - 1;
            m_pending.append({replyStart + wireNanoseconds(i + 1), reply.mid(i, 1), last,
                              last ? reply : QByteArray()});
        }
    }
    // An empty reply, as when shortReply chops a lone Ack, still queues one piece so that replied
    // is emitted.
    if (!m_settings.pacedReplies || reply.isEmpty())
        m_pending.append({due, reply, true, reply});
    flushReplies();
}

void RadioSimulator::flushReplies() {
    // Timers tick in whole milliseconds, and a sleeping thread may wake many milliseconds late
    // (seen on virtual machines). A reply within half a millisecond of its due time goes now;
    // with precise timing the radio waits out the rest itself instead of sleeping.
    constexpr qint64 ToleranceNs = 500'000;
    // Due times never decrease as pieces are queued, so only the head of the queue needs checking.
    while (!m_pending.isEmpty()) {
        const qint64 waitNs = m_pending.first().dueNs - m_clock.nsecsElapsed();
        if (m_settings.preciseTiming) {
            while (m_clock.nsecsElapsed() < m_pending.first().dueNs)
                QThread::yieldCurrentThread();
        } else if (waitNs > ToleranceNs) {
            // A wait of 3.2 ms starts a timer of (3.2 + 0.5) ms truncated, which is 3 ms; what
            // remains when it fires is within the tolerance.
            m_replyTimer->start(std::chrono::milliseconds((waitNs + ToleranceNs) / 1'000'000));
            return;
        }
        const Pending p = m_pending.takeFirst();
        // Lateness is counted once per reply, from its last piece, and only when that piece is
        // late.
        if (p.endsReply)
            m_latenessNs += std::max<qint64>(0, m_clock.nsecsElapsed() - p.dueNs);
        // With the line down, the piece is still taken off the queue, but nothing is written or
        // signalled.
        if (m_master >= 0) {
            writeAll(m_master, p.bytes);
            if (p.endsReply)
                emit replied(p.reply);
        }
    }
}
