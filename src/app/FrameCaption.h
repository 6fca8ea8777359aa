#pragma once

#include "codeplug/Session.h"

#include <QString>

// The frame window's caption for the selected band: "QELTA70   [band]" for a band the program
// chose, "QELT-52   [band ]" for one a data file brought. Both prefixes are 11 characters long,
// so the band text always starts at the caption's 12th character.
QString frameCaption(const QString& bandText, BandSource source);
