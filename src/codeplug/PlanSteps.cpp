/*
 * Builds the translated names of the plan's undo steps, each from a channel's name, a column's
 * header text or a feature's label.
 */
#include "codeplug/PlanSteps.h"

#include "codeplug/ChannelTable.h"

#include <QCoreApplication>

namespace PlanSteps {

QString channelName(int row) {
    // Pads the row to two digits with zeros: row 7 gives "CH07", row 80 gives "CH80".
    return QCoreApplication::translate("PlanSteps", "CH%1").arg(row, 2, 10, QLatin1Char('0'));
}

// The header text is simplified, so a line break inside it becomes one space; a column with no
// header text leaves that part empty.
QString editCell(int row, int column) {
    return QCoreApplication::translate("PlanSteps", "Edit %1 %2")
        .arg(channelName(row), ChannelTable::headerTexts().value(column).simplified());
}

QString moveUp(int row) {
    return QCoreApplication::translate("PlanSteps", "Move %1 Up").arg(channelName(row));
}

QString moveDown(int row) {
    return QCoreApplication::translate("PlanSteps", "Move %1 Down").arg(channelName(row));
}

QString deleteChannel(int row) {
    return QCoreApplication::translate("PlanSteps", "Delete %1").arg(channelName(row));
}

// The feature's label is translated in the OptionalFeatures context before it goes into the step
// name.
QString changeFeature(Feature feature) {
    return QCoreApplication::translate("PlanSteps", "Change %1")
        .arg(QCoreApplication::translate("OptionalFeatures", featureList(feature).label.toUtf8()));
}

} // namespace PlanSteps
