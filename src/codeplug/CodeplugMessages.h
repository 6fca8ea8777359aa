/*
 * Builds the two warning boxes of the channel and band windows: a Yes/No question before the
 * frequency data is cleared, and an OK-only notice of an out-of-range frequency.
 */
#pragma once

#include "ui/Prompts.h"

// The messages of the channel and band windows.
namespace CodeplugMessages {

inline MessageRequest frequencyDataCleared() {
    return {QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("The frequency data will be cleared."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
}

inline MessageRequest frequencyOutOfRange() {
    return {QMessageBox::Warning, QStringLiteral("Caution"),
            QStringLiteral("The frequency is out of range."), QMessageBox::Ok, QMessageBox::Ok};
}

} // namespace CodeplugMessages
