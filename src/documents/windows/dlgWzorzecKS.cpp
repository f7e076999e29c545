// The template entry window; see dlgWzorzecKS.h.
#include "documents/windows/dlgWzorzecKS.h"

#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "documents/DMDokumenty.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"
#include "ui/DialogKeys.h"
#include "ui/ProgressBox.h"
#include "ui/ZoInfoWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kAmountMask = QStringLiteral("### ### ### ### ##0.00");

// The text is not trimmed here; parseAmount removes blanks, so a formatted cell can be read back.
QString amountText(double v)
{
    return sys::formatFloat(kAmountMask, v);
}

// Reads an amount as typed or as formatted by amountText: plain and non-breaking spaces go, and a
// comma becomes a dot, so "1 234,50" is read as 1234.5. Empty or unreadable text counts as 0
// without a message.
double parseAmount(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

// The form keeps its own copy of the rows, and table row r stands for rows_[r] throughout.
// Editable and Rows depend on that match, so the table must not be sorted or have rows inserted.
TfrmWprowadzWzorzec::TfrmWprowadzWzorzec(const QList<TWzorzecPoz>& Rows, QWidget* parent)
    : widgets::Form(parent), rows_(Rows)
{
    setObjectName(QStringLiteral("frmWprowadzWzorzec"));
    setWindowTitle(QStringLiteral("Wprowadzanie wzorca księgowania"));
    setKeyPreview(true);

    grdWzorzec = new QTableWidget(int(rows_.size()), 6, this);
    grdWzorzec->setObjectName(QStringLiteral("grdWzorzec"));
    grdWzorzec->setHorizontalHeaderLabels({QStringLiteral("KONTO WN"), QStringLiteral("KONTO MA"),
                                           QStringLiteral("KWOTA"), QStringLiteral("KWOTA WAL"),
                                           QStringLiteral("WALUTA"), QStringLiteral("OPIS")});
    grdWzorzec->verticalHeader()->setVisible(false);
    grdWzorzec->setSelectionMode(QAbstractItemView::SingleSelection);
    grdWzorzec->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int r = 0; r < rows_.size(); ++r) {
        const TWzorzecPoz& p = rows_[r];
        const QStringList texts = {p.KontoWn, p.KontoMa, amountText(p.Kwota), amountText(p.KwotaWal),
                                   p.KodWal,  p.Opis};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            // The edit triggers set above open an editor only in cells with this flag. The other
            // cells can still be selected, and so can be passed through with the arrow keys.
            if (Editable(r, c)) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == colKwota || c == colKwotaWal) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdWzorzec->setItem(r, c, item);
        }
    }
    grdWzorzec->setColumnWidth(colOpis, 220);
    if (!rows_.isEmpty()) grdWzorzec->setCurrentCell(0, colKwota);

    btnOK = new QPushButton(QStringLiteral("&Zapisz"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdWzorzec, 1);
    layout->addLayout(buttons);

    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { KeyDown(key, shift); };
    onCloseQuery = [this] {
        // The focus leaving the cell being typed in stores its text.
        btnOK->setFocus(Qt::OtherFocusReason);
        return true;
    };
    resize(720, 320);
}

// The amount can be edited in every existing row, the currency amount only where the row's code is
// not exactly PLN, which includes an empty code. The cell flags and the Enter path in KeyDown both
// follow this rule, so a change here reaches both.
bool TfrmWprowadzWzorzec::Editable(int Row, int Column) const
{
    if (Row < 0 || Row >= rows_.size()) return false;
    if (Column == colKwota) return true;
    return Column == colKwotaWal && rows_[Row].KodWal != QLatin1String("PLN");
}

// Starts from the original rows and replaces only the two amounts with what the cells hold, so
// accounts, currency and description pass through untouched. A locked currency amount is read back
// from its text as well, and so comes out with the precision of the display mask. Text still in an
// open cell editor is not seen until it has been stored.
QList<TWzorzecPoz> TfrmWprowadzWzorzec::Rows() const
{
    QList<TWzorzecPoz> rows = rows_;
    for (int r = 0; r < rows.size(); ++r) {
        rows[r].Kwota = parseAmount(grdWzorzec->item(r, colKwota)->text());
        rows[r].KwotaWal = parseAmount(grdWzorzec->item(r, colKwotaWal)->text());
    }
    return rows;
}

