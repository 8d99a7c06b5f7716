#pragma once

// The conversion's rule written out as plainly as the README states it, the reference that the
// engine, flip and command-line tests hold the real conversion against: every cell compared with
// every stored chip in turn, in every allowed orientation, pixel by pixel. Nothing here comes from
// the code under test (not the orientation order, not how a chip is turned, not how a pixel is
// read), so that a fault there cannot hide in the reference too; and nothing is clever, so that it
// is right by reading.
//
// The rule: pictures are converted one after another onto one chip sheet, each row by row. A
// cell takes the lowest chip number that equals it in an allowed orientation, and of that chip
// the first orientation that does, in the order as is, H, V, H|V, D|H, D|V, D, D|H|V; a cell
// that matches no chip becomes the next chip, stored in the next slot as it appears. With a blank
// chip, chip 0 is a slot of the blank colour and a cell whose pixels inside the picture are all of
// that colour takes it. A position outside a picture (or past the sheet) reads as no colour, so a
// cell that reaches past the picture's edge equals no stored chip, and a chip numbered past a
// full sheet, which is counted but not stored, equals no cell that has a pixel inside the picture
// (only a cell wholly outside it, after the window's picture was replaced by a smaller one during
// a run, reads as the first such chip does).

#include "settings/appSettings.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// What a run reads at a position outside a picture or the sheet: no colour (0xRRGGBB) equals it.
inline constexpr uint32_t OutsidePixel = 0xFFFFFFFFu;

// The colour at (x, y) of a picture or a sheet as 0xRRGGBB, or OutsidePixel.
inline uint32_t PixelAt(const QImage &image, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return OutsidePixel;
    return image.pixel(int(x), int(y)) & 0xFFFFFFu;
}

// Orientation bits, as in the attribute array: bit 0 H (mirrored left to right), bit 1 V (top to
// bottom), bit 2 D (transposed, x and y swapped).
inline constexpr uint8_t ScanH = 1;
inline constexpr uint8_t ScanV = 2;
inline constexpr uint8_t ScanD = 4;

// The orientations a cell may take a chip in, in the order the rule prefers them: as is only
// (flipMode 0), also mirrored (1), also turned (2, square chips).
inline std::vector<uint8_t> ScanOrientations(int flipMode)
{
    const std::vector<uint8_t> order{
        0, ScanH, ScanV, ScanH | ScanV, ScanD | ScanH, ScanD | ScanV, ScanD, ScanD | ScanH | ScanV};
    const int allowed = flipMode == 2 ? 8 : flipMode == 1 ? 4 : 1;
    return std::vector<uint8_t>(order.begin(), order.begin() + allowed);
}

// A chip's pixels (row by row, width x height) as a cell that holds it in orientation o shows
// them: D transposes first, then H mirrors left to right, then V top to bottom.
inline std::vector<uint32_t> DrawnAs(std::vector<uint32_t> pixels, int width, int height, uint8_t o)
{
    if (o & ScanD) {
        std::vector<uint32_t> transposed(pixels.size());
        for (int y = 0; y < width; ++y) {
            for (int x = 0; x < height; ++x)
                transposed[size_t(y * height + x)] = pixels[size_t(x * width + y)];
        }
        pixels = transposed;
        std::swap(width, height);
    }
    if (o & ScanH) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width / 2; ++x)
                std::swap(pixels[size_t(y * width + x)], pixels[size_t(y * width + width - 1 - x)]);
        }
    }
    if (o & ScanV) {
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width; ++x)
                std::swap(pixels[size_t(y * width + x)],
                          pixels[size_t((height - 1 - y) * width + x)]);
        }
    }
    return pixels;
}

// A chip picture drawn in orientation o, for test pictures that hold chips mirrored and turned.
inline QImage DrawnChip(const QImage &chip, uint8_t o)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < chip.height(); ++y) {
        for (int x = 0; x < chip.width(); ++x)
            pixels.push_back(PixelAt(chip, x, y));
    }
    const bool turned = o & ScanD;
    QImage drawn(turned ? chip.height() : chip.width(), turned ? chip.width() : chip.height(),
                 QImage::Format_RGB32);
    pixels = DrawnAs(pixels, chip.width(), chip.height(), o);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            drawn.setPixel(x, y, 0xFF000000u | pixels[size_t(y * drawn.width() + x)]);
    }
    return drawn;
}

