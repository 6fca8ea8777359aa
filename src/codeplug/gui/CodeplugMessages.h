#pragma once

#include <QCoreApplication>

#include "ui/Prompts.h"

// The messages of the channel and band windows.
namespace CodeplugMessages {

inline MessageRequest frequencyDataCleared() {
    return {QMessageBox::Warning, QCoreApplication::translate("CodeplugMessages", "Warning"),
            QCoreApplication::translate("CodeplugMessages", "The frequency data will be cleared."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
}

inline MessageRequest frequencyOutOfRange() {
    return {QMessageBox::Warning, QCoreApplication::translate("CodeplugMessages", "Caution"),
            QCoreApplication::translate("CodeplugMessages", "The frequency is out of range."),
            QMessageBox::Ok, QMessageBox::Ok};
}

// A new band that the band list, holding as many bands as it can, could not take.
inline MessageRequest bandListFull(const QString& bandText) {
    return {QMessageBox::Warning, QCoreApplication::translate("CodeplugMessages", "Warning"),
            QCoreApplication::translate("CodeplugMessages", "The band list is full: ") + bandText +
                QCoreApplication::translate("CodeplugMessages", " was not added to it."),
            QMessageBox::Ok, QMessageBox::Ok};
}

} // namespace CodeplugMessages
