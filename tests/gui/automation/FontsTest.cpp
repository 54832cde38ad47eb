// /Fonts and /Fonts/N: creating and opening editors, the members that map onto the editor, the
// close modes with their dialogs, and what a closed editor's object answers.
#include "AutomationFixture.h"

#include "LyricFonts.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <optional>

using namespace gs;
using namespace gs::test;

namespace {

QString Str(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST_F(AutomationTest, AddCreatesUntitledLyricEditorsNumberedOnceARun)
{
    EXPECT_EQ(Count(), 0);
    const QString first = Add(false);
    EXPECT_EQ(first, "/Fonts/1");
    EXPECT_EQ(Count(), 1);
    const QVariantMap all = client->GetAll(first, kFontIface);
    EXPECT_EQ(all["Visible"], false);
    // FileFormat is 1 for a Lyric font and 0 for a machine font, as the editors made by
    // OpenInfinit show.
    EXPECT_EQ(all["FileFormat"], 1);
    EXPECT_EQ(all["Saved"], false);
    EXPECT_EQ(all["Modified"], false);
    EXPECT_EQ(all["FileName"], "Untitled");
    EXPECT_EQ(all["Name"], "Blank Font");
    EXPECT_EQ(all["ADO_RecNo"], -1);
    // The window itself is checked too, so the property cannot merely repeat what the client asked
    // for.
    EXPECT_FALSE(LastEditor()->isVisible());
    EXPECT_EQ(LastEditor()->Font()->FontNumberText(), "1000");

    const QString second = Add(true);
    EXPECT_EQ(second, "/Fonts/2");
    // The first untitled editor has no number in its name; the numbering shows from the second one
    // on.
    EXPECT_EQ(FontGet(second, "FileName"), "Untitled2");
    EXPECT_EQ(FontGet(second, "Visible"), true);
    // The same editor keeps its object.
    EXPECT_EQ(TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "Items", {0})), first);
    // A number is never given again in a run, not even after its editor has gone.
    FontCall(first, "Close", {0});
    EXPECT_EQ(Count(), 1);
    // An index is only a position: once the first editor has closed, index 0 means the second one.
    // The object path stays with its editor, so clients should hold on to paths, not indexes.
    EXPECT_EQ(TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "Items", {0})), second);
    EXPECT_EQ(Add(), "/Fonts/3");
}

TEST_F(AutomationTest, OpenInfinitReadsTheFileOrFailsWithoutAnEditor)
{
    const auto good = WriteFont("good.fnt", 4321);
    const auto junk = dir / "junk.fnt";
    // This file exists but holds no font, while missing.fnt below does not exist at all. Both ways
    // of failing must end in the same kind of error.
    WriteFile(junk, std::vector<uint8_t>(3000, 'x'));

    const QString font = TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "OpenInfinit", {Str(good), true, false}));
    ASSERT_FALSE(font.isEmpty());
    EXPECT_EQ(FontGet(font, "FileFormat"), 0);
    EXPECT_EQ(FontGet(font, "Saved"), true);
    EXPECT_EQ(FontGet(font, "FileName"), "good.fnt");
    EXPECT_EQ(FontGet(font, "Visible"), false);
    EXPECT_EQ(LastEditor()->Font()->FontNumberText(), "4321");

    for (const QString& bad : {Str(junk), Str(dir / "missing.fnt")}) {
        // Visible is true here, so an editor left behind by a failed open would be a stray window;
        // the count of 1 is the good font alone.
        const QDBusMessage reply = client->Call("/Fonts", kFontsIface, "OpenInfinit", {bad, false, true});
        EXPECT_EQ(reply.errorName(), kQlmError);
        EXPECT_FALSE(reply.errorMessage().isEmpty());
        EXPECT_EQ(Count(), 1);
    }

    // No name: a blank machine font without a target.
    const QString blank = TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "OpenInfinit", {"", false, true}));
    EXPECT_EQ(FontGet(blank, "FileFormat"), 0);
    EXPECT_EQ(FontGet(blank, "Saved"), false);
    EXPECT_EQ(FontGet(blank, "Visible"), true);
    // The number does not count untitled editors alone: good.fnt is the only other editor open,
    // and this one is already "Untitled2".
    EXPECT_EQ(FontGet(blank, "FileName"), "Untitled2");
}