// Colours for random test pictures. Silver, the colour of an empty slot, among them lets a whole
// cell equal the slot of an edge cell, whose part beyond the picture stays silver.
inline constexpr QRgb ScanTestColours[] = {qRgb(192, 192, 192), qRgb(0, 0, 0), qRgb(255, 0, 0),
                                           qRgb(0, 0, 255)};

// A chip of random colours (40 x n, 7, 90) for n below colours.
inline QImage RandomChip(QRandomGenerator &random, int w, int h, int colours)
{
    QImage chip(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            chip.setPixel(x, y, qRgb(40 * random.bounded(colours), 7, 90));
    }
    return chip;
}

// A picture for the flip rule: a few chips, some of them symmetric (one colour, mirror-symmetric,
// symmetric under a half turn), placed in random allowed orientations on a picture whose size is
// not a whole number of chips; about one cell in six is left in the blank colour. Symmetric chips
// match a cell in several orientations, where only the rule's order tells which one it takes.
inline QImage FlippedMap(QRandomGenerator &random, int columns, int rows, int cw, int ch,
                         int flipMode, QRgb blank)
{
    QList<QImage> chips;
    for (int i = 0; i < 4; ++i)
        chips << RandomChip(random, cw, ch, 3);
    QImage solid(cw, ch, QImage::Format_RGB32);
    solid.fill(qRgb(1, 2, 3));
    chips << solid;
    QImage mirrored = RandomChip(random, cw, ch, 3);
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw / 2; ++x)
            mirrored.setPixel(cw - 1 - x, y, mirrored.pixel(x, y));
    }
    chips << mirrored;
    QImage halfTurn = RandomChip(random, cw, ch, 3);
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            if (y * cw + x < (ch - 1 - y) * cw + (cw - 1 - x))
                halfTurn.setPixel(cw - 1 - x, ch - 1 - y, halfTurn.pixel(x, y));
        }
    }
    chips << halfTurn;

    const std::vector<uint8_t> orientations = ScanOrientations(flipMode);
    QImage picture(columns * cw - cw / 2, rows * ch - (ch + 1) / 3, QImage::Format_RGB32);
    picture.fill(blank);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (random.bounded(6) == 0)
                continue;
            const QImage chip =
                DrawnChip(chips[random.bounded(int(chips.size()))],
                          orientations[size_t(random.bounded(int(orientations.size())))]);
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    if (c * cw + x < picture.width() && r * ch + y < picture.height())
                        picture.setPixel(c * cw + x, r * ch + y, chip.pixel(x, y));
                }
            }
        }
    }
    return picture;
}

struct TScanRule
{
    int ChipWidth = 8;
    int ChipHeight = 8;
    int ChipsAcross = 32;
    int ChipsDown = 64;
    int FlipMode = 0; // 0 as is only, 1 also mirrored, 2 also turned
    bool BlankChip = false;
    uint32_t BlankColour = 0; // 0xRRGGBB
    // When the sheet fills. The window asks after the cell whose chip takes the last slot (or the
    // first cell, on a sheet already full), once a picture: Yes ends the run there, No goes on.
    // The command line instead stops at the first cell whose chip finds no slot left, unless told
    // to go on. Going on, chips numbered past the sheet are counted but not stored.
    bool AskWhenFull = false;
    bool AnswerYes = false;
    bool StopPastSheet = false;
};

// The rule as the settings give it, as the window asks (answered No).
inline TScanRule ScanRuleOf(const tessellor::TAppSettings &settings)
{
    TScanRule rule;
    rule.ChipWidth = settings.ChipWidth;
    rule.ChipHeight = settings.ChipHeight;
    rule.ChipsAcross = settings.ChipsAcross;
    rule.ChipsDown = settings.ChipsDown;
    rule.FlipMode = int(settings.FlipMode);
    rule.BlankChip = settings.BlankChip;
    rule.BlankColour = settings.BlankColour & 0xFFFFFFu;
    rule.AskWhenFull = settings.CheckChipOverflow;
    return rule;
}

// A base sheet to start from: its first Count slots are chips 0 .. Count - 1, and the slots from
// Count on start silver whatever it holds there. Without one, a fresh silver sheet.
struct TScanStart
{
    QImage Sheet;
    int Count = 0;
};

