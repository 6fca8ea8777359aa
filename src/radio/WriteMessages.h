#pragma once

#include "codeplug/ChannelTable.h"
#include "ui/Prompts.h"

// The messages of the write dialog; the test-mode dialog shares those about the port, the
// connection and the model.
namespace WriteMessages {

inline MessageRequest warning(const QString& caption, const QString& text,
                              const QString& details = {}) {
    return {QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok, details};
}

inline const QString PortErrorCaption = QStringLiteral("通信端口错误");
inline const QString ErrorCaption = QStringLiteral("错误");

// `details` names the device and the system's reason (describe(PortOpenError)).
inline MessageRequest cannotOpenPort(const QString& details) {
    return warning(PortErrorCaption, QStringLiteral("不能打开通信端口，请选择另外的通信端口！"),
                   details);
}

// `details`: why the port was lost; empty when the radio just did not answer.
inline MessageRequest connectionFailed(const QString& details = {}) {
    return warning(PortErrorCaption,
                   QStringLiteral("通信连接失败，请检查连接是否正确或对讲机电源是否打开。"),
                   details);
}

inline MessageRequest wrongModel() {
    return warning(ErrorCaption, QStringLiteral("错误！请检查对讲机类型。"));
}

// A used row whose cell holds no frequency the radio can store; nothing was sent.
inline MessageRequest cannotStore(int channel, int column, const QString& cellText) {
    return warning(ErrorCaption,
                   QStringLiteral("信道 %1 的“%2”不是对讲机能存储的频率：“%3”。没有写入任何数据。")
                       .arg(channel)
                       .arg(ChannelTable::headerTexts().value(column), cellText),
                   QStringLiteral("Channel %1, %2: \"%3\" is not a frequency the radio can "
                                  "store. Nothing was written.")
                       .arg(channel)
                       .arg(ChannelTable::headerTexts().value(column), cellText));
}

// The band text names no limits the radio can store (or no band is chosen); nothing was sent.
inline MessageRequest bandWithoutLimits(const QString& bandText) {
    if (bandText.isEmpty())
        return warning(ErrorCaption, QStringLiteral("没有选择频段。没有写入任何数据。"),
                       QStringLiteral("No band is chosen (Model > Model Information). Nothing "
                                      "was written."));
    return warning(
        ErrorCaption,
        QStringLiteral("频段“%1”中没有可读的频率上下限。没有写入任何数据。").arg(bandText),
        QStringLiteral("The band \"%1\" names no limits the radio can store. "
                       "Nothing was written.")
            .arg(bandText));
}

// An alignment field whose text is not a whole number 0..255; nothing was sent.
inline MessageRequest badAlignValue(const QString& field) {
    return warning(ErrorCaption,
                   QStringLiteral("%1 不是 0 到 255 的整数。没有写入任何数据。").arg(field));
}

} // namespace WriteMessages
