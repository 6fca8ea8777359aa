#pragma once

#include "codeplug/ChannelChoices.h"
#include "codeplug/Frequency.h"
#include "codeplug/Tone.h"

#include <QString>

#include <optional>

// The one formatter and the one parser of each kind of cell value: `text` gives the channel
// table's text of a value, `parse` the value a text names (any text that names it, such as
// "435.025" for 435.02500 MHz), or nothing; `isOwnText` tells whether a text that names a
// value is that value's own text.
template <typename T> struct CellFormat;

template <> struct CellFormat<Frequency> {
    static QString text(Frequency value) { return value.text(); }
    static std::optional<Frequency> parse(QStringView text) { return Frequency::fromText(text); }
    static bool isOwnText(Frequency value, QStringView text) {
        // Three digits, a point and five digits is the own text of what it names: the common
        // case, told without formatting.
        const bool tableForm = text.size() == 9 && text.at(3) == QLatin1Char('.') &&
                               text.at(0).isDigit() && text.at(8).isDigit();
        return tableForm || value.text() == text;
    }
};

// Tones and choices are named by their own texts only.
template <> struct CellFormat<Tone> {
    static QString text(Tone value) { return value.text(); }
    static std::optional<Tone> parse(QStringView text) { return Tone::fromText(text); }
    static bool isOwnText(Tone, QStringView) { return true; }
};

template <typename Choice> struct ChoiceFormat {
    static QString text(Choice value) { return ChannelChoices::text(value); }
    static std::optional<Choice> parse(QStringView text) {
        return ChannelChoices::fromText<Choice>(text);
    }
    static bool isOwnText(Choice, QStringView) { return true; }
};
template <> struct CellFormat<TxPower> : ChoiceFormat<TxPower> {};
template <> struct CellFormat<Bandwidth> : ChoiceFormat<Bandwidth> {};
template <> struct CellFormat<VoiceOption> : ChoiceFormat<VoiceOption> {};

// One cell of the plan: empty, or a value. A data file may hold any text in a cell; a text
// that is not the value's own text (a frequency written "435.025", a power "HIGH", a word
// where a tone belongs) is kept with the cell as the file wrote it, so that the plan saves back
// byte for byte and the write can name it. Such a cell holds the value its text names, if any:
// the radio gets that value, or the column's default when the text names none.
template <typename T> class PlanCell {
public:
    PlanCell() = default;
    PlanCell(T value) : m_value(value) {} // NOLINT: a value is a cell

    // The cell a text makes: empty for the empty text, the value for the value's own text,
    // otherwise the text kept with whatever value it names.
    static PlanCell fromText(QStringView text) {
        PlanCell cell;
        if (text.isEmpty())
            return cell;
        cell.m_value = CellFormat<T>::parse(text);
        if (!cell.m_value || !CellFormat<T>::isOwnText(*cell.m_value, text))
            cell.m_keptText = text.toString();
        return cell;
    }

    QString text() const {
        if (!m_keptText.isEmpty())
            return m_keptText;
        return m_value ? CellFormat<T>::text(*m_value) : QString();
    }

    bool isEmpty() const { return !m_value && m_keptText.isEmpty(); }
    const std::optional<T>& value() const { return m_value; }
    T valueOr(T fallback) const { return m_value.value_or(fallback); }
    // True when the cell holds a text from a file that is not its value's own.
    bool hasKeptText() const { return !m_keptText.isEmpty(); }

    bool operator==(const PlanCell& other) const {
        return m_value == other.m_value && m_keptText == other.m_keptText;
    }
    bool operator!=(const PlanCell& other) const { return !(*this == other); }

private:
    std::optional<T> m_value;
    QString m_keptText;
};
