// Every key of the settings file, read and written through its section's declaration: a missing
// value, one of the wrong kind and one out of range read as the key's default, and a value
// written goes into the file under the section and key names the program has always used.
#include "editor/SaveFontPicturesKeys.h"
#include "features/browser/FontBrowserKeys.h"
#include "features/lyric/LyricProgramSettings.h"
#include "features/outline/OutlineFontKeys.h"
#include "features/outline/TextPreviewKeys.h"
#include "features/palette/PaletteDesignerKeys.h"
#include "features/print/KeyboardMapKeys.h"
#include "features/print/PrintSheetKeys.h"
#include "features/webexport/ExportWebKeys.h"
#include "shell/AppSettings.h"
#include "shell/WindowPlacement.h"
#include "support/TestSupport.h"
#include "widgets/ClipViewerKeys.h"
#include "widgets/LogoDialogKeys.h"

#include <QDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <variant>

// Values shown as the settings file would hold them.
void PrintTo(const QVariant& value, std::ostream* out) { *out << value.toString().toStdString(); }

using namespace gs;
using namespace gs::gui;

namespace {

using TAnyKey = std::variant<TBoolKey, TIntKey, TTextKey>;

// One row takes a key through its whole cycle: read while missing, read after each refused text,
// write, look in the file, read back.
struct TKeyCase {
    QString Section;
    // Holds the declaration itself, so its type picks the overloads of Get and Set that the row
    // exercises.
    TAnyKey Key;
    QString Name;         // the key's name
    QVariant Default;     // what it reads as when nothing (acceptable) is stored
    // Stored as plain text, past the key's own type. Text keys have none in the table.
    QStringList Refused;  // stored texts it does not accept
    // A value equal to Default would let the read-back pass even if the key had fallen back to its
    // default.
    QVariant Value;       // written through the key
    QString FileSection;  // the section's header line in the file
    // Compared as a whole line, so it also fixes the spelling of the value: the color 0xFF0000 has
    // to appear as 16711680.
    QString FileLine;     // the value's line in the file
};

// The generic lambda serves all three alternatives because each key type has a Name.
QString NameOf(const TAnyKey& key)
{
    return std::visit([](const auto& k) { return k.Name; }, key);
}

// Wraps what Get returns, be it bool, int or text, in a QVariant, so that one EXPECT_EQ can
// compare any kind of key with its row.
QVariant Read(const TSettingsSection& section, const TAnyKey& key)
{
    return std::visit([&section](const auto& k) { return QVariant(section.Get(k)); }, key);
}

// Converts the row's value to the kind the key takes before calling Set. The last branch assumes a
// text key: with a fourth alternative in TAnyKey, std::get would throw std::bad_variant_access
// here.
void Write(TSettingsSection& section, const TAnyKey& key, const QVariant& value)
{
    if (const auto* k = std::get_if<TBoolKey>(&key))
        section.Set(*k, value.toBool());
    else if (const auto* k = std::get_if<TIntKey>(&key))
        section.Set(*k, value.toInt());
    else
        section.Set(std::get<TTextKey>(key), value.toString());
}

// The lines of one section of the file.
QStringList FileSectionLines(const QString& header)
{
    // Reads the raw bytes instead of going through the settings classes, so the tests see the
    // names and values exactly as they stand on disk.
    const auto bytes = test::ReadFile(SettingsFilePath().toStdString());
    // split keeps empty parts, so a blank line before the next header, or the newline at the end
    // of the file, shows up as an empty string. The expected lists further down end in "" for that
    // reason.
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).split('\n');
    QStringList inside;
    bool in = false;
    for (const QString& line : lines) {
        // Any line that begins with a bracket counts as a header and ends the section before it.
        // The header has to match exactly, brackets included; if it is not found, the result is
        // empty.
        if (line.startsWith('['))
            in = line == header;
        else if (in)
            inside << line;
    }
    return inside;
}

// Gives each test a config folder of its own, so that no test sees the user's settings or what
// another test stored.
class SettingsKeys : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so its old value is kept for TearDown. It has to
    // be set before a test first touches the settings.
    void SetUp() override
    {
        before_ = qgetenv("GLYPHSMITH_CONFIG_DIR");
        qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(dir_.path().string()));
    }
    // Runs before dir_ is destroyed, so the variable no longer names the temporary folder when
    // that goes away.
    void TearDown() override { qputenv("GLYPHSMITH_CONFIG_DIR", before_); }

    test::TempDir dir_;
    QByteArray before_;
};

