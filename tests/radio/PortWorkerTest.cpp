#include "radio/PortWorker.h"
#include "PlanText.h"
#include "RadioSimulator.h"
#include "radio/MemoryImage.h"

#include <QDate>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <tuple>

namespace {

const QStringList Channel1 = {"435.02500", "D023I", "440.02500", "88.5", "Low", "12.5KHz", "Off"};

// Runs one job of `kind` on `worker` and returns how it ended; nothing when it did not end in
// time.
std::optional<JobResult> runJob(PortWorker& worker, RadioJob::Kind kind) {
    QSignalSpy finished(&worker, &PortWorker::finished);
    RadioJob job;
    job.kind = kind;
    if (!worker.start(job) || !finished.wait(30000))
        return std::nullopt;
    return finished.first().first().value<JobResult>();
}

// A radio job run by a PortWorker against the simulated radio on a pseudo-terminal. The radio
// lives on this thread, the worker's port and link on the worker's own.
class PortWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(radio.start(&error)) << error.toStdString();
        SimSettings fast;
        fast.baudRate = 0;
        radio.configure(fast);
        radio.memory().replace(*MemoryImage::channelAddress(1), MemoryImage::RecordSize,
                               MemoryImage::channelRecord(channelOf(Channel1)));
    }

    // A worker on the radio's line that notes the thread its port was opened on.
    std::unique_ptr<PortWorker> worker() {
        auto made = std::make_unique<PortWorker>(
            radio.devicePath(), nullptr, [this](const QString& device, PortOpenError* error) {
                openedOn.store(QThread::currentThread());
                return openSerialPort(device, error);
            });
        QObject::connect(made.get(), &PortWorker::progress, made.get(),
                         [this](JobStage stage, int step, int steps) {
                             progressOn = QThread::currentThread();
                             told.append({stage, step, steps});
                         });
        QObject::connect(made.get(), &PortWorker::finished, made.get(), [this](const JobResult& r) {
            finishedOn = QThread::currentThread();
            result = r;
            ++finishedCount;
        });
        return made;
    }

    // Runs this thread's event loop (the radio's) until the worker's job has finished.
    bool waitForResult() {
        return QTest::qWaitFor([&] { return finishedCount > 0; }, 30000);
    }

    static RadioJob writeJob(bool readBack) {
        WriteOperation::Source source;
        for (int column = ChannelTable::FirstDataColumn; column <= ChannelTable::LastDataColumn;
             ++column)
            setCellText(source.channels, 1, column, Channel1.at(column - 1));
        source.bandText = "400-470MHz";
        source.modelCode = "0";
        source.date = QDate(2026, 12, 12);
        RadioJob job;
        job.kind = RadioJob::Kind::Write;
        job.requests = std::get<QList<WriteOperation::Request>>(WriteOperation::requests(source));
        job.readBack = readBack;
        return job;
    }

    int writeFrames() const {
        int count = 0;
        for (const QByteArray& frame : radio.receivedFrames())
            count += frame.startsWith('W') ? 1 : 0;
        return count;
    }

    using Told = std::tuple<JobStage, int, int>;

    RadioSimulator radio;
    std::atomic<QThread*> openedOn{nullptr};
    QThread* progressOn = nullptr;
    QThread* finishedOn = nullptr;
    QList<Told> told;
    JobResult result;
    int finishedCount = 0;
};

TEST_F(PortWorkerTest, AWriteAndItsReadBackTellTheirStepsInOrderAndBringThePlan) {
    const auto w = worker();
    const RadioJob job = writeJob(true);
    ASSERT_TRUE(w->start(job));
    EXPECT_FALSE(w->start(job)) << "one job at a time";
    ASSERT_TRUE(waitForResult());
    ASSERT_EQ(result.outcome, RadioOutcome::Success) << result.reason.toStdString();
    ASSERT_TRUE(result.read);
    EXPECT_EQ(result.read->plan.channels.channel(1).rxFrequency.text(), Channel1.at(0));
    EXPECT_EQ(result.stage, JobStage::Reading);

    // Steps from 0 up, never back; the write before the read-back. The write ends full; the
    // read of 80 channels one step short, as the read dialog's bar has always ended.
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), Told(JobStage::Writing, 0, WriteOperation::ProgressMaximum));
    EXPECT_EQ(told.last(),
              Told(JobStage::Reading, ReadOperation::StepsFor80 - 1, ReadOperation::StepsFor80));
    bool reading = false;
    int last = -1;
    for (const auto& [stage, step, steps] : told) {
        if (stage == JobStage::Reading && !reading) {
            EXPECT_EQ(last, WriteOperation::ProgressMaximum) << "the write ends full";
            reading = true;
            last = -1;
        }
        EXPECT_EQ(stage == JobStage::Reading, reading) << "a write step after the read-back";
        EXPECT_GE(step, last);
        EXPECT_LE(step, steps);
        last = step;
    }
    EXPECT_TRUE(reading);
}

