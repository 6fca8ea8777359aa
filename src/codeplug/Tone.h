#pragma once

#include "codeplug/ToneList.h"

#include <QString>

#include <cstdint>
#include <optional>

// A tone of a channel: none, a CTCSS tone, or a DCS code with its polarity; one item of the
// tone list, whose index is what the radio stores.
class Tone {
public:
    enum class Kind { None, Ctcss, DcsNormal, DcsInverted };

    // No tone.
    constexpr Tone() = default;

    // The tone at a tone list index; nothing outside 0..265.
    static std::optional<Tone> fromListIndex(int index) {
        if (index < 0 || index >= ToneList::Count)
            return std::nullopt;
        return Tone(index);
    }
    // The tone a tone list text names ("None", "67.0", "D023N", "D023I"); nothing for another
    // text.
    static std::optional<Tone> fromText(QStringView text) {
        return fromListIndex(ToneList::indexOf(text));
    }

    constexpr int listIndex() const { return m_index; }
    constexpr Kind kind() const {
        return m_index >= ToneList::FirstDcsInverted ? Kind::DcsInverted
               : m_index >= ToneList::FirstDcsNormal ? Kind::DcsNormal
               : m_index >= ToneList::FirstCtcss     ? Kind::Ctcss
                                                     : Kind::None;
    }
    constexpr bool isDcs() const { return m_index >= ToneList::FirstDcsNormal; }
    // The DCS code's place among the 107 codes (1..107); 0 for a tone that is no DCS code.
    constexpr int dcsNumber() const {
        return m_index >= ToneList::FirstDcsInverted ? m_index - ToneList::FirstDcsInverted + 1
               : m_index >= ToneList::FirstDcsNormal ? m_index - ToneList::FirstDcsNormal + 1
                                                     : 0;
    }
    // The CTCSS tone's place among the 51 tones (1..51); 0 for another tone.
    constexpr int ctcssNumber() const { return kind() == Kind::Ctcss ? m_index : 0; }

    // The tone list's text: "None", "67.0", "D023N", "D023I".
    QString text() const { return ToneList::text(m_index); }

    constexpr bool operator==(Tone other) const { return m_index == other.m_index; }
    constexpr bool operator!=(Tone other) const { return m_index != other.m_index; }
    // The tone list's order.
    constexpr bool operator<(Tone other) const { return m_index < other.m_index; }

private:
    constexpr explicit Tone(int index) : m_index(uint16_t(index)) {}
    uint16_t m_index = 0;
};
