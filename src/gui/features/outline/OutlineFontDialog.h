#pragma once
// File -> "New Font from Outline Font...": a machine font rendered from an installed or browsed
// outline face, with a live preview of a sample line. OK opens an untitled editor with the new
// font, or, in the second mode, replaces the characters of the editor's font as one undo step.
// The settings are remembered in the "OutlineFont" section.
#include "editor/FontEditor.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include "features/outline/InstalledFaces.h"
#include "outline/CodeMap.h"
#include "outline/OutlineRenderer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gs {
class TOutlineFace;
}

namespace gs::gui {

class TfmFontEditor;
class TTextLineView;

class TfmOutlineFont : public QDialog {
    Q_OBJECT
public:
    // editor: the editor the command came from (the replace mode works on its font); may be null.
    explicit TfmOutlineFont(TfmFontEditor* editor, QWidget* parent = nullptr);
    ~TfmOutlineFont() override;

    // ---- the settings, as the controls hold them ----
    TOutlineStyle Style() const;
    int FontNumber() const;
    bool ReplaceMode() const;
    void SetReplaceMode(bool replace);
    QString FaceFile() const;
    int FaceIndex() const;
    int NamedInstance() const;
    // Adds the faces of a file (all members and named instances, each by its own family and style
    // names) as a family of their own and selects the given one. The file is read on a worker
    // thread: the window stays live and the list fills when it has been read.
    void LoadFaceFile(const QString& file, int faceIndex = 0, int namedInstance = 0);
    // LoadFaceFile, waiting until the list is filled; false, with a message in the dialog, when
    // the file is no font.
    bool UseFaceFile(const QString& file, int faceIndex = 0, int namedInstance = 0);
    // The style list's texts ("Noto Sans CJK KR Regular · 4" for a collection's member).
    QStringList StyleTexts() const;
    // Selects an installed face by family and style; false when there is none.
    bool SelectFace(const QString& family, const QString& style);
    void SetStyle(const TOutlineStyle& style);
    void SetMapFile(const QString& file);
    void SetSampleText(const QString& text);

    // ---- results ----
    // Renders the preview now (it otherwise follows changes on the next turn of the event loop).
    void UpdatePreview();
    TTextLineView* Preview() const { return preview_; }
    QString PreviewMessage() const;
    // What OK does: a new editor, or the characters replaced; false, with a message box, when
    // rendering fails.
    bool Apply();
    TfmFontEditor* CreatedEditor() const { return created_; }

    void accept() override;
    void done(int result) override;

signals:
    // A face file given to LoadFaceFile has been read (ok) or refused.
    void faceFileRead(bool ok);

private:
    struct TFamily {
        QString Name;
        std::vector<TInstalledFace> Faces;
    };
    void BuildControls();
    void FillFamilies();
    void FamilyChanged();
    struct TFaceFileRead;
    void FaceFileRead(const TFaceFileRead& read);
    void LimitSize();
    void Browse();
    void BrowseMap();
    void SchedulePreview();
    void UpdateEdgeControls();
    const TInstalledFace* CurrentFace() const;
    TOutlineFace& OpenFace(); // the chosen face, opened once per choice
    TCodeMap Map() const;
    void LoadSettings();
    void SaveSettings() const;
    QPushButton* ColorButton(const QString& name, QColor* color);
    void ShowColor(QPushButton* button, const QColor& color);

    QPointer<TfmFontEditor> editor_;
    QPointer<TfmFontEditor> created_;
    std::vector<TFamily> families_;
    std::unique_ptr<TOutlineFace> face_;
    QString faceKey_;
    QTimer previewTimer_;
    int faceFileReads_ = 0; // the latest LoadFaceFile; earlier ones are dropped when they end
    // The face a LoadFaceFile still reads: what closing the dialog meanwhile remembers.
    QString pendingFile_;
    int pendingIndex_ = 0, pendingInstance_ = 0;

    QRadioButton* newFont_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QComboBox* family_ = nullptr;
    QComboBox* style_ = nullptr;
    QSpinBox* size_ = nullptr;
    QSpinBox* number_ = nullptr;
    QColor color_ = Qt::white, gradientColor_ = QColor(0x80, 0x80, 0x80), edgeColor_ = Qt::black,
           shadowColor_ = Qt::black;
    QPushButton* colorButton_ = nullptr;
    QCheckBox* gradient_ = nullptr;
    QPushButton* gradientButton_ = nullptr;
    QComboBox* edge_ = nullptr;
    QPushButton* edgeColorButton_ = nullptr;
    QPushButton* shadowColorButton_ = nullptr;
    QSpinBox* edgeSize_ = nullptr;
    QSpinBox* shadowX_ = nullptr;
    QSpinBox* shadowY_ = nullptr;
    QSpinBox* softness_ = nullptr;
    QComboBox* hinting_ = nullptr;
    QCheckBox* clipToAdvance_ = nullptr;
    QLineEdit* mapFile_ = nullptr;
    QLineEdit* sample_ = nullptr;
    QComboBox* background_ = nullptr;
    TTextLineView* preview_ = nullptr;
    QLabel* message_ = nullptr;
};

// The File menu command: runs the dialog for the editor.
void NewFontFromOutlineCommand(TfmFontEditor& editor);

} // namespace gs::gui
