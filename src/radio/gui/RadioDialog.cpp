#include "radio/gui/RadioDialog.h"

#include "ui/Prompts.h"

#include <QPointer>
#include <QScopedValueRollback>

#include <vector>

namespace {

// Disables widgets for its lifetime and then gives each back the state it had.
class DisabledWhile {
public:
    explicit DisabledWhile(const QList<QWidget*>& widgets) {
        for (QWidget* widget : widgets) {
            m_widgets.push_back({widget, widget->isEnabled()});
            widget->setEnabled(false);
        }
    }
    ~DisabledWhile() {
        for (const auto& [widget, enabled] : m_widgets)
            if (widget)
                widget->setEnabled(enabled);
    }
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> m_widgets;
};

} // namespace

RadioDialog::RadioDialog(const SettingsFile& settings, CannotOpenMessage cannotOpen,
                         QWidget* parent)
    : QDialog(parent), m_settings(settings), m_cannotOpen(cannotOpen) {}

RadioDialog::~RadioDialog() { m_radio.close(); }

bool RadioDialog::Load(int port) {
    m_portNumber = port;
    return openPort();
}

bool RadioDialog::openPort() {
    PortOpenError error;
    if (m_radio.open(m_settings, m_portNumber, &error))
        return true;
    tell(m_cannotOpen(describe(error)));
    return false;
}

void RadioDialog::tell(const MessageRequest& message) {
    showMessage(isVisible() ? this : parentWidget(), message);
}

void RadioDialog::runOperation(const QList<QWidget*>& disabled,
                               const std::function<void(RadioLink&)>& operation) {
    if (Busy)
        return;
    // A port lost earlier (a cable pulled and put back) is opened again.
    if (!m_radio.isReady() && !openPort())
        return;
    const QScopedValueRollback<bool> busy(Busy, true);
    const DisabledWhile whileBusy(disabled);
    operation(m_radio.link());
}

void RadioDialog::reject() {
    if (Busy)
        return;
    m_radio.close();
    QDialog::reject();
}
