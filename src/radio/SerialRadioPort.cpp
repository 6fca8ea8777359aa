#include "RadioPort.h"

#include "settings/StartupSettings.h"

#include <QSerialPort>

namespace {

class SerialRadioPort : public RadioPort {
public:
    SerialRadioPort() {
        connect(&m_port, &QSerialPort::readyRead, this, &RadioPort::bytesArrived);
        connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            // Errors that mean the device is gone end every operation on it.
            if (e == QSerialPort::ResourceError || e == QSerialPort::DeviceNotFoundError ||
                e == QSerialPort::PermissionError) {
                if (!m_lost) {
                    m_lost = true;
                    m_error = m_port.errorString();
                    emit portLost();
                }
            }
        });
    }

    bool open(const QString& path, QString* error) {
        m_port.setPortName(path);
        const bool ok = m_port.open(QIODevice::ReadWrite) && m_port.setBaudRate(4800) &&
                        m_port.setDataBits(QSerialPort::Data8) &&
                        m_port.setParity(QSerialPort::NoParity) &&
                        m_port.setStopBits(QSerialPort::OneStop) &&
                        m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok && error)
            *error = m_port.errorString();
        return ok;
    }

    void discardInput() override {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }

    bool write(const QByteArray& bytes) override {
        if (m_lost)
            return false;
        return m_port.write(bytes) == bytes.size();
    }

    qint64 bytesWaiting() override { return m_port.bytesAvailable(); }
    QByteArray takeAll() override { return m_port.readAll(); }
    bool lost() const override { return m_lost; }
    QString errorString() const override { return m_lost ? m_error : m_port.errorString(); }

private:
    QSerialPort m_port;
    bool m_lost = false;
    QString m_error;
};

} // namespace

std::unique_ptr<RadioPort> openSerialPort(const QString& devicePath, QString* error) {
    auto port = std::make_unique<SerialRadioPort>();
    if (!port->open(devicePath, error))
        return nullptr;
    return port;
}

std::unique_ptr<RadioPort> openPort(const SettingsFile& settings, int port, QString* error) {
    if (port < 1 || port > PortCount) {
        if (error)
            *error = QStringLiteral("COM%1 is no port of this program").arg(port);
        return nullptr;
    }
    return openSerialPort(portDevicePath(settings, port), error);
}