TEST_F(AutomationTest, NameAndModifiedSignalOnlyRealChanges)
{
    const QString font = Add();
    TSignalRecorder signals_;
    // The recorder must listen before the first write, and its counts are running totals: 0 after
    // the writes that change nothing, 1 after the rename, 2 after Modified.
    signals_.Listen(*client, kFontIface);
    gui::TfmFontEditor* editor = LastEditor();

    client->Set(font, kFontIface, "Name", "Blank Font");
    client->Set(font, kFontIface, "Modified", false);
    // Signals arrive through the event loop, apart from the answers to calls, so a count is only
    // meaningful after settling. This matters most for the expected 0, which would also hold if a
    // signal were still on its way.
    Settle(*client);
    EXPECT_EQ(signals_.Count(font, "OnChange"), 0);

    EXPECT_EQ(client->Set(font, kFontIface, "Name", "News 24").type(), QDBusMessage::ReplyMessage);
    Settle(*client);
    EXPECT_EQ(signals_.Count(font, "OnChange"), 1);
    EXPECT_EQ(FontGet(font, "Name"), "News 24");
    EXPECT_EQ(editor->Font()->FontHeaderName(), "News 24");
    EXPECT_EQ(FontGet(font, "Modified"), false); // a new name leaves Modified alone

    client->Set(font, kFontIface, "Modified", true);
    Settle(*client);
    EXPECT_EQ(signals_.Count(font, "OnChange"), 2);
    EXPECT_TRUE(editor->Document()->IsModified());

    // Cut to the fields; 8-bit texts travel as Latin-1 (what cannot be written becomes "?").
    client->Set(font, kFontIface, "Name", QString(100, 'N'));
    // One name goes into two fields of different length: of 100 letters, 59 are read back through
    // Name and 69 stay in the font's header name.
    EXPECT_EQ(FontGet(font, "Name"), QString(59, 'N'));
    EXPECT_EQ(editor->Font()->FontHeaderName(), std::string(69, 'N'));
    client->Set(font, kFontIface, "Name", QString::fromUtf8("Café Ω"));
    EXPECT_EQ(FontGet(font, "Name"), QString::fromUtf8("Café ?"));
}

// A client's rename is a command of the editor's undo history: the user can take it back, and
// the client then reads the old name; Modified stays false throughout, as the rename left it.
TEST_F(AutomationTest, AClientsRenameCanBeUndoneInTheEditor)
{
    const QString font = Add();
    gui::TfmFontEditor* editor = LastEditor();
    client->Set(font, kFontIface, "Name", "On Air");
    // The actions are refreshed before the caption is read, so that it speaks of the rename just
    // made.
    editor->UpdateActions();
    EXPECT_EQ(editor->Action("cm_EditUndo")->text(), "Undo Rename by Automation");
    editor->Action("cm_EditUndo")->trigger();
    EXPECT_EQ(FontGet(font, "Name"), "Blank Font");
    EXPECT_EQ(editor->Font()->FontHeaderName(), "Blank Font");
    EXPECT_EQ(FontGet(font, "Modified"), false);
    editor->Action("cm_EditRedo")->trigger();
    EXPECT_EQ(FontGet(font, "Name"), "On Air");
    EXPECT_EQ(FontGet(font, "Modified"), false);

    // A client's Modified write still says what it says; undo does not take it back.
    client->Set(font, kFontIface, "Modified", true);
    // The redone rename is still in the history, so this undo has a command to take back while
    // Modified has to stay true.
    editor->Action("cm_EditUndo")->trigger();
    EXPECT_EQ(FontGet(font, "Modified"), true);
}

