#pragma once

#include "codeplug/Session.h"

#include <QString>

// The frame window's caption for the selected band. Both prefixes are 11 characters long, so
// the band text always starts at the caption's 12th character.
QString frameCaption(const QString& bandText, CaptionStyle style);
