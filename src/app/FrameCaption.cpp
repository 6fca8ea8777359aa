/*
 * Chooses the caption's form by band source: DataFile gets the QELT-52 form, every other source
 * the QELTA70 form.
 */
#include "app/FrameCaption.h"

#include <QCoreApplication>

QString frameCaption(const QString& bandText, BandSource source) {
    if (source == BandSource::DataFile)
        return QCoreApplication::translate("FrameCaption", "QELT-52   [%1 ]").arg(bandText);
    return QCoreApplication::translate("FrameCaption", "QELTA70   [%1]").arg(bandText);
}