TEST_F(AutomationTest, CloseModesSaveOrDiscardWithoutAsking)
{
    const auto path = WriteFont("c.fnt");
    // The bytes from before the close are kept to show afterwards that mode 1 really wrote the
    // file.
    const auto original = ReadFile(path);
    TSignalRecorder signals_;
    signals_.Listen(*client, kFontIface);
    // No dialog is expected in this test. If one came up after all, it would be cancelled instead
    // of blocking the run, and the count checked at the end would show it.
    TModalAnswer asked([](QWidget* m) { Click(m, QMessageBox::Cancel); });

    // 1 on a modified editor with a target: saves silently, then closes.
    QString font = TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "OpenInfinit", {Str(path), false, true}));
    client->Set(font, kFontIface, "Name", "Saved On Close");
    // A client's rename leaves Modified false, so it has to be set here for the editor to count as
    // modified.
    client->Set(font, kFontIface, "Modified", true);
    EXPECT_EQ(FontCall(font, "Close", {1}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Count(), 0);
    EXPECT_NE(ReadFile(path), original);
    // The file is read with a fresh font object, so the check does not depend on anything the
    // closed editor held.
    TMachineFont reread;
    reread.LoadFromFile(path);
    EXPECT_EQ(reread.FileHeaderName(), "Saved On Close");

    // 1 on a modified untitled editor, 0 on a modified one: close without saving.
    for (int mode : {1, 0}) {
        // Each round makes a new editor, so the opened file was "/Fonts/1" and the rounds for
        // modes 1 and 0 are "/Fonts/2" and "/Fonts/3".
        font = Add(true);
        client->Set(font, kFontIface, "Modified", true);
        FontCall(font, "Close", {mode});
        EXPECT_EQ(Count(), 0) << mode;
    }
    EXPECT_EQ(asked.count, 0);
    // The wait is for the editor closed last; the loop below then checks that each of the three
    // sent OnDestroy exactly once.
    WaitFor([&] { return signals_.Count("/Fonts/3", "OnDestroy") == 1; }, 5000);
    for (const char* p : {"/Fonts/1", "/Fonts/2", "/Fonts/3"})
        EXPECT_EQ(signals_.Count(p, "OnDestroy"), 1) << p;
}

TEST_F(AutomationTest, AClosedEditorsObjectAnswersEmptyAndDoesNothing)
{
    const QString font = Add(true);
    FontCall(font, "Close", {0});
    // The path of a closed editor still answers, unlike a number that was never given out, which
    // gets UnknownObject.
    const QVariantMap all = client->GetAll(font, kFontIface);
    EXPECT_EQ(all["Name"], "");
    EXPECT_EQ(all["FileName"], "");
    // The empty answer for FileFormat is 0, the same number a machine font has, so a client cannot
    // tell a closed editor by this property.
    EXPECT_EQ(all["FileFormat"], 0);
    EXPECT_EQ(all["Modified"], false);
    EXPECT_EQ(all["Saved"], false);
    EXPECT_EQ(all["ADO_ConnectionString"], "");
    EXPECT_EQ(all["ADO_RecNo"], -1);
    EXPECT_EQ(all["Visible"], false);

    const auto target = dir / "never.fnt";
    EXPECT_EQ(Value(FontCall(font, "Save")), false);
    EXPECT_EQ(Value(FontCall(font, "SaveAsInfinit", {Str(target)})), false);
    EXPECT_EQ(Value(FontCall(font, "SaveCopyAsInfinit", {Str(target)})), false);
    // The record number 7 is handed back unchanged beside the false result, so a caller that
    // stores the second result loses nothing.
    const QDBusMessage lyric = FontCall(font, "SaveAsLyric", {"Provider=SQLite;Data Source=x", 7, "", 1, 0, 0, true});
    EXPECT_EQ(Value(lyric, 0), false);
    EXPECT_EQ(Value(lyric, 1), 7);
    EXPECT_FALSE(std::filesystem::exists(target));
    // Writes and calls without a result get a normal reply rather than an error, even though they
    // have no effect; the name "X" is not kept.
    for (const QDBusMessage& reply :
         {client->Set(font, kFontIface, "Name", "X"), client->Set(font, kFontIface, "Modified", true),
          client->Set(font, kFontIface, "Visible", true), FontCall(font, "Activate"), FontCall(font, "Close", {2})})
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(FontGet(font, "Name"), "");
    EXPECT_EQ(Count(), 0);
}

