#include "radio/PortWorker.h"

#include "radio/BurnIn.h"
#include "radio/RadioLink.h"

// The worker's half on its thread: the port, and the jobs run on it.
class PortEngine : public QObject {
    Q_OBJECT
public:
    PortEngine(QString device, PortWorker::Opener opener, std::unique_ptr<RadioPort> opened)
        : m_device(std::move(device)), m_opener(std::move(opener)), m_port(std::move(opened)) {}

    // Made on the caller's thread; moves with the port it was given.
    void moveWithPortTo(QThread* thread) {
        moveToThread(thread);
        if (m_port)
            m_port->moveToThread(thread);
    }

    void setAlignValues(const MemoryImage::AlignValues& values) { m_alignValues = values; }

    void run(const RadioJob& job, const LinkStop* stop) {
        m_running = true;
        finish(runJob(job, stop));
    }

    // Ends the thread's event loop once no job runs: a job's waits are nested loops of this
    // thread, which QThread::quit would end too.
    void quitWhenIdle() {
        if (m_running)
            m_quitAfterJob = true;
        else
            QThread::currentThread()->quit();
    }

signals:
    void progress(JobStage stage, int step, int steps);
    void bandLearned(const QString& bandText);
    void finished(const JobResult& result);

private:
    void finish(const JobResult& result) {
        m_running = false;
        emit finished(result);
        if (m_quitAfterJob)
            QThread::currentThread()->quit();
    }

    JobResult runJob(const RadioJob& job, const LinkStop* stop) {
        JobResult result;
        if (!m_port || m_port->lost()) {
            m_port.reset();
            PortOpenError error;
            m_port = m_opener ? m_opener(m_device, &error) : openSerialPort(m_device, &error);
            if (!m_port) {
                result.openError = error;
                return result;
            }
        }
        {
            RadioLink link(*m_port, stop);
            runOn(link, job, result);
            // A job stopped part-way still ends programming mode, so that the radio does not
            // stay waiting for the rest.
            if (result.outcome == RadioOutcome::Stopped && !m_port->lost())
                link.endCommand();
        }
        return result;
    }

    void runOn(RadioLink& link, const RadioJob& job, JobResult& result) {
        switch (job.kind) {
        case RadioJob::Kind::Read:
            read(link, job, result);
            return;
        case RadioJob::Kind::Write: {
            result.stage = JobStage::Writing;
            emit progress(JobStage::Writing, 0, WriteOperation::ProgressMaximum);
            const WriteOperation::Result written =
                WriteOperation::write(link, job.requests, [this](int value) {
                    emit progress(JobStage::Writing, value, WriteOperation::ProgressMaximum);
                });
            static_cast<RadioResult&>(result) = written;
            if (written.ok() && job.readBack)
                read(link, job, result);
            return;
        }
        case RadioJob::Kind::BurnIn:
            static_cast<RadioResult&>(result) = BurnIn::run(link);
            return;
        case RadioJob::Kind::Probe: {
            const RadioLink::Reply reply = link.handshake(job.probe);
            if (!reply.ok()) {
                result.endWith(link, reply.status, RadioStep::Handshake);
                return;
            }
            link.endCommand();
            result.outcome = RadioOutcome::Success;
            return;
        }
        case RadioJob::Kind::TestReadOut: {
            TestMode::ReadResult readOut = TestMode::readOut(link);
            static_cast<RadioResult&>(result) = readOut;
            result.readOut = std::move(readOut);
            return;
        }
        case RadioJob::Kind::TestWrite:
            // Each frame takes the values as they are when it is built: a change told while
            // the write runs arrives in this thread's loop, which the link's waits run.
            m_alignValues = job.alignValues;
            static_cast<RadioResult&>(result) =
                TestMode::write(link, [this] { return m_alignValues; });
            return;
        }
    }

    // Steps once per record and once for the option block (an 80-channel read ends one short
    // of its steps, as the read dialog's bar always has).
    void read(RadioLink& link, const RadioJob& job, JobResult& result) {
        result.stage = JobStage::Reading;
        int steps = ReadOperation::StepsFor80;
        int step = 0;
        ReadOperation::Progress told;
        told.range = [&](int maximum) {
            steps = maximum;
            emit progress(JobStage::Reading, step, steps);
        };
        told.step = [&] { emit progress(JobStage::Reading, ++step, steps); };
        told.bandLearned = [this](const QString& bandText) { emit bandLearned(bandText); };
        emit progress(JobStage::Reading, 0, steps);
        ReadOperation::Result read = ReadOperation::read(link, job.current, told);
        static_cast<RadioResult&>(result) = read;
        if (read.ok())
            result.read = std::move(read);
    }

    const QString m_device;
    const PortWorker::Opener m_opener;
    std::unique_ptr<RadioPort> m_port;
    MemoryImage::AlignValues m_alignValues; // the running TestWrite's
    bool m_running = false;
    bool m_quitAfterJob = false;
};

PortWorker::PortWorker(const QString& device, QObject* parent, Opener opener)
    : PortWorker(device, nullptr, parent, std::move(opener)) {}

PortWorker::PortWorker(const QString& device, std::unique_ptr<RadioPort> opened, QObject* parent,
                       Opener opener)
    : QObject(parent), m_engine(new PortEngine(device, std::move(opener), std::move(opened))),
      m_toEngine(new CallQueue(m_engine)) {
    qRegisterMetaType<JobResult>();
    qRegisterMetaType<JobStage>();
    m_engine->moveWithPortTo(&m_thread);
    connect(&m_thread, &QThread::finished, m_engine, &QObject::deleteLater);
    // Told on the engine's thread, posted to this one through its queue and emitted here, in the
    // order the engine told them.
    connect(
        m_engine, &PortEngine::progress, m_engine,
        [this](JobStage stage, int step, int steps) {
            m_fromEngine.post([this, stage, step, steps] { emit progress(stage, step, steps); });
        },
        Qt::DirectConnection);
    connect(
        m_engine, &PortEngine::bandLearned, m_engine,
        [this](const QString& bandText) {
            m_fromEngine.post([this, bandText] { emit bandLearned(bandText); });
        },
        Qt::DirectConnection);
    connect(
        m_engine, &PortEngine::finished, m_engine,
        [this](const JobResult& result) {
            m_fromEngine.post([this, result] {
                m_busy = false;
                emit finished(result);
            });
        },
        Qt::DirectConnection);
    m_thread.setObjectName(QStringLiteral("port ") + device);
    m_thread.start();
}

PortWorker::~PortWorker() {
    cancel();
    m_toEngine->post([engine = m_engine] { engine->quitWhenIdle(); });
    m_thread.wait();
    // The engine's calls not run yet are dropped under their queue's lock; after that, all the
    // engine did (its last call followed its last look at the job's stop) is seen as done before
    // the stop is deleted. QThread::wait orders that too, but with a lock inside Qt.
    m_fromEngine.dropPosted();
}

bool PortWorker::start(const RadioJob& job) {
    if (m_busy)
        return false;
    m_busy = true;
    m_stop = std::make_unique<LinkStop>();
    m_toEngine->post([engine = m_engine, job, stop = m_stop.get()] { engine->run(job, stop); });
    return true;
}

void PortWorker::setAlignValues(const MemoryImage::AlignValues& values) {
    m_toEngine->post([engine = m_engine, values] { engine->setAlignValues(values); });
}

void PortWorker::cancel() {
    if (m_busy && m_stop)
        m_stop->request();
}

#include "PortWorker.moc"
