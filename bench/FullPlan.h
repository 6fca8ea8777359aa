#pragma once

#include "codeplug/ChannelTable.h"

#include <QString>

// The plan the write benchmarks send: every row used, so every frame is full.
inline ChannelTable fullPlan() {
    ChannelTable plan;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        plan.setTextMatrix(row, ColRxFrequency,
                           QStringLiteral("%1").arg(400.0 + row * 0.125, 9, 'f', 5));
        plan.setTextMatrix(row, ColDecodeTone, QStringLiteral("67.0"));
        plan.setTextMatrix(row, ColTxFrequency,
                           QStringLiteral("%1").arg(410.0 + row * 0.125, 9, 'f', 5));
        plan.setTextMatrix(row, ColEncodeTone, QStringLiteral("D023N"));
        plan.setTextMatrix(row, ColTxPower, QStringLiteral("High"));
        plan.setTextMatrix(row, ColBandwidth, QStringLiteral("25KHz"));
        plan.setTextMatrix(row, ColOption, QStringLiteral("Off"));
    }
    return plan;
}