TEST_F(AutomationTest, InteractiveCloseAsksWhileOtherClientsAreServed)
{
    const QString font = Add(true);
    const QString other = Add(true);
    client->Set(font, kFontIface, "Modified", true);
    auto second = NewClient();
    int countDuringDialog = -1;
    // QDBusPendingCall has no public default constructor, hence the optional. It lives outside the
    // lambda because the answer only comes after the dialog has closed.
    std::optional<QDBusPendingCall> queued;
    QString question;
    // The handler has to be set up before Close is called, because that call does not return until
    // the dialog has been answered.
    WhenModal([&](QWidget* m) {
        question = qobject_cast<QMessageBox*>(m)->text();
        // The dialog waits for the user; the bus does not.
        countDuringDialog = second->Get("/Fonts", kFontsIface, "Count").toInt();
        // A member that may open a dialog of its own waits for this one.
        queued = second->Start(other, kFontIface, "Close", {0});
        // The condition is never true, so this just runs the event loop for 200 ms and gives the
        // queued Close every chance to run too early. It was sent with Start, since Call would
        // wait here for an answer that the open dialog holds back.
        WaitFor([] { return false; }, 200);
        EXPECT_FALSE(queued->isFinished());
        EXPECT_EQ(Count(), 2);
        Click(m, QMessageBox::Cancel);
    });
    // Mode 2 is the one that asks. Cancelling is not an error: the caller gets a normal reply and
    // has to look at the collection to learn that the editor is still there.
    EXPECT_EQ(FontCall(font, "Close", {2}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(question, "Save changes to Untitled?");
    // The value starts at -1, so a 2 also proves that the handler ran and the second client got
    // its answer meanwhile.
    EXPECT_EQ(countDuringDialog, 2);
    ASSERT_TRUE(queued);
    EXPECT_EQ(TBusClient::Await(*queued).type(), QDBusMessage::ReplyMessage);
    // Cancel kept it; the other one closed after the dialog.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(FontGet(font, "Visible"), true);

    // The cancelled close left the font modified, so mode 2 asks again; No closes the editor
    // without saving.
    WhenModal([](QWidget* m) { Click(m, QMessageBox::No); });
    FontCall(font, "Close", {2});
    EXPECT_EQ(Count(), 0);
}

TEST_F(AutomationTest, AFailedSaveWhileClosingIsTheCallersError)
{
    const auto folder = dir / "gone";
    std::filesystem::create_directory(folder);
    const auto path = folder / "f.fnt";
    WriteFile(path, MakeFontBytes({{65, 3, 2}}));
    const QString font = TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "OpenInfinit", {Str(path), false, true}));
    client->Set(font, kFontIface, "Modified", true);
    // The folder goes only after the font has been opened, so opening works and the save during
    // the close is what fails.
    std::filesystem::remove_all(folder);
    TModalAnswer boxes([](QWidget* m) { static_cast<QDialog*>(m)->reject(); });
    const QDBusMessage reply = FontCall(font, "Close", {1});
    EXPECT_EQ(reply.errorName(), kQlmError);
    EXPECT_FALSE(reply.errorMessage().isEmpty());
    // The loop runs on for a moment so that a message box shown late would still be counted.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(boxes.count, 0);
    // After the failed save the editor stays open and modified, so the user's changes are not
    // lost.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(FontGet(font, "Modified"), true);
    // The mode 1 of the failed call must not stay set in the editor, where a later close could
    // pick it up.
    EXPECT_EQ(LastEditor()->CloseMode, -1);
}

TEST_F(AutomationTest, VisibleShowsAndHidesThroughTheCloseDecision)
{
    const QString font = Add(false);
    TSignalRecorder signals_;
    signals_.Listen(*client, kFontIface);
    gui::TfmFontEditor* editor = LastEditor();

    client->Set(font, kFontIface, "Visible", true);
    EXPECT_TRUE(editor->isVisible());
    client->Set(font, kFontIface, "Visible", false);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Count(), 1); // hidden, not destroyed
    Settle(*client);
    EXPECT_EQ(signals_.Count(font, "OnShow"), 1);
    EXPECT_EQ(signals_.Count(font, "OnHide"), 1);

    // A modified font asks first: Cancel keeps the window, No hides it unsaved.
    FontCall(font, "Activate");
    EXPECT_TRUE(editor->isVisible());
    // Only at least one OnActivate is asked for, not an exact number.
    EXPECT_TRUE(WaitFor([&] { return signals_.Count(font, "OnActivate") > 0; }, 5000));
    client->Set(font, kFontIface, "Modified", true);
    WhenModal([](QWidget* m) { Click(m, QMessageBox::Cancel); });
    // The write gets a normal reply even though Cancel kept the window open. A client has to read
    // Visible again to learn what happened.
    EXPECT_EQ(client->Set(font, kFontIface, "Visible", false).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(FontGet(font, "Visible"), true);
    WhenModal([](QWidget* m) { Click(m, QMessageBox::No); });
    client->Set(font, kFontIface, "Visible", false);
    EXPECT_EQ(FontGet(font, "Visible"), false);
    // Hiding with No neither saves nor discards: the font keeps its changes and stays modified.
    EXPECT_EQ(FontGet(font, "Modified"), true);
    // HideDepth has to be back at 0 after hides that went through as well as after the cancelled
    // one.
    EXPECT_EQ(editor->HideDepth, 0);
    EXPECT_EQ(Count(), 1);
}

