#pragma once

#include <QCoreApplication>

#include "ui/Prompts.h"

// The messages of the read dialog.
namespace ReadMessages {

inline MessageRequest error(const QString& text, const QString& details = {}) {
    return {QMessageBox::Warning,
            QCoreApplication::translate("ReadMessages", "Error"),
            text,
            QMessageBox::Ok,
            QMessageBox::Ok,
            details};
}

// `details` names the device and the system's reason (describe(PortOpenError)).
inline MessageRequest cannotOpenPort(const QString& details) {
    return error(
        QCoreApplication::translate("ReadMessages", "Could not open the Communication port."),
        details);
}

inline MessageRequest checkConnections(const QString& details = {}) {
    return error(
        QCoreApplication::translate(
            "ReadMessages", "Please check all connections and communication port settings."),
        details);
}

// The port went away during the read (cable pulled, device gone).
inline MessageRequest connectionLost(const QString& reason) {
    return checkConnections(
        QCoreApplication::translate("ReadMessages", "The connection to the radio was lost: ") +
        reason);
}

inline MessageRequest wrongModel() {
    return error(
        QCoreApplication::translate("ReadMessages", "Error\uFF01Please check radio model type."));
}

} // namespace ReadMessages
