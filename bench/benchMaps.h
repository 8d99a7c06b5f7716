#pragma once

#include <QImage>
#include <QRandomGenerator>

#include <vector>

// A map of 8x8 chips: `distinct` random chip patterns placed at random over the whole picture,
// each used at least once. Fixed seed, so every run measures the same picture.
inline QImage RandomChipMap(int size, int distinct, quint32 seed = 4096)
{
    QRandomGenerator random(seed);
    std::vector<QImage> chips;
    for (int i = 0; i < distinct; ++i) {
        QImage chip(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                chip.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
        }
        chips.push_back(chip);
    }
    QImage map(size, size, QImage::Format_RGB32);
    const int cells = size / 8;
    for (int r = 0; r < cells; ++r) {
        for (int c = 0; c < cells; ++c) {
            const int n = r * cells + c;
            const QImage &chip = chips[size_t(n < distinct ? n : int(random.bounded(distinct)))];
            for (int y = 0; y < 8; ++y)
                std::copy_n(reinterpret_cast<const QRgb *>(chip.constScanLine(y)), 8,
                            reinterpret_cast<QRgb *>(map.scanLine(r * 8 + y)) + c * 8);
        }
    }
    return map;
}
