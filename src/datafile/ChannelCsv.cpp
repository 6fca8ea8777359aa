/*
 * Reads and writes channel lists as CSV text with named columns, converting between each line's
 * fields and the cells of a Channel. write walks the used rows in ascending order and works out
 * Duplex and Offset, the tone mode and tone columns, Mode, TStep and Power from the cells, then
 * joins the fields in header order. readList decodes the bytes as UTF-8, splits records with
 * Records and finds the known columns by name in the first record that is not a comment. It turns
 * each later line into cells through cellsOf and keeps a reason for each line it leaves out. read
 * fills rows by Location from comma-separated text; readInOrder, used for pasting, picks a comma
 * or a tab from the header line and keeps the lines in their order.
 */
#include "datafile/ChannelCsv.h"

#include "base/SafeFile.h"
#include "codeplug/FrequencyText.h"
#include "codeplug/ToneList.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

namespace ChannelCsv {

namespace {

// Column names.
const QString Location = QStringLiteral("Location");
const QString Name = QStringLiteral("Name");
const QString Frequency = QStringLiteral("Frequency");
const QString Duplex = QStringLiteral("Duplex");
const QString Offset = QStringLiteral("Offset");
const QString ToneMode = QStringLiteral("Tone");
const QString RToneFreq = QStringLiteral("rToneFreq");
const QString CToneFreq = QStringLiteral("cToneFreq");
const QString DtcsCode = QStringLiteral("DtcsCode");
const QString DtcsPolarity = QStringLiteral("DtcsPolarity");
const QString RxDtcsCode = QStringLiteral("RxDtcsCode");
const QString CrossMode = QStringLiteral("CrossMode");
const QString Mode = QStringLiteral("Mode");
const QString TStep = QStringLiteral("TStep");
const QString Power = QStringLiteral("Power");
const QString Comment = QStringLiteral("Comment");

// What a column holds when a line leaves it out or a channel does not use it.
const QHash<QString, QString>& defaults() {
    // Columns with no entry here (Location, Name, Frequency, Comment and the columns write never
    // fills) give an empty field through value().
    static const QHash<QString, QString> values = {
        {Duplex, QString()},
        {Offset, QStringLiteral("0.000000")},
        {ToneMode, QString()},
        {RToneFreq, QStringLiteral("88.5")},
        {CToneFreq, QStringLiteral("88.5")},
        {DtcsCode, QStringLiteral("023")},
        {DtcsPolarity, QStringLiteral("NN")},
        {RxDtcsCode, QStringLiteral("023")},
        {CrossMode, QStringLiteral("Tone->Tone")},
        {Mode, QStringLiteral("FM")},
        {TStep, QStringLiteral("5.00")},
        {Power, QStringLiteral("5.0W")},
    };
    return values;
}

// Only these two texts are written. On reading, "Low" or any number of watts below 2.5 means low
// power, and anything else means high.
const QString HighPower = QStringLiteral("5.0W");
const QString LowPower = QStringLiteral("1.0W");
constexpr double LowPowerBelowWatts = 2.5;
const QString WideMode = QStringLiteral("FM");
const QString NarrowMode = QStringLiteral("NFM");

// 146.52 MHz is 146,520,000 Hz, which is 14,652,000 units.
constexpr qint64 HzPerUnit = 10; // the channel table's frequencies are in 10 Hz units
constexpr int CsvDecimals = 6;

// --- tones ----------------------------------------------------------------------------------

// A tone as the format writes it: the CTCSS tone in Hz ("88.5"), the DCS code's three digits
// ("023") and its polarity letter (N normal, R inverted).
QString ctcssText(Tone tone) { return tone.text(); }
// This takes the three characters after the first from the tone's text.
QString dcsCodeText(Tone tone) { return tone.text().mid(1, 3); }
QChar polarityLetter(Tone tone) {
    // Every kind except DcsInverted gives 'N', including CTCSS and no tone; a Cross line therefore
    // writes 'N' for a side that is not DCS.
    return tone.kind() == Tone::Kind::DcsInverted ? QLatin1Char('R') : QLatin1Char('N');
}

// The CTCSS tone whose value a text such as "88.5" or "88.50" names.
std::optional<Tone> ctcssTone(const QString& text) {
    // The CTCSS tones by their value in tenths of a hertz.
    static const QHash<int, Tone> items = [] {
        // The table is built once, from the list's CTCSS range, keyed by each tone's value in
        // tenths of a hertz rounded to a whole number.
        QHash<int, Tone> byTenths;
        for (int i = ToneList::FirstCtcss; i < ToneList::FirstDcsNormal; ++i)
            byTenths.insert(qRound(ToneList::text(i).toDouble() * 10), *Tone::fromListIndex(i));
        return byTenths;
    }();
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The range test runs before the multiply and rounding, so huge values cannot overflow the
    // int; NaN fails both comparisons.
    if (!ok || !(value > 0 && value < 1000)) // a tone in Hz; also no NaN
        return std::nullopt;
    const int tenths = qRound(value * 10);
    // The value must be a whole number of tenths. "88.5" and "88.50" give 885, while "88.55" is
    // 0.5 away from 886 and is refused; the 1e-6 allows for binary rounding in value * 10.
    if (qAbs(value * 10 - tenths) >= 1e-6)
        return std::nullopt;
    const auto item = items.constFind(tenths);
    if (item == items.constEnd())
        return std::nullopt;
    return *item;
}

// The DCS tone of a code such as "23" or "023" and a polarity letter.
std::optional<Tone> dcsTone(const QString& code, QChar polarity) {
    // Up to three octal digits; "23" is padded below to "023".
    static const QRegularExpression digits(QStringLiteral("^[0-7]{1,3}$"));
    const QString trimmed = code.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    // The file's 'R' becomes the tone text's 'I' and 'N' stays 'N'; any other letter refuses the
    // code.
    const QChar suffix = polarity == QLatin1Char('R')   ? QLatin1Char('I')
                         : polarity == QLatin1Char('N') ? QLatin1Char('N')
                                                        : QChar();
    if (suffix.isNull())
        return std::nullopt;
    return Tone::fromText(QLatin1Char('D') + trimmed.rightJustified(3, QLatin1Char('0')) + suffix);
}

// --- frequencies ----------------------------------------------------------------------------

// MHz with six decimals, as the format writes frequencies and offsets: "146.520000".
QString mhzText(qint64 units) {
    // 14,652,000 units give 146 whole MHz and a remainder of 52,000 units, which is 520,000 Hz;
    // padding to six digits gives "146.520000".
    return QStringLiteral("%1.%2")
        .arg(units / FrequencyText::UnitsPerMHz)
        .arg(units % FrequencyText::UnitsPerMHz * HzPerUnit, CsvDecimals, 10, QLatin1Char('0'));
}

// A frequency in MHz with at most six decimals, in units of 10 Hz; nothing when it is no such
// number or not a whole number of units.
std::optional<qint64> unitsOf(const QString& text) {
    // One to four digits, a point and any digits, blanks around; read by hand, as this runs
    // for every line of a file.
    const QStringView trimmed = QStringView(text).trimmed();
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Only the first point splits the text; a second point lands in the fraction and fails the
    // digit test. "146" and "146." are whole MHz, while ".5" has no whole part and is refused. At
    // most four whole digits keep the Hz value well inside qint64.
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? trimmed : trimmed.left(point);
    const QStringView fractionText = point < 0 ? QStringView() : trimmed.mid(point + 1);
    if (whole.isEmpty() || whole.size() > 4 || !std::all_of(whole.begin(), whole.end(), isDigit) ||
        !std::all_of(fractionText.begin(), fractionText.end(), isDigit))
        return std::nullopt;
    QString fraction = fractionText.toString();
    // Trailing zeros beyond six decimals carry no value: "146.5200000" is kept, but "146.5200001"
    // still has seven digits after chopping and is refused.
    while (fraction.size() > CsvDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > CsvDecimals)
        return std::nullopt;
    const qint64 hz = whole.toLongLong() * 1'000'000 +
                      fraction.leftJustified(CsvDecimals, QLatin1Char('0')).toLongLong();
    // "146.520005" is 146,520,005 Hz, which is not a whole number of 10 Hz units and is refused.
    if (hz % HzPerUnit != 0)
        return std::nullopt;
    return hz / HzPerUnit;
}

bool holdable(qint64 units) {
    // A frequency must lie inside the table's range and on the 5 kHz or the 6.25 kHz raster.
    return units >= FrequencyText::LowestUnits && units <= FrequencyText::HighestUnits &&
           (units % FrequencyText::Step5kHz == 0 || units % FrequencyText::Step6_25kHz == 0);
}

// --- CSV text -------------------------------------------------------------------------------

QString quoted(const QString& field, QChar separator) {
    // A field is quoted only when it holds the separator, a quote or a line break; inner quotes
    // are doubled, so a"b becomes "a""b".
    if (!field.contains(separator) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString escaped = field;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The records of a CSV text, one at a time: fields split at the separator (a comma, or a tab
// in tab-separated text) outside quotes, records at line breaks outside quotes; blank lines are
// no records. Only the current record is held, so a file of a million lines costs no more
// memory than one of ten.
class Records {
public:
    Records(const QString& text, QChar separator) : m_text(text), m_separator(separator) {}

    // The next record into `record`; false at the end of the text.
    bool next(QStringList& record) {
        record.clear();
        QString field;
        bool inQuotes = false;
        bool fieldStarted = false;
        const qsizetype size = m_text.size();
        // m_at carries over between calls, so each call resumes where the previous record ended.
        while (m_at < size) {
            const QChar c = m_text.at(m_at++);
            if (inQuotes) {
                if (c == QLatin1Char('"')) {
                    // Inside quotes, a doubled quote is one literal quote; a single quote closes
                    // the quoted part.
                    if (m_at < size && m_text.at(m_at) == QLatin1Char('"')) {
                        field += c;
                        ++m_at;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == QLatin1Char('"')) {
                // A quote opens a quoted part wherever it stands, even in the middle of a field,
                // and its contents join that field.
                inQuotes = true;
                fieldStarted = true;
            } else if (c == m_separator) {
                record << field;
                field.clear();
                fieldStarted = true;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // CR LF counts as one break, so Windows files give no empty records.
                if (c == QLatin1Char('\r') && m_at < size && m_text.at(m_at) == QLatin1Char('\n'))
                    ++m_at;
                // A blank line ends no record: the loop goes on to the next line. A line holding
                // only a separator does end one, with two empty fields.
                if (fieldStarted || !record.isEmpty() || !field.isEmpty()) {
                    record << field;
                    return true;
                }
            } else {
                field += c;
                fieldStarted = true;
            }
        }
        // The last record may end without a line break.
        if (fieldStarted || !record.isEmpty() || !field.isEmpty()) {
            record << field;
            return true;
        }
        return false;
    }

private:
    // Only a reference is held, so the text must outlive the Records.
    const QString& m_text;
    const QChar m_separator;
    qsizetype m_at = 0;
};

// One line of the file, its fields found by column name.
class Line {
public:
    Line(const QHash<QString, int>& columns, QStringList fields)
        : m_columns(columns), m_fields(std::move(fields)) {}

    // Whether the line has a field for the column (one of the constants above).
    bool has(const QString& column) const {
        // A column missing from the header, and a line shorter than the header, both count as
        // having no field; a present but empty field counts as having one.
        const int at = m_columns.value(column, -1);
        return at >= 0 && at < m_fields.size();
    }

    // `column` is one of the column-name constants above.
    QString operator[](const QString& column) const {
        const int at = m_columns.value(column, -1);
        // Missing fields read as the column's default; present fields are trimmed.
        if (at < 0 || at >= m_fields.size())
            return defaults().value(column);
        return m_fields.at(at).trimmed();
    }

private:
    // This refers to readList's column table, which outlives every Line made in its loop.
    const QHash<QString, int>& m_columns;
    QStringList m_fields;
};

// The seven data cells of a line, or why the radio cannot hold it.
struct Cells {
    Channel cells;
    QString problem;
    bool assumedOffset = false; // a duplex without an Offset column took the default offset
};

// The common programmer's offset for a duplex of + or - when the file gives none.
constexpr qint64 DefaultOffsetUnits = 60'000;

// 60,000 units of 10 Hz is 600 kHz, shown as "0.6 MHz".
QString assumedOffsetReason() {
    return QCoreApplication::translate("ChannelCsv", "imported with an assumed offset of %1 MHz")
        .arg(double(DefaultOffsetUnits) / FrequencyText::UnitsPerMHz);
}

// The checks run in order, and the first one that fails gives the line's only reason.
Cells cellsOf(const Line& line) {
    if (line[Frequency].isEmpty())
        return {{}, QCoreApplication::translate("ChannelCsv", "the frequency is missing")};
    const std::optional<qint64> rx = unitsOf(line[Frequency]);
    if (!rx || !holdable(*rx))
        return {{},
                QCoreApplication::translate("ChannelCsv",
                                            "frequency %1 MHz is not one this radio can hold")
                    .arg(shownText(line[Frequency]))};
    qint64 tx = *rx;
    bool txOff = false;
    bool assumedOffset = false;
    // The duplex is matched without regard to case; "off" means the channel does not transmit.
    const QString duplex = line[Duplex].toLower();
    if (duplex == QLatin1String("off")) {
        txOff = true;
    } else if (!duplex.isEmpty()) {
        // Only a line whose header lacks an Offset column, or which is too short to reach it,
        // takes the default. A present but empty Offset reads as no frequency and refuses the
        // line. With "split", Offset holds the transmit frequency itself.
        const bool assumed = !line.has(Offset) && duplex != QLatin1String("split");
        const std::optional<qint64> offset =
            assumed ? std::optional<qint64>(DefaultOffsetUnits) : unitsOf(line[Offset]);
        assumedOffset = assumed;
        if (!offset)
            return {{},
                    QCoreApplication::translate("ChannelCsv", "offset %1 MHz is not a frequency")
                        .arg(shownText(line[Offset]))};
        if (duplex == QLatin1String("split"))
            tx = *offset;
        else if (duplex == QLatin1String("+"))
            tx = *rx + *offset;
        else if (duplex == QLatin1String("-"))
            tx = *rx - *offset;
        else
            return {{},
                    QCoreApplication::translate("ChannelCsv", "duplex \"%1\" is not known")
                        .arg(shownText(line[Duplex]))};
        if (!holdable(tx))
            return {{},
                    QCoreApplication::translate(
                        "ChannelCsv", "transmit frequency is not one this radio can hold")};
    }

    Bandwidth bandwidth = Bandwidth::Wide;
    // A line without a Mode column defaults to "FM"; a present but empty Mode field matches
    // neither and refuses the line.
    if (line[Mode].compare(WideMode, Qt::CaseInsensitive) == 0)
        bandwidth = Bandwidth::Wide;
    else if (line[Mode].compare(NarrowMode, Qt::CaseInsensitive) == 0)
        bandwidth = Bandwidth::Narrow;
    else
        return {{},
                QCoreApplication::translate("ChannelCsv", "mode %1 is not FM or NFM")
                    .arg(shownText(line[Mode]))};

    // The tones: TX is the encoder, RX the decoder.
    const QString polarity = line[DtcsPolarity].toUpper();
    // The first letter of DtcsPolarity is the transmit side and the second the receive side; a
    // missing letter means 'N'.
    const QChar txPolarity = polarity.size() > 0 ? polarity.at(0) : QLatin1Char('N');
    const QChar rxPolarity = polarity.size() > 1 ? polarity.at(1) : QLatin1Char('N');
    // A tone column the file leaves out takes its partner's value, as the common programmer
    // reads such files: TSQL with only rToneFreq, Tone with only cToneFreq, either side of a
    // cross mode.
    const auto toneColumn = [&](const QString& column, const QString& partner) {
        // For example, a TSQL line whose header has only rToneFreq gets its tone from rToneFreq,
        // even though TSQL reads cToneFreq.
        return ctcssTone(line[!line.has(column) && line.has(partner) ? partner : column]);
    };
    const auto rTone = [&] { return toneColumn(RToneFreq, CToneFreq); };
    const auto cTone = [&] { return toneColumn(CToneFreq, RToneFreq); };
    const auto txDcs = [&] { return dcsTone(line[DtcsCode], txPolarity); };
    const auto rxDcs = [&](const QString& column) { return dcsTone(line[column], rxPolarity); };
    // Both tones start as no tone, so a blank mode leaves both unset. Any lookup that gives
    // nullopt refuses the line at the check below.
    std::optional<Tone> encode = Tone(), decode = Tone();
    const QString mode = line[ToneMode];
    if (mode.isEmpty()) {
    } else if (mode == QLatin1String("Tone")) {
        // "Tone" encodes rToneFreq and decodes nothing; TSQL uses cToneFreq both ways; DTCS uses
        // DtcsCode both ways, each side with its own polarity letter.
        encode = rTone();
    } else if (mode == QLatin1String("TSQL")) {
        encode = decode = cTone();
    } else if (mode == QLatin1String("DTCS")) {
        encode = txDcs();
        decode = rxDcs(DtcsCode);
    } else if (mode == QLatin1String("Cross")) {
        // CrossMode reads "encode->decode", matched with case. An empty side leaves that tone
        // unset, so "->Tone" only decodes cToneFreq.
        const QStringList sides = line[CrossMode].split(QStringLiteral("->"));
        if (sides.size() != 2)
            return {{},
                    QCoreApplication::translate("ChannelCsv", "cross mode %1 is not known")
                        .arg(shownText(line[CrossMode]))};
        const QString& encodeSide = sides[0];
        const QString& decodeSide = sides[1];
        if (encodeSide == QLatin1String("Tone"))
            encode = rTone();
        else if (encodeSide == QLatin1String("DTCS"))
            encode = txDcs();
        else if (!encodeSide.isEmpty())
            return {{},
                    QCoreApplication::translate("ChannelCsv", "cross mode %1 is not known")
                        .arg(shownText(line[CrossMode]))};
        if (decodeSide == QLatin1String("Tone"))
            decode = cTone();
        else if (decodeSide == QLatin1String("DTCS"))
            decode = rxDcs(RxDtcsCode);
        else if (!decodeSide.isEmpty())
            return {{},
                    QCoreApplication::translate("ChannelCsv", "cross mode %1 is not known")
                        .arg(shownText(line[CrossMode]))};
    } else {
        // Tone mode names are matched with case; "tsql" is refused.
        return {{},
                QCoreApplication::translate("ChannelCsv", "tone mode %1 is not one this radio has")
                    .arg(shownText(mode))};
    }
    if (!encode || !decode)
        return {
            {},
            QCoreApplication::translate("ChannelCsv", "a tone or code is not one this radio has")};

    // "5.0W" and "0.5" read as numbers. "Low" is named outright, while "High", an empty field or
    // any other text gives high power.
    const QString power = line[Power];
    bool isWatts = false;
    QStringView number(power);
    if (number.endsWith(QLatin1Char('W'), Qt::CaseInsensitive))
        number.chop(1);
    const double watts = number.toDouble(&isWatts);
    const bool low = power.compare(QLatin1String("Low"), Qt::CaseInsensitive) == 0 ||
                     (isWatts && watts < LowPowerBelowWatts);

    // Only the comment the export writes sets the option; any other comment is free text.
    const QString comment = line[Comment];
    // Matching is done without case, against the texts that write puts in the Comment column.
    VoiceOption option = VoiceOption::Off;
    for (VoiceOption named : {VoiceOption::Compand, VoiceOption::Scramble}) {
        if (comment.compare(ChannelChoices::text(named), Qt::CaseInsensitive) == 0)
            option = named;
    }

    // ::Frequency names the type, because Frequency in this namespace is the column-name string.
    Channel cells = Channel::made(::Frequency(*rx));
    cells.decodeTone = *decode;
    // An empty cell means the channel does not transmit, which write reads back as Duplex "off".
    cells.txFrequency = txOff ? PlanCell<::Frequency>() : PlanCell<::Frequency>(::Frequency(tx));
    cells.encodeTone = *encode;
    cells.txPower = low ? TxPower::Low : TxPower::High;
    cells.bandwidth = bandwidth;
    cells.option = option;
    return {cells, {}, assumedOffset};
}

QString lineOf(const QStringList& fields, QChar separator) {
    QStringList out;
    for (const QString& field : fields)
        out << quoted(field, separator);
    // Each line ends with CR LF, the header included.
    return out.join(separator) + QStringLiteral("\r\n");
}

} // namespace

const QStringList& header() {
    // This is the order of the fields on each line. Skip, URCALL, RPT1CALL, RPT2CALL and DVCODE
    // have no default and are never set, so they are always written empty.
    static const QStringList columns = {Location,
                                        Name,
                                        Frequency,
                                        Duplex,
                                        Offset,
                                        ToneMode,
                                        RToneFreq,
                                        CToneFreq,
                                        DtcsCode,
                                        DtcsPolarity,
                                        RxDtcsCode,
                                        CrossMode,
                                        Mode,
                                        TStep,
                                        QStringLiteral("Skip"),
                                        Power,
                                        Comment,
                                        QStringLiteral("URCALL"),
                                        QStringLiteral("RPT1CALL"),
                                        QStringLiteral("RPT2CALL"),
                                        QStringLiteral("DVCODE")};
    return columns;
}

ExportResult write(const ChannelTable& channels, QChar separator) {
    ExportResult result;
    QString text = lineOf(header(), separator);
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        if (!channels.isInUse(row))
            continue;
        const QString location = QString::number(row);
        const Channel& channel = channels.channel(row);
        const auto unitsOfCell = [](const PlanCell<::Frequency>& cell) {
            return cell.value() ? std::optional<qint64>(cell.value()->units()) : std::nullopt;
        };
        const std::optional<qint64> rx = unitsOfCell(channel.rxFrequency);
        const std::optional<qint64> tx = unitsOfCell(channel.txFrequency);
        const bool transmits = !channel.txFrequency.isEmpty();
        // A row is listed as skipped, not written, when its receive frequency, or the transmit
        // frequency it uses, is missing or not holdable.
        if (!rx || !holdable(*rx) || (transmits && (!tx || !holdable(*tx)))) {
            result.skipped.append(
                {location,
                 QCoreApplication::translate("ChannelCsv", "no frequency this radio can hold")});
            continue;
        }

        QHash<QString, QString> f = defaults();
        f[Location] = location;
        // Rows are named by number with two digits: CH01 to CH80.
        f[Name] = QStringLiteral("CH%1").arg(row, 2, 10, QLatin1Char('0'));
        f[Frequency] = mhzText(*rx);
        // A simplex channel leaves Duplex empty and Offset at its default of 0.
        if (!transmits) {
            f[Duplex] = QStringLiteral("off");
        } else if (*tx != *rx) {
            f[Duplex] = *tx > *rx ? QStringLiteral("+") : QStringLiteral("-");
            // With rx at 146.52 MHz and tx at 147.12 MHz, this writes "+" and "0.600000".
            f[Offset] = mhzText(qAbs(*tx - *rx));
        }

        // A tone cell that names no tone is written as no tone, as the radio would store it.
        const Tone txTone = channel.encodeTone.valueOr(Tone());
        const Tone rxTone = channel.decodeTone.valueOr(Tone());
        const bool txCtcss = txTone.kind() == Tone::Kind::Ctcss;
        const bool rxCtcss = rxTone.kind() == Tone::Kind::Ctcss;
        // The chain picks the narrowest mode that fits. Tone: CTCSS encode only. TSQL: the same
        // CTCSS tone both ways. DTCS: the same DCS number both ways, possibly with different
        // polarities. Everything else is Cross, such as CTCSS 88.5 encode with DCS 023 decode,
        // which gives "Tone->DTCS", rToneFreq 88.5 and RxDtcsCode 023.
        if (txTone.kind() == Tone::Kind::None && rxTone.kind() == Tone::Kind::None) {
        } else if (txCtcss && rxTone.kind() == Tone::Kind::None) {
            f[ToneMode] = QStringLiteral("Tone");
            f[RToneFreq] = ctcssText(txTone);
        } else if (txCtcss && rxTone == txTone) {
            f[ToneMode] = QStringLiteral("TSQL");
            f[CToneFreq] = ctcssText(txTone);
        } else if (txTone.isDcs() && rxTone.isDcs() && txTone.dcsNumber() == rxTone.dcsNumber()) {
            f[ToneMode] = QStringLiteral("DTCS");
            f[DtcsCode] = dcsCodeText(txTone);
            f[DtcsPolarity] = QString(polarityLetter(txTone)) + polarityLetter(rxTone);
        } else {
            const auto side = [](Tone tone) {
                return tone.kind() == Tone::Kind::Ctcss ? QStringLiteral("Tone")
                       : tone.isDcs()                   ? QStringLiteral("DTCS")
                                                        : QString();
            };
            f[ToneMode] = QStringLiteral("Cross");
            // A side with no tone is written empty, as in "->Tone", which cellsOf reads back as no
            // tone.
            f[CrossMode] = side(txTone) + QStringLiteral("->") + side(rxTone);
            if (txCtcss)
                f[RToneFreq] = ctcssText(txTone);
            if (txTone.isDcs())
                f[DtcsCode] = dcsCodeText(txTone);
            if (rxCtcss)
                f[CToneFreq] = ctcssText(rxTone);
            if (rxTone.isDcs())
                f[RxDtcsCode] = dcsCodeText(rxTone);
            f[DtcsPolarity] = QString(polarityLetter(txTone)) + polarityLetter(rxTone);
        }

        f[Mode] =
            channel.bandwidth.valueOr(Bandwidth::Wide) == Bandwidth::Narrow ? NarrowMode : WideMode;
        // holdable has already put rx on one of the two rasters, so anything off the 5 kHz raster
        // is on the 6.25 kHz one.
        f[TStep] =
            *rx % FrequencyText::Step5kHz == 0 ? QStringLiteral("5.00") : QStringLiteral("6.25");
        f[Power] = channel.txPower.valueOr(TxPower::High) == TxPower::Low ? LowPower : HighPower;
        const VoiceOption option = channel.option.valueOr(VoiceOption::Off);
        if (option != VoiceOption::Off)
            f[Comment] = ChannelChoices::text(option);

        QStringList fields;
        for (const QString& column : header())
            fields << f.value(column);
        text += lineOf(fields, separator);
        ++result.exported;
    }
    // toUtf8 adds no byte-order mark.
    result.bytes = text.toUtf8();
    return result;
}

namespace {

// Reads a channel list with fields split at `separator`. By location, each line fills the row
// its Location names; in order, each line the radio can hold is appended to `inOrder`, whatever
// its Location says.
ImportResult readList(const QByteArray& bytes, QChar separator, bool byLocation) {
    ImportResult result;
    // A NUL byte marks binary data; UTF-8 text never holds one.
    if (bytes.contains('\0')) {
        result.error = QCoreApplication::translate("ChannelCsv", "not a text file");
        return result;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        result.error = QCoreApplication::translate("ChannelCsv", "not UTF-8 text");
        return result;
    }
    // A leading byte-order mark would otherwise make the first column name fail to match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // A line whose first field starts with "#" is a comment, wherever it stands.
    Records records(text, separator);
    QStringList fields;
    const auto nextLine = [&] {
        while (records.next(fields)) {
            // next() returns true only after appending at least one field, so first() always has
            // an element here.
            if (!fields.first().trimmed().startsWith(QLatin1Char('#')))
                return true;
        }
        return false;
    };
    // A text that is blank or holds only comments has no header.
    if (!nextLine()) {
        result.error = QCoreApplication::translate("ChannelCsv", "the file is empty");
        return result;
    }
    // Each known column by its own name, found in the header regardless of case; the first
    // of two fields with the same name counts.
    QHash<QString, int> columns;
    // Names outside this list, such as Skip, are ignored.
    for (const QString& name :
         {Location, Name, Frequency, Duplex, Offset, ToneMode, RToneFreq, CToneFreq, DtcsCode,
          DtcsPolarity, RxDtcsCode, CrossMode, Mode, TStep, Power, Comment}) {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                columns.insert(name, i);
                break;
            }
        }
    }
    if (!columns.contains(Location) || !columns.contains(Frequency)) {
        result.error = QCoreApplication::translate(
            "ChannelCsv", "no Location and Frequency columns: not a channel list");
        return result;
    }
    const auto skip = [&](const QString& location, const QString& reason) {
        // The first ListedSkippedLines reasons are kept; the rest are only counted.
        if (result.skipped.size() < ListedSkippedLines)
            result.skipped.append({location, reason});
        else
            ++result.skippedMore;
    };
    // The line that filled each location, for when a later line replaces it.
    std::array<QString, ChannelTable::ChannelCount + 1> filledBy;
    std::array<bool, ChannelTable::ChannelCount + 1> assumedOffset{};
    bool anyLine = false;
    while (nextLine()) {
        anyLine = true;
        const Line line(columns, fields);
        const QString location = line[Location];
        bool isNumber = false;
        const int row = location.toInt(&isNumber);
        // In order, Location is neither checked nor used, so it may hold anything, even nothing.
        if (byLocation && (!isNumber || row < 1 || row > ChannelTable::ChannelCount)) {
            skip(location, QCoreApplication::translate("ChannelCsv", "location outside 1..80"));
            continue;
        }
        const Cells cells = cellsOf(line);
        if (!cells.problem.isEmpty()) {
            skip(location, cells.problem);
            continue;
        }
        if (!byLocation) {
            // No paste places more than the table's rows; the rest are only counted.
            if (result.inOrder.size() < ChannelTable::ChannelCount)
                result.inOrder.append({location, cells.cells});
            else
                ++result.inOrderMore;
            ++result.imported;
            if (cells.assumedOffset)
                result.assumedOffset.append({location, assumedOffsetReason()});
            continue;
        }
        // A later line for the same location wins, as in the common programmer.
        if (result.channels.isInUse(row))
            skip(filledBy[row],
                 QCoreApplication::translate("ChannelCsv",
                                             "replaced by a later line for the same location"));
        else
            ++result.imported;
        result.channels.setChannel(row, cells.cells);
        filledBy[row] = location;
        assumedOffset[row] = cells.assumedOffset;
    }
    // A header with no lines fails. Lines that were all skipped still give ok, with nothing
    // imported.
    if (!anyLine) {
        result.error = QCoreApplication::translate("ChannelCsv", "the file holds no channels");
        return result;
    }
    // By location, assumed offsets are listed in row order, after replacements, so only the
    // surviving line of each row is named.
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        if (assumedOffset[row])
            result.assumedOffset.append({filledBy[row], assumedOffsetReason()});
    }
    result.ok = true;
    return result;
}

} // namespace

ImportResult read(const QByteArray& bytes) { return readList(bytes, QLatin1Char(','), true); }

ImportResult readInOrder(const QByteArray& bytes) {
    // Tab-separated when the header line has a tab: no column name holds one. The header is
    // the first line that is neither blank nor a comment, which may hold anything.
    const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF"); // read() skips it too
    QChar separator = QLatin1Char(',');
    // The scan stops at the first line that is neither blank nor a comment, so a tab in any later
    // line has no effect.
    for (qsizetype at = bytes.startsWith(utf8Bom) ? utf8Bom.size() : 0; at < bytes.size();) {
        qsizetype end = at;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const QByteArray line = bytes.mid(at, end - at).trimmed();
        // Only one break byte is passed, so the LF of a CR LF shows up as an empty line and is
        // skipped.
        at = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.contains('\t'))
            separator = QLatin1Char('\t');
        break;
    }
    return readList(bytes, separator, false);
}

QList<int> outsideBand(const ChannelTable& channels, const QString& bandText) {
    QList<int> rows;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        const Channel& channel = channels.channel(row);
        // A row is listed once, even when both of its frequencies fall outside the band; rows come
        // in ascending order.
        for (const PlanCell<::Frequency>* cell : {&channel.rxFrequency, &channel.txFrequency}) {
            const std::optional<::Frequency>& frequency = cell->value();
            if (frequency && FrequencyText::outsideBand(frequency->units(), bandText)) {
                rows << row;
                break;
            }
        }
    }
    return rows;
}

