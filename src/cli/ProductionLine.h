#pragma once

#include "cli/RadioCommand.h"

#include <QString>
#include <QStringList>

#include <chrono>

class QTextStream;

// The production line: on every port, again and again, wait for a radio to answer, write the
// plan (and read it back when asked), report it, and wait until that radio stops answering
// before taking the next. SIGINT or SIGTERM lets the radios in progress finish, then prints a
// summary; a second one stops the radios in progress at once (they are reported unfinished).
namespace ProductionLine {

using namespace std::chrono_literals;
// How often a port asks whether a radio is there: one entry code, then a pause.
constexpr std::chrono::milliseconds ProbeInterval = 1000ms;
// A radio that stays silent to this many probes in a row has been switched off or unplugged.
constexpr int GoneAfterSilentProbes = 2;

// Whether the radio just written is still there, from the answers to the probes that follow:
// it has gone once it stayed silent to GoneAfterSilentProbes probes in a row; an answer in
// between starts the count again, so a radio that misses a probe is still the same radio.
class RadioPresence {
public:
    // Takes one probe's answer; true once the radio has gone.
    bool probed(bool answered) {
        m_silent = answered ? 0 : m_silent + 1;
        return gone();
    }
    bool gone() const { return m_silent >= GoneAfterSilentProbes; }

private:
    int m_silent = 0;
};

// Runs until stopped; 0 when no radio failed, 1 otherwise, 2 on a usage error.
int run(const RadioCommand& args, QTextStream& out, QTextStream& err);

} // namespace ProductionLine
