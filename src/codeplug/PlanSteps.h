#pragma once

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

inline const QString BandChange = QStringLiteral("Clear Channels for the Band");
inline const QString New = QStringLiteral("New");
inline const QString Open = QStringLiteral("Open File");
inline const QString OpenUnsaved = QStringLiteral("Open Unsaved Plan");
inline const QString ImportCsv = QStringLiteral("Import CSV");
inline const QString ReadFromRadio = QStringLiteral("Read from Radio");
inline const QString Paste = QStringLiteral("Paste");
inline const QString Cut = QStringLiteral("Cut");

} // namespace PlanSteps
