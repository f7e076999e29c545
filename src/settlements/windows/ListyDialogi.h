// The dialogs of the contractor letters: the interest note, the payment demand and
// the request to confirm balances. Each shows the addressee the settlements window
// filled in, lets the user choose the options and the paragraphs, checks them when
// confirmed (a failed check keeps the dialog open on the field at fault) and keeps
// some choices for the next time in the user's settings file.
#pragma once

#include "platform/widgets/Form.h"
#include "settlements/windows/ListyDruk.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
namespace widgets {
class DateEdit;
}

// What the three dialogs share: the contractor fields, the bank-account group and
// the paragraph fields with their look-ups.
class TfrmListBase : public widgets::Form
{
public:
    QLineEdit *edtNazwa, *edtMiejscowosc, *edtKod, *edtUlica;
    QToolButton* btnKontrahent;
    QPushButton *btnZatwierdz, *btnAnuluj;

    void SetAdresat(const TAdresatListu& Adresat);
    TAdresatListu Adresat() const;

protected:
    explicit TfrmListBase(QWidget* parent);
    void addContractor(class QFormLayout* form);
    // The group "Rachunek bankowy" (a checkable group box).
    QGroupBox* addBank(class QFormLayout* form, bool withDaysCaption);
    // A paragraph field: "[standard]" or a user text's name, chosen by its button,
    // reset by Delete.
    QLineEdit* addText(class QFormLayout* form, const QString& caption, const char* name);
    // Shows the message, focuses the field and keeps the dialog open.
    bool refuse(const QString& text, QWidget* field);
    bool checkContractor(bool postalCode);
    bool checkBank();
    TRachunekListu rachunek() const;
    void loadBank(bool on);

public:
    QGroupBox* grpRachunek = nullptr;
    QLineEdit *edtBank = nullptr, *edtKonto = nullptr;
    QToolButton* btnBank = nullptr;
    QSpinBox* spnDni = nullptr;

    // The chooser of a user text (SelectUserText by default; tests replace it).
    std::function<QString()> WybierzTekst;

protected:
    std::function<bool()> check;
    QPointer<QWidget> leftControl_;
};

class TfrmFltWezwanieZap : public TfrmListBase
{
public:
    explicit TfrmFltWezwanieZap(QWidget* parent = nullptr);
    widgets::DateEdit* dteData;
    QLineEdit *edtTytul, *edtInfPodst, *edtInfDod;
    // The demand's arguments with the dialog's values (the items are the caller's).
    TWezwanieArgs Args() const;
};

class TfrmFltPotwSald : public TfrmListBase
{
public:
    explicit TfrmFltPotwSald(QWidget* parent = nullptr);
    QLabel* lblDataSald;
    widgets::DateEdit *dteData, *dteTermin;
    QLineEdit *edtAkapit1, *edtAkapit2;
    QCheckBox *chbTermin, *chbPodsumowanie;
    QPlainTextEdit* memInformacja;
    QDate DataSald;
    void SetDataSald(const QDate& date);
    TPotwierdzenieArgs Args() const;
};

// The interest note's choices; the settlements window computes the interest rows
// from them (table, amounts paid or to settle, payment date, earlier notes).
struct TNotaOdsetkowaWybor
{
    TNotaOdsetkowaArgs Args; // without the rows
    QString Tabela;
    int TabelaId = -1;
    bool Zaplacone = true; // "zapłaconych"; false: "do rozliczenia"
    QDate DataZaplaty;
    bool ZaznaczWystawiona = false;
    bool PoprzednieNoty = true;
};

class TfrmOdsetkiFlt : public TfrmListBase
{
public:
    explicit TfrmOdsetkiFlt(QWidget* parent = nullptr);
    widgets::DateEdit *dteData, *dteZaplata;
    QLineEdit *edtTabela, *edtInfPodst, *edtInfDod;
    QToolButton* btnTabela;
    QComboBox* cbxDlaKwot;
    QCheckBox *chbWystawiona, *chbPoprzednie;
    int TabelaId = -1;
    // The interest-table picker: true with the chosen table's name and id.
    std::function<bool(QString& Name, int& Id)> WybierzTabele;
    TNotaOdsetkowaWybor Wybor() const;

private:
    void updateStates();
};

// Run by the settlements window. Each shows its dialog prefilled with the
// addressee; on confirmation the demand and the confirmation print at once, the
// note's choices go back to the caller, which computes the interest rows and calls
// PrintNotaOdsetkowa. False when the user cancelled.
bool WezwanieDoZaplaty(const TAdresatListu& Adresat, const QList<TPozycjaListu>& Pozycje);
bool PotwierdzenieSald(const TAdresatListu& Adresat, const QString& NumerKonta, const QDate& DataSald,
                       const QList<TPozycjaListu>& Pozycje);
bool NotaOdsetkowaDialog(const TAdresatListu& Adresat, TNotaOdsetkowaWybor& Wybor,
                         const std::function<bool(QString& Name, int& Id)>& WybierzTabele);

// The refusal of a balance confirmation whose filter does not fit it.
QString PotwierdzenieSaldWarunkiText();
