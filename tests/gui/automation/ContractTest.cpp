// The automation contract as clients see it: paths, interfaces, member names and signatures,
// property types and access, and the names of the errors.
#include "AutomationFixture.h"

#include "features/automation/ServiceRegistration.h"

#include <QXmlStreamReader>

using namespace gs;
using namespace gs::test;
using gs::gui::automation::SignatureOf;

namespace {

// One line per member of the interface: "property Name s readwrite", "method Items(i Index)
// -> (o Font)", "signal OnChange"; empty when the path does not offer the interface.
QStringList Members(const QString& xml, const QString& iface, QStringList* interfaces = nullptr)
{
    QStringList lines;
    QXmlStreamReader r(xml);
    // The name in method doubles as a flag: it is filled only between a method's start and end
    // tags, so an arg element of a signal is not mistaken for a method's argument.
    QString current, method, in, out;
    while (!r.atEnd()) {
        r.readNext();
        const auto a = r.attributes();
        // This branch stands before the filter on iface, so the names of the other interfaces are
        // gathered too; the callers' checks for the standard interfaces rely on that.
        if (r.isStartElement() && r.name() == QLatin1String("interface")) {
            current = a.value("name").toString();
            if (interfaces)
                *interfaces << current;
        } else if (current != iface) {
            continue;
        } else if (r.isStartElement() && r.name() == QLatin1String("property")) {
            lines << QStringLiteral("property %1 %2 %3").arg(a.value("name"), a.value("type"), a.value("access"));
        } else if (r.isStartElement() && r.name() == QLatin1String("method")) {
            method = a.value("name").toString();
            in.clear();
            out.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("arg") && !method.isEmpty()) {
            // An argument without a direction counts as an input, which is the default for methods
            // in D-Bus introspection data.
            QString& list = a.value("direction") == QLatin1String("out") ? out : in;
            list += (list.isEmpty() ? "" : ", ") + a.value("type").toString() + " " + a.value("name").toString();
        } else if (r.isEndElement() && r.name() == QLatin1String("method")) {
            // A method is written out at its end tag, when both lists are complete. For Add, an
            // input b Visible and an output o Font give "method Add(b Visible) -> (o Font)"; a
            // method without arguments gives empty brackets on both sides.
            lines << QStringLiteral("method %1(%2) -> (%3)").arg(method, in, out);
            method.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("signal")) {
            lines << QStringLiteral("signal %1").arg(a.value("name"));
        }
    }
    // The reader also reports its end after a parse error, so the loop stops quietly on broken
    // XML; without this check a cut-off member list would be the only hint.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return lines;
}

// The lists are compared whole and in order, so a member that is added, dropped, renamed, retyped
// or moved makes the test fail.
TEST_F(AutomationTest, IntrospectionShowsTheContractExactly)
{
    // An editor has to exist first, because the font interface can only be introspected on the
    // object of an editor.
    const QString font = Add();
    ASSERT_EQ(font, "/Fonts/1");
    // Both Lyric save methods take these same seven arguments. ADO_RecNo goes in as the wanted
    // record and comes back as the second result.
    const QString lyricArgs = "s ADO_ConnectionString, i ADO_RecNo, s Pictures_FolderName, i Pictures_FileFormat, "
                              "i Pictures_Compression, i Pictures_ExtAttributes, b Save_Only_RGBChars";
    struct Case {
        QString path;
        QString iface;
        QStringList members;
    } cases[] = {
        {"/Application", kAppIface, {"property Fonts o read", "property LyricSettings o read"}},
        {"/Fonts",
         kFontsIface,
         {"property Count i read", "method Items(i Index) -> (o Font)", "method Add(b Visible) -> (o Font)",
          "method OpenInfinit(s FileName, b ReadOnly, b Visible) -> (o Font)",
          "method OpenLyric(s ADO_ConnectionString, i ADO_RecNo, b ReadOnly, b Visible) -> (o Font)"}},
        {font,
         kFontIface,
         {"property Name s readwrite", "property FileName s read", "property FileFormat i read",
          "property Modified b readwrite", "property Saved b read", "property ADO_ConnectionString s read",
          "property ADO_RecNo i read", "property Visible b readwrite", "method Activate() -> ()",
          "method Close(i SaveChanges) -> ()", "method Save() -> (b Result)",
          "method SaveAsLyric(" + lyricArgs + ") -> (b Result, i ADO_RecNo)",
          "method SaveCopyAsLyric(" + lyricArgs + ") -> (b Result, i ADO_RecNo)",
          "method SaveAsInfinit(s FileName) -> (b Result)", "method SaveCopyAsInfinit(s FileName) -> (b Result)",
          "signal OnActivate", "signal OnChange", "signal OnShow", "signal OnHide", "signal OnDestroy"}},
        {"/LyricSettings",
         kSettingsIface,
         {"property PicturesFolder_FormatString s readwrite", "property Pictures_FileFormat i readwrite",
          "property Pictures_Compression i readwrite", "property Pictures_ExtAttributes i readwrite",
          "property Save_Only_RGBChars b readwrite", "method BeginUpdate() -> (i UpdateCount)",
          "method EndUpdate() -> (i UpdateCount)", "method LoadFromFile(s FileName) -> ()",
          "method SaveToFile(s FileName) -> ()", "method LoadDefaults() -> ()", "signal OnChange"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QDBusMessage reply = client->Call(c.path, "org.freedesktop.DBus.Introspectable", "Introspect");
        // An error reply has no XML to parse, so the test stops here rather than comparing member
        // lists with an error text.
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        QStringList interfaces;
        EXPECT_EQ(Members(reply.arguments()[0].toString(), c.iface, &interfaces), c.members);
        EXPECT_TRUE(interfaces.contains("org.freedesktop.DBus.Properties"));
        EXPECT_TRUE(interfaces.contains("org.freedesktop.DBus.Introspectable"));
    }
    // The tree lists the objects.
    const QString root = Value(client->Call("/", "org.freedesktop.DBus.Introspectable", "Introspect")).toString();
    // The nodes are matched as literal text, so the quoting and the self-closing form count as
    // well as the names.
    for (const char* node : {"<node name=\"Application\"/>", "<node name=\"Fonts\"/>", "<node name=\"LyricSettings\"/>"})
        EXPECT_TRUE(root.contains(node)) << node;
    const QString fonts = Value(client->Call("/Fonts", "org.freedesktop.DBus.Introspectable", "Introspect")).toString();
    EXPECT_TRUE(fonts.contains("<node name=\"1\"/>"));
}

TEST_F(AutomationTest, ApplicationLeadsToTheCollectionAndTheSettings)
{
    const QVariantMap all = client->GetAll("/Application", kAppIface);
    // The exact size catches an extra property, which the lookups by name below would not notice.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(all["Fonts"]).path(), "/Fonts");
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(all["LyricSettings"]).path(), "/LyricSettings");
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(client->Get("/Application", kAppIface, "Fonts")).path(), "/Fonts");
}

TEST_F(AutomationTest, PropertyTypesAndMethodResultsTravelAsDeclared)
{
    const QString font = Add();
    const QDBusMessage get = client->GetMessage(font, kFontIface, "ADO_RecNo");
    // The answer to Get has the signature "v" whatever the property is. The declared type shows
    // only after the variant is unwrapped, here "i" for the record number.
    ASSERT_EQ(get.signature(), "v");
    EXPECT_EQ(SignatureOf(qvariant_cast<QDBusVariant>(get.arguments()[0]).variant()), "i");
    const QDBusMessage save = FontCall(font, "SaveCopyAsInfinit", {QString::fromStdString((dir / "t.fnt").string())});
    EXPECT_EQ(save.signature(), "b");
    // The folder "none" is not created, so SQLite cannot make the database file and the save has
    // to fail. The caller must get an error, not a regular answer with false and a record number.
    const QDBusMessage lyric = FontCall(font, "SaveCopyAsLyric", {"Provider=SQLite;Data Source=" + QString::fromStdString((dir / "none" / "x.sqlite").string()), -1, "", 1, 0, 0, true});
    // A failure is the program's error, whatever the member's result type.
    EXPECT_EQ(lyric.errorName(), kQlmError);
    EXPECT_EQ(client->Call("/Fonts", kFontsIface, "Items", {0}).signature(), "o");
    // BeginUpdate is paired with EndUpdate, so the test does not leave an update open on the
    // settings object.
    EXPECT_EQ(client->Call("/LyricSettings", kSettingsIface, "BeginUpdate").signature(), "i");
    EXPECT_EQ(client->Call("/LyricSettings", kSettingsIface, "EndUpdate").signature(), "i");
}

TEST_F(AutomationTest, BadCallsGetTheStandardErrors)
{
    const QString font = Add();
    const QString props = "org.freedesktop.DBus.Properties";
    // An int is the right type for Count, so that row shows that read-only is reported even when
    // the value would fit. For Modified (b) and Name (s) the same value has the wrong type and
    // gives InvalidArgs.
    const QVariant one = QVariant::fromValue(QDBusVariant(1));
    // The rows go from wrong path to wrong member, interface, arguments and property, and end with
    // calls that are well formed but fail in the program. Paths match exactly, so "/Fonts/01" is
    // not "/Fonts/1" although that one exists. Arguments are not converted: the text "0" and an
    // unsigned 0 are both refused where a signed int is declared.
    struct Case {
        QString path, iface, member;
        QVariantList args;
        QString error;
    } cases[] = {
        {"/Fonts/99", kFontIface, "Save", {}, "org.freedesktop.DBus.Error.UnknownObject"},
        {"/Fonts/01", kFontIface, "Save", {}, "org.freedesktop.DBus.Error.UnknownObject"},
        {"/Nowhere", kFontIface, "Save", {}, "org.freedesktop.DBus.Error.UnknownObject"},
        {font, kFontIface, "Print", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {font, "org.example.Other", "Save", {}, "org.freedesktop.DBus.Error.UnknownInterface"},
        {font, kFontIface, "Close", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {font, kFontIface, "Close", {QString("0")}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"/Fonts", kFontsIface, "Items", {uint(0)}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {font, props, "Get", {kFontIface, "Colour"}, "org.freedesktop.DBus.Error.UnknownProperty"},
        {font, props, "Get", {"org.example.Other", "Name"}, "org.freedesktop.DBus.Error.UnknownInterface"},
        {font, props, "Set", {kFontIface, "Saved", QVariant::fromValue(QDBusVariant(true))},
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"/Fonts", props, "Set", {kFontsIface, "Count", one}, "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {font, props, "Set", {kFontIface, "Modified", one}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {font, props, "Set", {kFontIface, "Name", one}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"/Fonts", kFontsIface, "Items", {-1}, kQlmError},
        {"/Fonts", kFontsIface, "OpenInfinit", {QString::fromStdString((dir / "missing.fnt").string()), false, false},
         kQlmError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.path + " " + c.iface + "." + c.member).toStdString());
        const QDBusMessage reply = client->Call(c.path, c.iface, c.member, c.args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), c.error);
    }
    // Nothing of that changed anything.
    EXPECT_EQ(Count(), 1);
    // Rows above tried to write Modified and Name with values of the wrong type; both must still
    // read as they did after Add.
    EXPECT_EQ(FontGet(font, "Modified"), false);
    EXPECT_EQ(FontGet(font, "Name"), "Blank Font");
}

TEST_F(AutomationTest, ItemsOutsideTheListFailsWithTheListIndexError)
{
    Add();
    Add();
    // Two editors make 0 and 1 the valid indexes, so Count() is the first one outside. Indexes
    // start at 0 but object numbers at 1, which is why Items(1) below leads to "/Fonts/2".
    const QDBusMessage reply = client->Call("/Fonts", kFontsIface, "Items", {Count()});
    EXPECT_EQ(reply.errorName(), kQlmError);
    EXPECT_EQ(reply.errorMessage(), "List index out of bounds (2)");
    EXPECT_EQ(TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "Items", {1})), "/Fonts/2");
}

TEST(ServiceFile, NamesTheServiceAndStartsTheProgramForAutomation)
{
    using gs::gui::automation::ServiceFileText;
    // A path without special characters is written without quotes.
    EXPECT_EQ(ServiceFileText("/usr/bin/glyphsmith"),
              "[D-BUS Service]\nName=org.glyphsmith.QLM\nExec=/usr/bin/glyphsmith --automation\n");
    // The bus splits Exec like a shell after the key file has halved the backslashes.
    EXPECT_EQ(ServiceFileText("/opt/My Fonts/glyphsmith"),
              "[D-BUS Service]\nName=org.glyphsmith.QLM\nExec='/opt/My Fonts/glyphsmith' --automation\n");
    // The path is /opt/it's/a\b/glyphsmith. In the file the apostrophe stands as '\\'' and the
    // backslash as \\. Halving the backslashes leaves '/opt/it'\''s/a\b/glyphsmith', which a shell
    // joins from three pieces back into the original path.
    EXPECT_EQ(ServiceFileText("/opt/it's/a\\b/glyphsmith"),
              "[D-BUS Service]\nName=org.glyphsmith.QLM\nExec='/opt/it'\\\\''s/a\\\\b/glyphsmith' --automation\n");
}

} // namespace
