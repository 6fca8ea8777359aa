#pragma once

#include <QString>

// The labels of the alignment fields, shared by the write dialog and the test-mode dialog.
namespace AlignLabels {

inline const QString TxFrequency = QStringLiteral("发射频率：");
inline const QString BatteryLow = QStringLiteral("电池低压电平：");
inline const QString HighPower = QStringLiteral("高功率：");
inline const QString LowPower = QStringLiteral("低功率：");
inline const QString CtcssWide = QStringLiteral("亚音宽带频偏");
inline const QString CtcssNarrow = QStringLiteral("亚音窄带频偏");
inline const QString DcsWide = QStringLiteral("数字亚音宽带频偏");
inline const QString DcsNarrow = QStringLiteral("数字亚音窄带频偏");

// The label of deviation point 1..8; the first and last name their end of the band.
inline QString deviation(int point) {
    if (point == 1)
        return QStringLiteral("频偏1(低端)：");
    if (point == 8)
        return QStringLiteral("频偏8(高端)：");
    return QStringLiteral("频偏%1：").arg(point);
}

} // namespace AlignLabels
