#include "radio/PortAddress.h"

#include <QRegularExpression>

namespace {

const QString Rfc2217Scheme = QStringLiteral("rfc2217://");
const QString TcpScheme = QStringLiteral("tcp://");

} // namespace

std::optional<PortAddress> PortAddress::parse(const QString& name) {
    PortAddress address;
    QString rest;
    if (name.startsWith(Rfc2217Scheme, Qt::CaseInsensitive)) {
        address.kind = Kind::Rfc2217;
        rest = name.mid(Rfc2217Scheme.size());
    } else if (name.startsWith(TcpScheme, Qt::CaseInsensitive)) {
        address.kind = Kind::RawTcp;
        rest = name.mid(TcpScheme.size());
    } else {
        address.device = name;
        return address;
    }
    // HOST:PORT, or [IPv6]:PORT; nothing else (no path, no user).
    static const QRegularExpression hostAndPort(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9._-]+)):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = hostAndPort.match(rest);
    if (!match.hasMatch())
        return std::nullopt;
    const int port = match.captured(3).toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    // Only one host group captures: group 1 for a bracketed address, stored without its brackets,
    // or group 2 for a plain name or IPv4 address.
    address.host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    address.port = quint16(port);
    return address;
}

QString PortAddress::name() const {
    if (kind == Kind::Device)
        return device;
    // An IPv6 address is bracketed, so that its colons are not taken for the port's.
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return (kind == Kind::Rfc2217 ? Rfc2217Scheme : TcpScheme) + shownHost + QLatin1Char(':') +
           QString::number(port);
}
