#pragma once

#include <QByteArray>

#include <cstdint>

// The byte frames spoken with the radio. Addresses are 16-bit and big-endian; every reply the
// program accepts begins with the ACK byte.
namespace Frames {

constexpr char Ack = 0x06;
constexpr int IdentReplyLength = 19;
constexpr int IdentModelByte = 6;
constexpr char ExpectedModel = 0x65; // "e"
constexpr int IdentCapacityByte = 5;
constexpr char ReadCommand = 'R';
constexpr char WriteCommand = 'W';

// "TORVEN": puts the radio into programming mode; it answers with the IdentReply.
QByteArray EntryCode();

// "DONE": ends programming mode; the radio does not answer.
QByteArray EndCommand();

// "R", count, address: the radio answers ACK and count bytes from the address upward.
QByteArray ReadRequest(int count, uint16_t address);

// "W", count, address, data: the radio stores the data and answers ACK.
QByteArray WriteRequest(uint16_t address, const QByteArray& data);

// A 16-bit value as two big-endian bytes, and back.
QByteArray bigEndian16(uint16_t value);
uint16_t fromBigEndian16(const QByteArray& bytes, int offset);

} // namespace Frames
