// The drop rules as a table: what is dragged (a cell of this or another editor, a logo clipboard
// item, or another program's file, image or block) x the keys held x where it is dropped -> the
// action taken and what the target holds afterwards. Drags run through the program's own drag
// start with real drag events and real MIME data delivered to the targets.
#include "DragFixtures.h"

#include "widgets/LogoImage.h"
#include "widgets/PictureTransfer.h"

#include <QMimeData>
#include <QUrl>

using namespace gs;
using namespace gs::gui;

namespace {

// Cell and ViewerItem start one of the program's own drags, which the recorder delivers to the
// target. The Foreign kinds have no drag object: their MIME data is built by hand and sent
// straight to the target widget.
enum class Source { Cell, ViewerItem, ForeignFile, ForeignImage, ForeignBlock, ForeignText };
// Each cell target stands for an editor and a code: SameEditorCell is code 70 of editor a,
// SameCell is a's code 65 where the dragged picture sits, OtherEditorCell is code 70 of b and
// OtherEditorSameCode is code 65 of b. Viewer is the first tile of the clipboard viewer.
enum class Target { SameEditorCell, SameCell, OtherEditorCell, OtherEditorSameCode, Viewer };

constexpr auto None = Qt::NoModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers ShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
// A link needs exactly Shift and Ctrl; with Alt held as well the same drop is a plain copy again.
const Qt::KeyboardModifiers ShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

struct Rule {
    const char* name;
    Source source;
    Target target;
    Qt::KeyboardModifiers keys;
    // Compared exactly for the Foreign sources. For a cell or a viewer item the loop reads from it
    // just whether the drop is refused, and a link shows there through takesFileName.
    Qt::DropAction action; // Qt::IgnoreAction: refused, nothing changes
    // Read for accepted drops on cells. A link takes a name just when the data brings one: image
    // data with Shift+Ctrl answers LinkAction and still leaves the name empty. On the viewer the
    // name is compared whatever stands here.
    bool takesFileName;
};

const Rule kRules[] = {
    {"cell onto another cell", Source::Cell, Target::SameEditorCell, None, Qt::CopyAction, false},
    {"cell with Ctrl", Source::Cell, Target::SameEditorCell, Ctrl, Qt::CopyAction, false},
    {"cell with Shift", Source::Cell, Target::SameEditorCell, Shift, Qt::CopyAction, false},
    {"cell with Shift+Ctrl links", Source::Cell, Target::SameEditorCell, ShiftCtrl, Qt::LinkAction, true},
    {"cell with Shift+Ctrl+Alt", Source::Cell, Target::SameEditorCell, ShiftCtrlAlt, Qt::CopyAction, false},
    {"cell onto itself", Source::Cell, Target::SameCell, None, Qt::IgnoreAction, false},
    {"cell onto another editor", Source::Cell, Target::OtherEditorCell, None, Qt::CopyAction, false},
    {"cell onto the same code elsewhere", Source::Cell, Target::OtherEditorSameCode, None, Qt::CopyAction, false},
    {"cell onto another editor, linked", Source::Cell, Target::OtherEditorCell, ShiftCtrl, Qt::LinkAction, true},
    {"cell onto the clipboard viewer", Source::Cell, Target::Viewer, None, Qt::CopyAction, true},
    {"item onto a cell", Source::ViewerItem, Target::OtherEditorCell, None, Qt::CopyAction, false},
    {"item onto a cell, linked", Source::ViewerItem, Target::OtherEditorCell, ShiftCtrl, Qt::LinkAction, true},
    {"item onto its own viewer", Source::ViewerItem, Target::Viewer, None, Qt::IgnoreAction, false},
    {"file onto a cell", Source::ForeignFile, Target::OtherEditorCell, None, Qt::CopyAction, false},
    {"file onto a cell, linked", Source::ForeignFile, Target::OtherEditorCell, ShiftCtrl, Qt::LinkAction, true},
    {"file onto the viewer", Source::ForeignFile, Target::Viewer, None, Qt::IgnoreAction, false},
    {"image data onto a cell", Source::ForeignImage, Target::OtherEditorCell, ShiftCtrl, Qt::LinkAction, false},
    {"another copy's block onto a cell", Source::ForeignBlock, Target::OtherEditorCell, ShiftCtrl, Qt::LinkAction, true},
    {"text onto a cell", Source::ForeignText, Target::OtherEditorCell, None, Qt::IgnoreAction, false},
};

class DropRules : public test::DragTest {};

TEST_F(DropRules, Table)
{
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(rule.name);
        // The fixtures put no picture at code 70 of either font, nor at code 65 of b, and the
        // sizes and seeds differ, so finding the expected pixels at the target points to the drop.
        auto sourceFont = test::FontWithPictures({{65, {30, 20}}}, 7);
        sourceFont->FileNames[65] = "/pictures/a65.tga";
        TfmFontEditor* a = NewEditor(std::move(sourceFont));
        TfmFontEditor* b = NewEditor(test::FontWithPictures({{66, {5, 5}}}, 3));
        const auto item = test::MakePicture(12, 9, 40);
        // SetUp emptied the clipboard, so this is its one item and tile 0 of the viewer. A drop
        // the viewer accepts takes the count from 1 to 2.
        LogoClipboard().Add(item->Info(), item->Pixels(), "/logos/bug.tga", "Bug");
        ShowLogoClipViewer();
        TfmLogoClipViewer& viewer = LogoClipViewer();

        // The picture each source brings, and its file name.
        std::vector<uint32_t> expected;
        std::string file;
        const auto foreign = test::MakePicture(8, 6, 90);
        switch (rule.source) {
        case Source::Cell:
            expected = test::CharPixels(*a->Font(), 65);
            file = "/pictures/a65.tga";
            break;
        case Source::ViewerItem:
            expected = test::PicturePixels(*item);
            file = "/logos/bug.tga";
            break;
        default:
            expected = test::PicturePixels(*foreign);
            // For ForeignFile this is a real path, written before the drop. For ForeignBlock the
            // test writes nothing there: the name has to travel inside the MIME data.
            file = rule.source == Source::ForeignBlock ? "/elsewhere/f.tga" : (dir_.path() / "f.tga").string();
            break;
        }

        TfmFontEditor* targetEditor = rule.target == Target::SameEditorCell || rule.target == Target::SameCell ? a : b;
        const int targetCode = rule.target == Target::SameCell || rule.target == Target::OtherEditorSameCode ? 65 : 70;
        QWidget* targetWidget = nullptr;
        QPoint targetPos;
        if (rule.target == Target::Viewer) {
            targetWidget = viewer.Canvas();
            targetPos = viewer.TileRect(0).center();
        } else {
            const test::TCellTarget cell = test::CellTarget(*targetEditor, targetCode);
            targetWidget = cell.widget;
            targetPos = cell.pos;
        }
        // Taken before the drag starts, so that a refused drop can be compared with it byte for
        // byte.
        const std::vector<uint8_t> before = test::SavedBytes(*targetEditor->Font());
        const int itemsBefore = LogoClipboard().Count();

        Qt::DropAction action = Qt::IgnoreAction;
        // Replaces the drag runner until the end of this pass, so it must exist, with its target
        // and keys set, before a drag starts. The Foreign sources never reach it.
        test::TPictureDragRecorder recorder;
        recorder.target = targetWidget;
        recorder.pos = targetPos;
        recorder.modifiers = rule.keys;
        QMimeData data;
        switch (rule.source) {
        case Source::Cell:
            // The whole drag runs inside this call: the runner delivers the drop before it
            // returns, so the checks below can look at the result at once.
            a->StartCharDrag(65);
            break;
        case Source::ViewerItem: {
            const QPoint p = viewer.TileRect(0).center();
            viewer.TilePressed(0, p, Qt::LeftButton);
            // 15 pixels is past the viewer's threshold, where 11 is no drag yet and 12 is one. No
            // key is held here because Ctrl would start the drag of the file alone; the rule's
            // keys come in at the drop, through recorder.modifiers.
            viewer.TileMoved(p + QPoint(15, 0), Qt::NoModifier);
            break;
        }
        case Source::ForeignFile:
            // The drop reads the picture back from disk, so the file must be there before the data
            // is delivered.
            test::WritePicture(file, *foreign);
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
            break;
        case Source::ForeignImage: data.setData("image/png", PngBytes(LogoToImage(foreign->Info(), foreign->Pixels()))); break;
        case Source::ForeignBlock: {
            // Builds the data as the program's own drag would, then copies over just the two
            // cuefly formats. Without the file list and the PNG, the picture and its name can come
            // from nowhere else.
            const std::unique_ptr<QMimeData> block = PictureMimeData(foreign->Info(), foreign->Pixels(), "F", file);
            for (const QString& format : {QString(kCueflyLogoMime), QString(kCueflyLogoFileMime)})
                data.setData(format, block->data(format));
            break;
        }
        case Source::ForeignText: data.setText("no picture"); break;
        }
        if (rule.source == Source::Cell || rule.source == Source::ViewerItem) {
            EXPECT_EQ(recorder.drags, 1);
            EXPECT_TRUE(recorder.activeDuring);
            EXPECT_EQ(recorder.offered, Qt::CopyAction | Qt::LinkAction);
        } else {
            action = test::DeliverDrag(&data, targetWidget, targetPos, rule.keys, Qt::CopyAction | Qt::LinkAction);
        }
        EXPECT_FALSE(PictureDragActive()) << "the drag object goes with its drag";

        if (rule.target == Target::Viewer) {
            if (rule.action == Qt::IgnoreAction) {
                EXPECT_EQ(LogoClipboard().Count(), itemsBefore);
            } else {
                ASSERT_EQ(LogoClipboard().Count(), itemsBefore + 1);
                // The item just added is expected to be the current one.
                const TLogoClipRec& added = *LogoClipboard().Current();
                EXPECT_EQ(std::vector<uint32_t>(added.Pixels.get(), added.Pixels.get() + added.Info.PixelCount()), expected);
                EXPECT_EQ(added.FileName, file);
                // The literal fits because the one accepted viewer rule drags the cell of code 65.
                EXPECT_EQ(added.Description, "Asc065");
            }
        } else if (rule.action == Qt::IgnoreAction) {
            EXPECT_EQ(test::SavedBytes(*targetEditor->Font()), before);
            EXPECT_FALSE(targetEditor->Document()->IsModified());
        } else {
            // An accepted drop sets the pixels, sets or leaves empty the file name, marks the
            // document modified and makes the target the current character.
            EXPECT_EQ(test::CharPixels(*targetEditor->Font(), targetCode), expected);
            EXPECT_EQ(targetEditor->Font()->FileNames[size_t(targetCode)], rule.takesFileName ? file : "");
            EXPECT_TRUE(targetEditor->Document()->IsModified());
            EXPECT_EQ(targetEditor->CurrentChar(), targetCode);
        }
        // For the program's own drags the runner hands the answer back to the drag, and action
        // still holds its initial IgnoreAction, so there is nothing to compare.
        if (rule.source != Source::Cell && rule.source != Source::ViewerItem) {
            EXPECT_EQ(action, rule.action);
        }
        // The test framework calls these once per test, not once per rule. Running them here
        // closes both editors, destroys the viewer and empties the clipboard, so the next rule
        // starts with one item again. After this a, b, viewer and the recorder's target no longer
        // point to live objects.
        TearDown();
        SetUp();
    }
}

