#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt's text types.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << "\" (" << bytes.toHex(' ').toStdString() << ')';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

// Window places and sizes in failure messages, as x,y wxh.
inline std::ostream& operator<<(std::ostream& os, const QRect& r) {
    return os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline std::ostream& operator<<(std::ostream& os, const QSize& s) {
    return os << s.width() << 'x' << s.height();
}
