#pragma once

#include <QByteArray>
#include <QtEndian>

// A baseline JPEG of width x height in one flat grey (128, 128, 128), written without holding the
// picture: colour 4:2:0 as cameras write it, every block "no change" under a one-code table, so a
// 100-megapixel photo is half a megabyte of file. scanBytes < 0 writes the whole scan.
inline QByteArray FlatJpeg(int width, int height, qint64 scanBytes = -1)
{
    QByteArray out("\xFF\xD8", 2);
    const auto segment = [&out](char marker, const QByteArray& payload) {
        out += char(0xFF);
        out += marker;
        const quint16 length = qToBigEndian(quint16(payload.size() + 2));
        out += QByteArray(reinterpret_cast<const char*>(&length), 2);
        out += payload;
    };
    segment(char(0xDB), QByteArray(1, 0) + QByteArray(64, 1));
    QByteArray frame;
    frame += char(8);
    frame += char(height >> 8);
    frame += char(height & 0xFF);
    frame += char(width >> 8);
    frame += char(width & 0xFF);
    frame += QByteArray("\x03\x01\x22\x00\x02\x11\x00\x03\x11\x00", 10);
    segment(char(0xC0), frame);
    QByteArray table(16, 0);
    table[0] = 1; // one code of one bit, for category 0 (DC) and end of block (AC)
    table += char(0);
    segment(char(0xC4), QByteArray(1, 0x00) + table);
    segment(char(0xC4), QByteArray(1, 0x10) + table);
    segment(char(0xDA), QByteArray("\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00", 10));
    const qint64 units = qint64((width + 15) / 16) * ((height + 15) / 16);
    const qint64 bits = units * 6 * 2;
    qint64 bytes = bits / 8;
    if (scanBytes >= 0)
        bytes = qMin(bytes, scanBytes);
    out += QByteArray(bytes, 0);
    if (scanBytes < 0) {
        if (bits % 8)
            out += char((1 << (8 - bits % 8)) - 1);
        out += QByteArray("\xFF\xD9", 2);
    }
    return out;
}