// The drag's cursor: over a cell the lateral copy cursor, the link cursor while exactly Shift
// and Ctrl are held, the plain accept cursor over the viewer; a refused move is ignored (the
// reject cursor) and leaves the plain cursor behind.
TEST_F(DropRules, CursorsFollowTheTargetAndTheKeys)
{
    TfmFontEditor* a = NewEditor(test::FontWithPictures({{65, {30, 20}}}));
    const auto item = test::MakePicture(12, 9, 40);
    LogoClipboard().Add(item->Info(), item->Pixels(), "", "Bug");
    ShowLogoClipViewer();
    const test::TCellTarget cell = test::CellTarget(*a, 70);
    // This may scroll the grid again, but cell stays valid: its position is on the grid's canvas,
    // not in the visible part.
    const test::TCellTarget self = test::CellTarget(*a, 65);
    // QPixmap has no comparison by content, so the images are compared.
    const auto same = [](const QPixmap& x, const QPixmap& y) { return x.toImage() == y.toImage(); };

    test::TPictureDragRecorder recorder;
    struct Look {
        QWidget* widget;
        QPoint pos;
        Qt::KeyboardModifiers keys;
        Qt::DropAction answer;
        // The cursor expected in the drag's copy slot. The target changes that slot to suit the
        // keys, so while a link is offered it holds the link cursor although it is asked for under
        // CopyAction.
        TPictureCursor copyCursor;
    };
    const Look looks[] = {
        {cell.widget, cell.pos, Qt::NoModifier, Qt::CopyAction, TPictureCursor::LateralCopy},
        {cell.widget, cell.pos, ShiftCtrl, Qt::LinkAction, TPictureCursor::LateralLink},
        {LogoClipViewer().Canvas(), LogoClipViewer().TileRect(0).center(), Qt::NoModifier, Qt::CopyAction,
         TPictureCursor::Accept},
        {self.widget, self.pos, Qt::NoModifier, Qt::IgnoreAction, TPictureCursor::Accept},
    };
    // Runs inside the runner, after it has recorded the offered actions, which the events below
    // pass on. The recorder has no target, so these events are the only ones sent and nothing is
    // dropped.
    recorder.during = [&](QDrag& drag) {
        for (const Look& look : looks) {
            // A move belongs to a drag that has entered the widget, so the enter event goes first;
            // the answer is read from the move.
            QDragEnterEvent enter(look.pos, recorder.offered, drag.mimeData(), Qt::LeftButton, look.keys);
            QApplication::sendEvent(look.widget, &enter);
            QDragMoveEvent move(look.pos, recorder.offered, drag.mimeData(), Qt::LeftButton, look.keys);
            QApplication::sendEvent(look.widget, &move);
            // A refused event can still carry a proposed action, so its dropAction counts only
            // when the event was accepted.
            EXPECT_EQ(move.isAccepted() ? move.dropAction() : Qt::IgnoreAction, look.answer);
            EXPECT_TRUE(same(drag.dragCursor(Qt::CopyAction), PictureDragCursor(look.copyCursor)));
            QDragLeaveEvent leave;
            // Puts the plain cursor back, so each look starts from the same state and cannot pass
            // on a cursor left by the one before.
            QApplication::sendEvent(look.widget, &leave);
            EXPECT_TRUE(same(drag.dragCursor(Qt::CopyAction), PictureDragCursor(TPictureCursor::Accept)))
                << "leaving the target leaves the plain cursor";
        }
        // The link and ignore slots are checked once, after the looks, since they do not follow
        // the target as the copy slot does.
        EXPECT_TRUE(same(drag.dragCursor(Qt::LinkAction), PictureDragCursor(TPictureCursor::LateralLink)));
        EXPECT_TRUE(same(drag.dragCursor(Qt::IgnoreAction), PictureDragCursor(TPictureCursor::Reject)));
    };
    a->StartCharDrag(65);
    EXPECT_EQ(recorder.drags, 1);
    EXPECT_FALSE(a->Document()->IsModified());
}

// A drag that is cancelled (the runner drops nowhere) changes nothing anywhere.
TEST_F(DropRules, ACancelledDragChangesNothing)
{
    TfmFontEditor* a = NewEditor(test::FontWithPictures({{65, {30, 20}}}));
    const std::vector<uint8_t> before = test::SavedBytes(*a->Font());
    test::TPictureDragRecorder recorder; // no target: the drag ends without a drop
    a->StartCharDrag(65);
    EXPECT_EQ(recorder.drags, 1);
    EXPECT_EQ(test::SavedBytes(*a->Font()), before);
    EXPECT_FALSE(a->Document()->IsModified());
    EXPECT_EQ(LogoClipboard().Count(), 0);
    // The drag object is gone once StartCharDrag returns, even when no target took the drop.
    EXPECT_EQ(CurrentPictureDrag(), nullptr);
}

} // namespace
