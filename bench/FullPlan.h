#pragma once

#include "codeplug/ChannelTable.h"

// The plan the write benchmarks send: every row used, so every frame is full.
inline ChannelTable fullPlan() {
    ChannelTable plan;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        Channel channel = Channel::made(Frequency(40000000 + row * 12500));
        channel.decodeTone = *Tone::fromText(u"67.0");
        channel.txFrequency = Frequency(41000000 + row * 12500);
        channel.encodeTone = *Tone::fromText(u"D023N");
        plan.setChannel(row, channel);
    }
    return plan;
}
