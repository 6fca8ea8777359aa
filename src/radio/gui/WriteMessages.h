#pragma once

#include <QCoreApplication>

#include "codeplug/ChannelText.h"
#include "radio/WriteOperation.h"
#include "radio/gui/OutcomeMessage.h"
#include "ui/Prompts.h"

// The messages of the write dialog; the test-mode dialog shares those about the port, the
// connection and the model.
namespace WriteMessages {

inline MessageRequest warning(const QString& caption, const QString& text,
                              const QString& details = {}) {
    return {QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok, details};
}

inline QString PortErrorCaption() {
    return QCoreApplication::translate("WriteMessages", "通信端口错误");
}
inline QString ErrorCaption() { return QCoreApplication::translate("WriteMessages", "错误"); }

// `details` names the device and the system's reason (describe(PortOpenError)).
inline MessageRequest cannotOpenPort(const QString& details) {
    return warning(
        PortErrorCaption(),
        QCoreApplication::translate("WriteMessages", "不能打开通信端口，请选择另外的通信端口！"),
        details);
}

// `details`: why the port was lost; empty when the radio just did not answer.
inline MessageRequest connectionFailed(const QString& details = {}) {
    return warning(PortErrorCaption(),
                   QCoreApplication::translate(
                       "WriteMessages", "通信连接失败，请检查连接是否正确或对讲机电源是否打开。"),
                   details);
}

inline MessageRequest wrongModel() {
    return warning(ErrorCaption(),
                   QCoreApplication::translate("WriteMessages", "错误！请检查对讲机类型。"));
}

// How a write (the write dialog's and the test mode's) ended.
inline constexpr OutcomeMessages WriteOutcomes{&connectionFailed, &connectionFailed,
                                               [](const QString&) { return wrongModel(); }};

// How the test mode's read-out ended: a radio of another model is a failed connection too.
inline constexpr OutcomeMessages ReadOutOutcomes{&connectionFailed, &connectionFailed,
                                                 &connectionFailed};

// One thing that keeps a plan from being written, in both languages.
struct Problem {
    QString chinese;
    QString english;
};

inline QString NothingWrittenChinese() {
    return QCoreApplication::translate("WriteMessages", "没有写入任何数据。");
}
inline QString NothingWrittenEnglish() {
    return QCoreApplication::translate("WriteMessages", "Nothing was written.");
}

// A used row whose cell holds no frequency the radio can store.
inline Problem cellProblem(int channel, int column, const QString& cellText) {
    const QString name = ChannelText::columnName(column);
    return {
        QCoreApplication::translate("WriteMessages", "信道 %1 的“%2”不是对讲机能存储的频率：“%3”。")
            .arg(channel)
            .arg(name, cellText),
        QCoreApplication::translate(
            "WriteMessages", "Channel %1, %2: \"%3\" is not a frequency the radio can store.")
            .arg(channel)
            .arg(name, cellText)};
}

// The band text names no limits the radio can store (or no band is chosen).
inline Problem bandProblem(const QString& bandText) {
    if (bandText.isEmpty())
        return {QCoreApplication::translate("WriteMessages", "没有选择频段。"),
                QCoreApplication::translate("WriteMessages",
                                            "No band is chosen (Model > Model Information).")};
    return {QCoreApplication::translate("WriteMessages", "频段“%1”中没有可读的频率上下限。")
                .arg(bandText),
            QCoreApplication::translate("WriteMessages",
                                        "The band \"%1\" names no limits the radio can store.")
                .arg(bandText)};
}

// Why nothing was sent. One problem is said whole; several are counted, and listed one per
// line in the details, which scroll.
inline MessageRequest refused(const QList<Problem>& problems) {
    if (problems.size() == 1)
        return warning(ErrorCaption(), problems.first().chinese + NothingWrittenChinese(),
                       problems.first().english + QLatin1Char(' ') + NothingWrittenEnglish());
    QStringList lines;
    for (const Problem& problem : problems)
        lines << problem.chinese + QLatin1Char(' ') + problem.english;
    MessageRequest request = warning(
        ErrorCaption(),
        QCoreApplication::translate("WriteMessages", "有 %1 处问题，").arg(problems.size()) +
            NothingWrittenChinese(),
        QCoreApplication::translate("WriteMessages",
                                    "%1 problems keep the plan from being written. ")
                .arg(problems.size()) +
            NothingWrittenEnglish());
    request.detailedText = lines.join(QLatin1Char('\n'));
    return request;
}

// Why a plan cannot be written, from the write's refusal: the band's problem and each bad cell.
inline MessageRequest refused(const WriteOperation::Refusal& refusal, const QString& bandText) {
    QList<Problem> problems;
    if (refusal.bandWithoutLimits)
        problems << bandProblem(bandText);
    for (const WriteOperation::BadCell& cell : refusal.cells)
        problems << cellProblem(cell.channel, cell.column, cell.cellText);
    return refused(problems);
}

// An alignment field whose text is not a whole number 0..255; nothing was sent.
inline MessageRequest badAlignValue(const QString& field) {
    return warning(
        ErrorCaption(),
        QCoreApplication::translate("WriteMessages", "%1 不是 0 到 255 的整数。没有写入任何数据。")
            .arg(field));
}

} // namespace WriteMessages
