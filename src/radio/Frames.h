#pragma once

#include <QByteArray>

#include <cstdint>

// The byte frames spoken with the radio. Addresses are 16-bit and big-endian; every reply the
// program accepts begins with the ACK byte.
namespace Frames {

constexpr char Ack = 0x06;
constexpr char Nak = 0x15; // the radio refuses a request
constexpr int IdentReplyLength = 19;
constexpr int IdentModelByte = 6;
constexpr char ExpectedModel = 0x65;   // "e"
constexpr int IdentLowerLimitByte = 1; // band limits in 0.1 MHz, two bytes each
constexpr int IdentUpperLimitByte = 3;
constexpr int IdentCapacityByte = 5;
constexpr char ReadCommand = 'R';
constexpr char WriteCommand = 'W';
// A request's count is one byte: it reads or writes 1..255 bytes.
constexpr int MaxDataBytes = 255;

// "TORVEN": puts the radio into programming mode; it answers with the IdentReply.
QByteArray entryCode();

// "DONE": ends programming mode; the radio does not answer.
QByteArray endCommand();

// "ssxb": sent as is after the burn-in handshake; the radio does not answer.
QByteArray burnInCommand();

// "R", count, address: the radio answers ACK and count bytes from the address upward. Empty
// (a request RadioLink refuses) unless count is 1..MaxDataBytes.
QByteArray readRequest(int count, uint16_t address);

// "W", count, address, data: the radio stores the data and answers ACK. Empty (a request
// RadioLink refuses) unless the data holds 1..MaxDataBytes bytes; it is never cut short.
QByteArray writeRequest(uint16_t address, const QByteArray& data);

// A 16-bit value as two big-endian bytes, and back.
QByteArray bigEndian16(uint16_t value);
uint16_t fromBigEndian16(const QByteArray& bytes, int offset);

} // namespace Frames
