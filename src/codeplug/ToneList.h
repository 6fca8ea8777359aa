#pragma once

#include <QString>
#include <QStringList>

// The 266 tone texts of the tone columns, in the order whose index the radio stores:
// 0 "None", 1..51 the CTCSS tones, 52..158 the DCS codes "D017N".."D754N", 159..265 the same
// codes inverted, "D017I".."D754I".
namespace ToneList {

constexpr int Count = 266;
constexpr int FirstCtcss = 1;
constexpr int FirstDcsNormal = 52;
constexpr int FirstDcsInverted = 159;
constexpr int DcsCodeCount = 107;

const QStringList& items();

// The index of a tone text, or -1 for a text that is not in the list.
int indexOf(QStringView text);

// The text at an index, or the empty text outside 0..265.
QString text(int index);

} // namespace ToneList
