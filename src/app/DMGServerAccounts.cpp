// The global data module's handlers: currencies and exchange rates, tax scales,
// shareholders, their income sources and shares.
#include "app/DMGServer.h"

#include "app/DateUtils.h"

namespace {

// Attaches the display and calculation handlers of the global datasets, along with their lookup
// fields and number formats. bindAccounts is called from the TDMG constructor, once the fields it
// looks up are declared. The handlers are static and work only from the field or dataset passed
// in, so a list dataset and its DLG twin can share them. Text handlers change what is shown, not
// what is stored; calculation handlers fill fields that the tables do not hold.
const char* const kAmountMask = "### ### ### ##0.00";
const char* const kLongAmountMask = "### ### ### ### ##0.00";

} // namespace

void TDMG::bindAccounts()
{
    // One handler serves both ends of the period, since each field holds a month number.
    for (db::Query* q : {&tblGlobalUdzialy, &qryDLGUdzialyUzk, &qryUdzialyUzk}) {
        q->fieldByName(QStringLiteral("MIES_START")).onGetText = tblGlobalUdzialyMIES_STARTGetText;
        q->fieldByName(QStringLiteral("MIES_KONIEC")).onGetText = tblGlobalUdzialyMIES_STARTGetText;
    }
    const auto S = db::FieldType::String;
    // CALCNAZWA is the NAZWA of the tblGlobalWaluty record whose KOD equals this record's
    // KODWALUTY. The dialog twin looks it up in tblGlobalWaluty too, not in tblGlobalDLGWaluty.
    for (db::Table* t : {&tblGlobalTabelaKursow, &tblGlobalDLGTabelaKursow})
        t->addLookupField(
            QStringLiteral("CALCNAZWA"), S, 20,
            {&tblGlobalWaluty, QStringLiteral("KODWALUTY"), QStringLiteral("KOD"), QStringLiteral("NAZWA")});
    for (db::Table* t : {&tblGlobalUdzialowiec, &tblGlobalDLGUdzialowiec}) {
        t->addCalcField(QStringLiteral("CALCNAZWA"), S, 51);
        t->addCalcField(QStringLiteral("CALCIMIONA"), S, 50);
        t->onCalcFields = tblGlobalUdzialowiecCalcFields;
        t->fieldByName(QStringLiteral("DEKLARACJA")).onGetText = tblGlobalUdzialowiecDEKLARACJAGetText;
        // Pads with zeros to six digits: 42 shows as 000042.
        SetDisplayFormat(*t, {QStringLiteral("NUMER")}, QStringLiteral("000000"));
    }
    tblGlobalUdzialy.addLookupField(
        QStringLiteral("Zrodlo"), S, 40,
        {&tblGlobalZrodlaPrzych, QStringLiteral("IDZRODLA"), QStringLiteral("ID"), QStringLiteral("NAZWA")});
    // The looked-up CALCNAZWA is itself calculated, so this name depends on
    // tblGlobalUdzialowiecCalcFields having filled it.
    tblGlobalUdzialy.addLookupField(QStringLiteral("UdzialowiecNazwisko"), S, 30,
                                    {&tblGlobalUdzialowiec, QStringLiteral("IDWLASCICIELA"),
                                     QStringLiteral("ID"), QStringLiteral("CALCNAZWA")});
    for (db::Query* q : {&qryDLGUdzialyUzk, &qryUdzialyUzk})
        q->addLookupField(QStringLiteral("ZRODLO"), S, 40,
                          {&tblGlobalZrodlaPrzych, QStringLiteral("IDZRODLA"), QStringLiteral("ID"),
                           QStringLiteral("NAZWA")});
    tblGlobalZyskZrodelPrzych.addCalcField(QStringLiteral("CalcPrzychody"), db::FieldType::Float)
        .setDisplayFormat(QLatin1String(kLongAmountMask));
    tblGlobalZyskZrodelPrzych.addCalcField(QStringLiteral("CalcKoszty"), db::FieldType::Float)
        .setDisplayFormat(QLatin1String(kLongAmountMask));
    tblGlobalZyskZrodelPrzych.onCalcFields = tblGlobalZyskZrodelPrzychCalcFields;

    for (db::Table* t : {&tblGlobalRodzajeKursow, &tblGlobalDLGRodzajeKursow})
        t->fieldByName(QStringLiteral("AKT")).onGetText = tblGlobalRodzajeKursowAKTGetText;
    SetDisplayFormat(tblGlobalStawkiPod,
                     {QStringLiteral("DOLNYPROG"), QStringLiteral("GORNYPROG"), QStringLiteral("STAWKA"),
                      QStringLiteral("PLUS")},
                     QLatin1String(kAmountMask));
}

void TDMG::tblGlobalRodzajeKursowAKTGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = Sender.asString() == QLatin1String("T") ? QStringLiteral("T") : QString();
}

void TDMG::tblGlobalUdzialyMIES_STARTGetText(const db::Field& Sender, QString& Text, bool)
{
    // A null month is caught first and shows as blank, so MonthName is asked only about a stored
    // number.
    Text = Sender.isNull() ? QString() : MonthName(Sender.asInt());
}

void TDMG::tblGlobalUdzialowiecDEKLARACJAGetText(const db::Field& Sender, QString& Text, bool)
{
    // 0 reads PIT-5; 1, the value qryUdzialowcyPIT5L selects, reads PIT-5L, as does any other
    // nonzero value.
    Text = Sender.asInt() != 0 ? QStringLiteral("PIT-5L") : QStringLiteral("PIT-5");
}

void TDMG::tblGlobalUdzialowiecCalcFields(db::Dataset& DataSet)
{
    // While a record is being inserted both calculated names are left untouched.
    if (DataSet.state() == db::Dataset::State::Insert) return;
    const QString first = DataSet.fieldByName(QStringLiteral("IMIEPIERWSZE")).asString();
    DataSet.fieldByName(QStringLiteral("CALCIMIONA"))
        .setAsString(first + QLatin1Char(' ') + DataSet.fieldByName(QStringLiteral("IMIEDRUGIE")).asString());
    DataSet.fieldByName(QStringLiteral("CALCNAZWA"))
        .setAsString(first + QLatin1Char(' ') + DataSet.fieldByName(QStringLiteral("NAZWISKO")).asString());
}

void TDMG::tblGlobalZyskZrodelPrzychCalcFields(db::Dataset& DataSet)
{
    double przychody = 0;
    double koszty = 0;
    // The columns count months from 0: m = 0 reads M0_PRZYCHOD and M0_KOSZTY, m = 11 the last
    // pair. fieldByName needs all 24 columns under exactly these names.
    for (int m = 0; m <= 11; ++m) {
        przychody += DataSet.fieldByName(QStringLiteral("M%1_PRZYCHOD").arg(m)).asDouble();
        koszty += DataSet.fieldByName(QStringLiteral("M%1_KOSZTY").arg(m)).asDouble();
    }
    DataSet.fieldByName(QStringLiteral("CalcPrzychody")).setAsDouble(przychody);
    DataSet.fieldByName(QStringLiteral("CalcKoszty")).setAsDouble(koszty);
}
