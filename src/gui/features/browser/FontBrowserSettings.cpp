// The font browser's settings section and its window placement.
#include "features/browser/BrowseModel.h"
#include "features/browser/FontBrowser.h"
#include "features/browser/TNListView.h"
#include "shell/AppSettings.h"
#include "shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>

namespace gs::gui {

namespace {

const QString kSection = QStringLiteral("iNFiNiT!_Machine_Font_Browser");
constexpr int kSplitterMinimum = 60;
constexpr int kDefaultSplit = 225;

} // namespace

void TfmFontBrowser::LoadSettings()
{
    try {
        auto settings = OpenSettings();
        QSettings& s = *settings;
        s.beginGroup(kSection);
        QHeaderView* header = list_->header();
        const int clientWidth = width();
        for (int kind = 0; kind < fcCount; ++kind) {
            const QString caption = QString::fromLatin1(ColumnDefault(kind).caption);
            const int w = IntSetting(s, "Column_" + caption + "_Width", 1, clientWidth - 1, ColumnDefault(kind).width);
            header->resizeSection(kind, w);
        }
        // Positions are applied one column at a time in the default order.
        for (int kind = 0; kind < fcCount; ++kind) {
            const QString caption = QString::fromLatin1(ColumnDefault(kind).caption);
            const int pos = IntSetting(s, "Column_" + caption + "_Order", 0, fcCount - 1, header->visualIndex(kind));
            header->moveSection(header->visualIndex(kind), pos);
        }
        const int split = IntSetting(s, "Split_Pos", kSplitterMinimum, clientWidth - kSplitterMinimum, kDefaultSplit);
        splitter_->setSizes({split, std::max(kSplitterMinimum, clientWidth - split - splitter_->handleWidth())});
        sizeIndex_ = IntSetting(s, "Thumbnail_Size", 0, 2, 0);
        list_->SetSizeIndex(sizeIndex_);
        sortOrder_ = IntSetting(s, "List_Order", 0, 3, 0);
        sortReverse_ = s.value("List_Reverse_Order", false).toBool();
        const QString destination = DeepestExistingFolder(s.value("Destination_Path").toString());
        if (!destination.isEmpty())
            destination_ = destination;
        lastPath_ = DeepestExistingFolder(s.value("Last_Path").toString());

        // Placement: a saved rectangle counts only when it lies on some screen.
        const QRect saved(s.value("Left", -1).toInt(), s.value("Top", -1).toInt(), s.value("Width", 0).toInt(),
                          s.value("Height", 0).toInt());
        bool onScreen = false;
        for (QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(saved);
        if (saved.width() >= 300 && saved.height() >= 200 && onScreen) {
            placement_ = saved;
            const int state = s.value("Window State", 0).toInt();
            maximizeAtShow_ = state == 2;
        }
        s.endGroup();
    } catch (...) {
        // Unreadable settings leave the defaults.
    }
    UpdateActions();
}

void TfmFontBrowser::SaveSettings() const
{
    try {
        auto settings = OpenSettings();
        QSettings& s = *settings;
        s.beginGroup(kSection);
        const QHeaderView* header = list_->header();
        for (int kind = 0; kind < fcCount; ++kind) {
            const QString caption = QString::fromLatin1(ColumnDefault(kind).caption);
            s.setValue("Column_" + caption + "_Width", header->sectionSize(kind));
            s.setValue("Column_" + caption + "_Order", header->visualIndex(kind));
        }
        s.setValue("Split_Pos", splitter_->sizes().value(0, 225));
        s.setValue("Thumbnail_Size", sizeIndex_);
        s.setValue("List_Order", sortOrder_);
        s.setValue("List_Reverse_Order", sortReverse_);
        const QString shown = CurrentFolder();
        if (!shown.isEmpty())
            s.setValue("Last_Path", shown);
        if (!destination_.isEmpty())
            s.setValue("Destination_Path", destination_);
        SaveWindowPlacement(*this, s);
        s.endGroup();
    } catch (...) {
    }
}

void TfmFontBrowser::PlaceWindow()
{
    if (placement_.isValid()) {
        setGeometry(placement_);
        if (maximizeAtShow_)
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    resize(655, 493);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size().isValid() ? frameGeometry().size() : size();
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }
}

} // namespace gs::gui