struct TScanResult
{
    QImage Sheet; // the whole sheet the rule gives
    int Count = 0;
    // For each picture reached, the chip numbers of its cells row by row (up to where the run
    // ended), with their orientations, and its grid's columns.
    std::vector<std::vector<uint32_t>> Maps;
    std::vector<std::vector<uint8_t>> Orientations;
    std::vector<int> Columns;
    // False when an overflow answer ended the run, after cell StoppedCell (row * columns + column)
    // of picture StoppedPicture.
    bool Finished = true;
    int StoppedPicture = -1;
    int StoppedCell = -1;

    // Cells row by row as the rows of a grid of that many columns.
    template <typename T>
    static std::vector<std::vector<T>> Rows(const std::vector<T> &cells, int columns)
    {
        std::vector<std::vector<T>> rows;
        for (size_t i = 0; i < cells.size(); i += size_t(columns))
            rows.emplace_back(cells.begin() + ptrdiff_t(i),
                              cells.begin() + ptrdiff_t(std::min(cells.size(), i + columns)));
        return rows;
    }
    // Picture i's chip numbers, and their orientations, as rows of its grid.
    std::vector<std::vector<uint32_t>> MapRows(int i) const
    {
        return Rows(Maps[size_t(i)], Columns[size_t(i)]);
    }
    std::vector<std::vector<uint8_t>> OrientationRows(int i) const
    {
        return Rows(Orientations[size_t(i)], Columns[size_t(i)]);
    }
};

// Picture `picture` as the run sees it at `cell`: a test may replace a picture partway, as a
// file dropped on the window during a run does. Its grid is the one it has at cell 0.
using TScanPictureAt = std::function<const QImage &(int picture, int cell)>;

inline TScanResult ReferenceScan(const TScanRule &rule, int pictureCount,
                                 const TScanPictureAt &pictureAt, const TScanStart &start = {})
{
    const int cw = rule.ChipWidth, ch = rule.ChipHeight, across = rule.ChipsAcross;
    const int capacity = across * rule.ChipsDown;
    TScanResult result;
    result.Sheet = QImage(cw * across, ch * rule.ChipsDown, QImage::Format_RGB32);
    result.Sheet.fill(qRgb(192, 192, 192));
    const auto draw = [&](int k, const std::function<uint32_t(int x, int y)> &pixel) {
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                const int64_t sx = int64_t(k % across) * cw + x, sy = int64_t(k / across) * ch + y;
                const uint32_t v = pixel(x, y);
                if (v != OutsidePixel && sx < result.Sheet.width() && sy < result.Sheet.height())
                    result.Sheet.setPixel(int(sx), int(sy), 0xFF000000u | v);
            }
        }
    };
    for (int k = 0; k < start.Count; ++k) {
        draw(k, [&](int x, int y) {
            return PixelAt(start.Sheet, int64_t(k % across) * cw + x, int64_t(k / across) * ch + y);
        });
    }
    result.Count = start.Count;
    if (rule.BlankChip && result.Count == 0) {
        draw(0, [&](int, int) { return rule.BlankColour; });
        result.Count = 1;
    }

    // Every chip as a cell holding it in each allowed orientation shows it, read from its slot
    // once it is stored there (a chip past the sheet reads OutsidePixel everywhere).
    const std::vector<uint8_t> orientations = ScanOrientations(rule.FlipMode);
    std::vector<std::vector<std::vector<uint32_t>>> chips;
    const auto learnChip = [&](int k) {
        std::vector<uint32_t> slot;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x)
                slot.push_back(PixelAt(result.Sheet, int64_t(k % across) * cw + x,
                                       int64_t(k / across) * ch + y));
        }
        std::vector<std::vector<uint32_t>> drawn;
        for (const uint8_t o : orientations)
            drawn.push_back(DrawnAs(slot, cw, ch, o));
        chips.push_back(drawn);
    };
    for (int k = 0; k < result.Count; ++k)
        learnChip(k);

    for (int p = 0; p < pictureCount; ++p) {
        const QImage &first = pictureAt(p, 0);
        const int columns = (first.width() + cw - 1) / cw, rows = (first.height() + ch - 1) / ch;
        result.Maps.emplace_back();
        result.Orientations.emplace_back();
        result.Columns.push_back(columns);
        bool ask = rule.AskWhenFull;
        for (int cell = 0; cell < columns * rows; ++cell) {
            const QImage &picture = pictureAt(p, cell);
            const int64_t left = int64_t(cell % columns) * cw, top = int64_t(cell / columns) * ch;
            std::vector<uint32_t> pixels;
            bool inside = false, blank = true;
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    const uint32_t v = PixelAt(picture, left + x, top + y);
                    pixels.push_back(v);
                    if (v != OutsidePixel) {
                        inside = true;
                        blank = blank && v == rule.BlankColour;
                    }
                }
            }
            int chip = -1;
            uint8_t orientation = 0;
            // A cell wholly outside the picture (it was replaced by a smaller one) is not blank.
            if (rule.BlankChip && inside && blank)
                chip = 0;
            for (int k = 0; k < result.Count && chip < 0; ++k) {
                for (size_t i = 0; i < orientations.size() && chip < 0; ++i) {
                    if (chips[size_t(k)][i] == pixels) {
                        chip = k;
                        orientation = orientations[i];
                    }
                }
            }
            if (chip < 0) {
                chip = result.Count++;
                draw(chip, [&](int x, int y) { return pixels[size_t(y * cw + x)]; });
                learnChip(chip);
            }
            result.Maps.back().push_back(uint32_t(chip));
            result.Orientations.back().push_back(orientation);

            const bool pastSheet = rule.StopPastSheet && result.Count > capacity;
            const bool answeredYes = ask && result.Count >= capacity && rule.AnswerYes;
            if (ask && result.Count >= capacity)
                ask = false;
            if (pastSheet || answeredYes) {
                result.Finished = false;
                result.StoppedPicture = p;
                result.StoppedCell = cell;
                return result;
            }
        }
    }
    return result;
}

