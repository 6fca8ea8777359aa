#pragma once

#include "codeplug/BandList.h"
#include "codeplug/ChannelTable.h"
#include "codeplug/OptionalFeatures.h"
#include "radio/RadioOutcome.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class RadioLink;
class Session;

// Reading a radio: the handshake, the band it names, the capacity probe, its 80 or 16 channel
// records and its option block, then the end command. The records are decoded into a plan of
// their own; the program's plan changes only once everything has arrived, so a read that fails
// part-way leaves it exactly as it was.
namespace ReadOperation {

// The progress bar's maximum. A read steps once per record and once for the option block:
// an 80-channel read takes 81 steps, so its bar ends at 81 of 82, one short of full; a
// 16-channel read takes 17 and fills its bar.
constexpr int StepsFor80 = 82;
constexpr int StepsFor16 = 17;

// What the radio holds.
struct Plan {
    ChannelTable channels;
    FeatureSettings features;
    // Settings whose value in the radio names no item of their list; they keep the value they
    // had before the read.
    QList<Feature> notTaken;
};

struct Result : RadioResult {
    std::optional<QString> bandText; // the band the radio named, when its limits made sense
    bool only16 = false;
    Plan plan; // complete only on Success
};

// Told as the read goes on. Each may be left empty.
struct Progress {
    std::function<void(const QString& bandText)> bandLearned; // right after the handshake
    std::function<void(int maximum)> range; // StepsFor80 at the start, then the real one
    std::function<void()> step;             // a record or the option block has arrived
};

// Reads the radio on an open link. `current` gives the settings kept for values that name no
// list item.
[[nodiscard]] Result read(RadioLink& link, const FeatureSettings& current,
                          const Progress& progress = {});

// How the band the radio named was taken into the settings.
struct BandTaken {
    bool looked = false; // false: the radio named no usable band, or "listcount" is damaged
    BandList::Placement placement = BandList::Placement::Damaged;
};

struct SessionResult {
    Result read;
    BandTaken band;
};

// Takes the band a radio named into the session: found or appended in the band list and shown
// in the caption; a damaged band list is left alone.
BandTaken takeBand(Session& session, const QString& bandText);

// Takes a complete read into the session: the channel table and the six settings are replaced
// as one step of the history (open editors are finished first), and the session is told that a
// plan was read.
void takePlan(Session& session, const Plan& plan);

// Reads the radio into the session: the band is taken as soon as the handshake has succeeded
// and the read goes on; only a complete read is taken as the plan.
[[nodiscard]] SessionResult readInto(Session& session, RadioLink& link,
                                     const Progress& progress = {});

} // namespace ReadOperation