TEST_F(PortWorkerTest, TheJobRunsOnTheWorkersThreadAndIsToldOnTheCallersThread) {
    const auto w = worker();
    RadioJob read;
    read.kind = RadioJob::Kind::Read;
    ASSERT_TRUE(w->start(read));
    ASSERT_TRUE(waitForResult());
    ASSERT_EQ(result.outcome, RadioOutcome::Success);
    ASSERT_TRUE(result.read);
    EXPECT_EQ(result.read->plan.channels.channel(1).txFrequency.text(), Channel1.at(2));
    ASSERT_NE(openedOn.load(), nullptr);
    EXPECT_NE(openedOn.load(), QThread::currentThread());
    EXPECT_EQ(progressOn, QThread::currentThread());
    EXPECT_EQ(finishedOn, QThread::currentThread());
}

TEST_F(PortWorkerTest, ACancelMidTransferStopsBetweenFramesAndEndsProgrammingMode) {
    const auto w = worker();
    QObject::connect(w.get(), &PortWorker::progress, w.get(), [&](JobStage, int step, int) {
        if (step == 10)
            w->cancel();
    });
    const RadioJob job = writeJob(false);
    ASSERT_TRUE(w->start(job));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result.outcome, RadioOutcome::Stopped);
    EXPECT_LT(writeFrames(), job.requests.size());
    // The radio takes in what was sent once this thread's event loop runs again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !radio.inProgrammingMode(); }, 1000));
    ASSERT_FALSE(radio.receivedFrames().isEmpty());
    EXPECT_EQ(radio.receivedFrames().last(), "DONE");

    // The next job on the worker is not stopped by the last one's cancel.
    finishedCount = 0;
    RadioJob probe;
    probe.kind = RadioJob::Kind::Probe;
    ASSERT_TRUE(w->start(probe));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result.outcome, RadioOutcome::Success);
}

// The hang-up watch works on the worker's thread: a line that drops mid-transfer ends the job
// as a lost port that says the line hung up.
TEST_F(PortWorkerTest, APortLostMidTransferEndsThatWay) {
    radio.faults().hangUpAfterRequests = 10;
    const auto w = worker();
    ASSERT_TRUE(w->start(writeJob(false)));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result.outcome, RadioOutcome::PortLost);
    EXPECT_EQ(result.reason,
              QStringLiteral("The serial line hung up (device unplugged or closed)"));
    EXPECT_TRUE(result.opened());
}

// The device lock is held by the worker's thread from the job's start until the worker ends:
// another open of the device meanwhile is refused as in use.
TEST_F(PortWorkerTest, TheWorkerHoldsTheDeviceUntilItEnds) {
    auto w = worker();
    RadioJob probe;
    probe.kind = RadioJob::Kind::Probe;
    ASSERT_TRUE(w->start(probe));
    ASSERT_TRUE(waitForResult());
    ASSERT_EQ(result.outcome, RadioOutcome::Success);
    PortOpenError error;
    EXPECT_FALSE(openSerialPort(radio.devicePath(), &error));
    EXPECT_EQ(error.problem, PortProblem::InUse) << describe(error).toStdString();
    w.reset();
    EXPECT_TRUE(openSerialPort(radio.devicePath(), &error)) << describe(error).toStdString();
}