inline TScanResult ReferenceScan(const TScanRule &rule, const QList<QImage> &pictures,
                                 const TScanStart &start = {})
{
    return ReferenceScan(
        rule, int(pictures.size()),
        [&](int picture, int) -> const QImage & { return pictures[picture]; }, start);
}

// The bytes of a binary map array of these chip numbers: one byte each, or two, little-endian.
inline QByteArray MapArrayBytes(const std::vector<uint32_t> &map, int bytes)
{
    QByteArray data;
    for (uint32_t index : map) {
        data.append(char(index & 0xFF));
        if (bytes == 2)
            data.append(char(index >> 8));
    }
    return data;
}

// The bytes of an attribute array of these orientations, one byte a cell.
inline QByteArray AttributeBytes(const std::vector<uint8_t> &orientations)
{
    QByteArray data;
    for (uint8_t o : orientations)
        data.append(char(o));
    return data;
}

// Console tiles of an indexed picture, as their rule reads: sub-palette s is entries s * C to
// s * C + C - 1 of the picture's palette (C = entries), a pixel whose index is 0 mod C fits every
// one, and a cell takes the sub-palette its other pixels share (0 when it has none); its tile
// holds each pixel's index mod C. Tiles is the picture of those tiles, each pixel its entry as the
// colour 0x0000nn, for ReferenceScan; Palettes each cell's sub-palette, row by row (-1 for a cell
// whose pixels lie in two, which the rule refuses).
struct TScanTiles
{
    QImage Tiles;
    std::vector<int> Palettes;
};

inline TScanTiles IndexedScanTiles(const QImage &indices, int entries)
{
    TScanTiles result;
    result.Tiles = QImage(indices.size(), QImage::Format_RGB32);
    const int columns = (indices.width() + 7) / 8, rows = (indices.height() + 7) / 8;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int palette = 0;
            bool found = false, two = false;
            for (int y = r * 8; y < std::min(r * 8 + 8, indices.height()); ++y) {
                for (int x = c * 8; x < std::min(c * 8 + 8, indices.width()); ++x) {
                    const int index = indices.pixelIndex(x, y);
                    result.Tiles.setPixel(x, y, 0xFF000000u | uint32_t(index % entries));
                    if (index % entries == 0)
                        continue;
                    two = two || (found && index / entries != palette);
                    palette = index / entries;
                    found = true;
                }
            }
            result.Palettes.push_back(two ? -1 : palette);
        }
    }
    return result;
}
