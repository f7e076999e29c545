// The VAT-UEK list and the period chooser; see brDeklaracjeVATUEK.h.
#include "declarations/windows/brDeklaracjeVATUEK.h"

#include "app/Rights.h"
#include "app/ZoUser.h"
#include "declarations/vateu/VatUEEdycje.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/Error.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// ---- the period chooser ---------------------------------------------------------------

TfrmNowaDeklUEK::TfrmNowaDeklUEK(TdmDeklaracjeUE& Dane, QWidget* parent) : widgets::Form(parent), dane_(Dane)
{
    setObjectName(QStringLiteral("frmNowaDeklUEK"));
    setWindowTitle(QStringLiteral("Wybór korekty deklaracji VAT-UE"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cxedRok = new QSpinBox(this);
    cxedRok->setObjectName(QStringLiteral("cxedRok"));
    // The lowest year is 2004, the year whose first quarter FormShow marks as not available. No
    // spin box value can name an earlier period.
    cxedRok->setRange(2004, 9999);
    cbKwartal = new QComboBox(this);
    cbKwartal->setObjectName(QStringLiteral("cbKwartal"));
    cbKwartal->addItems({QStringLiteral("I kwartał"), QStringLiteral("II kwartał"), QStringLiteral("III kwartał"),
                         QStringLiteral("IV kwartał")});
    cbMiesiac = new QComboBox(this);
    cbMiesiac->setObjectName(QStringLiteral("cbMiesiac"));
    // The position in this list is the month number, with 0 for the quarterly item. Wybrany,
    // pokazStany and the quarter lookup below rely on it, so the items cannot be reordered.
    cbMiesiac->addItems({QStringLiteral("[ deklaracja kwartalna ]"), QStringLiteral("styczeń"), QStringLiteral("luty"),
                         QStringLiteral("marzec"), QStringLiteral("kwiecień"), QStringLiteral("maj"),
                         QStringLiteral("czerwiec"), QStringLiteral("lipiec"), QStringLiteral("sierpień"),
                         QStringLiteral("wrzesień"), QStringLiteral("październik"), QStringLiteral("listopad"),
                         QStringLiteral("grudzień")});
    cbMiesiac->setMaxVisibleItems(4);
    form->addRow(QStringLiteral("Rok deklaracji:"), cxedRok);
    form->addRow(QStringLiteral("Kwartał:"), cbKwartal);
    form->addRow(QStringLiteral("Miesiąc:"), cbMiesiac);
    layout->addLayout(form);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // closeQuery tells an approval from a cancellation by these results: its checks run for mrOk
    // alone, and Anuluj closes the dialog unchecked.
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnAnuluj);
    layout->addLayout(row);

    QObject::connect(cxedRok, &QSpinBox::editingFinished, this, [this] { cxedRokExit(); });
    // A quarter chosen: the quarterly item; a month chosen: its quarter.
    QObject::connect(cbKwartal, &QComboBox::activated, this, [this](int) { cbMiesiac->setCurrentIndex(0); });
    // Item 5 (May) gives (5 - 1) / 3 = 1, the second quarter; item 0 leaves the quarter as it is.
    // The activated signal comes from the user's choice and not from setCurrentIndex, so the two
    // handlers do not trigger each other.
    QObject::connect(cbMiesiac, &QComboBox::activated, this, [this](int i) {
        if (i > 0) cbKwartal->setCurrentIndex((i - 1) / 3);
    });
    onShow = [this] { FormShow(); };
    onCloseQuery = [this] { return closeQuery(); };
}

void TfrmNowaDeklUEK::pokazStany()
{
    // Both the font and the colour are set for every state, so an item that was grey or bold for
    // one year returns to plain black when another year's states are painted.
    auto styl = [](QComboBox* box, int item, std::uint8_t stan) {
        QFont f = box->font();
        f.setBold(stan == 1);
        f.setItalic(stan == 2);
        box->setItemData(item, f, Qt::FontRole);
        box->setItemData(item, stan == 2 ? QColor(Qt::gray) : QColor(Qt::black), Qt::ForegroundRole);
    };
    for (int q = 0; q < 4; ++q)
        styl(cbKwartal, q, StanOkresow[std::size_t(q)]);
    // The months' states follow the four quarters: item 0 reads element 4, March element 7 and
    // December element 16, the last of the array.
    for (int m = 0; m <= 12; ++m)
        styl(cbMiesiac, m, StanOkresow[std::size_t(4 + m)]);
}

void TfrmNowaDeklUEK::FormShow()
{
    cbKwartal->setCurrentIndex(0);
    cbMiesiac->setCurrentIndex(0);
    // The states of an earlier showing are dropped first. If the proposal then fails with a
    // database error, the dialog still opens, with the first quarter, the quarterly item and no
    // period marked.
    StanOkresow.fill(0);
    try {
        const TOkresUE p = dane_.PropozycjaKorekty();
        cxedRok->setValue(p.Rok);
        // Quarters are numbered from 1 and the items from 0. The proposed month is not taken over:
        // the month list stays on the quarterly item set above.
        cbKwartal->setCurrentIndex(p.Kwartal - 1);
        if (p.Rok == 2004) StanOkresow[0] = 2;
        if (p.Rok >= 2017) {
            // Elements 0 to 4 are the four quarters and the quarterly item, so from 2017 the
            // months alone stay unmarked.
            for (int i = 0; i <= 4; ++i)
                StanOkresow[std::size_t(i)] = 2;
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    pokazStany();
}

void TfrmNowaDeklUEK::cxedRokExit()
{
    try {
        // When the query throws, the assignment does not happen and the states of the previous
        // year stay in StanOkresow; they are painted again below.
        StanOkresow = dane_.StanyOkresow(cxedRok->value());
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    pokazStany();
}

TOkresUE TfrmNowaDeklUEK::Wybrany() const
{
    // The month index needs no shift because item 0 is the quarterly one. With August chosen the
    // result holds quarter 3 and month 8.
    const int m = cbMiesiac->currentIndex();
    return {cxedRok->value(), cbKwartal->currentIndex() + 1, m};
}

bool TfrmNowaDeklUEK::closeQuery()
{
    // Returning true lets the dialog close and false keeps it open for another choice. Each
    // refusal below first tells the user why or asks a question.
    if (modalResult() != mrOk) return true;
    // The states are read again for the year now in the field, since those shown may come from
    // FormShow or from another year. This has to precede the tests of StanOkresow below.
    cxedRokExit();
    const TOkresUE o = Wybrany();
    const std::uint8_t stanKwartalu = StanOkresow[std::size_t(o.Kwartal - 1)];
    // State 2 before 2017 means a quarter too early for the form. From 2017 the quarters carry
    // state 2 as well, but there a month can still be chosen, so the year is part of the test.
    if (stanKwartalu == 2 && o.Rok < 2017) {
        ShowInformation(
            QStringLiteral("Nie można wystawić korekty deklaracji Vat-UE wcześniejszej niż za II kwartał 2004!"));
        cxedRok->setFocus();
        return false;
    }
    // From 2017 a correction is monthly: the quarterly item names no form.
    if (o.Rok >= 2017 && o.Miesiac == 0) {
        ShowInformation(QStringLiteral("Od 2017 roku korektę deklaracji Vat-UE wystawia się za miesiąc."));
        cbMiesiac->setFocus();
        return false;
    }
    // A quarterly choice is judged by its quarter's state and a monthly one by its month's: June
    // 2018 reads element 10. State 0 means there is no declaration to correct.
    if ((o.Miesiac == 0 && stanKwartalu == 0) || (o.Miesiac > 0 && StanOkresow[std::size_t(4 + o.Miesiac)] == 0)) {
        ShowInformation(QStringLiteral("Nie znaleziono deklaracji Vat-UE za podany okres\r\n"
                                       "albo wystawiona deklaracja jest w innej wersji niż obowiązująca.\r\n"
                                       "Usuń ją i wystaw ponownie."));
        cxedRok->setFocus();
        return false;
    }
    try {
        // An existing correction is opened for editing and not made twice, so the user has to
        // agree first. Any answer but yes, like a database error, leaves the dialog open.
        if (dane_.KorektaIstnieje(o) &&
            AskConfirmation(QStringLiteral("Znaleziono korektę deklaracji Vat-UE za podany okres. Czy chcesz "
                                           "edytować wybraną korektę deklaracji Vat-UE?"),
                            1) != mrYes)
            return false;
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

TKorektaPeriod ChooseKorektaPeriod(TdmDeklaracjeUE& Dane)
{
    TfrmNowaDeklUEK dlg(Dane);
    TKorektaPeriod wynik;
    // On cancellation the defaults go back: Zatwierdzony is false and the period fields are -1, so
    // callers must test Zatwierdzony before using the period.
    if (dlg.showModal() != mrOk) return wynik;
    const TOkresUE o = dlg.Wybrany();
    wynik.Rok = o.Rok;
    wynik.Kwartal = o.Kwartal;
    wynik.Miesiac = o.Miesiac;
    wynik.Zatwierdzony = true;
    // Asked once more after closeQuery because the dialog does not keep the answer; the caller
    // chooses between editing and making new by it. A database error here passes to the caller.
    wynik.Istnieje = Dane.KorektaIstnieje(o);
    return wynik;
}

// ---- the list ---------------------------------------------------------------------------

TfrmBrDeklaracjeVATUE::Formularz& TfrmBrDeklaracjeVATUEK::FormularzStary()
{
    // One slot for the whole program, made at the first call and handed out by reference so that
    // it can be filled from outside. It is separate from the slot of TfrmBrDeklaracjeVATUE, and
    // callers test it for empty before calling.
    static TfrmBrDeklaracjeVATUE::Formularz form;
    return form;
}

TfrmBrDeklaracjeVATUEK::TfrmBrDeklaracjeVATUEK(QWidget* parent) : TfrmBrDeklaracjeUE(TListaUE::VatUEK, parent)
{
    setObjectName(QStringLiteral("frmBrDeklaracjeVATUEK"));
    setWindowTitle(QStringLiteral("Korekty deklaracji Vat-UE"));
    dbgsDeklaracje->setColumns({{QStringLiteral("MIESIAC"), QStringLiteral("MIESIĄC")},
                                {QStringLiteral("KWARTAL"), QStringLiteral("KWARTAŁ")},
                                {QStringLiteral("ROK"), QStringLiteral("ROK")},
                                {QStringLiteral("DATAWYSYLKI"), QStringLiteral("DATA WYSYŁKI")},
                                {QStringLiteral("WYSYLAJACY"), QStringLiteral("WYSYŁAJĄCY")},
                                {QStringLiteral("STAN"), QStringLiteral("STAN WYSYŁKI")},
                                {QStringLiteral("REFID"), QStringLiteral("NR REFERENCYJNY")},
                                {QStringLiteral("STATUS"), QStringLiteral("ID STATUSU")},
                                {QStringLiteral("STATUS_OPIS"), QStringLiteral("STATUS")}});
    onNowy = [this] { acnNowyExecute(); };
    onEdycja = [this] { acnEdycjaExecute(); };
}

std::uint8_t TfrmBrDeklaracjeVATUEK::GetRodzajDeklaracji()
{
    // A year of 0 means no period has been set yet, so it is taken from the selected row. A period
    // set earlier is kept, which lets acnNowyExecute ask for the kind of a period not in the list.
    if (FRok == 0) OkresZaznaczonego();
    // The kind changes with June 2020: May 2020 gives 17, while June 2020 and January 2021 give
    // 35.
    return FRok > 2020 || (FRok == 2020 && FMiesiac >= 6) ? 35 : 17;
}

void TfrmBrDeklaracjeVATUEK::acnNowyExecute()
{
    // Without a logged-in user or the right to add, nothing happens, not even the re-reading of
    // the list.
    if (!ZoUser || !ZoUser->HasRight(Right::AddDeclaration, true)) return;
    try {
        const TKorektaPeriod k = ChooseKorektaPeriod(*FDane);
        if (k.Zatwierdzony) {
            const TOkresUE o{k.Rok, k.Kwartal, k.Miesiac};
            if (k.Rok < 2017) {
                if (!FormularzStary())
                    ShowInformation(EBrakFormularzaDeklaracji::Text());
                else
                    FormularzStary()(k.Rok, k.Kwartal, k.Miesiac, !k.Istnieje);
            } else {
                // Both fields must be set before GetRodzajDeklaracji is called below, since it
                // works out the kind from them and not from the chosen period.
                FRok = k.Rok;
                FMiesiac = k.Miesiac;
                TZoQZDeklaracjaPdf dispatcher;
                const bool zapisana = k.Istnieje ? dispatcher.EditDeklaracja(GetRodzajDeklaracji(), FMiesiac, FRok)
                                                 : dispatcher.NewDeklaracja(GetRodzajDeklaracji(), FMiesiac, FRok);
                if (zapisana) {
                    Odswiez(o);
                    if (AskPrint()) dispatcher.PrintCurrent();
                }
            }
            // Reached for both form generations, also when the entry window was left without
            // saving. The list stands on the chosen period afterwards.
            Odswiez(o);
            return;
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
    }
    // Reached when the chooser was cancelled or an exception was reported; there is no period to
    // stand on, so none is passed.
    Odswiez();
}

void TfrmBrDeklaracjeVATUEK::acnEdycjaExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) return;
    const auto w = FDane->Biezacy();
    if (!w) return;
    // Sets FRok and FMiesiac from the row being edited. Both the version test below and
    // GetRodzajDeklaracji depend on them, and values left by an earlier action would open the
    // wrong form.
    OkresZaznaczonego();
    try {
        if (FRok < 2017) {
            // Calling an empty std::function would throw std::bad_function_call, which neither
            // handler below catches, so the slot is tested first.
            if (!FormularzStary())
                ShowInformation(EBrakFormularzaDeklaracji::Text());
            else
                FormularzStary()(w->Okres.Rok, w->Okres.Kwartal, w->Okres.Miesiac, false);
            return;
        }
        TZoQZDeklaracjaPdf dispatcher;
        // The list is re-read and printing offered when the window reports a save; leaving it
        // unsaved changes nothing here.
        if (dispatcher.EditDeklaracja(GetRodzajDeklaracji(), FMiesiac, FRok)) {
            Odswiez(w->Okres);
            if (AskPrint()) dispatcher.PrintCurrent();
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
    }
}
