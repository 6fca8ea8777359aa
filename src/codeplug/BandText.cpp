#include "BandText.h"

#include <QRegularExpression>

QString frameCaption(const QString& bandText, CaptionStyle style) {
    if (style == CaptionStyle::DataFile)
        return QStringLiteral("QELT-52   [") + bandText + QStringLiteral(" ]");
    return QStringLiteral("QELTA70   [") + bandText + QStringLiteral("]");
}

std::optional<BandLimits> bandLimits(const QString& bandText) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})-([0-9]{1,5})MHz"));
    const QRegularExpressionMatch match = pattern.match(bandText);
    if (!match.hasMatch())
        return std::nullopt;
    BandLimits limits;
    limits.lowerText = match.captured(1);
    limits.upperText = match.captured(2);
    limits.lowerMHz = limits.lowerText.toInt();
    limits.upperMHz = limits.upperText.toInt();
    return limits;
}