QString outsideBandReason(const QString& bandText) {
    return QCoreApplication::translate("ChannelCsv", "outside the band %1").arg(bandText);
}

QString shownText(const QString& text) {
    QString shown;
    qsizetype length = text.size();
    const bool cut = length > ShownFieldLength;
    if (cut) {
        length = ShownFieldLength;
        // Backing off one unit avoids ending on a high surrogate whose low half was cut off.
        if (text.at(length - 1).isHighSurrogate())
            --length; // never half a character
    }
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        // Other_Control covers only code points up to U+009F, so the \x form needs at most two hex
        // digits; for example, ESC becomes "\x1B".
        if (c.category() != QChar::Other_Control) {
            shown += c;
            continue;
        }
        switch (c.unicode()) {
        case '\t':
            shown += QStringLiteral("\\t");
            break;
        case '\n':
            shown += QStringLiteral("\\n");
            break;
        case '\r':
            shown += QStringLiteral("\\r");
            break;
        default:
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        }
    }
    if (cut)
        shown += QChar(0x2026); // …
    return shown;
}

QString moreLeftOut(int count) {
    // The English locale groups the digits, so 1234 becomes "1,234". QT_TRANSLATE_NOOP marks both
    // words for translation, and translate() picks one at run time; "line" is used only for a
    // count of 1.
    return QCoreApplication::translate("ChannelCsv", "... and %1 more %2 left out")
        .arg(QLocale(QLocale::English).toString(count),
             QCoreApplication::translate("ChannelCsv",
                                         count == 1 ? QT_TRANSLATE_NOOP("ChannelCsv", "line")
                                                    : QT_TRANSLATE_NOOP("ChannelCsv", "lines")));
}

// Returns false only when the file cannot be read or is too large. A file that reads but is no
// channel list still returns true, with import->ok false and the reason in import->error.
bool readFile(const QString& path, ImportResult* import, QString* error, bool* missing) {
    QByteArray bytes;
    SafeFile::ReadFailure failure = SafeFile::ReadFailure::None;
    const bool read = SafeFile::read(path, MaxFileSize, &bytes, error, &failure);
    if (missing)
        *missing = failure == SafeFile::ReadFailure::Missing;
    // The library's own too-large message is replaced with this one.
    if (failure == SafeFile::ReadFailure::TooLarge) {
        if (error)
            *error = QCoreApplication::translate("ChannelCsv", "the file is too large");
        return false;
    }
    if (!read)
        return false;
    *import = ChannelCsv::read(bytes);
    return true;
}

} // namespace ChannelCsv
