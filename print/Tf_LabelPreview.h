#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class TLabelPrint;
class TPreview;
class TPreviewStatusBar;
class TPreviewToolbar;

// A free-standing window on top of the others that shows the pages of one label print job,
// with page and zoom buttons and a status bar; it cannot print. It frees itself when closed,
// and its job frees it when the job goes first.
class Tf_LabelPreview : public QWidget
{
    Q_OBJECT
public:
    explicit Tf_LabelPreview(TLabelPrint* owner);
    ~Tf_LabelPreview() override;

    TLabelPrint* Owner() const { return m_owner.data(); }

    // Attaches the job and shows the window; returns at once.
    void Preview(TLabelPrint* job);
    // Attaches the job and shows the window modally; returns when it is closed (and freed).
    void PreviewModal(TLabelPrint* job);

    TPreview* pr() const;
    TPreviewToolbar* pt_preview() const;
    TPreviewStatusBar* psb() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormClose();

    // The generated form (held by pointer: its namespace Ui clashes with the UI service's Ui()).
    struct Form;
    std::unique_ptr<Form> ui;
    QPointer<TLabelPrint> m_owner;
};
