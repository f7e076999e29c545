// The chooser of the account of an automatic VAT posting; see dlgKontoVat.h.
#include "documents/windows/dlgKontoVat.h"

#include "services/ModalResult.h"
#include "ui/DialogKeys.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TdlgKontoVat::TdlgKontoVat(QWidget* Parent) : widgets::Form(Parent)
{
    setObjectName(QStringLiteral("dlgKontoVat"));
    setWindowTitle(QStringLiteral("Wybierz konto do zaksięgowania kwoty VAT"));
    // Key preview is switched on together with the onKeyDown handler set at the end of the
    // constructor, which passes the keys on to HandleDialogKeys.
    setKeyPreview(true);
    lstKonta = new QTreeWidget(this);
    lstKonta->setObjectName(QStringLiteral("lstKonta"));
    lstKonta->setHeaderLabels({QStringLiteral("NUMER"), QStringLiteral("NAZWA")});
    lstKonta->setRootIsDecorated(false);
    lstKonta->setMinimumWidth(420);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);
    // A double click on a row ends the dialog with the same result as btnOK.
    connect(lstKonta, &QTreeWidget::itemDoubleClicked, this, [this] { setModalResult(mrOk); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstKonta, 1);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(this, key, shift, leftControl_);
    };
}

// The list is rebuilt on each call. The first account is the fallback choice and gives way to a
// row whose number equals Sugerowane: with 221-1 and 221-2 and the suggestion 221-2 the second row
// becomes current, with an unknown suggestion the first stays. If two rows carry the suggested
// number, the later one wins. An empty Konta leaves no current row.
void TdlgKontoVat::Fill(const QList<TKontoVat>& Konta, const QString& Sugerowane)
{
    lstKonta->clear();
    QTreeWidgetItem* current = nullptr;
    for (const TKontoVat& k : Konta) {
        auto* item = new QTreeWidgetItem(lstKonta, {k.Numer, k.Nazwa});
        if (!current || k.Numer == Sugerowane) current = item;
    }
    lstKonta->setCurrentItem(current);
    lstKonta->header()->resizeSections(QHeaderView::ResizeToContents);
}

QString TdlgKontoVat::Wybrane() const
{
    const QTreeWidgetItem* item = lstKonta->currentItem();
    // Column 0 is where Fill puts Numer, so the order of the two columns must stay in step with
    // it.
    return item ? item->text(0) : QString();
}

// An empty result also comes from confirming with no current row, so callers can't tell that case
// from a cancel.
QString ShowKontoVatDialog(const QList<TKontoVat>& Konta, const QString& Sugerowane)
{
    TdlgKontoVat dialog;
    dialog.Fill(Konta, Sugerowane);
    return dialog.showModal() == mrOk ? dialog.Wybrane() : QString();
}
