#include "app/FrameCaption.h"

QString frameCaption(const QString& bandText, BandSource source) {
    if (source == BandSource::DataFile)
        return QStringLiteral("QELT-52   [") + bandText + QStringLiteral(" ]");
    return QStringLiteral("QELTA70   [") + bandText + QStringLiteral("]");
}
