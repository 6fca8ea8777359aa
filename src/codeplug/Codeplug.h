#pragma once

#include "codeplug/ChannelTable.h"
#include "codeplug/OptionalFeatures.h"

#include <QObject>

// Whether what answers editsDue() may ask or warn: not while an unsaved plan is being kept as
// the program ends, when a box could hold up a logout or a signal.
enum class Prompting { Allowed, Suppressed };

// The one codeplug of the program: the channel table and the six optional-feature settings.
// Windows are views of it; every change goes through here so that they can follow.
class Codeplug : public QObject {
    Q_OBJECT
public:
    explicit Codeplug(QObject* parent = nullptr) : QObject(parent) {}

    const ChannelTable& channels() const { return m_channels; }
    const FeatureSettings& features() const { return m_features; }

    const Channel& channel(int row) const { return m_channels.channel(row); }

    // Puts a new channel with this receive frequency (Channel::made) into a row.
    void fillNewChannel(int row, Frequency frequency);

    void clearChannel(int row);
    // Puts a channel into one channel row.
    void setChannel(int row, const Channel& channel);
    // Both replace every row; editsDue() is emitted first.
    void clearChannels();
    void swapChannels(int a, int b);
    void setChannels(const ChannelTable& table);

    // The plan is about to be taken or replaced as a whole (saved, exported, written, or
    // replaced by a file): announces editsDue().
    void settle(Prompting prompting = Prompting::Allowed);

    bool setFeature(Feature feature, int index);
    void resetFeatures();
    void setFeatures(const FeatureSettings& features);

signals:
    // Rows firstRow..lastRow (1 <= firstRow <= lastRow <= 80) have changed; nothing is emitted
    // for a call that changed nothing.
    void channelsChanged(int firstRow, int lastRow);
    void featuresChanged();
    // The rows are about to be replaced, the plan is about to be taken as a whole, or a
    // change is about to be recorded as an undo step: an editor still open over a cell commits
    // now, so that its text lands in the plan it was typed into (as a step of its own) and
    // never in the one that replaces it.
    void editsDue(Prompting prompting);

private:
    ChannelTable m_channels;
    FeatureSettings m_features;
};
