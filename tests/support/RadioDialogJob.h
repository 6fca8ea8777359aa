#pragma once

#include "radio/gui/RadioDialog.h"

#include <QTest>

// Waits until the job a radio dialog runs has ended and the dialog has shown what it brought
// (at once when none runs); false when it did not end within `timeoutMs`.
inline bool waitForJob(const RadioDialog& dialog, int timeoutMs = 30000) {
    return QTest::qWaitFor([&] { return !dialog.isBusy(); }, timeoutMs);
}

// Clicks a button of a radio dialog and waits for the job it started, as above.
inline bool clickAndWait(const RadioDialog& dialog, QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    return waitForJob(dialog);
}