// All rows share one file, and what earlier rows wrote stays in it. A key may therefore appear
// only once per section, or its check for a missing value would find the earlier row's value.
TEST_F(SettingsKeys, ReadTheDefaultForWhatTheyRefuseAndWriteTheirOwnNames)
{
    using SFP = TSaveFontPicturesKeys;
    using PD = TPaletteDesignerKeys;
    using OL = TOpenLogoKeys;
    using SL = TSaveLogoKeys;
    using CV = TClipViewerKeys;
    using FB = TFontBrowserKeys;
    using LS = TLyricSettingsKeys;
    using AN = TAddNewLyricFontKeys;
    using TP = TTextPreviewKeys;
    using OF = TOutlineFontKeys;
    using EW = TExportWebKeys;
    using PS = TPrintSheetKeys;
    using KM = TKeyboardMapKeys;
    using WP = TPlacementKeys;
    // Spelled out by hand instead of being built from the Section constants, so that a changed
    // constant fails the test. Blanks and the exclamation mark stand unencoded.
    const QString sfp = "[Save_Font_as_Pictures]", pd = "[Palette Designer]", ol = "[Open_Logo_Dialog]",
                  sl = "[Save_Logo_Dialog]", cv = "[Clipboard Viewer]", fb = "[iNFiNiT!_Machine_Font_Browser]",
                  ls = "[Lyric_Settings]", an = "[TfmAddNewLyricFontDlg]", tp = "[TextPreview]", of = "[OutlineFont]",
                  ew = "[Export_for_Web]", ps = "[Print_Machine_Font]", km = "[Keyboard_Maps]";
    // QVariant's own conversion would turn this text into true. A key whose default is false
    // therefore shows that the text is refused and not merely converted.
    const QStringList notBool{"maybe"};
    // Many rows probe the edge of a range: Picture_Format refuses -1 and 4 and writes 3, ShadowX
    // refuses -65 and 65 and writes -64. The refused color 16777216 is one more than 0xFFFFFF.
    // Others are malformed numbers, such as "12abc", "0x" and "1e3". The placement keys are tried
    // in the print sheet's section, as they are declared apart from any one window's keys.
    const TKeyCase cases[] = {
        {SFP::Section, SFP::BaseFolder, "Base_Folder", "", {}, "/srv/pictures", sfp, "Base_Folder=/srv/pictures"},
        {SFP::Section, SFP::CreateNewFolder, "Create_New_Folder", false, notBool, true, sfp, "Create_New_Folder=true"},
        {SFP::Section, SFP::NewFolderName, "New_Folder_Name", "", {}, "Font", sfp, "New_Folder_Name=Font"},
        {SFP::Section, SFP::RootFileName, "Root_File_Name", "", {}, "chr", sfp, "Root_File_Name=chr"},
        {SFP::Section, SFP::CreateReportFile, "Create_Report_File", false, notBool, true, sfp,
         "Create_Report_File=true"},
        {SFP::Section, SFP::ReportFileName, "Report_File_Name", "files.bbs", {}, "list.txt", sfp,
         "Report_File_Name=list.txt"},
        {SFP::Section, SFP::PictureFormat, "Picture_Format", 0, {"x", "-1", "4"}, 3, sfp, "Picture_Format=3"},
        {SFP::Section, SFP::CompressionQuality, "Compression_Quality", 100, {"0", "101", "1.5"}, 50, sfp,
         "Compression_Quality=50"},
        {SFP::Section, SFP::SaveAlpha, "Save_Alpha", false, notBool, true, sfp, "Save_Alpha=true"},

        {PD::Section, PD::DragPalette, "Drag Palette", true, notBool, false, pd, "Drag Palette=false"},
        {PD::Section, PD::DragColors, "Drag SubPalette Colors", true, notBool, false, pd,
         "Drag SubPalette Colors=false"},
        {PD::Section, PD::DragNames, "Drag SubPalette Names", false, notBool, true, pd,
         "Drag SubPalette Names=true"},

        {OL::Section, OL::ChessBackground, "Chess_Background", true, notBool, false, ol, "Chess_Background=false"},
        {OL::Section, OL::TrackAlphaFile, "Track_Alpha_File", true, notBool, false, ol, "Track_Alpha_File=false"},
        {OL::Section, OL::InvertAlpha, "Invert_Alpha", false, notBool, true, ol, "Invert_Alpha=true"},
        {OL::Section, OL::LastFormat, "Last_Open_Graphic_Format", -1, {"6", "tga"}, 4, ol,
         "Last_Open_Graphic_Format=4"},

        {SL::Section, SL::SaveAlpha, "Save_Alpha", true, notBool, false, sl, "Save_Alpha=false"},
        {SL::Section, SL::LastFormat, "Last_Save_Graphic_Format", 1, {"6", "-1"}, 5, sl, "Last_Save_Graphic_Format=5"},
        {SL::Section, SL::CompressionQuality, "Compression_Quality", 100, {"0", "101"}, 75, sl,
         "Compression_Quality=75"},

        {CV::Section, CV::StayOnTop, "Stay On Top", false, notBool, true, cv, "Stay On Top=true"},
        {CV::Section, CV::AutoArrange, "Auto Arrange", true, notBool, false, cv, "Auto Arrange=false"},
        {CV::Section, CV::ArrangeOrder, "Arrange Order", 0, {"7", "-1"}, 6, cv, "Arrange Order=6"},
        {CV::Section, CV::ReverseOrder, "Reverse Order", false, notBool, true, cv, "Reverse Order=true"},
        {CV::Section, CV::PictureSize, "Picture_Size", 2, {"4", "-1"}, 0, cv, "Picture_Size=0"},

        {FB::Section, FB::ColumnWidth(fcName), "Column_Name_Width", ColumnDefault(fcName).width, {"0", "wide"}, 150,
         fb, "Column_Name_Width=150"},
        {FB::Section, FB::ColumnOrder(fcModified), "Column_Modified_Order", 4, {"5", "-1"}, 0, fb,
         "Column_Modified_Order=0"},
        {FB::Section, FB::SplitPos, "Split_Pos", 225, {"59"}, 300, fb, "Split_Pos=300"},
        {FB::Section, FB::ThumbnailSize, "Thumbnail_Size", 0, {"3"}, 2, fb, "Thumbnail_Size=2"},
        {FB::Section, FB::ListOrder, "List_Order", 0, {"4"}, 3, fb, "List_Order=3"},
        {FB::Section, FB::ListReverseOrder, "List_Reverse_Order", false, notBool, true, fb, "List_Reverse_Order=true"},
        {FB::Section, FB::DestinationPath, "Destination_Path", "", {}, "/srv/out", fb, "Destination_Path=/srv/out"},
        {FB::Section, FB::LastPath, "Last_Path", "", {}, "/srv/fonts", fb, "Last_Path=/srv/fonts"},

        {LS::Section, LS::ConnectionString, "Connection_String", "", {}, "dsn", ls, "Connection_String=dsn"},
        {LS::Section, LS::LastFolder, "Last_Folder", "", {}, "/srv/lfs", ls, "Last_Folder=/srv/lfs"},
        {AN::Section, AN::CopyGraphics, "CopyGraphics", 1, {"12abc", "0x"}, 0, an, "CopyGraphics=0"},
        {AN::Section, AN::UseDefaultFolder, "UseDefaultFolder", 1, {"yes"}, 0, an, "UseDefaultFolder=0"},

        {TP::Section, TP::Text, "Text", "Text Preview 123", {}, "Abc", tp, "Text=Abc"},
        {TP::Section, TP::Zoom, "Zoom", 1, {"0", "9"}, 4, tp, "Zoom=4"},
        {TP::Section, TP::Background, "Background", 0, {"4"}, 3, tp, "Background=3"},
        {TP::Section, TP::Color, "Color", 0x000080, {"16777216", "-1"}, 0xFF0000, tp, "Color=16711680"},

        {OF::Section, OF::File, "File", "", {}, "/usr/share/fonts/a.ttf", of, "File=/usr/share/fonts/a.ttf"},
        {OF::Section, OF::FaceIndex, "FaceIndex", 0, {"65536", "-1"}, 3, of, "FaceIndex=3"},
        {OF::Section, OF::Instance, "Instance", 0, {"65536"}, 2, of, "Instance=2"},
        {OF::Section, OF::Size, "Size", 48, {"3", "4097"}, 64, of, "Size=64"},
        {OF::Section, OF::Color, "Color", 0xFFFFFF, {"16777216"}, 0x123456, of, "Color=1193046"},
        {OF::Section, OF::Gradient, "Gradient", 0, {"2"}, 1, of, "Gradient=1"},
        {OF::Section, OF::GradientColor, "GradientColor", 0x808080, {"-1"}, 0, of, "GradientColor=0"},
        {OF::Section, OF::Edge, "Edge", 0, {"5"}, 4, of, "Edge=4"},
        {OF::Section, OF::EdgeColor, "EdgeColor", 0, {"16777216"}, 255, of, "EdgeColor=255"},
        {OF::Section, OF::ShadowColor, "ShadowColor", 0, {"-1"}, 65280, of, "ShadowColor=65280"},
        {OF::Section, OF::EdgeSize, "EdgeSize", 2, {"65"}, 10, of, "EdgeSize=10"},
        {OF::Section, OF::ShadowX, "ShadowX", 3, {"-65", "65"}, -64, of, "ShadowX=-64"},
        {OF::Section, OF::ShadowY, "ShadowY", 3, {"65"}, 64, of, "ShadowY=64"},
        {OF::Section, OF::Softness, "Softness", 0, {"33"}, 32, of, "Softness=32"},
        {OF::Section, OF::Hinting, "Hinting", 1, {"3"}, 2, of, "Hinting=2"},
        {OF::Section, OF::Number, "Number", 1000, {"10000"}, 0, of, "Number=0"},
        {OF::Section, OF::Background, "Background", 1, {"3"}, 2, of, "Background=2"},
        {OF::Section, OF::MapFile, "MapFile", "", {}, "/srv/a.map", of, "MapFile=/srv/a.map"},
        {OF::Section, OF::Sample, "Sample", "The quick brown fox 0123", {}, "Abc", of, "Sample=Abc"},
        {OF::Section, OF::ClipToAdvance, "ClipToAdvance", 0, {"2"}, 1, of, "ClipToAdvance=1"},

        {EW::Section, EW::Formats, "Formats", QString::fromStdString(WebFormatsText(wfAll)), {}, "css", ew,
         "Formats=css"},
        {EW::Section, EW::MapFile, "Map_File", "", {}, "/srv/a.map", ew, "Map_File=/srv/a.map"},
        {EW::Section, EW::OutputFolder, "Output_Folder", "", {}, "/srv/web", ew, "Output_Folder=/srv/web"},
        {EW::Section, EW::SampleText, "Sample_Text", QString::fromUtf8(kDefaultWebSample), {}, "Abc", ew,
         "Sample_Text=Abc"},
        {EW::Section, EW::Padding, "Padding", 1, {"-1", "65"}, 64, ew, "Padding=64"},

        {PS::Section, PS::UseCustomKeyboard, "Use_Custom_Kbd", false, notBool, true, ps, "Use_Custom_Kbd=true"},
        {PS::Section, WP::Left, "Left", 0, {"left"}, -20, ps, "Left=-20"},
        {PS::Section, WP::Top, "Top", 0, {"1e3"}, 30, ps, "Top=30"},
        {PS::Section, WP::Width, "Width", 0, {"0"}, 640, ps, "Width=640"},
        {PS::Section, WP::Height, "Height", 0, {"-5"}, 480, ps, "Height=480"},
        {PS::Section, WP::State, "Window State", 0, {"3"}, 2, ps, "Window State=2"},

        {KM::Section, KM::LastFolder, "Last_Folder", "", {}, "/srv/maps", km, "Last_Folder=/srv/maps"},
    };
    for (const TKeyCase& c : cases) {
        // Every row fails at the same source lines, so the trace is what tells which key went
        // wrong.
        SCOPED_TRACE((c.Section + " / " + c.Name).toStdString());
        EXPECT_EQ(NameOf(c.Key), c.Name);
        // Has to come before the writes below, while nothing is stored under this key.
        EXPECT_EQ(Read(TSettingsSection(c.Section), c.Key), c.Default) << "missing";
        for (const QString& refused : c.Refused) {
            // The key's own Set takes a bool or an int and could not store such a text, so a text
            // key of the same name puts it there. For example, "101" goes in under
            // Compression_Quality and must read as 100.
            TSettingsSection(c.Section).Set(TTextKey{.Name = c.Name}, refused);
            EXPECT_EQ(Read(TSettingsSection(c.Section), c.Key), c.Default) << refused.toStdString();
        }
        {
            // Replaces the last refused text. The scope ends before the file is read, so the check
            // below does not depend on whether Set or the end of the section object does the
            // writing.
            TSettingsSection section(c.Section);
            Write(section, c.Key, c.Value);
        }
        // contains compares whole lines, so "Padding=64" would not be satisfied by "Padding=640".
        // The position within the section does not matter here.
        EXPECT_TRUE(FileSectionLines(c.FileSection).contains(c.FileLine)) << c.FileLine.toStdString();
        // Uses a new section object, not the one that did the writing.
        EXPECT_EQ(Read(TSettingsSection(c.Section), c.Key), c.Value) << "read back";
    }

    // The Lyric dialogs' numbers take hexadecimal, and their texts are cut to 2048 characters.
    TSettingsSection(AN::Section).Set(TTextKey{.Name = AN::CopyGraphics.Name}, " 0x1F ");
    // The blanks around the text are ignored, and 0x1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(TSettingsSection(AN::Section).Get(AN::CopyGraphics), 31);
    TSettingsSection(LS::Section).Set(LS::LastFolder, QString(3000, 'x'));
    // Looks only at the length read back, so it holds whether the cut is made when writing or when
    // reading.
    EXPECT_EQ(TSettingsSection(LS::Section).Get(LS::LastFolder).size(), 2048);
}

