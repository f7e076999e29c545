// TGridColumns: one editor at a time, made for each press and freed when it closes.
#include "ui/GridColumns.h"

#include "platform/widgets/DBGrid.h"
#include "ui/ColumnsEditor.h"

#include <QPainter>
#include <algorithm>
#include <memory>

namespace {

// The open editor; the program shows one at a time.
QPointer<TfrmColumnsEditor> openEditor;

// A small table whose middle column is marked.
QPixmap columnsGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor frame(0x30, 0x30, 0x60);
    p.fillRect(1, 2, 14, 12, Qt::white);
    p.fillRect(1, 2, 14, 3, QColor(0x90, 0xA8, 0xD0));
    p.fillRect(6, 5, 4, 9, QColor(0xFF, 0xE0, 0x80));
    p.setPen(frame);
    p.drawRect(1, 2, 13, 11);
    p.drawLine(5, 2, 5, 13);
    p.drawLine(10, 2, 10, 13);
    p.drawLine(1, 5, 14, 5);
    return pixmap;
}

bool sameColumn(const widgets::GridColumn& a, const widgets::GridColumn& b)
{
    return a.fieldName.compare(b.fieldName, Qt::CaseInsensitive) == 0 &&
           TGridColumns::shownTitle(a) == TGridColumns::shownTitle(b);
}

} // namespace

TGridColumns::TGridColumns(QWidget* parent) : QToolButton(parent)
{
    setFixedSize(24, 24);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus from the grid
    setToolTip(QStringLiteral("Edycja kolumn (Ctrl+K)"));
    setGlyph(QIcon());
    QObject::connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

TGridColumns::~TGridColumns() = default;

QString TGridColumns::shownTitle(const widgets::GridColumn& column)
{
    return column.title.isEmpty() ? column.fieldName : column.title;
}

void TGridColumns::setGrid(widgets::DBGrid* grid)
{
    grid_ = grid;
    designed_ = grid ? grid->columns() : QList<widgets::GridColumn>();
}

void TGridColumns::setGlyph(const QIcon& glyph)
{
    defBitmap_ = glyph.isNull();
    setIcon(defBitmap_ ? QIcon(columnsGlyph()) : glyph);
}

TfrmColumnsEditor* TGridColumns::editor() const
{
    return openEditor;
}

void TGridColumns::Click()
{
    if (openEditor || !grid_ || !grid_->dataSource() || !grid_->dataSource()->dataSet()) return;

    QList<widgets::GridColumn> columns = grid_->columns();
    bool added = false;
    for (const widgets::GridColumn& designed : designed_) {
        const bool present = std::any_of(columns.cbegin(), columns.cend(), [&](const widgets::GridColumn& c) {
            return sameColumn(c, designed);
        });
        if (present) continue;
        widgets::GridColumn hidden = designed;
        hidden.visible = false;
        columns << hidden;
        added = true;
    }
    if (added) grid_->setColumns(columns);

    {
        std::unique_ptr<TfrmColumnsEditor> form(new TfrmColumnsEditor(this));
        openEditor = form.get();
        if (newStyle_) form->setNewStyle(true);
        form->canEditName = canEditName_;
        form->setColumns(grid_, designed_);
        form->helpContext = helpContext_;
        form->showModal();
        openEditor = nullptr; // the pointer clears itself with the form when an error escapes
    }
    if (onClick) onClick(this);
}
