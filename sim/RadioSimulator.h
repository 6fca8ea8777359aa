#pragma once

#include "radio/SerialLine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>

class QSocketNotifier;
class QTimer;

// How the simulated radio presents itself.
struct SimSettings {
    int baudRate = SerialLine::BitsPerSecond; // line speed emulated; 0: as fast as possible
    std::chrono::milliseconds turnaround{0};  // the radio's think time before each reply
    uint16_t lowerTenths = 4000;              // band limits in 0.1 MHz (IdentReply bytes 1..4)
    uint16_t upperTenths = 4700;
    bool only16Channels = false; // capacity: channels 1..16 only, or all 80
    uint8_t capacityMark = 0x50; // IdentReply byte 5
    uint8_t modelByte = 0x65;    // IdentReply byte 6
    // Wait for a reply's due time busily instead of sleeping: exact line timing at the cost of
    // a busy processor while a reply is on its way. Only for a radio on a thread of its own.
    bool preciseTiming = false;
    // Send each reply byte by byte, every byte when its wire time has passed, as a radio's
    // serial line delivers it; otherwise a reply goes out in one piece once its last byte is
    // due. Needs a line speed (baudRate above 0) to mean anything.
    bool pacedReplies = false;
};

// Faults the simulated radio injects on request. Requests are counted from 1 in the order
// they arrive (entry codes, reads and writes; the end command does not count).
struct SimFaults {
    bool silent = false;          // never answers
    int answerFromTry = 1;        // entry codes before this one get no answer
    int stopAfterRequests = -1;   // answers no request after this many (-1: never stops)
    int hangUpAfterRequests = -1; // the line drops instead of answering the next request
    int faultyRequest = 0;        // the reply faults below hit only this request (0: every one)
    int extraBytes = 0;           // bytes appended to a reply
    bool shortReply = false;      // the reply's last byte is missing
    bool badAck = false;          // the reply's first byte is not ACK
    std::chrono::milliseconds late{0}; // extra delay before the reply
};

// A QELTA70 on a pseudo-terminal: it speaks the programming protocol (entry code, "R" and
// "W" requests, "DONE", and the burn-in command "ssxb", which it records without answering)
// over a 64 KiB memory image, emulates the line's speed (each reply in one piece, or byte by
// byte), records every frame it receives and injects faults on request. It runs on the thread
// that owns it.
class RadioSimulator : public QObject {
    Q_OBJECT
public:
    static constexpr int MemorySize = 0x10000;

    explicit RadioSimulator(QObject* parent = nullptr);
    ~RadioSimulator() override;

    // Opens a new pseudo-terminal; false with the system's reason on failure.
    bool start(QString* error = nullptr);
    // The device path a serial port opens to talk to this radio.
    QString devicePath() const { return m_devicePath; }
    // Drops the line, as a pulled cable does.
    void hangUp();
    // Puts bytes on the line unasked, as noise or a late reply would.
    void inject(const QByteArray& bytes);
    // Switched off, the radio takes in nothing and answers nothing (replies on their way are
    // dropped) while its line stays up, as a radio switched off on its cable; switched on again
    // it starts outside programming mode, with its memory as it was.
    void setSwitchedOn(bool on);
    bool switchedOn() const { return m_switchedOn; }

    // The capacity probe's last byte always follows the settings, also after loadImage.
    void configure(const SimSettings& settings);
    const SimSettings& settings() const { return m_settings; }
    SimFaults& faults() { return m_faults; }

    QByteArray& memory() { return m_memory; }
    // Loads a memory image from a regular file (anything else is refused without waiting on
    // it, as a pipe would make it).
    bool loadImage(const QString& path, QString* error = nullptr);
    bool saveImage(const QString& path, QString* error = nullptr) const;

    // Every complete frame received, in order.
    const QList<QByteArray>& receivedFrames() const { return m_frames; }
    void clearReceivedFrames() { m_frames.clear(); }
    bool inProgrammingMode() const { return m_programming; }
    // How much later than due the radio's replies went out (by their last bytes), added up:
    // time lost on this side of the line (a descheduled thread), not by the program.
    qint64 latenessNs() const { return m_latenessNs; }

    // The IdentReply this radio sends.
    QByteArray identReply() const;

signals:
    void frameReceived(const QByteArray& frame);
    void replied(const QByteArray& reply);
    // An end command closed a programming session that read or wrote memory.
    void sessionEnded();

private:
    void readMaster();
    void parseFrames();
    void handleFrame(const QByteArray& frame);
    void queueReply(const QByteArray& frame, QByteArray reply);
    void flushReplies();
    void closeLine();
    void markCapacity();
    qint64 wireNanoseconds(qint64 bytes) const;

    SimSettings m_settings;
    SimFaults m_faults;
    QByteArray m_memory;
    QByteArray m_input;
    qint64 m_lastInputNs = 0;
    QList<QByteArray> m_frames;
    int m_requests = 0;
    int m_entryCodes = 0;
    bool m_programming = false;
    bool m_sessionUsedMemory = false;
    bool m_switchedOn = true;
    qint64 m_latenessNs = 0;

    int m_master = -1;
    int m_slaveKeeper = -1; // keeps the line up while no program has the port open
    QString m_devicePath;
    QSocketNotifier* m_notifier = nullptr;

    // Bytes due on the line; the last piece of a reply also carries the whole reply.
    struct Pending {
        qint64 dueNs;
        QByteArray bytes;
        bool endsReply;
        QByteArray reply;
    };
    QList<Pending> m_pending;
    QElapsedTimer m_clock;
    qint64 m_lineFreeNs = 0;
    QTimer* m_replyTimer = nullptr;
};
