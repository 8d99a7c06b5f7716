#pragma once

#include "settings/appSettings.h"
#include "settings/consoleForms.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tessellor {

// The sub-palettes of console tiles as the palette file holds them: Entries colours each, one
// sub-palette after the other, every colour a hardware colour (HardwareColour). Entry 0 of every
// sub-palette shows the backdrop, Colours[0].
struct TConsolePalette
{
    TMapEntryForm Form = MapEntryPlain;
    int32_t Bits = 0;
    int32_t Entries = 0;  // 0: no palette yet
    bool Indexed = false; // an indexed picture's own palette, else packed from the cells' colours
    std::vector<uint32_t> Colours;
    // Packed: the entries of each sub-palette in use, colour 0 counted; the others are black.
    std::vector<int32_t> Used;
    // Every colour of the pictures (or of the indexed picture's palette), each once, sorted.
    std::vector<uint32_t> PictureColours;

    bool Empty() const { return Entries == 0; }
    int32_t Count() const { return Entries > 0 ? int32_t(Colours.size() / size_t(Entries)) : 0; }
    uint32_t Backdrop() const { return Colours.empty() ? 0 : Colours[0]; }
    // How many colours of the pictures became one hardware colour with another.
    int32_t Merged() const;
};

// The palette of the tiles on TileSheet (empty without console tiles); reset with the sheet.
extern TConsolePalette ConsolePalette;

// The colours of the cells of full-colour pictures, each cell's set once, to be packed into
// sub-palettes all at once: the palette several pictures share holds the colours of them all.
class TPaletteCensus
{
public:
    explicit TPaletteCensus(const TAppSettings &settings);
    // Colour 0 is rgb, a hardware colour (the palette's that the pictures join).
    void UseBackdrop(uint32_t rgb);

    // Adds the cells of picture (Format_RGB32). Colour 0 is the settings' (ColourZero, else the
    // blank colour with a blank chip), else the top-left pixel of the first picture added. label
    // names the picture in refusals (empty: the picture being converted). False with the refusal
    // when a cell holds more colours besides colour 0 than a sub-palette does.
    bool Add(const QImage &picture, const QString &label, QString *refusal);

    // The palette that holds every set added: start's sub-palettes keep their colours where they
    // are, and the sets none of them holds are packed into the room left (all of them at once into
    // new sub-palettes when start is empty). False with the refusal naming the first cell whose
    // colours do not fit.
    bool Pack(const TConsolePalette &start, TConsolePalette *palette, QString *refusal) const;

    // Of the picture added last, row by row: each cell's set, and the first cell with the same
    // pixels (the cell itself when none comes before it). And the sets' colours.
    const std::vector<int32_t> &LastCells() const { return lastCells; }
    const std::vector<int32_t> &LastSame() const { return lastSame; }
    const std::vector<uint32_t> &SetColours(int32_t set) const { return sets[size_t(set)]; }
    uint32_t Backdrop() const { return backdrop; }
    // Every colour of the pictures added, each once, sorted.
    std::vector<uint32_t> PictureColours() const;

private:
    struct TFirstCell
    {
        int32_t Label;
        int32_t Column;
        int32_t Row;
    };
    QString CellName(const TFirstCell &cell) const;

    TConsoleDepth depth;
    bool backdropKnown = false;
    uint32_t backdrop = 0;
    std::vector<std::vector<uint32_t>> sets; // distinct, each sorted, in order of first use
    std::vector<TFirstCell> firstCells;      // by set
    std::unordered_multimap<uint64_t, int32_t> byHash;
    std::vector<QString> labels;
    std::vector<int32_t> lastCells;
    std::vector<int32_t> lastSame;
    std::vector<uint32_t> colourTable; // a hash set of the picture colours (0xFFFFFFFF: free)
    size_t coloursHeld = 0;
    void NoteColour(uint32_t rgb);
};

// A picture's cells as console tiles: each cell's sub-palette and its pixels as entries of it.
struct TConsoleCells
{
    TConsolePalette Palette; // the palette after this picture
    int32_t Columns = 0;
    std::vector<uint8_t> Palettes; // each cell's sub-palette, row by row
    // Each cell's first cell in scan order with the same pixels (its own number when none comes
    // before it): its tile, sub-palette and chip are the same. Empty: every cell is its own.
    std::vector<int32_t> Same;
    // Indexed: the picture's indices, and the colours of a sub-palette.
    QImage Indices;
    int32_t Entries = 0;
    // Packed: each cell's colour set, the entries of each set's colours in its sub-palette, the
    // hardware's colour bits and colour 0.
    struct TSetEntries
    {
        std::vector<uint32_t> Colours; // sorted
        std::vector<uint8_t> Entries;
    };
    std::vector<int32_t> CellSets;
    std::vector<TSetEntries> Sets;
    uint32_t Keep = 0;
    uint32_t Backdrop = 0;

    uint8_t PaletteOf(int32_t c, int32_t r) const
    {
        return Palettes[size_t(r) * size_t(Columns) + size_t(c)];
    }
    int32_t SameAs(int32_t c, int32_t r) const
    {
        const size_t cell = size_t(r) * size_t(Columns) + size_t(c);
        return Same.empty() ? int32_t(cell) : Same[cell];
    }
    // Cell (c, r) of picture as the tile the hardware stores, into tile: the cell's part inside
    // the picture (8 x 8 but at its edges), each pixel its entry, 0xFF0000nn.
    void Tile(const QImage &picture, int32_t c, int32_t r, QImage *tile) const;
};

// The cells of picture (Format_RGB32) as tiles under settings (ConsoleTilesOn). indices, when it
// is a Format_Indexed8 picture of picture's size, are its file's own palette indices: sub-palette
// s is entries s*C to s*C+C-1, a pixel whose index is 0 mod C fits every one (it shows colour 0),
// and the palette is the file's, cut to the hardware's bits. Otherwise every cell's colours are
// packed into sub-palettes whose colour 0 is the backdrop (TPaletteCensus). start is the palette
// of the tiles the picture joins (empty on a fresh sheet): its colours stay in place. False with
// the refusal (a cell across two sub-palettes, too many colours, a palette that differs from
// start's), and then cells is unchanged. A full-colour picture is read once here; the tiles are
// made cell by cell as the run asks (Tile).
bool MakeConsoleCells(const QImage &picture, const QImage &indices, const TConsolePalette &start,
                      const TAppSettings &settings, TConsoleCells *cells, QString *refusal);

// A colour as the program names it: "#RRGGBB".
QString ColourName(uint32_t rgb);

} // namespace tessellor
