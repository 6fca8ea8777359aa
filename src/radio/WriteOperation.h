#pragma once

#include "base/SettingsFile.h"
#include "codeplug/ChannelTable.h"
#include "codeplug/OptionalFeatures.h"
#include "radio/MemoryImage.h"
#include "radio/RadioOutcome.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class RadioLink;
class Session;

// Writing a radio: the handshake, the four channel groups as whole 16-byte frames, the option
// block, the write date, in the initialising mode the first-use date and the alignment values,
// the preset block, the band block, then the end command. Every frame is built and checked
// before the handshake, so a plan the radio cannot hold sends nothing.
namespace WriteOperation {

// The write modes, as stored in the settings. Only Initialise writes anything more.
enum class Mode { Write = 0, WriteAndBurnIn = 1, Initialise = 2, FrequencyIncrement = 3 };

// The stored mode text "0".."3"; nothing for any other text (a write then behaves as Write).
[[nodiscard]] std::optional<Mode> modeOfText(const QString& text);

// The progress bar's maximum; the value reaches it with the band block, the last frame.
constexpr int ProgressMaximum = 64;
constexpr int ChannelFrameSize = 16;

// What a write puts into the radio.
struct Source {
    ChannelTable channels;
    FeatureSettings features;
    QString bandText;  // e.g. "400-470MHz": the band block's limits
    QString modelCode; // the settings' model code: the band block's model letter
    QDate date;        // the write date (and the first-use date when initialising)
    bool initialise = false;
    MemoryImage::AlignValues align; // written only when initialising
};

// The source of a write of a plan (its channels, options and band) with the model code the
// settings hold: how the program and the tool both make one.
[[nodiscard]] Source sourceOf(const ChannelTable& channels, const FeatureSettings& features,
                              const QString& bandText, const SettingsFile& settings, Mode mode,
                              const MemoryImage::AlignValues& align, const QDate& date);
// The same from one reading of the settings (the tool's: settingsAsStarted).
[[nodiscard]] Source sourceOf(const ChannelTable& channels, const FeatureSettings& features,
                              const QString& bandText, const SettingsFile::Snapshot& settings,
                              Mode mode, const MemoryImage::AlignValues& align, const QDate& date);
// The same for the program's plan and band, once every open edit has landed in the plan.
[[nodiscard]] Source sourceOf(Session& session, Mode mode, const MemoryImage::AlignValues& align,
                              const QDate& date);

// A used row whose cell cannot be stored: the row, that cell's column and its text.
struct BadCell {
    int channel = 0;
    int column = 0;
    QString cellText;
};

// What keeps a plan from being written: every problem found, not just the first.
struct Refusal {
    bool bandWithoutLimits = false; // the band text names no limits the band block can hold
    QList<BadCell> cells;           // the first bad cell of each used row, in channel order
};

// One write request and what it does to the progress bar once answered.
struct Request {
    enum class Advance { Step, Not, ToEnd };
    QByteArray frame;
    Advance advance = Advance::Step;
};

// The frames of one channel group: its records from the group's first address on, the last
// frame filled up with 0x00, each frame ChannelFrameSize bytes.
[[nodiscard]] QList<QByteArray> channelGroupFrames(uint16_t address, const QByteArray& records);

// Every request of a write, in order, or why there can be none: the band and every used row
// are checked.
[[nodiscard]] std::variant<QList<Request>, Refusal> requests(const Source& source);

using Result = RadioResult;

// Told the progress bar's new value after each answered request that advances it.
using Progress = std::function<void(int value)>;

// Writes the requests on an open link. Each must be answered by exactly ACK within the
// deadline; the first that is not ends the write without the end command (the radio then
// holds a partly written plan).
[[nodiscard]] Result write(RadioLink& link, const QList<Request>& requests,
                           const Progress& progress = {});

} // namespace WriteOperation
