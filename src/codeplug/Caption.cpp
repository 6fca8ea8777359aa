/*
 * Picks the prefix by style; only DataFile puts a blank before "]".
 */
#include "codeplug/Caption.h"

QString frameCaption(const QString& bandText, CaptionStyle style) {
    if (style == CaptionStyle::DataFile)
        return QStringLiteral("QELT-52   [") + bandText + QStringLiteral(" ]");
    return QStringLiteral("QELTA70   [") + bandText + QStringLiteral("]");
}
