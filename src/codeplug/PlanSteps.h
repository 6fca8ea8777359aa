#pragma once

#include <QCoreApplication>

#include "codeplug/OptionalFeatures.h"

#include <QString>

// The names of the plan's undo steps, as the Edit menu shows them after "Undo" and "Redo".
namespace PlanSteps {

// "CH07": a channel as the step names call it.
QString channelName(int row);

// "Edit CH07 RX Frequency"
QString editCell(int row, int column);
QString moveUp(int row);
QString moveDown(int row);
QString deleteChannel(int row);
// "Change Squelch Level"
QString changeFeature(Feature feature);

inline QString bandChange() {
    return QCoreApplication::translate("PlanSteps", "Clear Channels for the Band");
}
inline QString newPlan() { return QCoreApplication::translate("PlanSteps", "New"); }
inline QString open() { return QCoreApplication::translate("PlanSteps", "Open File"); }
inline QString openUnsaved() {
    return QCoreApplication::translate("PlanSteps", "Open Unsaved Plan");
}
inline QString importCsv() { return QCoreApplication::translate("PlanSteps", "Import CSV"); }
inline QString readFromRadio() {
    return QCoreApplication::translate("PlanSteps", "Read from Radio");
}
inline QString paste() { return QCoreApplication::translate("PlanSteps", "Paste"); }
inline QString cut() { return QCoreApplication::translate("PlanSteps", "Cut"); }

} // namespace PlanSteps
