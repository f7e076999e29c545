// "Korekty deklaracji Vat-UE": the corrections of VAT-UE of every form version,
// and the dialog "Wybór korekty deklaracji VAT-UE" in which the user picks the
// period of a new correction (the periods with a VAT-UE filed in bold, those the
// year has no form for in grey). A period whose correction is stored opens that
// correction instead of making a second one.
#pragma once

#include "declarations/windows/brDeklaracjeVATUE.h"

#include <array>

class QComboBox;
class QSpinBox;

// The chosen period of a new correction.
struct TKorektaPeriod
{
    int Rok = -1;
    int Kwartal = -1;
    int Miesiac = -1; // 0: a quarterly correction
    bool Zatwierdzony = false;
    bool Istnieje = false;
};

class TfrmNowaDeklUEK : public widgets::Form
{
public:
    explicit TfrmNowaDeklUEK(TdmDeklaracjeUE& Dane, QWidget* parent = nullptr);

    QSpinBox* cxedRok;
    QComboBox* cbKwartal;
    QComboBox* cbMiesiac;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    // 0-3 the quarters, 4 the quarterly item, 5-16 the months: 0 no VAT-UE, 1 filed, 2 not available.
    std::array<std::uint8_t, 17> StanOkresow{};

    // The proposal and the year's states.
    void FormShow();
    void cxedRokExit();
    TOkresUE Wybrany() const;

private:
    void pokazStany();
    bool closeQuery();
    TdmDeklaracjeUE& dane_;
};

// Shows the dialog modally.
TKorektaPeriod ChooseKorektaPeriod(TdmDeklaracjeUE& Dane);

class TfrmBrDeklaracjeVATUEK : public TfrmBrDeklaracjeUE
{
public:
    explicit TfrmBrDeklaracjeVATUEK(QWidget* parent = nullptr);

    std::uint8_t GetRodzajDeklaracji() override;

    void acnNowyExecute();
    void acnEdycjaExecute();

    // The entry window of a correction of versions 1 to 3; empty while not built.
    static TfrmBrDeklaracjeVATUE::Formularz& FormularzStary();
};
