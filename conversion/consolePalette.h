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

    // The set of each cell of the picture added last, row by row; and the sets' colours.
    const std::vector<int32_t> &LastCells() const { return lastCells; }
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
    std::vector<uint32_t> colourTable; // a hash set of the picture colours (0xFFFFFFFF: free)
    size_t coloursHeld = 0;
    void NoteColour(uint32_t rgb);
};

// A picture's cells as console tiles.
struct TConsoleCells
{
    // Each pixel as its entry of the cell's sub-palette, 0xFF0000nn (Format_RGB32, the picture's
    // size), matched as chips are.
    QImage Tiles;
    // The sub-palette of cell (c, r) at [r][c].
    std::vector<std::vector<uint8_t>> Palettes;
    // The palette after this picture.
    TConsolePalette Palette;
};

// The cells of picture (Format_RGB32) as tiles under settings (ConsoleTilesOn). indices, when it
// is a Format_Indexed8 picture of picture's size, are its file's own palette indices: sub-palette
// s is entries s*C to s*C+C-1, a pixel whose index is 0 mod C fits every one (it shows colour 0),
// and the palette is the file's, cut to the hardware's bits. Otherwise every cell's colours are
// packed into sub-palettes whose colour 0 is the backdrop (TPaletteCensus). start is the palette
// of the tiles the picture joins (empty on a fresh sheet): its colours stay in place. False with
// the refusal (a cell across two sub-palettes, too many colours, a palette that differs from
// start's), and then cells is unchanged.
bool MakeConsoleCells(const QImage &picture, const QImage &indices, const TConsolePalette &start,
                      const TAppSettings &settings, TConsoleCells *cells, QString *refusal);

// A colour as the program names it: "#RRGGBB".
QString ColourName(uint32_t rgb);

} // namespace tessellor
