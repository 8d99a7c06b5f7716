#pragma once

#include "output/mapRebuild.h"

#include <QImage>
#include <QString>

namespace tessellor {

// Why a chip sheet written under this name cannot be verified (JPEG changes colours), or an
// empty text when it can.
QString VerifyRefusal(const QString &sheetPath);

// Reads the chip sheet picture and the map array file written for picture and compares what
// they rebuild with it. layout's Columns and Rows of 0 are taken from picture and chips.
TRebuildResult VerifyWrittenMap(const QString &sheetPath, const QString &mapPath,
                                const QImage &picture, const TChipLayout &chips,
                                const TMapFileLayout &layout);

// The layout the writers give the map array files of the last conversion: entry width (the
// writer's rule, MapEntryBytes) and form, order, and whether the orientations go with it.
TMapFileLayout SavedMapFileLayout();

// VerifyWrittenMap for files the writers have just written from the last conversion: the
// picture is SourceImage, chips and order come from AppSettings.
TRebuildResult VerifySavedFiles(const QString &sheetPath, const QString &mapPath);

} // namespace tessellor
