#pragma once
#include "component/Control.h"
#include "design/TBorder.h"
#include "graphics/TCanvas.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"
#include "graphics/TRect.h"

class TDataSet;
class TDesignPanel;

// Base of the Professional layout's design elements. An element is a model, not a widget:
// it keeps its geometry in millimetres, converts it to pixel bounds at its own zoom (which
// the label surface keeps equal to its own) and draws into any canvas. Its Parent is a label
// surface; its Owner is the surface's owner.
class TCustomDesignCtrl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(double Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(double Top READ GetTop WRITE SetTop)
    Q_PROPERTY(double Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(double Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(ControlTypes::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TBorder* Border READ Border WRITE SetBorder)
public:
    explicit TCustomDesignCtrl(TComponent* owner = nullptr);
    ~TCustomDesignCtrl() override;

    bool IsControl() const override { return true; }
    void SetParent(TComponent* parent) override;

    // --- geometry in millimetres; a setter derives the pixel bound at the zoom
    double GetLeft() const { return m_left; }
    double GetTop() const { return m_top; }
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    void SetLeft(double mm);
    void SetTop(double mm);
    void SetWidth(double mm);
    void SetHeight(double mm);

    // --- zoom in per cent and the conversions at it
    int Zoom() const { return m_zoom; }
    void SetZoom(int zoom);
    // Throws what SetZoom(zoom) would throw, changing nothing.
    void CheckZoom(int zoom) const;
    int MMToPixel(double mm) const;
    double PixelToMM(int px) const;

    // While locked, pixel changes are not taken back into millimetres.
    void LockBounds() { ++m_boundsLock; }
    void UnlockBounds();
    int BoundsLock() const { return m_boundsLock; }

    // --- pixel bounds in the surface's pixels (the control's current bounds)
    int PixelLeft() const { return m_ctlLeft; }
    int PixelTop() const { return m_ctlTop; }
    int PixelWidth() const { return m_ctlWidth; }
    int PixelHeight() const { return m_ctlHeight; }
    TRect BoundsRect() const { return { m_ctlLeft, m_ctlTop, m_ctlLeft + m_ctlWidth, m_ctlTop + m_ctlHeight }; }
    TRect ClientRect() const { return { 0, 0, m_ctlWidth, m_ctlHeight }; }
    // Remember the pixel value as the one derived from millimetres, then set the bound.
    void SetPixelTop(int px);
    void SetPixelLeft(int px);
    void SetPixelWidth(int px);
    void SetPixelHeight(int px);
    // A move or resize made by the user in the designer. While designing (and not locked)
    // every bound that differs from its remembered pixel value is taken back into millimetres.
    void SetBoundsFromDesigner(int left, int top, int width, int height);

    // --- docking on the surface, as the platform's alignment does
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    // The bounds the surface's alignment gives the element: pixels only, its millimetres stay.
    void SetDockedBounds(const TRect& bounds);

    // --- look
    TColor BackColor() const { return m_backColor; }
    void SetBackColor(TColor color);
    bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool transparent);
    TBorder* Border() { return &m_border; }
    const TBorder* Border() const { return &m_border; }
    void SetBorder(TBorder* border);

    // The control font: it follows the label surface's font until it is set.
    TFont* Font() { return &m_font; }
    const TFont* Font() const { return &m_font; }
    void SetFont(TFont* font);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool parentFont);
    // The surface's font changed (or the element got another parent).
    void ParentFontChanged();

    // --- drawing
    // The content into rect; the base draws only the design frame while designing.
    virtual void DrawContent(TCanvas& canvas, const TRect& rect);
    // DrawContent, then DrawBorder.
    virtual void DrawTo(TCanvas& canvas, const TRect& rect);
    // Draws the element at its pixel position relative to the top-left corner of rect.
    virtual void PrintTo(TCanvas& canvas, const TRect& rect);
    void DrawBorder(TCanvas& canvas, const TRect& rect);
    // On-screen paint in client coordinates: only while designing and not loading.
    void Paint(TCanvas& canvas);
    // Asks whoever shows the element to draw it again.
    void Repaint();
    void Invalidate();

    // --- the surface's data
    // The text of data column index of the surface's records (the column name while designing).
    // Without records to read (the surface's data set is closed) the text is empty.
    void GetFieldText(int index, QString& text) const;
    // The surface has a data set and it is closed: there is no record to show.
    bool RecordsClosed() const;
    TDataSet* GetColorTable() const;
    TDesignPanel* GetDesignPanel() const;

Q_SIGNALS:
    // The element's look changed: a designer redraws it.
    void Invalidated();
    // The pixel bounds changed.
    void BoundsChanged();

protected:
    // cls names the concrete class, for the unique default name.
    TCustomDesignCtrl(TComponent* owner, const QMetaObject* cls);
    // The control's pixel bounds changed.
    virtual void WMWindowPosChanged();
    void AlignChanged() override;

    // Keeps the canvas's pen and brush and puts them back on destruction.
    class PenBrushGuard
    {
    public:
        explicit PenBrushGuard(TCanvas& c)
            : m_c(c)
            , m_bc(c.BrushColor)
            , m_bs(c.BrushStyle)
            , m_pc(c.PenColor)
            , m_pw(c.PenWidth)
            , m_ps(c.PenStyle)
        {
        }
        ~PenBrushGuard()
        {
            m_c.BrushColor = m_bc;
            m_c.BrushStyle = m_bs;
            m_c.PenColor = m_pc;
            m_c.PenWidth = m_pw;
            m_c.PenStyle = m_ps;
        }
        PenBrushGuard(const PenBrushGuard&) = delete;
        PenBrushGuard& operator=(const PenBrushGuard&) = delete;

    private:
        TCanvas& m_c;
        TColor m_bc;
        TCanvas::TBrushStyle m_bs;
        TColor m_pc;
        int m_pw;
        TCanvas::TPenStyle m_ps;
    };

private:
    void setMM(double& field, double mm, void (TCustomDesignCtrl::*setPixel)(int));
    void setControlBounds(int left, int top, int width, int height);
    void fontChanged();
    // The surface's records, or nullptr.
    const TDataSet* records() const;

    int m_zoom = 100;
    int m_boundsLock = 0;
    TAlign m_align = alNone;
    double m_top = 0;
    double m_left = 0;
    double m_width = 0;
    double m_height = 0;
    // remembered pixel values, last derived from the millimetres
    int m_pxTop = 0, m_pxLeft = 0, m_pxWidth = 0, m_pxHeight = 0;
    // the control's current pixel bounds
    int m_ctlLeft = 0, m_ctlTop = 0, m_ctlWidth = 0, m_ctlHeight = 0;
    TBorder m_border;
    TColor m_backColor = clWhite;
    bool m_transparent = false;
    TFont m_font;
    bool m_parentFont = true;
    bool m_syncingFont = false;
};
