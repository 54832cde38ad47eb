/*
 * Runs a window that turns typed text into the pictures of one editor's font and shows them in a
 * scrolled line view. The controls hold the state: their signals, and the document's change
 * signals, lead to Rebuild or straight to the view's setters. Rebuild maps each character to a
 * font code, asks the editor for its picture and hands the whole line over. Settings are read once
 * in the constructor and written on close and on destruction. The window belongs to its editor,
 * and ShowTextPreview finds an existing one among the editor's children before making another.
 */
#include "features/outline/TextPreview.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/EditorFeatures.h"
#include "editor/FontDocument.h"
#include "editor/FontEditor.h"
#include "features/outline/OutlineFontDialog.h"
#include "features/outline/TextLineView.h"
#include "features/outline/TextPreviewKeys.h"
#include "fonts/MachineFont.h"
#include "outline/CodeMap.h"
#include "pictures/LogoTypes.h"
#include "shell/AppSettings.h"
#include "widgets/LogoImage.h"

namespace gs::gui {

TfmTextPreview::TfmTextPreview(TfmFontEditor& editor) : QWidget(&editor, Qt::Window), editor_(&editor)
{
    setObjectName(QStringLiteral("fmTextPreview"));
    // Closing only hides the window, so its text and controls survive and ShowTextPreview can find
    // it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("edText"));
    zoom_ = new QSpinBox(this);
    zoom_->setObjectName(QStringLiteral("seZoom"));
    zoom_->setRange(1, 8);
    zoom_->setSuffix(QStringLiteral("x"));
    background_ = new QComboBox(this);
    background_->setObjectName(QStringLiteral("cbBackground"));
    background_->addItems({QStringLiteral("Chessboard"), QStringLiteral("Black"), QStringLiteral("White"),
                           QStringLiteral("Colour")});
    colorButton_ = new QPushButton(QStringLiteral("Colour..."), this);
    colorButton_->setObjectName(QStringLiteral("btnColor"));
    row->addWidget(new QLabel(QStringLiteral("Text:"), this));
    row->addWidget(text_, 1);
    row->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    row->addWidget(zoom_);
    row->addWidget(new QLabel(QStringLiteral("Background:"), this));
    row->addWidget(background_);
    row->addWidget(colorButton_);
    top->addLayout(row);
    view_ = new TTextLineView(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbLine"));
    scroll->setWidget(view_);
    top->addWidget(scroll, 1);

    {
        using K = TTextPreviewKeys;
        // The stored values go in before any signal is connected, so none of these setters
        // triggers a handler. The view is therefore given its zoom and background by hand below,
        // and the first Rebuild is called explicitly.
        const TSettingsSection settings(K::Section);
        text_->setText(settings.Get(K::Text));
        zoom_->setValue(settings.Get(K::Zoom));
        color_ = QColor::fromRgb(QRgb(0xFF000000u | uint32_t(settings.Get(K::Color))));
        background_->setCurrentIndex(settings.Get(K::Background));
    }
    view_->SetZoom(zoom_->value());
    view_->SetBackground(TPreviewBackground(background_->currentIndex()), color_);

    connect(text_, &QLineEdit::textChanged, this, &TfmTextPreview::Rebuild);
    connect(zoom_, &QSpinBox::valueChanged, this, [this](int zoom) {
        view_->SetZoom(zoom);
        // The scroll area doesn't resize its widget by itself, so the view must take its new size
        // hint here or the enlarged line would be cut off.
        view_->adjustSize();
    });
    connect(background_, &QComboBox::currentIndexChanged, this,
            [this](int index) { view_->SetBackground(TPreviewBackground(index), color_); });
    connect(colorButton_, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an invalid colour, which leaves both colour and background as
        // they were. A chosen one also switches the background to the colour.
        const QColor chosen = QColorDialog::getColor(color_, this);
        if (chosen.isValid())
            SetBackground(pbColor, chosen);
    });
    // Every change of the font, whatever made it (an edit, undo, redo, opening another font).
    connect(editor.Document(), &TFontDocument::changed, this, &TfmTextPreview::Rebuild);
    connect(editor.Document(), &TFontDocument::fontReplaced, this, &TfmTextPreview::Rebuild);
    Rebuild();
    resize(640, 200);
}

// Also when the window goes with its editor without being closed first.
TfmTextPreview::~TfmTextPreview() { SaveSettings(); }

void TfmTextPreview::SetText(const QString& text) { text_->setText(text); }
QString TfmTextPreview::Text() const { return text_->text(); }
void TfmTextPreview::SetZoom(int zoom) { zoom_->setValue(zoom); }

// color_ is stored first because changing the combo box index runs the handler that reads it. That
// signal stays silent when the index is already the same, so the direct call to the view is what
// shows a new colour while the colour background is already selected. An invalid colour keeps the
// present one.
void TfmTextPreview::SetBackground(int background, QColor color)
{
    if (color.isValid())
        color_ = color;
    background_->setCurrentIndex(background);
    view_->SetBackground(TPreviewBackground(background), color_);
}

// Builds the line from scratch on each call and keeps nothing from the previous one. A character
// without a code, without a picture or with an empty picture still adds a null image, so the view
// shows a box in its place and the order of the text is kept.
void TfmTextPreview::Rebuild()
{
    // The guarded pointer reads null once the editor is gone.
    if (!editor_)
        return;
    setWindowTitle(QStringLiteral("Text Preview - %1").arg(editor_->DisplayName()));
    const TCodeMap map = TCodeMap::Default();
    std::vector<QImage> pictures;
    int lineHeight = 0;
    // UCS-4 makes a character outside the basic plane one entry; iterating over the QString would
    // give two surrogate halves and so two boxes.
    for (const char32_t ch : text_->text().toUcs4()) {
        const int code = map.CodeOf(uint32_t(ch));
        std::unique_ptr<TLogoLetter> letter = code >= 0 ? editor_->BuildCharPicture(code) : nullptr;
        if (letter && !letter->IsEmpty()) {
            pictures.push_back(LogoToImage(letter->Info(), letter->Pixels()));
            lineHeight = std::max(lineHeight, letter->GetHeight());
        } else {
            pictures.push_back(QImage());
        }
    }
    // Empty boxes as high as the font's characters (its header's height when the line has none).
    if (lineHeight == 0 && editor_->Font())
        lineHeight = std::max(8, int(editor_->Font()->Header().HeightA & 0xFF) - 1);
    view_->SetLine(std::move(pictures), lineHeight);
    // As with zooming, the scroll area needs the view resized by hand when the line grows or
    // shrinks.
    view_->adjustSize();
}

// Reads straight from the controls, which still exist when the destructor calls this because Qt
// deletes child widgets later, in the base class destructor.
void TfmTextPreview::SaveSettings() const
{
    using K = TTextPreviewKeys;
    TSettingsSection settings(K::Section);
    settings.Set(K::Text, text_->text());
    settings.Set(K::Zoom, zoom_->value());
    settings.Set(K::Background, background_->currentIndex());
    // rgb() carries an opaque alpha byte. Masking it turns 0xFF000080 into 0x000080, which fits
    // the key's range; unmasked, the int would be negative.
    settings.Set(K::Color, int(color_.rgb() & 0xFFFFFF));
}

void TfmTextPreview::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    QWidget::closeEvent(event);
}

TfmTextPreview* ShowTextPreview(TfmFontEditor& editor)
{
    // One preview an editor, a child window that goes with it.
    auto* preview = editor.findChild<TfmTextPreview*>(QString(), Qt::FindDirectChildrenOnly);
    if (!preview)
        preview = new TfmTextPreview(editor);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

void RegisterOutlineCommands()
{
    RegisterFeatureCommand({QStringLiteral("cm_NewFromOutline"), QStringLiteral("New Font from Outline Font..."),
                            QStringLiteral("New Font from an Outline Font"), emFile,
                            [](TfmFontEditor& editor) { NewFontFromOutlineCommand(editor); }});
    RegisterFeatureCommand({QStringLiteral("cm_TextPreview"), QStringLiteral("Text Preview"),
                            QStringLiteral("Text Preview of this Font"), emWindow,
                            [](TfmFontEditor& editor) { ShowTextPreview(editor); }});
}

} // namespace gs::gui
