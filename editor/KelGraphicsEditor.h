// The image editor: the editor module whose documents are images shown in
// image views. It adds the zoom commands, the X, Y, W, H, R, G, B and zoom
// status panels, browsing to the previous and next image of the folder,
// companion mode (editing a host application's exchange file, returned with
// OK or Cancel), the active tool, and the JPEG quality question. Demonstrations
// open their pictures, zoom and size the window through it, point at its
// buttons and the image, and record its commands and the image views' mouse
// actions.
#pragma once

#include "editor/KelEditor.h"
#include "editor/KelZoomSteps.h"
#include "editor/document/KelGraphicsFormats.h"
#include "view/KelGraphicsViewHost.h"
#include "view/KelScriptRecorder.h"

#include <memory>
#include <string>
#include <vector>

class IKelEditorTool;
class QLabel;
class TKelGraphicsDocument;
class TKelGraphicsView;

// The screen cursor number of the hand (the scroll tool's).
constexpr int HandCursor = 100;

class TKelGraphicsEditor : public TKelEditor,
                           public IKelGraphicsViewHost,
                           private IKelScriptRecorder {
public:
    TKelGraphicsEditor();
    ~TKelGraphicsEditor() override;

    TKelDocumentFormats& GetFormats() override { return *Formats; }
    std::unique_ptr<TKelDocument> CreateDocument() override;
    std::unique_ptr<IKelDocumentView> CreateView(TKelDocument& document) override;
    // The JPEG options dialog, starting from quality and choice.
    bool AskJpegQuality(int& quality, TKelJpegSaveChoice& choice) override;

    // An exchange file's document puts the editor into companion mode.
    void ActivateDocument(TKelDocument& document) override;
    void UpdateCaption() override;
    // Then every tool's control joins the view, the image fits the view and
    // the view shows it; a wheel turn with Ctrl held zooms.
    bool AttachDocumentView(TKelDocument& document, IKelDocumentView*& view) override;
    // Then the folder's images are listed and the image fits the view; while
    // recording, the move to the Open button, a message and the "ImageOpen"
    // line with the file's name and the view's size.
    bool OpenFile(const QString& fileName, TKelDocument** document = nullptr) override;
    void AddToRecentFiles(TKelDocument& document) override;
    // In companion mode: writes the host's exchange file, and no other
    // document; exit code 0 only when it was written.
    bool SaveAsWithDialog(TKelDocument& document) override;
    TKelSaveChangesAnswer AskSaveChanges(const std::string& title) override;
    // Then the browse buttons and the File menu go, and the window takes no
    // drops: nothing the user picks may take the host's picture's place
    // (demonstrations open and close their own, and give it back).
    void EnterCompanionMode(bool flag) override;
    // And never while a tool edit is open.
    bool CanUndo() const override;
    bool CanRedo() const override;
    // Step with the tools told before and after, no tool active meanwhile.
    void Undo() override;
    void Redo() override;

    // And when the last document has gone, the status panels and every
    // tool's panel show no picture.
    void RemoveDocument(TKelDocument& document) override;

    virtual void SelectDocument(TKelDocument& document);
    virtual void NextImageClick();
    virtual void PrevImageClick();
    virtual void ZoomInClick();
    virtual void ZoomOutClick();
    virtual void ActualSizeClick();
    virtual void BestFitClick();
    // Returns the image: writes the exchange file, exit code 0, closes. When
    // the file cannot be written the window stays open and says why; with
    // any other picture open nothing happens.
    virtual void OkClick();
    // Leaves the exchange file as it is: exit code -1, closes.
    virtual void CancelClick();

    // Deactivates the old tool, activates the new one.
    void SetActiveTool(IKelEditorTool* tool);
    // The current document as an image document, and its view.
    TKelGraphicsDocument* CurrentGraphicsDocument() const;
    TKelGraphicsView* CurrentGraphicsView() const;
    // The exact ratio that shows the whole image in view.
    void ScaleToBestFit(TKelGraphicsView& view);
    // 1:1 when the image fits the view, else best fit.
    void FitImageToView(TKelGraphicsDocument& document, TKelGraphicsView& view);
    // document's picture was oldWidth x oldHeight (image pixels) before a
    // turn: its view, when fitted to that, is fitted to the turned picture
    // (RefitZoom); any other zoom stays.
    void KeepFitted(TKelGraphicsDocument& document, int oldWidth, int oldHeight);
    void RefitView();
    // Grows the main window so the view gets at least width x height device
    // pixels, kept on the screen's work area.
    void SizeMainWindow(int width, int height);
    // FolderImages and FolderIndex for fileName's folder.
    void ScanFolder(const std::string& fileName);

    // What the views report: the X, Y, R, G, B, the W, H and the zoom panels.
    void ShowPointerStatus(const TPoint& imagePoint, int red, int green, int blue) override;
    void ShowImageSize(int width, int height) override;
    // The zoom panel, in percent: "100%", "6.3%".
    void ShowZoom(int32_t numerator, int32_t denominator) override;
    // The player while it records, else nullptr.
    IKelScriptRecorder* GetRecorder() override;

    // "IMAGEOPEN" name[, width, height], "ZOOMIN", "ZOOMOUT", "ACTUALSIZE",
    // "BESTFIT", "SETMINWINDOWSIZE" width, height and "SETMINVIEWSIZE" width,
    // height; then the editor's words.
    void ExecuteDemoCommand(TKelDemoPlayback& playback, const std::string& command,
                            const TKelDemoScriptParams& params, TKelDemoScriptUserAction& action,
                            bool& handled) override;
    // "OPEN" and "OPENBUTTON", the four zoom buttons, and "IMAGE" x, y: that
    // image point in the current view; then the editor's names.
    void LocateDemoTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params,
                          TKelDemoPoint& point, bool& found) override;

    void Localize() override;
    void UpdateControls() override;
    void LoadSettings(TKelSDFReader& reader) override;
    void SaveSettings(TKelSDFWriter& writer) override;

    QAction* ZoomInMenuItem = nullptr;
    QAction* ZoomOutMenuItem = nullptr;
    QAction* ActualSizeMenuItem = nullptr;
    QAction* ScaleToBestFitMenuItem = nullptr;
    QAction* ZoomMenuSeparator = nullptr;
    QAction* ZoomToolbarSeparator = nullptr;
    QAction* ZoomInButton = nullptr;
    QAction* ZoomOutButton = nullptr;
    QAction* ActualSizeButton = nullptr;
    QAction* ScaleToBestFitButton = nullptr;
    QLabel* XStatusPanel = nullptr;
    QLabel* YStatusPanel = nullptr;
    QLabel* WStatusPanel = nullptr;
    QLabel* HStatusPanel = nullptr;
    QLabel* RStatusPanel = nullptr;
    QLabel* GStatusPanel = nullptr;
    QLabel* BStatusPanel = nullptr;
    QLabel* ZoomStatusLabel = nullptr;
    QLabel* ZoomStatusPanel = nullptr;
    QAction* PrevImageButton = nullptr;
    QAction* NextImageButton = nullptr;
    // What the empty workspace says: how to start.
    QLabel* EmptyHint = nullptr;
    QAction* OkButton = nullptr;
    QAction* CancelButton = nullptr;

    std::unique_ptr<TKelGraphicsFormats> Formats;
    IKelEditorTool* ActiveTool = nullptr;
    // Folder of the demonstration images, ending in '/'.
    std::string ImagesFolder;
    // Image files of the current document's folder, in name order.
    std::vector<std::string> FolderImages;
    // Where browsing stands in FolderImages: the current file's position, or
    // that of the file the last press could not open; -1 when absent.
    int FolderIndex = -1;

private:
    // Off while a demonstration opens its picture, which is none of the
    // user's recent files.
    bool RememberOpenedFiles = true;

    void RecordLine(const std::string& line) override;
    bool ShowMessages() const override;
    std::string ClickMessage() const override;

    // The picture of a demonstration: from ImagesFolder when it is there.
    void DemoImageOpen(TKelDemoPlayback& playback, const TKelDemoScriptParams& params);
    // The main window at least width x height, centred on the work area.
    void SetMinWindowSize(int width, int height);
    void CreateStatusPanels();
    void CreateEmptyHint();
    void OpenFolderImage(int index);
    void SetZoom(const TKelZoom& zoom);
    // Every tool among the application's components.
    static std::vector<IKelEditorTool*> Tools();
};

// The image editor; nullptr until it is created and after it is gone.
extern TKelGraphicsEditor* GraphicsEditor;
