// TFrmZxProgressReport: the grid, its header band and the popup menu. Printing and
// export of the report belong to the report layer and are not wired here.
#include "ui/uZxProgressReportForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrmZxProgressReport::TFrmZxProgressReport(QWidget* owner) : widgets::Form(owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Raport"));
    setObjectName(QStringLiteral("FrmZxProgressReport"));
    resize(370, 362);
    setMinimumSize(100, 100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 2, 2, 2);
    headerLayout->addWidget(new QLabel(QStringLiteral("Raport z przebiegu operacji"), header), 1);
    btnDrukuj = new QToolButton(header);
    btnDrukuj->setObjectName(QStringLiteral("btnDrukuj"));
    btnDrukuj->setToolTip(QStringLiteral("Drukuj raport"));
    btnDrukuj->setAutoRaise(true);
    btnDrukuj->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnEksport = new QToolButton(header);
    btnEksport->setObjectName(QStringLiteral("btnEksport"));
    btnEksport->setToolTip(QStringLiteral("Eksportuj raport"));
    btnEksport->setAutoRaise(true);
    btnEksport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    headerLayout->addWidget(btnDrukuj);
    headerLayout->addWidget(btnEksport);
    layout->addWidget(header);

    cxGrInfo = new QTableView(this);
    cxGrInfo->setObjectName(QStringLiteral("cxGrInfo"));
    cxGrInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrInfo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrInfo->verticalHeader()->hide();
    cxGrInfo->horizontalHeader()->setStretchLastSection(true);
    cxGrInfo->setWordWrap(true);
    layout->addWidget(cxGrInfo, 1);

    pmReport = new QMenu(this);
    pmReport->setObjectName(QStringLiteral("pmReport"));
    pmReport->addAction(QStringLiteral("Drukuj raport"));
    pmReport->addAction(QStringLiteral("Eksportuj raport"));
    pmReport->addSeparator();
    actPolacz = pmReport->addAction(QStringLiteral("Połącz okno raportu z oknem wskaźnika postępu"));
    actPolacz->setObjectName(QStringLiteral("actPolacz"));
    QObject::connect(actPolacz, &QAction::triggered, this, [this] {
        if (onDock) onDock();
    });
    cxGrInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(cxGrInfo, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { pmReport->popup(cxGrInfo->viewport()->mapToGlobal(at)); });

    onClose = [this](widgets::CloseAction& action) {
        action = widgets::caHide;
        if (onHidden) onHidden();
    };
}

void TFrmZxProgressReport::setReportModel(QAbstractItemModel* model)
{
    cxGrInfo->setModel(model);
    cxGrInfo->setColumnWidth(0, 29);
    cxGrInfo->resizeRowsToContents();
}
