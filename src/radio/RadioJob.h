#pragma once

#include "codeplug/OptionalFeatures.h"
#include "radio/RadioLink.h"
#include "radio/RadioOutcome.h"
#include "radio/RadioPort.h"
#include "radio/ReadOperation.h"
#include "radio/TestMode.h"
#include "radio/WriteOperation.h"

#include <QList>
#include <QMetaType>

#include <optional>

// What a PortWorker does with its radio, as a value: everything it needs travels with it, so
// the worker's thread shares nothing with the thread that asked.
struct RadioJob {
    enum class Kind {
        Read,        // reads the radio (ReadOperation)
        Write,       // writes the requests (WriteOperation), then reads the radio back when asked
        BurnIn,      // sends the burn-in command
        Probe,       // asks whether a radio answers: one handshake by `probe`, then the end command
        TestReadOut, // reads the alignment values out in test mode (TestMode::readOut)
        TestWrite,   // writes the alignment values in test mode (TestMode::write)
    };
    Kind kind = Kind::Read;
    QList<WriteOperation::Request> requests; // Write: every frame, built and checked already
    bool readBack = false;                   // Write: read the radio back after the write
    FeatureSettings current; // Read and read-back: kept for values that name no list item
    HandshakeRule probe = LinkTiming::ReadWrite; // Probe
    // TestWrite: the values to write; PortWorker::setAlignValues changes those of frames not
    // yet built.
    MemoryImage::AlignValues alignValues;
};

// What a job is doing when it tells its progress.
enum class JobStage { Writing, Reading };

// How a job ended: its outcome (with the port's reason when it was lost), why the port did not
// open when it did not, and what a read found.
struct JobResult : RadioResult {
    std::optional<PortOpenError> openError;      // the port did not open; nothing was sent
    JobStage stage = JobStage::Writing;          // where it ended (a read-back: Reading)
    std::optional<ReadOperation::Result> read;   // Read, or a write's read-back that succeeded
    std::optional<TestMode::ReadResult> readOut; // TestReadOut, also one that failed part-way

    bool opened() const { return !openError; }
};

Q_DECLARE_METATYPE(RadioJob)
Q_DECLARE_METATYPE(JobResult)
Q_DECLARE_METATYPE(JobStage)