TEST_F(AutomationTest, SaveAsksForATargetOnlyWhenThereIsNone)
{
    const QString untitled = Add(true);
    QStringList asked;
    // The class name tells which dialog came up. Rejecting each one lets the chain of dialogs end
    // without a target, and Save then answers false rather than an error.
    TModalAnswer answer([&](QWidget* m) {
        asked << QString(m->metaObject()->className()) + " " + m->windowTitle();
        static_cast<QDialog*>(m)->reject();
    });
    EXPECT_EQ(Value(FontCall(untitled, "Save")), false);
    // The Lyric target dialog (which starts with the connection dialog): new editors are Lyric.
    EXPECT_TRUE(asked.contains("gs::gui::TfmLyricSelRecDlg Save As Lyric Font")) << asked.join(", ").toStdString();

    const auto path = WriteFont("s.fnt");
    const QString saved = TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "OpenInfinit", {Str(path), false, false}));
    client->Set(saved, kFontIface, "Name", "Blind Save");
    client->Set(saved, kFontIface, "Modified", true);
    EXPECT_EQ(Value(FontCall(saved, "Save")), true);
    EXPECT_EQ(FontGet(saved, "Modified"), false);
    TMachineFont reread;
    reread.LoadFromFile(path);
    EXPECT_EQ(reread.FileHeaderName(), "Blind Save");
}

TEST_F(AutomationTest, SaveAsInfinitRetargetsAndSaveCopyDoesNot)
{
    const QString font = Add();
    const auto copy = dir / "copy.fnt";
    EXPECT_EQ(Value(FontCall(font, "SaveCopyAsInfinit", {Str(copy)})), true);
    EXPECT_TRUE(std::filesystem::exists(copy));
    // Writing a copy leaves the editor as it was: still untitled and without a target.
    EXPECT_EQ(FontGet(font, "Saved"), false);
    EXPECT_EQ(FontGet(font, "FileName"), "Untitled");

    // Neither folder exists, so the file cannot be written; the failed attempt must not become the
    // editor's target.
    const QDBusMessage failed = FontCall(font, "SaveAsInfinit", {Str(dir / "no" / "such" / "x.fnt")});
    EXPECT_EQ(failed.errorName(), kQlmError);
    EXPECT_EQ(FontGet(font, "Saved"), false);

    const auto target = dir / "new name.fnt";
    // Modified is set first so that reading false below shows that the save cleared it.
    client->Set(font, kFontIface, "Modified", true);
    EXPECT_EQ(Value(FontCall(font, "SaveAsInfinit", {Str(target)})), true);
    EXPECT_EQ(FontGet(font, "FileName"), "new name.fnt");
    EXPECT_EQ(FontGet(font, "Saved"), true);
    EXPECT_EQ(FontGet(font, "Modified"), false);
    // Add made a Lyric font with format 1, so saving it as Infinit changes the format along with
    // the target.
    EXPECT_EQ(FontGet(font, "FileFormat"), 0);
    // Save now goes to the new name.
    client->Set(font, kFontIface, "Name", "Second");
    // The rename left Modified false, yet Save has to write the file: the name "Second" is found
    // in it.
    EXPECT_EQ(Value(FontCall(font, "Save")), true);
    TMachineFont reread;
    reread.LoadFromFile(target);
    EXPECT_EQ(reread.FileHeaderName(), "Second");
}

