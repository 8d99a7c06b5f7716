#pragma once

#include "cli/cliOptions.h"
#include "conversion/colourCensus.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tessellor {

// With --blank, whether any cell of the pictures was wholly of the colour; while none was, the
// colours of the pictures are counted, to name the one the user may have meant (a JPEG decodes a
// flat area a step off the colour drawn).
class TBlankCells
{
public:
    // After each picture's run, while SourceImage still holds it.
    void Note(const TAppSettings &settings);
    // The warning when no cell of any picture was blank, or an empty text.
    QString Warning(const TAppSettings &settings) const;

private:
    int64_t cells = 0;
    TColourCensus census;
};

// An attribute file beside a map array the command wrote without orientations is left from an
// earlier run with flips: the pair no longer goes together, which is said, not mended (the file
// is the user's). One warning for each such file; the same for a block table (NAME.blk) or its
// orientations (NAME.blkatt) left beside a binary map array written without them.
QStringList StaleAttributeWarnings(const TCliOptions &options);

} // namespace tessellor