// Covers what the table of single keys cannot: values that count only together, and folders whose
// answer depends on what exists on disk.
TEST_F(SettingsKeys, PlacementAndRememberedFoldersReadAllOrNothing)
{
    // A placement counts only whole.
    const QString section = TPrintSheetKeys::Section;
    {
        TSettingsSection s(section);
        s.Set(TPlacementKeys::Left, 10);
        s.Set(TPlacementKeys::Top, 20);
        s.Set(TPlacementKeys::Width, 300);
        // Height read alone would give its default 0, but a placement must not be made up from
        // defaults, so three of the four numbers yield nothing.
        EXPECT_FALSE(ReadWindowPlacement(s)) << "no height";
        s.Set(TPlacementKeys::Height, 200);
        s.Set(TPlacementKeys::State, 2);
        const auto stored = ReadWindowPlacement(s);
        // Stops the test here if nothing came back, because the next lines dereference the result.
        ASSERT_TRUE(stored);
        // The four numbers are left, top, width and height, not two corners.
        EXPECT_EQ(stored->Rect, QRect(10, 20, 300, 200));
        EXPECT_TRUE(stored->Maximized);
        // Replaces the stored 20 by a text. Top read alone would fall back to 0; the placement as
        // a whole is refused instead.
        s.Set(TTextKey{.Name = TPlacementKeys::Top.Name}, "top");
        EXPECT_FALSE(ReadWindowPlacement(s)) << "a top that is not a number";
    }

    // A folder of the section "MRUDS": the config folder's subfolder when nothing is stored (if it
    // exists), the stored folder while it exists, and nothing, forgotten, once it is gone.
    using RF = TRecentFolderKeys;
    // Nothing is stored and the fresh config folder has no Fonts subfolder yet, so this must run
    // before the folder is created below.
    EXPECT_EQ(RememberedFolder(RF::MachineFont), QString());
    const QString fonts = QDir(ConfigFolder()).filePath("Fonts");
    std::filesystem::create_directories(fonts.toStdString());
    // Still nothing stored: the answer changes only because the folder now exists.
    EXPECT_EQ(RememberedFolder(RF::MachineFont), fonts);
    const auto gone = dir_ / "gone";
    std::filesystem::create_directories(gone);
    const QString goneText = QString::fromStdString(gone.string());
    RememberFolder(RF::LoadLogo, goneText);
    EXPECT_TRUE(FileSectionLines("[MRUDS]").contains("Last_LoadLogo_Dir=" + goneText));
    EXPECT_EQ(RememberedFolder(RF::LoadLogo), goneText);
    // Removes the folder behind the settings' back; std::filesystem::remove deletes a directory
    // only when it is empty, as this one is.
    std::filesystem::remove(gone);
    EXPECT_EQ(RememberedFolder(RF::LoadLogo), QString());
    // Depends on the read just above, since it is RememberedFolder that drops the entry on finding
    // the folder gone.
    EXPECT_FALSE(TSettingsSection(RF::Section).Contains(RF::LoadLogo.Name));
    RememberFolder(RF::SaveLogo, fonts);
    EXPECT_TRUE(FileSectionLines("[MRUDS]").contains("Last_SaveLogo_Dir=" + fonts));
}

