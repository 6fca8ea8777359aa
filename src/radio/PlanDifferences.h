#pragma once

#include "radio/ReadOperation.h"

#include <QString>
#include <QStringList>

// How a radio read back differs from the plan written into it: what a verify reports.
namespace PlanDifferences {

// Each cell and option that differs, as "channel 05 RX Frequency: radio "...", file "..."". A
// used row is compared as a write stores it: an empty tone, power or width cell comes back
// from the radio filled in, and is the same channel.
QStringList between(const ReadOperation::Plan& radio, const ChannelTable& channels,
                    const FeatureSettings& features);

// The differences as one reason: the first few, and how many more.
QString reason(const QStringList& differences);

} // namespace PlanDifferences
