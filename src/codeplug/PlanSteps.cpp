#include "codeplug/PlanSteps.h"

#include "codeplug/ChannelTable.h"

namespace PlanSteps {

QString channelName(int row) { return QStringLiteral("CH%1").arg(row, 2, 10, QLatin1Char('0')); }

QString editCell(int row, int column) {
    return QStringLiteral("Edit %1 %2")
        .arg(channelName(row), ChannelTable::headerTexts().value(column).simplified());
}

QString moveUp(int row) { return QStringLiteral("Move %1 Up").arg(channelName(row)); }

QString moveDown(int row) { return QStringLiteral("Move %1 Down").arg(channelName(row)); }

QString deleteChannel(int row) { return QStringLiteral("Delete %1").arg(channelName(row)); }

QString changeFeature(Feature feature) {
    return QStringLiteral("Change %1").arg(featureList(feature).label);
}

} // namespace PlanSteps
