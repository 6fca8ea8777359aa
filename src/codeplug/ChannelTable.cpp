/*
 * Holds the 80 channels and the number texts that a data file wrote, indexing both arrays with row
 * - 1 after isChannelRow. setChannel compares before assigning, so clearing an empty row reports
 * no change. Number texts fall back to a shared "01".."80" table; only differing ones are kept, so
 * equality ignores how a default number came about.
 */
#include "codeplug/ChannelTable.h"

#include <QCoreApplication>

#include <utility>

namespace {
// The column headers; the blanks are part of the texts that size the columns.
const char* const Headers[ChannelTable::Cols] = {
    QT_TRANSLATE_NOOP("ChannelTable", "No."),
    QT_TRANSLATE_NOOP("ChannelTable", " RX Frequency "),
    QT_TRANSLATE_NOOP("ChannelTable", " QT/DQT Dec "),
    QT_TRANSLATE_NOOP("ChannelTable", " TX Frequency "),
    QT_TRANSLATE_NOOP("ChannelTable", " QT/DQT Enc "),
    QT_TRANSLATE_NOOP("ChannelTable", " TX Power "),
    QT_TRANSLATE_NOOP("ChannelTable", "   W/N  "),
    QT_TRANSLATE_NOOP("ChannelTable", "  Option  "),
};
} // namespace

namespace {
// "01".."80", made once: every save and every file read asks for them.
const QString& ownNumber(int row) {
    // Filled on the first call. Rows must be 1..80, as nothing checks here; row 7 reads "07".
    static const auto numbers = [] {
        std::array<QString, ChannelTable::ChannelCount> texts;
        for (int r = 1; r <= ChannelTable::ChannelCount; ++r)
            texts[std::size_t(r - 1)] = QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
        return texts;
    }();
    return numbers[std::size_t(row - 1)];
}
} // namespace

QStringList ChannelTable::headerTexts() {
    QStringList texts;
    for (const char* header : Headers)
        texts << QCoreApplication::translate("ChannelTable", header);
    return texts;
}

const Channel& ChannelTable::channel(int row) const {
    static const Channel empty;
    // Any other row gets one shared empty Channel, so the returned reference stays valid.
    return isChannelRow(row) ? m_channels[std::size_t(row - 1)] : empty;
}

bool ChannelTable::setChannel(int row, Channel channel) {
    if (!isChannelRow(row) || m_channels[std::size_t(row - 1)] == channel)
        return false;
    m_channels[std::size_t(row - 1)] = std::move(channel);
    return true;
}

bool ChannelTable::clearRow(int row) { return setChannel(row, Channel()); }

bool ChannelTable::clear() {
    bool changed = false;
    // |= does not short-circuit, so every row is cleared even after one has changed.
    for (int r = 1; r <= ChannelCount; ++r)
        changed |= clearRow(r);
    return changed;
}

bool ChannelTable::swapRows(int a, int b) {
    if (!isChannelRow(a) || !isChannelRow(b))
        return false;
    Channel& first = m_channels[std::size_t(a - 1)];
    Channel& second = m_channels[std::size_t(b - 1)];
    // Compared before swapping, so swapping two equal channels reports no change.
    const bool changed = first != second;
    std::swap(first, second);
    return changed;
}

QString ChannelTable::numberText(int row) const {
    if (!isChannelRow(row))
        return {};
    const std::optional<QString>& filed = m_numbersAsFiled[std::size_t(row - 1)];
    return filed ? *filed : ownNumber(row);
}

bool ChannelTable::setNumberText(int row, QStringView text) {
    if (!isChannelRow(row) || numberText(row) == text)
        return false;
    std::optional<QString>& filed = m_numbersAsFiled[std::size_t(row - 1)];
    // Writing the row's own number back drops the stored text. A table whose file wrote "05" on
    // row 5 then equals one that was never read.
    if (text == ownNumber(row))
        filed.reset();
    else
        filed = text.toString();
    return true;
}
