#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace tessellor {

// Decodes a whole BMP file held in bytes into picture as Format_RGB32: core (OS/2 1.x), OS/2 2.x
// and Windows headers up to V5; 1, 2, 4 and 8-bit colour tables, RLE8 and RLE4; 16 and 32-bit
// pixels with or without bit fields; 24-bit; rows stored from the bottom or from the top.
// Channels narrower or wider than 8 bits are scaled as v * 255 / max, rounded; pixels with an
// alpha field are laid over white. A colour table ends where the pixel data begins. Whatever the
// file does not define exactly (a pixel naming a colour the table lacks, a run past its padded row)
// is refused as damage. Returns the reason, or an empty text with picture filled. control, when
// given, gets the rows' progress and can stop the decode. indices, when given, gets the colour
// table's index of every pixel of a picture of 8 bits a pixel or fewer (Format_Indexed8, the
// table its colour table), and a null picture for any other.
struct TLoadControl;
QString DecodeBmp(const QByteArray &bytes, QImage *picture, TLoadControl *control = nullptr,
                  QImage *indices = nullptr);

} // namespace tessellor
