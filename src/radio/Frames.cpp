/*
 * Builds the fixed command strings and the read and write request frames for the radio, along with
 * the big-endian 16-bit helpers the requests and the memory-image code use for addresses.
 */
#include "radio/Frames.h"

namespace Frames {

QByteArray entryCode() { return QByteArrayLiteral("TORVEN"); }

QByteArray endCommand() { return QByteArrayLiteral("DONE"); }

QByteArray burnInCommand() { return QByteArrayLiteral("ssxb"); }

namespace {
// The count travels in one byte; zero or more than MaxDataBytes makes a request empty.
bool fitsTheCountByte(qsizetype count) { return count >= 1 && count <= MaxDataBytes; }
} // namespace

QByteArray bigEndian16(uint16_t value) {
    // 0xA0E6 becomes the bytes A0 E6.
    QByteArray bytes(2, '\0');
    bytes[0] = char(value >> 8);
    bytes[1] = char(value & 0xff);
    return bytes;
}

uint16_t fromBigEndian16(const QByteArray& bytes, int offset) {
    // Both bytes must lie inside the array; otherwise 0.
    if (offset < 0 || offset + 1 >= bytes.size())
        return 0;
    return uint16_t((uint8_t(bytes[offset]) << 8) | uint8_t(bytes[offset + 1]));
}

QByteArray readRequest(int count, uint16_t address) {
    if (!fitsTheCountByte(count))
        return {};
    // readRequest(16, 0xA000) gives 'R', 0x10, 0xA0, 0x00.
    return QByteArray(1, ReadCommand) + char(count) + bigEndian16(address);
}

QByteArray writeRequest(uint16_t address, const QByteArray& data) {
    if (!fitsTheCountByte(data.size()))
        return {};
    return QByteArray(1, WriteCommand) + char(data.size()) + bigEndian16(address) + data;
}

} // namespace Frames
