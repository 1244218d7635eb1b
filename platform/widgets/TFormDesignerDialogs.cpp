/*
 * Builds the form designer's alignment palette and its align and size dialogs. The palette holds
 * ten tool buttons: five horizontal alignments in the first row and five vertical ones in the
 * second. Each button draws its own icon and, when clicked, passes its alignment to OnCommand with
 * the other axis left unchanged. The two dialogs build their choices as radio-button groups whose
 * button ids are the positions of the texts. That order matches the THorzAlign, TVertAlign and
 * TSizeRule values, so a checked id converts straight to an enum value.
 */
#include "widgets/TFormDesignerDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Icons of the palette: three bars and a guide line, drawn for each alignment.
QIcon alignIcon(int command)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    const QColor bar(0x30, 0x60, 0xB0);
    auto box = [&](int x, int y, int w, int h) { p.fillRect(x, y, w, h, bar); };
    // Commands 0 to 4 are horizontal and 5 to 9 vertical; kind is the position within either half,
    // so command 7 is kind 2, the bottom edges.
    const bool horizontal = command < 5;
    const int kind = command % 5;
    // The red pen draws the guide line and the window frame; the bars use fillRect, which ignores
    // the pen.
    p.setPen(QPen(Qt::red, 1));
    if (horizontal) {
        // The guide's x for each kind: left edge, centre, right edge; kind 3 (equal spacing) draws
        // no guide, so its entry is never read.
        const int lines[5] = { 2, 9, 15, 9, 9 };
        if (kind != 3)
            p.drawLine(lines[kind], 1, lines[kind], 16);
        if (kind == 0) {
            box(3, 3, 10, 4);
            box(3, 10, 6, 4);
        } else if (kind == 1) {
            box(4, 3, 10, 4);
            box(6, 10, 6, 4);
        } else if (kind == 2) {
            box(5, 3, 10, 4);
            box(9, 10, 6, 4);
        } else if (kind == 3) {
            box(1, 6, 4, 6);
            box(7, 6, 4, 6);
            box(13, 6, 4, 6);
        } else {
            // Kind 4, centre in window: a frame stands for the window, with one box in its middle.
            p.drawRect(0, 0, 17, 17);
            box(6, 6, 6, 6);
        }
    } else {
        // The same positions used as y values; for command 7 the line runs along y 15 and both
        // bars end there (5+10 and 9+6).
        const int lines[5] = { 2, 9, 15, 9, 9 };
        if (kind != 3)
            p.drawLine(1, lines[kind], 16, lines[kind]);
        if (kind == 0) {
            box(3, 3, 4, 10);
            box(10, 3, 4, 6);
        } else if (kind == 1) {
            box(3, 4, 4, 10);
            box(10, 6, 4, 6);
        } else if (kind == 2) {
            box(3, 5, 4, 10);
            box(10, 9, 4, 6);
        } else if (kind == 3) {
            box(6, 1, 6, 4);
            box(6, 7, 6, 4);
            box(6, 13, 6, 4);
        } else {
            p.drawRect(0, 0, 17, 17);
            box(6, 6, 6, 6);
        }
    }
    return QIcon(pm);
}
} // namespace

TAlignmentPalette::TAlignmentPalette(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Ausrichtung"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    static const char* hints[10] = { "Linke Kanten ausrichten", "Horizontal zentrieren", "Rechte Kanten ausrichten",
        "Horizontal gleichmäßig verteilen", "Horizontal im Fenster zentrieren", "Obere Kanten ausrichten",
        "Vertikal zentrieren", "Untere Kanten ausrichten", "Vertikal gleichmäßig verteilen",
        "Vertikal im Fenster zentrieren" };
    static const TFormDesigner::THorzAlign horz[5] = { TFormDesigner::haLeft, TFormDesigner::haCenter,
        TFormDesigner::haRight, TFormDesigner::haSpaceEqually, TFormDesigner::haCenterInWindow };
    static const TFormDesigner::TVertAlign vert[5] = { TFormDesigner::vaTop, TFormDesigner::vaCenter,
        TFormDesigner::vaBottom, TFormDesigner::vaSpaceEqually, TFormDesigner::vaCenterInWindow };
    // Button i sits in row i / 5, column i % 5, so the top row aligns horizontally and the bottom
    // one vertically; its hint is kept in a property so Setup can show or drop the tooltip later.
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(this);
        b->setIcon(alignIcon(i));
        b->setIconSize(QSize(18, 18));
        b->setProperty("hintText", QString::fromUtf8(hints[i]));
        b->setObjectName(QStringLiteral("align%1").arg(i));
        grid->addWidget(b, i / 5, i % 5);
        // OnCommand is looked up at click time, so it may be set after construction; while it is
        // unset a click does nothing.
        connect(b, &QToolButton::clicked, this, [this, i] {
            if (!OnCommand)
                return;
            if (i < 5)
                OnCommand(horz[i], TFormDesigner::vaNoChange);
            else
                OnCommand(TFormDesigner::haNoChange, vert[i - 5]);
        });
        m_buttons << b;
    }
    // Room for the whole title beside the title bar's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 120);
}

