// The account balance window; see dlgSaldoKonta.h.
#include "documents/windows/dlgSaldoKonta.h"

#include "app/DMServer.h"
#include "documents/DMDokumenty.h"
#include "platform/widgets/Form.h"
#include "services/ModalResult.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Formats with two decimals and no grouping of thousands, so 1234.5 becomes 1234.50.
QString amountText(double v)
{
    return QString::asprintf("%.2f", v);
}

} // namespace

// Shows one account's figures in a form built on the stack, which takes its labels and button with
// it when the modal run ends. Rec is only read; the two balances are worked out here and are not
// stored back.
void ShowSaldoKonta(const TSaldoKontaRec& Rec)
{
    widgets::Form dlg;
    dlg.setObjectName(QStringLiteral("frmSaldoKonta"));
    dlg.setWindowTitle(QStringLiteral("Saldo konta ") + Rec.Konto);

    double saldoWn = 0, saldoMa = 0, saldoWalWn = 0, saldoWalMa = 0;
    // Each side's total is the opening balance plus the turnovers, and NetSaldo turns the pair of
    // totals into the two balance amounts through its reference arguments. With an opening Wn of
    // 100, turnovers of 50 Wn and 30 Ma, it receives 150 and 30. The currency amounts go through a
    // separate call, so the two kinds never mix.
    NetSaldo(Rec.BoWn + Rec.ObrWn, Rec.BoMa + Rec.ObrMa, saldoWn, saldoMa);
    NetSaldo(Rec.BoWalWn + Rec.ObrWalWn, Rec.BoWalMa + Rec.ObrWalMa, saldoWalWn, saldoWalMa);

    auto* grid = new QGridLayout;
    const auto label = [&dlg](const QString& name, const QString& text) {
        auto* l = new QLabel(text, &dlg);
        l->setObjectName(name);
        return l;
    };
    grid->addWidget(label(QStringLiteral("lblKontoCaption"), QStringLiteral("Konto:")), 0, 0);
    grid->addWidget(label(QStringLiteral("lblKonto"), Rec.Konto), 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("lblWalutaCaption"), QStringLiteral("Waluta:")), 1, 0);
    grid->addWidget(label(QStringLiteral("lblWaluta"), Rec.KodWal), 1, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("lblWn"), QStringLiteral("Wn")), 2, 1, Qt::AlignRight);
    grid->addWidget(label(QStringLiteral("lblMa"), QStringLiteral("Ma")), 2, 2, Qt::AlignRight);
    // One entry per line of the window, in display order. The active flag only greys a line: its
    // amounts are still shown and still enter the balances, and the layout is the same for every
    // account. The opening balance in currency needs both flags, since it has meaning only for a
    // currency account with an opening balance.
    const struct
    {
        const char* name;
        const char* caption;
        double wn, ma;
        bool active;
    } rows[] = {
        {"BilansOtwarcia", "Bilans otwarcia", Rec.BoWn, Rec.BoMa, Rec.BilansOtw},
        {"BilansWalutowy", "Bilans walutowy", Rec.BoWalWn, Rec.BoWalMa, Rec.BilansOtw && Rec.Walutowe},
        {"ObrotyKonta", "Obroty konta", Rec.ObrWn, Rec.ObrMa, true},
        {"ObrotyWalutowe", "Obroty walutowe", Rec.ObrWalWn, Rec.ObrWalMa, Rec.Walutowe},
        {"Saldo", "Saldo", saldoWn, saldoMa, true},
        {"SaldoWalutowe", "Saldo walutowe", saldoWalWn, saldoWalMa, Rec.Walutowe},
    };
    // Grid rows 0 to 2 are taken by the account, the currency and the Wn and Ma headings.
    int r = 3;
    for (const auto& row : rows) {
        // The name is the stem of three object names: Saldo gives lblSaldo, lblSaldoWn and
        // lblSaldoMa. Stems must therefore stay unique within the table.
        const QString name = QLatin1String(row.name);
        QLabel* parts[] = {label(QStringLiteral("lbl") + name, QString::fromUtf8(row.caption)),
                           label(QStringLiteral("lbl") + name + QStringLiteral("Wn"), amountText(row.wn)),
                           label(QStringLiteral("lbl") + name + QStringLiteral("Ma"), amountText(row.ma))};
        for (int c = 0; c < 3; ++c) {
            parts[c]->setEnabled(row.active);
            grid->addWidget(parts[c], r, c, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
        }
        ++r;
    }
    grid->setColumnMinimumWidth(1, 120);
    grid->setColumnMinimumWidth(2, 120);
    QPushButton* zamknij = dlg.addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    dlg.setButtonModalResult(zamknij, mrCancel);
    dlg.setCancelButton(zamknij);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(grid);
    layout->addLayout(widgets::Form::buttonRow({zamknij}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dlg.showModal();
}

// Gathers the figures from the open document's datasets and shows them. Without DM, or when
// ComputeSaldoKonta returns false, it ends quietly and no window appears.
void SaldoKontaDokumentu(const QString& Konto)
{
    if (!DM) return;
    TSaldoKontaRec rec;
    const db::Field& id = DMDok->awcDok.fieldByName(QStringLiteral("ID"));
    // The id is read only from an active dataset with a value in ID; otherwise -1 is passed on in
    // its place.
    const int idDok = DMDok->awcDok.isActive() && !id.isNull() ? id.asInt() : -1;
    if (!ComputeSaldoKonta(Konto, idDok, DMDok->awcZapis, rec)) return;
    ShowSaldoKonta(rec);
}