void TfrmWprowadzWzorzec::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // An open cell editor is a child widget inside the grid and holds the focus itself, so testing
    // the grid's own focus would miss the keys pressed while typing.
    const bool inGrid = grdWzorzec->hasFocus() || grdWzorzec->isAncestorOf(focusWidget());
    if (inGrid && (Key == Qt::Key_Return || Key == Qt::Key_Enter) && Shift == Qt::NoModifier) {
        const int row = grdWzorzec->currentRow();
        const int column = grdWzorzec->currentColumn();
        // Enter walks through the cells to be filled. From the amount of a EUR row it goes to the
        // currency amount, then to the amount of the next row; a PLN row skips the middle step.
        // After the last row it moves to btnOK, so a further Enter can confirm.
        if (column == colKwota && Editable(row, colKwotaWal)) {
            grdWzorzec->setCurrentCell(row, colKwotaWal);
        } else if (row + 1 < grdWzorzec->rowCount()) {
            grdWzorzec->setCurrentCell(row + 1, colKwota);
        } else {
            btnOK->setFocus(Qt::OtherFocusReason);
        }
        Key = 0;
        return;
    }
    // Down in the last row is consumed here and doesn't reach HandleDialogKeys. With an empty grid
    // the current row is -1, which also equals the row count less one, so the key is consumed then
    // too.
    if (inGrid && Key == Qt::Key_Down && grdWzorzec->currentRow() == grdWzorzec->rowCount() - 1) {
        Key = 0;
        return;
    }
    if (inGrid && (Key == Qt::Key_Up || Key == Qt::Key_Down)) return; // the grid moves itself
    QPointer<QWidget> remembered;
    HandleDialogKeys(this, Key, Shift, remembered);
}

// Lets the user fill in the amounts of the template rows in DMKonta, then has DopiszWzorzec add
// them to the current document's Zapisy and Rozrach. False means that DM is absent or the user
// didn't confirm, and nothing was added. True means that the adding was run, even if some rows
// were refused.
bool WprowadzWzorzec(db::Dataset& Zapisy, db::Dataset& Rozrach)
{
    if (!DM) return false;
    const QList<TWzorzecPoz> rows = WzorzecRows(DMKonta->tblDLGWzorceKSPoz);
    auto* form = new TfrmWprowadzWzorzec(rows);
    const int result = form->showModal();
    // The typed values must be taken while the form and its cells still exist. The form has no
    // parent, so it is released explicitly, and deleteLater leaves the deletion to the event loop.
    const QList<TWzorzecPoz> typed = form->Rows();
    form->deleteLater();
    if (result != mrOk) return false;

    const int idDok = DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt();
    TProgressBox box;
    box.Caption = QStringLiteral("Przepisywanie dekretów z wzorca");
    box.Max = int(typed.size());
    // The callback moves the progress box along: row 3 of 12 shows "Pozycja: 3 / 12" and sets Done
    // to 3 against a Max of 12.
    const QStringList errors = DopiszWzorzec(
        typed, idDok, Zapisy, Rozrach, &DMDok->awcRozrPoz, DMDok->awcDok, [&box](int row, int count) {
            box.Info = QStringLiteral("Pozycja: ") + QString::number(row) + QStringLiteral(" / ") +
                       QString::number(count);
            box.Done = row;
            box.Show();
        });
    box.Close();
    // The messages are shown after the progress box is closed, so the two windows don't overlap.
    // They don't alter the result.
    if (!errors.isEmpty()) {
        TZoInfoWindow info;
        info.setCaption(QStringLiteral("Błędy przy dopisywaniu wzorca"));
        info.setText(QStringLiteral("Niektóre pozycje z wzorca nie zostały przepisane"));
        info.setInfo(errors);
        info.setShowInfo(true);
        info.setIconType(itWarning);
        info.Execute();
    }
    return true;
}
