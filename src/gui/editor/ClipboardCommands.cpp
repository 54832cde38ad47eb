/*
 * Moves one character picture between a font and either clipboard. Both paste functions first
 * obtain a picture and then return the answer of SetCharPicture, so a failed lookup ends before
 * any edit. Both copy functions stop at an empty picture, which leaves the clipboard's earlier
 * content in place.
 */
#include "editor/ClipboardCommands.h"

#include "editor/CharacterCommands.h"
#include "editor/FontDocument.h"
#include "clipboard/LogoClipboard.h"
#include "widgets/PictureTransfer.h"

namespace gs::gui {

void CopyCharPicture(const TLogo& picture, const std::string& ownTarget)
{
    if (picture.IsEmpty())
        return;
    CopyLogoToClipboard(picture.Info(), picture.Pixels(), picture.Name(), ownTarget);
}

bool PasteCharPicture(TFontDocument& doc, int code, const QMimeData* data, bool link, QString& error)
{
    TIncomingPicture incoming;
    if (!PictureFromMimeData(data, incoming, error))
        return false;
    const TLogo& picture = *incoming.Picture;
    return SetCharPicture(doc, code, picture.Info(), picture.Pixels(), link ? incoming.FileName : std::string(),
                          link ? QStringLiteral("Paste Link") : QStringLiteral("Paste"));
}

bool PasteFromLogoClip(TFontDocument& doc, int code, const TLogoClipboard& clipboard)
{
    const TLogoClipRec* item = clipboard.Current();
    // A current record may still carry no pixels; that counts as nothing to paste, just like
    // having no current record.
    if (!item || !item->Pixels)
        return false;
    return SetCharPicture(doc, code, item->Info, item->Pixels.get(), item->FileName,
                          QStringLiteral("Paste from Logo Clipboard"));
}

void SendToLogoClip(TLogoClipboard& clipboard, const TLogo& picture, const std::string& target,
                    const std::string& description)
{
    if (picture.IsEmpty())
        return;
    clipboard.Add(picture.Info(), picture.Pixels(), target, description);
}

} // namespace gs::gui