TEST_F(AutomationTest, LyricSavesAndOpensThroughTheDatabase)
{
    const QString db = Str(dir / "fonts.sqlite");
    const QString connection = QString::fromStdString(SqliteConnectionString(db.toStdString()));
    CreateLyricDatabase(connection.toStdString());
    const QString pictures = Str(dir / "pics");

    const QString font = Add();
    client->Set(font, kFontIface, "Name", "Lyric One");
    // The order is that of the method's arguments. Record -1 asks for a new record, whose number
    // comes back as the second result, and the password is added only here so that its absence can
    // be checked when the property is read.
    const QVariantList target{connection + ";Password=secret", -1, pictures, 1, 0, 0, true};
    const QDBusMessage saved = FontCall(font, "SaveAsLyric", target);
    ASSERT_EQ(saved.type(), QDBusMessage::ReplyMessage) << saved.errorMessage().toStdString();
    EXPECT_EQ(saved.signature(), "bi");
    EXPECT_EQ(Value(saved, 0), true);
    const int record = Value(saved, 1).toInt();
    EXPECT_GT(record, 0);
    EXPECT_EQ(FontGet(font, "FileFormat"), 1);
    EXPECT_EQ(FontGet(font, "Saved"), true);
    EXPECT_EQ(FontGet(font, "ADO_RecNo"), record);
    EXPECT_EQ(FontGet(font, "FileName"), "fonts.sqlite");
    // The password stays in the program.
    EXPECT_EQ(FontGet(font, "ADO_ConnectionString"), connection);

    const QDBusMessage copied = FontCall(font, "SaveCopyAsLyric", {connection, -1, "", 1, 0, 0, true});
    ASSERT_EQ(copied.type(), QDBusMessage::ReplyMessage) << copied.errorMessage().toStdString();
    EXPECT_EQ(Value(copied, 0), true);
    // The copy gets a record of its own, while the editor stays on the record it was saved to.
    EXPECT_NE(Value(copied, 1).toInt(), record);
    EXPECT_EQ(FontGet(font, "ADO_RecNo"), record);

    const QString opened = TBusClient::PathOf(
        client->Call("/Fonts", kFontsIface, "OpenLyric", {connection, record, false, false}));
    ASSERT_FALSE(opened.isEmpty());
    // The record is already open in the first editor, and opening it again still makes a second
    // editor with its own object.
    EXPECT_NE(opened, font);
    EXPECT_EQ(FontGet(opened, "FileFormat"), 1);
    EXPECT_EQ(FontGet(opened, "Saved"), true);
    EXPECT_EQ(FontGet(opened, "ADO_RecNo"), record);
    EXPECT_EQ(Count(), 2);

    // No record has this number in the new database, so the call fails and the two open editors
    // remain the only ones.
    const QDBusMessage missing = client->Call("/Fonts", kFontsIface, "OpenLyric", {connection, 9999, false, false});
    EXPECT_EQ(missing.errorName(), kQlmError);
    EXPECT_EQ(Count(), 2);
}

TEST_F(AutomationTest, EditorsOpenedVisibleSendOnShow)
{
    TSignalRecorder signals_;
    // Listening goes by interface, not by path, so it can start before the editors exist and catch
    // an OnShow sent while they are being opened.
    signals_.Listen(*client, kFontIface);
    const QString added = Add(true);
    const auto good = WriteFont("shown.fnt", 4321);
    const QString opened = TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "OpenInfinit", {Str(good), false, true}));
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(FontGet(opened, "Visible"), true);
    Settle(*client);
    EXPECT_EQ(signals_.Count(added, "OnShow"), 1);
    EXPECT_EQ(signals_.Count(opened, "OnShow"), 1);
}

TEST_F(AutomationTest, AHeldEditorsCloseCommandHidesItUntilItsClientsLeave)
{
    const QString font = Add(true);
    gui::TfmFontEditor* editor = LastEditor();
    editor->CloseFont();
    // Pending deletions are carried out at once; otherwise an editor wrongly marked for deletion
    // would still be counted below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Count(), 1);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->HideDepth, 0);

    client->Leave();
    // The server learns of the departure through the bus, a little later, so the second close must
    // wait until it counts no clients.
    ASSERT_TRUE(WaitFor([&] { return server->ClientCount() == 0; }, 10000));
    editor->show();
    editor->CloseFont();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The collection is asked directly, because the fixture's client has left the bus and can no
    // longer make calls.
    EXPECT_EQ(gui::TFontEditors::Instance().Count(), 0);
}

TEST_F(AutomationTest, ClientsHoldTheRunUntilTheyLeave)
{
    // The fixture's client is already connected, but it counts only from its first call on.
    EXPECT_EQ(server->ClientCount(), 0);
    Count();
    auto second = NewClient();
    second->Get("/Fonts", kFontsIface, "Count");
    EXPECT_EQ(server->ClientCount(), 2);
    Add(true); // an open editor does not keep a run the bus started

    client->Leave();
    ASSERT_TRUE(WaitFor([&] { return server->ClientCount() == 1; }, 10000));
    // One client is still there, so the end must not be pending yet; only when the second has left
    // does it become so.
    EXPECT_FALSE(server->EndPending());
    second->Leave();
    ASSERT_TRUE(WaitFor([&] { return server->ClientCount() == 0; }, 10000));
    EXPECT_TRUE(server->EndPending());
    // A new call in the grace time keeps the run going.
    auto third = NewClient();
    third->Get("/Fonts", kFontsIface, "Count");
    EXPECT_FALSE(server->EndPending());
    // The end was pending for a while but was withdrawn in time, so the program was never asked to
    // quit.
    EXPECT_EQ(endRequests, 0);
}

} // namespace