TEST_F(SettingsKeys, NamesStandAsTheyAreAndFilesOfEarlierVersionsStillRead)
{
    // What earlier versions wrote: Qt's percent-encoded names, quoted values, escapes.
    const std::string earlier = "[iNFiNiT%21_Machine_Font_Browser]\n"
                                "Window%20State=2\nLast_Path=\"/srv/a, b\"\n"
                                "[Palette%20Designer]\nDrag%20Palette=false\n"
                                "[Clipboard%20Viewer]\nStay%20On%20Top=true\n";
    // Written as raw bytes before any section is opened, so the old spelling reaches the reader
    // untouched.
    test::WriteFile(SettingsFilePath().toStdString(), std::vector<uint8_t>(earlier.begin(), earlier.end()));
    {
        TSettingsSection browser(TFontBrowserKeys::Section);
        EXPECT_EQ(browser.Get(TPlacementKeys::State), 2);
        // The quotes are dropped and the comma stays part of one text; unquoted, QSettings would
        // take it as separating a list.
        EXPECT_EQ(browser.Get(TFontBrowserKeys::LastPath), "/srv/a, b");
        // The stored false and the true below are each the opposite of the key's default, so a
        // name that was not decoded would show up as a wrong value.
        EXPECT_FALSE(TSettingsSection(TPaletteDesignerKeys::Section).Get(TPaletteDesignerKeys::DragPalette));
        EXPECT_TRUE(TSettingsSection(TClipViewerKeys::Section).Get(TClipViewerKeys::StayOnTop));
        // The next write puts every name as it is.
        browser.Set(TFontBrowserKeys::ListOrder, 1);
    }
    // One write rewrites the section sorted by name, with List_Order between the two older
    // entries, and the value with a comma keeps its quotes.
    EXPECT_EQ(FileSectionLines("[iNFiNiT!_Machine_Font_Browser]"),
              QStringList({"Last_Path=\"/srv/a, b\"", "List_Order=1", "Window State=2", ""}));
    // This section and the next were only read, yet their names lose the percent codes too,
    // because the write covers the whole file.
    EXPECT_EQ(FileSectionLines("[Palette Designer]"), QStringList({"Drag Palette=false", ""}));
    EXPECT_EQ(FileSectionLines("[Clipboard Viewer]"), QStringList({"Stay On Top=true", ""}));

    // Texts of every kind come back as they went in, names too.
    const QString texts[] = {"",           " blank ",       "a;b,c=d",      "back\\slash \"quoted\"",
                             "two\nlines\t", "@at",            "@Invalid()",   QString::fromUtf8("Größe ✓"),
                             "%20 100%",   QString(QChar(1)) + "1"};
    // These names contain characters with a meaning in the file format. With the counter appended,
    // "100%" also gives "100%20", which would come back as a name ending in a blank if the percent
    // sign were not escaped.
    const QString names[] = {"Plain", "With Space", "100%", "Equals=Sign", " outer ", "[bracket", "semi;colon"};
    // Makes every key unique: 7 names times 10 texts use the numbers 0 to 69.
    int i = 0;
    for (const QString& name : names)
        for (const QString& text : texts)
            TSettingsSection("Odd ] Section %21").Set(TTextKey{.Name = name + QString::number(i++)}, text);
    i = 0;
    // Reads only after all 70 writes, so two names that fell together in the file would show as a
    // wrong text. The loops must run in the same order as above to rebuild the same keys.
    for (const QString& name : names)
        for (const QString& text : texts) {
            const QString key = name + QString::number(i++);
            EXPECT_EQ(TSettingsSection("Odd ] Section %21").Get(TTextKey{.Name = key}), text) << key.toStdString();
        }
    // The closing bracket becomes %5D and the percent sign %25, so "%21" is stored as "%2521" and
    // does not come back as an exclamation mark. Number 16 is the second name with the seventh
    // text, 1 * 10 + 6. The doubled @ keeps that text apart from QSettings' own mark for an
    // invalid value.
    EXPECT_TRUE(FileSectionLines("[Odd %5D Section %2521]").contains("With Space16=@@Invalid()"));
}

} // namespace
