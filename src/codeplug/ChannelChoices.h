#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The channel settings chosen from a short list, and the channel table's text of each choice.
enum class TxPower { High, Low };
enum class Bandwidth { Wide, Narrow };
// The voice option, in the order of the Option column's list.
enum class VoiceOption { Off, Compand, Scramble };

namespace ChannelChoices {

inline QString text(TxPower power) {
    return power == TxPower::Low ? QStringLiteral("Low") : QStringLiteral("High");
}
inline QString text(Bandwidth width) {
    return width == Bandwidth::Narrow ? QStringLiteral("12.5KHz") : QStringLiteral("25KHz");
}
inline QString text(VoiceOption option) {
    switch (option) {
    case VoiceOption::Compand:
        return QStringLiteral("Compand");
    case VoiceOption::Scramble:
        return QStringLiteral("Scramble");
    case VoiceOption::Off:
    default:
        return QStringLiteral("Off");
    }
}

// Every choice of a kind, in the order of its list.
template <typename Choice> constexpr auto all();
template <> constexpr auto all<TxPower>() { return std::array{TxPower::High, TxPower::Low}; }
template <> constexpr auto all<Bandwidth>() {
    return std::array{Bandwidth::Wide, Bandwidth::Narrow};
}
template <> constexpr auto all<VoiceOption>() {
    return std::array{VoiceOption::Off, VoiceOption::Compand, VoiceOption::Scramble};
}

// The choice whose text is exactly `text`; nothing for any other text.
template <typename Choice> std::optional<Choice> fromText(QStringView text) {
    for (Choice choice : all<Choice>()) {
        if (ChannelChoices::text(choice) == text)
            return choice;
    }
    return std::nullopt;
}

// The texts of every choice of a kind, in order.
template <typename Choice> QStringList texts() {
    QStringList items;
    for (Choice choice : all<Choice>())
        items << text(choice);
    return items;
}

// A click on TX Power or W/N switches between the two choices; a cell without one of them
// gets the first.
inline TxPower toggled(std::optional<TxPower> power) {
    return power == TxPower::High ? TxPower::Low : TxPower::High;
}
inline Bandwidth toggled(std::optional<Bandwidth> width) {
    return width == Bandwidth::Wide ? Bandwidth::Narrow : Bandwidth::Wide;
}

} // namespace ChannelChoices