// A write returns once the driver's output queue has drained, also on the worker's thread; a
// queue that never drains loses the port at the write's deadline. (A pseudo-terminal has no
// queue: the test plays it.)
TEST_F(PortWorkerTest, WritesWaitForTheOutputQueueOnTheWorkersThread) {
    const struct {
        const char* what;
        int queuedAtFirst;    // what the first looks say, before the queue is empty
        int looksBeforeEmpty; // -1: it never empties
        RadioOutcome outcome;
    } cases[] = {
        {"drains", 3, 3, RadioOutcome::Success},
        {"never drains", 1, -1, RadioOutcome::PortLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> looks{0};
        std::atomic<bool> lookedOnAnotherThread{false};
        QThread* const here = QThread::currentThread();
        PortWorker w(radio.devicePath(), nullptr, [&](const QString& device, PortOpenError* e) {
            return openSerialPort(device, e, [&](int) {
                lookedOnAnotherThread = QThread::currentThread() != here;
                const int look = looks++;
                return c.looksBeforeEmpty < 0 || look < c.looksBeforeEmpty ? c.queuedAtFirst : 0;
            });
        });
        const std::optional<JobResult> ended = runJob(w, RadioJob::Kind::Probe);
        ASSERT_TRUE(ended);
        const JobResult& r = *ended;
        EXPECT_EQ(r.outcome, c.outcome) << r.reason.toStdString();
        EXPECT_GT(looks.load(), c.looksBeforeEmpty);
        EXPECT_TRUE(lookedOnAnotherThread);
        if (c.outcome == RadioOutcome::PortLost) {
            EXPECT_TRUE(r.reason.contains("did not leave")) << r.reason.toStdString();
        }
    }
}

// Passes everything to a port it owns, and notes on which threads that port and its parts
// live when it is written to.
class ThreadNotingPort : public RadioPort {
public:
    explicit ThreadNotingPort(std::unique_ptr<RadioPort> inner) : m_inner(inner.release()) {
        m_inner->setParent(this);
        connect(m_inner, &RadioPort::bytesArrived, this, &RadioPort::bytesArrived);
        connect(m_inner, &RadioPort::portLost, this, &RadioPort::portLost);
    }
    void discardInput() override { m_inner->discardInput(); }
    bool write(const QByteArray& bytes) override {
        QList<QObject*> parts = m_inner->findChildren<QObject*>();
        parts << m_inner;
        // The serial port the port is made of must be among its parts, or it stays behind.
        partsOnTheWritingThread = m_inner->findChildren<QSerialPort*>().size() == 1;
        for (QObject* part : parts)
            partsOnTheWritingThread =
                partsOnTheWritingThread && part->thread() == QThread::currentThread();
        writtenOn = QThread::currentThread();
        return m_inner->write(bytes);
    }
    qint64 bytesWaiting() override { return m_inner->bytesWaiting(); }
    QByteArray takeAll() override { return m_inner->takeAll(); }
    bool lost() const override { return m_inner->lost(); }
    QString errorString() const override { return m_inner->errorString(); }

    static inline std::atomic<bool> partsOnTheWritingThread{false};
    static inline std::atomic<QThread*> writtenOn{nullptr};

private:
    RadioPort* m_inner; // a child
};

// A port opened on this thread (so that a dialog can say at once that it did not open) is
// taken over by the worker's thread with its serial port and notifiers, and works there.
TEST_F(PortWorkerTest, APortOpenedHereIsWorkedOnTheWorkersThreadWithAllItsParts) {
    PortOpenError error;
    std::unique_ptr<RadioPort> serial = openSerialPort(radio.devicePath(), &error);
    ASSERT_TRUE(serial) << describe(error).toStdString();
    ThreadNotingPort::partsOnTheWritingThread = false;
    ThreadNotingPort::writtenOn = nullptr;
    PortWorker w(radio.devicePath(), std::make_unique<ThreadNotingPort>(std::move(serial)));
    const std::optional<JobResult> ended = runJob(w, RadioJob::Kind::Read);
    ASSERT_TRUE(ended);
    const JobResult& r = *ended;
    ASSERT_EQ(r.outcome, RadioOutcome::Success) << r.reason.toStdString();
    EXPECT_EQ(r.read->plan.channels.channel(1).rxFrequency.text(), Channel1.at(0));
    EXPECT_NE(ThreadNotingPort::writtenOn.load(), QThread::currentThread());
    EXPECT_TRUE(ThreadNotingPort::partsOnTheWritingThread);
}

TEST_F(PortWorkerTest, APortThatDoesNotOpenSaysWhy) {
    PortWorker w(QStringLiteral("/dev/qelta70-no-such-device"));
    const std::optional<JobResult> ended = runJob(w, RadioJob::Kind::Probe);
    ASSERT_TRUE(ended);
    const JobResult& r = *ended;
    ASSERT_FALSE(r.opened());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(describe(*r.openError).contains("qelta70-no-such-device"))
        << describe(*r.openError).toStdString();
}

} // namespace
