#pragma once
#include "component/ComponentStream.h"
#include "component/Control.h"
#include "data/DataSet.h"
#include "design/TPicture.h"
#include "graphics/TCanvas.h"
#include "graphics/TFont.h"
#include "graphics/TRect.h"

#include <QStringList>
#include <memory>

// Label margins in whole millimetres, drawn as guides; Vertical turns the middle strip into
// a vertical one (a label laid out top to bottom).
struct TLabelMargins {
    int Top = 0;
    int Left = 0;
    int Right = 0;
    int Bottom = 0;
    bool Vertical = false;
};

// The label surface of the Professional layout: it stands for one label, holds the design
// elements as its controls (owned by the surface's owner), keeps label size, margins and
// middle strip, stores itself with its elements as component text and prints its elements
// into a label rectangle. A model: a designer window shows it, printing draws it off-screen.
class TDesignPanel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(int Left READ PixelLeft WRITE SetPixelLeft)
    Q_PROPERTY(int Top READ PixelTop WRITE SetPixelTop)
    Q_PROPERTY(double Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(double Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(double Middle READ GetMiddle WRITE SetMiddle)
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(TDataSource* CTDataSource READ CTDataSource WRITE SetCTDataSource)
    Q_PROPERTY(QStringList LockedControls READ LockedControls WRITE SetLockedControls)
public:
    explicit TDesignPanel(TComponent* owner = nullptr);
    ~TDesignPanel() override;

    bool IsControl() const override { return true; }
    // Its controls owned by root, in control order.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const override;
    void Notification(TComponent* component, TOperation operation) override;

    // Registers the element classes with the component-text reader (once). Every surface
    // does it when created; the barcode element registers itself the same way.
    static void RegisterElementClasses();
    template <class T> static void RegisterElementClass() { RegisterComponentClass<T>(); }

    // --- position (pixels, where a designer shows it) and size
    int PixelLeft() const { return m_pixelLeft; }
    int PixelTop() const { return m_pixelTop; }
    void SetPixelLeft(int px);
    void SetPixelTop(int px);
    int PixelWidth() const { return m_pixelWidth; }
    int PixelHeight() const { return m_pixelHeight; }
    TRect ClientRect() const { return { 0, 0, m_pixelWidth, m_pixelHeight }; }
    // The millimetres of the current pixel size (to 0.01 mm), not the value set.
    double GetWidth() const;
    double GetHeight() const;
    void SetWidth(double mm);
    void SetHeight(double mm);

    int Zoom() const { return m_zoom; }
    // Re-zooms every element; nothing happens when the zoom is unchanged.
    void SetZoom(int zoom);
    int MMToPixel(double mm) const;
    double PixelToMM(int px) const;

    double GetMiddle() const { return m_middle; }
    void SetMiddle(double mm);

    TDataSource* DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource* source);
    TDataSource* CTDataSource() const { return m_ctDataSource; }
    void SetCTDataSource(TDataSource* source);

    TLabelMargins LabelMargins() const { return m_labelMargins; }
    void SetLabelBorder(const TLabelMargins& margins);

    // Names of the elements the designer keeps locked; the surface only stores them.
    QStringList LockedControls() const { return m_lockedControls; }
    void SetLockedControls(const QStringList& names);

    // What the pictures of the image elements on this surface hold together.
    const std::shared_ptr<TPicture::Budget>& PictureBudget() const { return m_pictureBudget; }

    // The font text elements follow until their own is set ("Tahoma", height -11).
    TFont* Font() { return &m_font; }
    const TFont* Font() const { return &m_font; }

    // Derives the pixel size from the millimetres, docks the aligned elements and asks for a
    // redraw.
    void Repaint();
    // Docks the elements whose Align is set, as the platform's alignment does: top and bottom
    // ones across the whole width, stacked from that edge in the order of their places; left
    // and right ones over the height that remains; a client one fills the rest. With
    // AlignWithMargins an element keeps its margins (pixels at zoom 100, scaled by the zoom).
    // When a docked element would lie beyond the pixels MMToPixelsZoom allows, nothing moves
    // and the result is false.
    bool AlignControls();
    // As AlignControls; what does not fit throws the range error (Exception).
    void AlignControlsOrThrow();
    // Did the last docking fit?
    bool Docked() const { return m_docked; }
    // On screen, in client coordinates: white background, label margins and middle strip.
    void Paint(TCanvas& canvas);
    // Draws every element into the label rectangle (only its top-left corner is used).
    void PrintLabel(TCanvas& canvas, const TRect& rect);
    // The names of the image elements whose picture is a Windows metafile: kept and stored,
    // but not drawn.
    QStringList MetafileElements() const;
    // Frees every control.
    void DeleteControls();
    // Frees these controls and docks the others once.
    void FreeElements(const QList<TComponent*>& controls);

    // The surface with its elements as component text. On failure an error box is shown,
    // s is empty and the result is false: the caller must not store it.
    [[nodiscard]] bool SaveToString(QString& s);
    // Reads component text into the surface (its elements become controls owned by the
    // surface's owner) and sets zoom 100. Existing controls stay: call DeleteControls first.
    // A text that is not component text throws EConvertError; a reading that stops early
    // is returned, as is a text whose elements cannot be shown at zoom 100 (then the surface
    // and its elements keep the zoom the text gave them).
    ReadStop LoadFromString(const QString& s);

Q_SIGNALS:
    // The surface's look or size changed.
    void Invalidated();

private:
    void setSource(TDataSource*& field, TDataSource* source);
    // Docks; when it does not fit, misfit (when given) is the pixel value that did not.
    bool dock(int64_t* misfit);
    // The range error of a pixel value that does not fit.
    QString rangeError(int64_t misfit) const;

    int m_zoom = 100;
    double m_middle = 0;
    double m_width = 200;
    double m_height = 200;
    TDataSource* m_dataSource = nullptr;
    TDataSource* m_ctDataSource = nullptr;
    TLabelMargins m_labelMargins;
    QStringList m_lockedControls;
    TFont m_font;
    std::shared_ptr<TPicture::Budget> m_pictureBudget = std::make_shared<TPicture::Budget>();
    int m_alignLock = 0; // while above 0, AlignControls does nothing
    bool m_docked = true; // the last docking fitted
    int m_pixelLeft = 0;
    int m_pixelTop = 0;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
};
