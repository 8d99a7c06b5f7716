#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

namespace tessellor {

// The file dialogs' filters, in the "description|patterns|..." form below. The picture entry
// names the types PictureExtensions reads and writes, each pattern with its dot: a name that
// merely ends in "jpg" is no picture to this program.
#define TESSELLOR_PICTURE_FILTER_ENTRY "画像ファイル|*.bmp;*.jpg;*.jpeg;*.png"
#define TESSELLOR_ALL_FILES_FILTER_ENTRY "全てのファイル|*.*"
// The open dialog's and the chip sheet save command's; the Tiled map's takes the JSON map too.
inline constexpr const char *PictureFilterText =
    TESSELLOR_PICTURE_FILTER_ENTRY "|" TESSELLOR_ALL_FILES_FILTER_ENTRY;
inline constexpr const char *MapArrayFilterText =
    "マップ配列ファイル|*.bin;*.c|" TESSELLOR_ALL_FILES_FILTER_ENTRY;
inline constexpr const char *AllDataFilterText = TESSELLOR_PICTURE_FILTER_ENTRY
    "|マップ配列ファイル|*.bin;*.c|" TESSELLOR_ALL_FILES_FILTER_ENTRY;
inline constexpr const char *TiledFilterText =
    "Tiledマップ|*.tmx;*.tmj|" TESSELLOR_ALL_FILES_FILTER_ENTRY;
#undef TESSELLOR_PICTURE_FILTER_ENTRY
#undef TESSELLOR_ALL_FILES_FILTER_ENTRY

// Turns a filter text of the form "description|patterns|description|patterns" into the name
// filters of QFileDialog; "*.*" becomes "*" so that "all files" also shows names without a dot.
QStringList NameFiltersFromFilterText(const QString &filterText);

// Qt's file dialog gives the file selected in its list before the name typed in its name box. A
// file selected for the dialog (the name offered) is selected only once its folder has been read,
// which can be after the user has typed another name: the dialog would then take a file the user
// no longer sees. The name box is what the user sees, so whenever it holds a name that the list's
// selection does not show, the selection is dropped and the typed name is what the dialog takes.
void PreferTypedName(QFileDialog *dialog);

} // namespace tessellor
