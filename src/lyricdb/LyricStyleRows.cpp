/*
 * Turns a font into the values of one "FontStyles" row and writes them with an INSERT or an
 * UPDATE. StyleValues gathers the values first, and both writers take them with the record number,
 * which belongs to the "Reserved1" column. Table and column names go into the SQL text, while the
 * values are bound to question marks, so each value list must keep the order of its columns.
 */
#include "LyricStyleRows.h"

#include <QDateTime>

#include "LyricSql.h"
#include "fonts/MachineFont.h"
#include "lyric/LargeThumbnailBlob.h"

namespace gs {

TStyleValues StyleValues(const TLyricConnection& c, TLyricLayout layout, const TMachineFont& font,
                         const TSubPalette* palette)
{
    TStyleValues v;
    // A style row's texts are the font's 8-bit header texts.
    const std::string name = font.FileHeaderName();
    // Latin-1 gives one character per byte, so the cut below counts the same units as the header
    // text.
    v.name = QString::fromLatin1(name.data(), qsizetype(name.size()));
    // A size of zero or less leaves the name at its full length.
    const int size = c.FieldSize("FontStyles", "StyleName");
    if (size > 0)
        v.name = v.name.left(size);
    v.modified = QDateTime::currentDateTime();
    v.height = font.LyricHeight();
    v.edge = QString::fromLatin1(EdgeTypeName(font.EdgeType()));
    v.thumbnailColumn = layout == llRow && c.HasField("FontStyles", "LargeThumbnailBitmap");
    if (v.thumbnailColumn) {
        try {
            // When this throws, the thumbnail stays empty while thumbnailColumn stays true. The
            // two writers treat that pair differently.
            const std::vector<uint8_t> file = EncodeLargeThumbnail(font, palette);
            v.thumbnail = QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
        } catch (const std::exception&) {
            // The thumbnail is a convenience of the browser: the font is saved without a new one.
        }
    }
    return v;
}

void InsertStyleRow(const TLyricConnection& c, int number, const TStyleValues& v)
{
    const auto F = [&](const char* n) { return c.Field("FontStyles", n); };
    QString sql = QString("INSERT INTO %1 (%2, %3, %4, %5, %6")
                      .arg(c.Table("FontStyles"), F("Reserved1"), F("StyleName"), F("LastModified"), F("Height"), F("Edge"));
    QVariantList values{number, v.name, v.modified, v.height, v.edge};
    if (v.thumbnailColumn) {
        sql += QString(", %1").arg(F("LargeThumbnailBitmap"));
        // The column is already named in the statement, so a missing thumbnail is bound as a typed
        // null to keep six values for six question marks.
        values << (v.thumbnail ? QVariant(*v.thumbnail) : QVariant(QMetaType(QMetaType::QByteArray)));
    }
    sql += QString(") VALUES (?, ?, ?, ?, ?%1)").arg(v.thumbnailColumn ? ", ?" : "");
    Run(c.Database(), sql, values);
}

// The number of style rows changed (0 when the record is gone).
int UpdateStyleRow(const TLyricConnection& c, int number, const TStyleValues& v)
{
    const auto F = [&](const char* n) { return c.Field("FontStyles", n); };
    QString sql = QString("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?")
                      .arg(c.Table("FontStyles"), F("StyleName"), F("LastModified"), F("Height"), F("Edge"));
    QVariantList values{v.name, v.modified, v.height, v.edge};
    // A thumbnail that could not be made keeps the one stored before.
    if (v.thumbnailColumn && v.thumbnail) {
        sql += QString(", %1 = ?").arg(F("LargeThumbnailBitmap"));
        values << *v.thumbnail;
    }
    sql += QString(" WHERE %1 = ?").arg(F("Reserved1"));
    // The number is bound last because the WHERE clause holds the last question mark.
    values << number;
    const QSqlQuery q = Run(c.Database(), sql, values);
    return RowsAffected(q, [&] { return CountRows(c, "FontStyles", "Reserved1", number); });
}

} // namespace gs