// Applies the designer's palette settings; Qt hides a shown window when its flags change, so a
// visible palette needs showing again after this.
void TAlignmentPalette::Setup(bool stayOnTop, bool showHints, bool flatButtons)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    for (QToolButton* b : m_buttons) {
        // Without hints the tooltip is emptied, but the text stays in the property for a later
        // call.
        b->setToolTip(showHints ? b->property("hintText").toString() : QString());
        b->setAutoRaise(flatButtons);
    }
}

namespace
{
// Stacks one radio button per text in a group box; each button's id is its index in texts, and the
// first starts checked, so a choice is made from the start.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const QStringList& texts, QButtonGroup* group)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto* r = new QRadioButton(texts.at(i), box);
        group->addButton(r, i);
        layout->addWidget(r);
        if (i == 0)
            r->setChecked(true);
    }
    return box;
}
} // namespace

TAlignDialog::TAlignDialog(QWidget* parent)
    : QDialog(parent)
    , m_horz(new QButtonGroup(this))
    , m_vert(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Ausrichtung"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // The texts follow THorzAlign order, from haNoChange at id 0 to haCenterInWindow at id 5.
    row->addWidget(radioGroup(this, QStringLiteral("Horizontal"),
        { QStringLiteral("Keine Änderung"), QStringLiteral("Linke Seiten"), QStringLiteral("Mitten"),
            QStringLiteral("Rechte Seiten"), QStringLiteral("Gleicher Abstand"),
            QStringLiteral("Im Fenster zentriert") },
        m_horz));
    // The texts follow TVertAlign order, from vaNoChange at id 0 to vaCenterInWindow at id 5.
    row->addWidget(radioGroup(this, QStringLiteral("Vertikal"),
        { QStringLiteral("Keine Änderung"), QStringLiteral("Obere Seiten"), QStringLiteral("Mitten"),
            QStringLiteral("Untere Seiten"), QStringLiteral("Gleicher Abstand"),
            QStringLiteral("Im Fenster zentriert") },
        m_vert));
    top->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
}

TFormDesigner::THorzAlign TAlignDialog::Horizontal() const
{
    // checkedId is -1 when no button is checked; max turns that into haNoChange rather than an
    // out-of-range enum value.
    return TFormDesigner::THorzAlign(std::max(0, m_horz->checkedId()));
}

TFormDesigner::TVertAlign TAlignDialog::Vertical() const
{
    return TFormDesigner::TVertAlign(std::max(0, m_vert->checkedId()));
}

TSizeDialog::TSizeDialog(const QSize& current, QWidget* parent)
    : QDialog(parent)
    , m_width(new QButtonGroup(this))
    , m_height(new QButtonGroup(this))
    , m_widthValue(new QSpinBox(this))
    , m_heightValue(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Größe"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // Builds one side: the four rule buttons with the pixel spin box added under the last one,
    // Pixel:, then puts the box into the row.
    auto side = [&](const QString& title, QButtonGroup* group, QSpinBox* value, int v) {
        QGroupBox* box = radioGroup(this, title,
            { QStringLiteral("Keine Änderung"), QStringLiteral("Auf kleinste verkleinern"),
                QStringLiteral("Auf größte vergrößern"), QStringLiteral("Pixel:") },
            group);
        // A size is at least 1 pixel; a current side of 0 starts the spin box at 1.
        value->setRange(1, 100000);
        value->setValue(std::max(1, v));
        box->layout()->addWidget(value);
        row->addWidget(box);
    };
    side(QStringLiteral("Breite"), m_width, m_widthValue, current.width());
    side(QStringLiteral("Höhe"), m_height, m_heightValue, current.height());
    top->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
}

TFormDesigner::TSizeRule TSizeDialog::WidthRule() const
{
    // Ids 0 to 3 follow TSizeRule: no change, shrink, grow, value; -1 becomes srNoChange.
    return TFormDesigner::TSizeRule(std::max(0, m_width->checkedId()));
}

TFormDesigner::TSizeRule TSizeDialog::HeightRule() const
{
    return TFormDesigner::TSizeRule(std::max(0, m_height->checkedId()));
}

int TSizeDialog::WidthValue() const
{
    return m_widthValue->value();
}

int TSizeDialog::HeightValue() const
{
    return m_heightValue->value();
}
