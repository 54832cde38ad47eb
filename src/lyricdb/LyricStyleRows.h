#pragma once
// The style row of a Lyric font ("FontStyles"): its values, appending it and editing it (for the
// Lyric database code and its tests).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

#include "LyricConnection.h"
#include "pictures/PaletteTypes.h"

namespace gs {

class TMachineFont;

// The values of a style row besides its record number.
struct TStyleValues {
    QString name;
    QVariant modified;
    int height = 0;
    QString edge;
    bool thumbnailColumn = false;      // row layout with a "LargeThumbnailBitmap" column
    std::optional<QByteArray> thumbnail; // none when it could not be made
};

// The values for the font: the name cut to the column's size, now, the height, the edge, and in
// the row layout the large thumbnail (none when it could not be made).
TStyleValues StyleValues(const TLyricConnection& c, TLyricLayout layout, const TMachineFont& font,
                         const TSubPalette* palette);
void InsertStyleRow(const TLyricConnection& c, int number, const TStyleValues& values);
// The number of style rows changed: 0 when the record is gone. Without a thumbnail the stored one
// stays.
int UpdateStyleRow(const TLyricConnection& c, int number, const TStyleValues& values);

} // namespace gs
