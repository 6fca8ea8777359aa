#pragma once

#include "radio/MemoryImage.h"
#include "radio/RadioOutcome.h"

#include <QString>

#include <functional>

class RadioLink;

// The test mode's two operations on the alignment values: the read-out of the two alignment
// blocks and the write of the fourteen values an alignment changes, in six frames that leave
// the bytes between the values alone. Both begin with the short handshake (four tries of
// 0.3 s, model checked), and every request has 0.3 s for its reply.
namespace TestMode {

// The read-out block (1 or 2) that brings the value at `address`.
[[nodiscard]] int readOutBlock(uint16_t address);

struct ReadResult : RadioResult {
    // 0: nothing read; 1: the first block's values in `values` are the radio's; 2: all are.
    int blocksRead = 0;
    MemoryImage::AlignValues values;
    bool endCommandSent = false; // sent after every failure but a lost port
};

// Reads both alignment blocks; a longer reply than asked for is taken. Success leaves the
// radio in programming mode (no end command); any failure sends the end command (the
// handshake has already sent it to a radio of another model).
[[nodiscard]] ReadResult readOut(RadioLink& link);

struct WriteResult : RadioResult {
    int framesWritten = 0; // answered write frames; they stay written after a failure
};

// The values to write, asked again for each frame as it is built.
using ValuesNow = std::function<MemoryImage::AlignValues()>;

// Writes the six frames, each answered by exactly ACK, then sends the end command. A failed
// request ends the write without the end command; a radio of another model has been sent it
// by the handshake.
[[nodiscard]] WriteResult write(RadioLink& link, const ValuesNow& values);

} // namespace TestMode
