// The WZOR row layouts; see Wzor.h.
#include "exchange/Wzor.h"

#include <QStringList>

#include <algorithm>

// Holds two fixed column layouts, gives access to row fields by column name, and builds the
// matching CREATE TABLE statement. WzorPola() describes TWzorRow and WzorPxPola() describes
// TWzorPxRow; code that walks a layout can pass each column name to the row's value() or
// setValue(). The names are therefore repeated in the layout, the getter and the setter, and in
// Blank() or addValue() where they apply, and a new column must be added to each of them. The
// tables own their rows: Append() adds one and returns it for filling, and TWzorTable::Sort()
// orders the finished set.
const QVector<TWzorPole>& WzorPola()
{
    // Built once, on the first call, and shared by all callers. The order of the entries is the
    // order of the columns in WzorCreateSql(). The last number of an entry repeats the first one
    // except for KONTO_WN and KONTO_MA, which have 12 and 20; Blank() pads those two to 12.
    static const QVector<TWzorPole> pola = {
        {"KOD_DEKRET", 'C', 3, 0, 3},
        {"NR_DOWODU", 'C', 16, 0, 16},
        {"NR_DOKUM", 'C', 8, 0, 8},
        {"KONTO_WN", 'C', 12, 0, 20},
        {"KONTO_MA", 'C', 12, 0, 20},
        {"DATA_WPROW", 'D', 8, 0, 8},
        {"DATA_TRANS", 'D', 8, 0, 8},
        {"OPIS_TRANS", 'C', 30, 0, 30},
        {"KWOTA", 'N', 12, 2, 12},
        {"DATA_DOW", 'D', 8, 0, 8},
        {"KWOTA_WAL", 'N', 12, 2, 12},
        {"KOD_WAL", 'C', 3, 0, 3},
        {"DZIENNIK", 'C', 3, 0, 3},
        {"DATA_PLATN", 'D', 8, 0, 8},
        {"ROZL_WN", 'L', 1, 0, 1},
        {"ROZL_MA", 'L', 1, 0, 1},
        {"NR_PIERW", 'C', 16, 0, 16},
        {"DATA_PODAT", 'D', 8, 0, 8},
        {"NR_NIP", 'C', 20, 0, 20},
        {"TYP_TRANS", 'C', 1, 0, 1},
        {"RODZ_TRANS", 'C', 1, 0, 1},
        {"OBROT_22", 'N', 12, 2, 12},
        {"PODATEK_22", 'N', 12, 2, 12},
        {"OBROT_7", 'N', 12, 2, 12},
        {"PODATEK_7", 'N', 12, 2, 12},
        {"OBROT0_EKS", 'N', 12, 2, 12},
        {"OBROT0_KR", 'N', 12, 2, 12},
        {"OBROT_ZW", 'N', 12, 2, 12},
        {"OBROT_D1", 'N', 12, 2, 12},
        {"STAWKA_D1", 'N', 4, 1, 4},
        {"PODATEK_D1", 'N', 12, 2, 12},
        {"OBROT_D2", 'N', 12, 2, 12},
        {"STAWKA_D2", 'N', 4, 1, 4},
        {"PODATEK_D2", 'N', 12, 2, 12},
        {"NAZWA_SKR", 'C', 35, 0, 35},
        {"NAZWA_FULL", 'C', 70, 0, 70},
        {"KOD_MIASTO", 'C', 25, 0, 25},
        {"ULICA_DOM", 'C', 35, 0, 35},
        {"REGON", 'C', 40, 0, 40},
        {"BANK", 'C', 40, 0, 40},
        {"NR_RACH", 'C', 40, 0, 40},
        {"TEL_FAX", 'C', 40, 0, 40},
        {"REPREZENT", 'C', 40, 0, 40},
        {"UWAGI", 'C', 50, 0, 50},
    };
    // The reference stays valid after the call because the vector is static; callers read it in
    // place without a copy.
    return pola;
}

// The layout used when WzorCreateSql() is called with Rejestr set. Two names also occur in
// WzorPola() but with other sizes: NR_DOWODU is 20 here and 16 there, UWAGI is 30 here and 50
// there. Text that fits one layout may therefore be too long for the other.
const QVector<TWzorPole>& WzorPxPola()
{
    // Nearly all numeric columns are 12 with 2 decimals. TYP_MAG is the exception, 1 with no
    // decimals; the row handles it as an integer and addValue() does not accept it.
    static const QVector<TWzorPole> pola = {
        {"DATAWYST", 'D', 8, 0, 8},
        {"DATAOTRZYM", 'D', 8, 0, 8},
        {"TER_PLAT", 'D', 8, 0, 8},
        {"NR_DOWODU", 'C', 20, 0, 20},
        {"OPIS_ZDARZ", 'C', 50, 0, 50},
        {"FAKTURA", 'L', 1, 0, 1},
        {"KOREKTA", 'L', 1, 0, 1},
        {"RAZEM_N", 'N', 12, 2, 12},
        {"RAZEM_V", 'N', 12, 2, 12},
        {"RAZEM_B", 'N', 12, 2, 12},
        {"KTO_NAZWA", 'C', 70, 0, 70},
        {"KTO_NIP", 'C', 13, 0, 13},
        {"KTO_ULCDOM", 'C', 40, 0, 40},
        {"KTO_MIEJSC", 'C', 25, 0, 25},
        {"KTO_KODP", 'C', 10, 0, 10},
        {"KTO_KRAJ", 'C', 2, 0, 2},
        {"UWAGI", 'C', 30, 0, 30},
        {"ST_22_N", 'N', 12, 2, 12},
        {"ST_22_V", 'N', 12, 2, 12},
        {"ST_22_B", 'N', 12, 2, 12},
        {"ST_7_N", 'N', 12, 2, 12},
        {"ST_7_V", 'N', 12, 2, 12},
        {"ST_7_B", 'N', 12, 2, 12},
        {"ST_6_N", 'N', 12, 2, 12},
        {"ST_6_V", 'N', 12, 2, 12},
        {"ST_6_B", 'N', 12, 2, 12},
        {"ST_5_N", 'N', 12, 2, 12},
        {"ST_5_V", 'N', 12, 2, 12},
        {"ST_5_B", 'N', 12, 2, 12},
        {"ST_3_N", 'N', 12, 2, 12},
        {"ST_3_V", 'N', 12, 2, 12},
        {"ST_3_B", 'N', 12, 2, 12},
        {"ST_DEF_1_S", 'N', 12, 2, 12},
        {"ST_DEF_1_N", 'N', 12, 2, 12},
        {"ST_DEF_1_V", 'N', 12, 2, 12},
        {"ST_DEF_1_B", 'N', 12, 2, 12},
        {"ST_DEF_2_S", 'N', 12, 2, 12},
        {"ST_DEF_2_N", 'N', 12, 2, 12},
        {"ST_DEF_2_V", 'N', 12, 2, 12},
        {"ST_DEF_2_B", 'N', 12, 2, 12},
        {"ST_ZWOL", 'N', 12, 2, 12},
        {"ST_ZERO", 'N', 12, 2, 12},
        {"INNE_S", 'N', 12, 2, 12},
        {"INNE_N", 'N', 12, 2, 12},
        {"INNE_V", 'N', 12, 2, 12},
        {"INNE_B", 'N', 12, 2, 12},
        {"TYP_MAG", 'N', 1, 0, 1},
        {"DO_ZAPLATY", 'N', 12, 2, 12},
        {"ZAPLACONO", 'N', 12, 2, 12},
    };
    return pola;
}

// Finds the field by comparing the name with each column in turn, so the name must match exactly,
// capitals included. Text comes back as stored, with any padding left by Blank(): an untouched
// KOD_WAL is three spaces, not an empty string.
QVariant TWzorRow::value(const QString& Name) const
{
    if (Name == QLatin1String("KOD_DEKRET")) return QVariant(KOD_DEKRET);
    if (Name == QLatin1String("NR_DOWODU")) return QVariant(NR_DOWODU);
    if (Name == QLatin1String("NR_DOKUM")) return QVariant(NR_DOKUM);
    if (Name == QLatin1String("KONTO_WN")) return QVariant(KONTO_WN);
    if (Name == QLatin1String("KONTO_MA")) return QVariant(KONTO_MA);
    // An unset date is returned as a null variant and not as a variant holding an invalid date, so
    // a caller can test every date column with isNull().
    if (Name == QLatin1String("DATA_WPROW")) return DATA_WPROW.isValid() ? QVariant(DATA_WPROW) : QVariant();
    if (Name == QLatin1String("DATA_TRANS")) return DATA_TRANS.isValid() ? QVariant(DATA_TRANS) : QVariant();
    if (Name == QLatin1String("OPIS_TRANS")) return QVariant(OPIS_TRANS);
    if (Name == QLatin1String("KWOTA")) return QVariant(KWOTA);
    if (Name == QLatin1String("DATA_DOW")) return DATA_DOW.isValid() ? QVariant(DATA_DOW) : QVariant();
    // The one amount in this row that can be absent. An empty optional gives a null variant, while
    // a stored 0 gives 0, so "no amount" and "zero" stay apart.
    if (Name == QLatin1String("KWOTA_WAL")) return KWOTA_WAL ? QVariant(*KWOTA_WAL) : QVariant();
    if (Name == QLatin1String("KOD_WAL")) return QVariant(KOD_WAL);
    if (Name == QLatin1String("DZIENNIK")) return QVariant(DZIENNIK);
    if (Name == QLatin1String("DATA_PLATN")) return DATA_PLATN.isValid() ? QVariant(DATA_PLATN) : QVariant();
    if (Name == QLatin1String("ROZL_WN")) return QVariant(ROZL_WN);
    if (Name == QLatin1String("ROZL_MA")) return QVariant(ROZL_MA);
    if (Name == QLatin1String("NR_PIERW")) return QVariant(NR_PIERW);
    if (Name == QLatin1String("DATA_PODAT")) return DATA_PODAT.isValid() ? QVariant(DATA_PODAT) : QVariant();
    if (Name == QLatin1String("NR_NIP")) return QVariant(NR_NIP);
    if (Name == QLatin1String("TYP_TRANS")) return QVariant(TYP_TRANS);
    if (Name == QLatin1String("RODZ_TRANS")) return QVariant(RODZ_TRANS);
    if (Name == QLatin1String("OBROT_22")) return QVariant(OBROT_22);
    if (Name == QLatin1String("PODATEK_22")) return QVariant(PODATEK_22);
    if (Name == QLatin1String("OBROT_7")) return QVariant(OBROT_7);
    if (Name == QLatin1String("PODATEK_7")) return QVariant(PODATEK_7);
    if (Name == QLatin1String("OBROT0_EKS")) return QVariant(OBROT0_EKS);
    if (Name == QLatin1String("OBROT0_KR")) return QVariant(OBROT0_KR);
    if (Name == QLatin1String("OBROT_ZW")) return QVariant(OBROT_ZW);
    if (Name == QLatin1String("OBROT_D1")) return QVariant(OBROT_D1);
    if (Name == QLatin1String("STAWKA_D1")) return QVariant(STAWKA_D1);
    if (Name == QLatin1String("PODATEK_D1")) return QVariant(PODATEK_D1);
    if (Name == QLatin1String("OBROT_D2")) return QVariant(OBROT_D2);
    if (Name == QLatin1String("STAWKA_D2")) return QVariant(STAWKA_D2);
    if (Name == QLatin1String("PODATEK_D2")) return QVariant(PODATEK_D2);
    if (Name == QLatin1String("NAZWA_SKR")) return QVariant(NAZWA_SKR);
    if (Name == QLatin1String("NAZWA_FULL")) return QVariant(NAZWA_FULL);
    if (Name == QLatin1String("KOD_MIASTO")) return QVariant(KOD_MIASTO);
    if (Name == QLatin1String("ULICA_DOM")) return QVariant(ULICA_DOM);
    if (Name == QLatin1String("REGON")) return QVariant(REGON);
    if (Name == QLatin1String("BANK")) return QVariant(BANK);
    if (Name == QLatin1String("NR_RACH")) return QVariant(NR_RACH);
    if (Name == QLatin1String("TEL_FAX")) return QVariant(TEL_FAX);
    if (Name == QLatin1String("REPREZENT")) return QVariant(REPREZENT);
    if (Name == QLatin1String("UWAGI")) return QVariant(UWAGI);
    // An unknown name gives the same null variant as an unset date or an absent KWOTA_WAL. A
    // caller that must tell them apart has to check the name against WzorPola().
    return {};
}

// The counterpart of value(): it picks the field by exact name and converts the variant to the
// field's type. The result only says whether the column exists. A value that cannot be converted
// still returns true and stores the conversion's default.
bool TWzorRow::setValue(const QString& Name, const QVariant& Value)
{
    if (Name == QLatin1String("KOD_DEKRET")) {
        // Text replaces the whole field, blanks included, and is neither padded nor cut to the
        // column width. After Blank(), setting "PK" leaves two characters here, not three.
        KOD_DEKRET = Value.toString();
        return true;
    }
    if (Name == QLatin1String("NR_DOWODU")) {
        NR_DOWODU = Value.toString();
        return true;
    }
    if (Name == QLatin1String("NR_DOKUM")) {
        NR_DOKUM = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KONTO_WN")) {
        KONTO_WN = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KONTO_MA")) {
        KONTO_MA = Value.toString();
        return true;
    }
    if (Name == QLatin1String("DATA_WPROW")) {
        // A null variant, or one that does not convert to a date, stores an invalid date, which
        // value() then reports as null. Passing a null variant is thus the way to clear a date
        // column.
        DATA_WPROW = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("DATA_TRANS")) {
        DATA_TRANS = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("OPIS_TRANS")) {
        OPIS_TRANS = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KWOTA")) {
        // Null and unreadable text both become 0. Text is read with a decimal point whatever the
        // user's locale: "12.50" gives 12.5, but "12,50" does not convert and gives 0.
        KWOTA = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("DATA_DOW")) {
        DATA_DOW = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("KWOTA_WAL")) {
        KWOTA_WAL = Value.isNull() ? std::optional<double>() : std::optional<double>(Value.toDouble());
        return true;
    }
    if (Name == QLatin1String("KOD_WAL")) {
        KOD_WAL = Value.toString();
        return true;
    }
    if (Name == QLatin1String("DZIENNIK")) {
        DZIENNIK = Value.toString();
        return true;
    }
    if (Name == QLatin1String("DATA_PLATN")) {
        DATA_PLATN = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("ROZL_WN")) {
        // For text, QVariant treats an empty string, "0" and "false" in any letter case as false
        // and everything else as true, so "N" or "F" would set the flag. Pass a real bool or a
        // number.
        ROZL_WN = Value.toBool();
        return true;
    }
    if (Name == QLatin1String("ROZL_MA")) {
        ROZL_MA = Value.toBool();
        return true;
    }
    if (Name == QLatin1String("NR_PIERW")) {
        NR_PIERW = Value.toString();
        return true;
    }
    if (Name == QLatin1String("DATA_PODAT")) {
        DATA_PODAT = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("NR_NIP")) {
        NR_NIP = Value.toString();
        return true;
    }
    if (Name == QLatin1String("TYP_TRANS")) {
        TYP_TRANS = Value.toString();
        return true;
    }
    if (Name == QLatin1String("RODZ_TRANS")) {
        RODZ_TRANS = Value.toString();
        return true;
    }
    if (Name == QLatin1String("OBROT_22")) {
        OBROT_22 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("PODATEK_22")) {
        PODATEK_22 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("OBROT_7")) {
        OBROT_7 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("PODATEK_7")) {
        PODATEK_7 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("OBROT0_EKS")) {
        OBROT0_EKS = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("OBROT0_KR")) {
        OBROT0_KR = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("OBROT_ZW")) {
        OBROT_ZW = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("OBROT_D1")) {
        OBROT_D1 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("STAWKA_D1")) {
        STAWKA_D1 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("PODATEK_D1")) {
        PODATEK_D1 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("OBROT_D2")) {
        OBROT_D2 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("STAWKA_D2")) {
        STAWKA_D2 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("PODATEK_D2")) {
        PODATEK_D2 = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("NAZWA_SKR")) {
        NAZWA_SKR = Value.toString();
        return true;
    }
    if (Name == QLatin1String("NAZWA_FULL")) {
        NAZWA_FULL = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KOD_MIASTO")) {
        KOD_MIASTO = Value.toString();
        return true;
    }
    if (Name == QLatin1String("ULICA_DOM")) {
        ULICA_DOM = Value.toString();
        return true;
    }
    if (Name == QLatin1String("REGON")) {
        REGON = Value.toString();
        return true;
    }
    if (Name == QLatin1String("BANK")) {
        BANK = Value.toString();
        return true;
    }
    if (Name == QLatin1String("NR_RACH")) {
        NR_RACH = Value.toString();
        return true;
    }
    if (Name == QLatin1String("TEL_FAX")) {
        TEL_FAX = Value.toString();
        return true;
    }
    if (Name == QLatin1String("REPREZENT")) {
        REPREZENT = Value.toString();
        return true;
    }
    if (Name == QLatin1String("UWAGI")) {
        UWAGI = Value.toString();
        return true;
    }
    // Reached only when no column matched; the row is unchanged.
    return false;
}

// Works like TWzorRow::value() for the columns of WzorPxPola(). Only the three dates can come back
// null for a known name because they are unset; the amounts are plain numbers, with no optional
// among them.
QVariant TWzorPxRow::value(const QString& Name) const
{
    // The three date columns follow the same rule as in TWzorRow: invalid inside the row, null
    // outside it.
    if (Name == QLatin1String("DATAWYST")) return DATAWYST.isValid() ? QVariant(DATAWYST) : QVariant();
    if (Name == QLatin1String("DATAOTRZYM")) return DATAOTRZYM.isValid() ? QVariant(DATAOTRZYM) : QVariant();
    if (Name == QLatin1String("TER_PLAT")) return TER_PLAT.isValid() ? QVariant(TER_PLAT) : QVariant();
    if (Name == QLatin1String("NR_DOWODU")) return QVariant(NR_DOWODU);
    if (Name == QLatin1String("OPIS_ZDARZ")) return QVariant(OPIS_ZDARZ);
    if (Name == QLatin1String("FAKTURA")) return QVariant(FAKTURA);
    if (Name == QLatin1String("KOREKTA")) return QVariant(KOREKTA);
    if (Name == QLatin1String("RAZEM_N")) return QVariant(RAZEM_N);
    if (Name == QLatin1String("RAZEM_V")) return QVariant(RAZEM_V);
    if (Name == QLatin1String("RAZEM_B")) return QVariant(RAZEM_B);
    if (Name == QLatin1String("KTO_NAZWA")) return QVariant(KTO_NAZWA);
    if (Name == QLatin1String("KTO_NIP")) return QVariant(KTO_NIP);
    if (Name == QLatin1String("KTO_ULCDOM")) return QVariant(KTO_ULCDOM);
    if (Name == QLatin1String("KTO_MIEJSC")) return QVariant(KTO_MIEJSC);
    if (Name == QLatin1String("KTO_KODP")) return QVariant(KTO_KODP);
    if (Name == QLatin1String("KTO_KRAJ")) return QVariant(KTO_KRAJ);
    if (Name == QLatin1String("UWAGI")) return QVariant(UWAGI);
    if (Name == QLatin1String("ST_22_N")) return QVariant(ST_22_N);
    if (Name == QLatin1String("ST_22_V")) return QVariant(ST_22_V);
    if (Name == QLatin1String("ST_22_B")) return QVariant(ST_22_B);
    if (Name == QLatin1String("ST_7_N")) return QVariant(ST_7_N);
    if (Name == QLatin1String("ST_7_V")) return QVariant(ST_7_V);
    if (Name == QLatin1String("ST_7_B")) return QVariant(ST_7_B);
    if (Name == QLatin1String("ST_6_N")) return QVariant(ST_6_N);
    if (Name == QLatin1String("ST_6_V")) return QVariant(ST_6_V);
    if (Name == QLatin1String("ST_6_B")) return QVariant(ST_6_B);
    if (Name == QLatin1String("ST_5_N")) return QVariant(ST_5_N);
    if (Name == QLatin1String("ST_5_V")) return QVariant(ST_5_V);
    if (Name == QLatin1String("ST_5_B")) return QVariant(ST_5_B);
    if (Name == QLatin1String("ST_3_N")) return QVariant(ST_3_N);
    if (Name == QLatin1String("ST_3_V")) return QVariant(ST_3_V);
    if (Name == QLatin1String("ST_3_B")) return QVariant(ST_3_B);
    if (Name == QLatin1String("ST_DEF_1_S")) return QVariant(ST_DEF_1_S);
    if (Name == QLatin1String("ST_DEF_1_N")) return QVariant(ST_DEF_1_N);
    if (Name == QLatin1String("ST_DEF_1_V")) return QVariant(ST_DEF_1_V);
    if (Name == QLatin1String("ST_DEF_1_B")) return QVariant(ST_DEF_1_B);
    if (Name == QLatin1String("ST_DEF_2_S")) return QVariant(ST_DEF_2_S);
    if (Name == QLatin1String("ST_DEF_2_N")) return QVariant(ST_DEF_2_N);
    if (Name == QLatin1String("ST_DEF_2_V")) return QVariant(ST_DEF_2_V);
    if (Name == QLatin1String("ST_DEF_2_B")) return QVariant(ST_DEF_2_B);
    if (Name == QLatin1String("ST_ZWOL")) return QVariant(ST_ZWOL);
    if (Name == QLatin1String("ST_ZERO")) return QVariant(ST_ZERO);
    if (Name == QLatin1String("INNE_S")) return QVariant(INNE_S);
    if (Name == QLatin1String("INNE_N")) return QVariant(INNE_N);
    if (Name == QLatin1String("INNE_V")) return QVariant(INNE_V);
    if (Name == QLatin1String("INNE_B")) return QVariant(INNE_B);
    // Returned as an integer variant, unlike the other numeric columns of this row, which are
    // amounts.
    if (Name == QLatin1String("TYP_MAG")) return QVariant(TYP_MAG);
    if (Name == QLatin1String("DO_ZAPLATY")) return QVariant(DO_ZAPLATY);
    if (Name == QLatin1String("ZAPLACONO")) return QVariant(ZAPLACONO);
    // The caller cannot tell a misspelt name from an unset date by this result; setValue() and
    // addValue() do report an unknown name.
    return {};
}

// Overwrites the field, whereas addValue() adds to it. As in TWzorRow::setValue(), true means the
// column was found, not that the value converted, and texts are stored at any length.
bool TWzorPxRow::setValue(const QString& Name, const QVariant& Value)
{
    if (Name == QLatin1String("DATAWYST")) {
        DATAWYST = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("DATAOTRZYM")) {
        DATAOTRZYM = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("TER_PLAT")) {
        TER_PLAT = Value.toDate();
        return true;
    }
    if (Name == QLatin1String("NR_DOWODU")) {
        NR_DOWODU = Value.toString();
        return true;
    }
    if (Name == QLatin1String("OPIS_ZDARZ")) {
        OPIS_ZDARZ = Value.toString();
        return true;
    }
    if (Name == QLatin1String("FAKTURA")) {
        // The text rule for flags given at ROZL_WN applies here too: any text other than empty,
        // "0" or "false" counts as true.
        FAKTURA = Value.toBool();
        return true;
    }
    if (Name == QLatin1String("KOREKTA")) {
        KOREKTA = Value.toBool();
        return true;
    }
    if (Name == QLatin1String("RAZEM_N")) {
        // Replaces the running total, so setting an amount after addValue() calls discards what
        // they collected. A null or unreadable value resets it to 0.
        RAZEM_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("RAZEM_V")) {
        RAZEM_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("RAZEM_B")) {
        RAZEM_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("KTO_NAZWA")) {
        KTO_NAZWA = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KTO_NIP")) {
        KTO_NIP = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KTO_ULCDOM")) {
        KTO_ULCDOM = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KTO_MIEJSC")) {
        KTO_MIEJSC = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KTO_KODP")) {
        KTO_KODP = Value.toString();
        return true;
    }
    if (Name == QLatin1String("KTO_KRAJ")) {
        KTO_KRAJ = Value.toString();
        return true;
    }
    if (Name == QLatin1String("UWAGI")) {
        UWAGI = Value.toString();
        return true;
    }
    if (Name == QLatin1String("ST_22_N")) {
        ST_22_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_22_V")) {
        ST_22_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_22_B")) {
        ST_22_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_7_N")) {
        ST_7_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_7_V")) {
        ST_7_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_7_B")) {
        ST_7_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_6_N")) {
        ST_6_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_6_V")) {
        ST_6_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_6_B")) {
        ST_6_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_5_N")) {
        ST_5_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_5_V")) {
        ST_5_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_5_B")) {
        ST_5_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_3_N")) {
        ST_3_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_3_V")) {
        ST_3_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_3_B")) {
        ST_3_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_S")) {
        ST_DEF_1_S = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_N")) {
        ST_DEF_1_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_V")) {
        ST_DEF_1_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_B")) {
        ST_DEF_1_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_S")) {
        ST_DEF_2_S = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_N")) {
        ST_DEF_2_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_V")) {
        ST_DEF_2_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_B")) {
        ST_DEF_2_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_ZWOL")) {
        ST_ZWOL = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ST_ZERO")) {
        ST_ZERO = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("INNE_S")) {
        INNE_S = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("INNE_N")) {
        INNE_N = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("INNE_V")) {
        INNE_V = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("INNE_B")) {
        INNE_B = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("TYP_MAG")) {
        // Converted with toInt(), so null or text that is not a number gives 0. The column is one
        // digit wide, but the range is not checked here; a value above 9 is stored as it is.
        TYP_MAG = Value.toInt();
        return true;
    }
    if (Name == QLatin1String("DO_ZAPLATY")) {
        DO_ZAPLATY = Value.toDouble();
        return true;
    }
    if (Name == QLatin1String("ZAPLACONO")) {
        ZAPLACONO = Value.toDouble();
        return true;
    }
    // No column matched and nothing was stored.
    return false;
}

// Adds to an amount already in the row, so several source items can be collected in one row: calls
// with 100.00 and 23.00 for RAZEM_B raise it by 123.00. It accepts every numeric column of
// WzorPxPola() except TYP_MAG, which is no amount to be summed. A negative value lowers the total.
bool TWzorPxRow::addValue(const QString& Name, double Value)
{
    if (Name == QLatin1String("RAZEM_N")) {
        // Nothing is rounded here, and no other column follows along: adding to RAZEM_N leaves
        // RAZEM_V and RAZEM_B as they were, so the caller must add to each column it wants
        // changed.
        RAZEM_N += Value;
        return true;
    }
    if (Name == QLatin1String("RAZEM_V")) {
        RAZEM_V += Value;
        return true;
    }
    if (Name == QLatin1String("RAZEM_B")) {
        RAZEM_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_22_N")) {
        ST_22_N += Value;
        return true;
    }
    if (Name == QLatin1String("ST_22_V")) {
        ST_22_V += Value;
        return true;
    }
    if (Name == QLatin1String("ST_22_B")) {
        ST_22_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_7_N")) {
        ST_7_N += Value;
        return true;
    }
    if (Name == QLatin1String("ST_7_V")) {
        ST_7_V += Value;
        return true;
    }
    if (Name == QLatin1String("ST_7_B")) {
        ST_7_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_6_N")) {
        ST_6_N += Value;
        return true;
    }
    if (Name == QLatin1String("ST_6_V")) {
        ST_6_V += Value;
        return true;
    }
    if (Name == QLatin1String("ST_6_B")) {
        ST_6_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_5_N")) {
        ST_5_N += Value;
        return true;
    }
    if (Name == QLatin1String("ST_5_V")) {
        ST_5_V += Value;
        return true;
    }
    if (Name == QLatin1String("ST_5_B")) {
        ST_5_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_3_N")) {
        ST_3_N += Value;
        return true;
    }
    if (Name == QLatin1String("ST_3_V")) {
        ST_3_V += Value;
        return true;
    }
    if (Name == QLatin1String("ST_3_B")) {
        ST_3_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_S")) {
        // The _S columns are added up like the others. A value that should stay the same however
        // many items are collected must go through setValue() instead.
        ST_DEF_1_S += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_N")) {
        ST_DEF_1_N += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_V")) {
        ST_DEF_1_V += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_1_B")) {
        ST_DEF_1_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_S")) {
        ST_DEF_2_S += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_N")) {
        ST_DEF_2_N += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_V")) {
        ST_DEF_2_V += Value;
        return true;
    }
    if (Name == QLatin1String("ST_DEF_2_B")) {
        ST_DEF_2_B += Value;
        return true;
    }
    if (Name == QLatin1String("ST_ZWOL")) {
        ST_ZWOL += Value;
        return true;
    }
    if (Name == QLatin1String("ST_ZERO")) {
        ST_ZERO += Value;
        return true;
    }
    if (Name == QLatin1String("INNE_S")) {
        INNE_S += Value;
        return true;
    }
    if (Name == QLatin1String("INNE_N")) {
        INNE_N += Value;
        return true;
    }
    if (Name == QLatin1String("INNE_V")) {
        INNE_V += Value;
        return true;
    }
    if (Name == QLatin1String("INNE_B")) {
        INNE_B += Value;
        return true;
    }
    if (Name == QLatin1String("DO_ZAPLATY")) {
        DO_ZAPLATY += Value;
        return true;
    }
    if (Name == QLatin1String("ZAPLACONO")) {
        ZAPLACONO += Value;
        return true;
    }
    // Also the result for TYP_MAG and for the text, date and flag columns, even though they exist
    // in the layout. False here means "not an amount", not only "unknown name".
    return false;
}

// Fills every text column of WzorPola() with spaces to its full width, so a column nobody sets
// still has its fixed length. Dates, amounts and flags are not touched; calling this on a used row
// clears its texts but keeps its old numbers.
void TWzorRow::Blank()
{
    // The lengths from here down repeat the 'C' widths of WzorPola() by hand, grouped from
    // shortest to longest. A width changed there must be changed here as well, or untouched fields
    // will have the wrong length.
    TYP_TRANS = QString(1, QLatin1Char(' '));
    RODZ_TRANS = QString(1, QLatin1Char(' '));
    KOD_DEKRET = QString(3, QLatin1Char(' '));
    KOD_WAL = QString(3, QLatin1Char(' '));
    DZIENNIK = QString(3, QLatin1Char(' '));
    NR_DOKUM = QString(8, QLatin1Char(' '));
    // Padded to 12, the first of the two sizes in the layout entry, not to 20.
    KONTO_WN = QString(12, QLatin1Char(' '));
    KONTO_MA = QString(12, QLatin1Char(' '));
    NR_DOWODU = QString(16, QLatin1Char(' '));
    NR_PIERW = QString(16, QLatin1Char(' '));
    NR_NIP = QString(20, QLatin1Char(' '));
    KOD_MIASTO = QString(25, QLatin1Char(' '));
    OPIS_TRANS = QString(30, QLatin1Char(' '));
    NAZWA_SKR = QString(35, QLatin1Char(' '));
    ULICA_DOM = QString(35, QLatin1Char(' '));
    REGON = QString(40, QLatin1Char(' '));
    BANK = QString(40, QLatin1Char(' '));
    NR_RACH = QString(40, QLatin1Char(' '));
    TEL_FAX = QString(40, QLatin1Char(' '));
    REPREZENT = QString(40, QLatin1Char(' '));
    UWAGI = QString(50, QLatin1Char(' '));
    NAZWA_FULL = QString(70, QLatin1Char(' '));
}
// Adds a row whose texts are already padded and returns it for filling in place. Use the reference
// before the next Append() or Sort(): growing the container may move the rows, and sorting puts
// another row in the same position.
TWzorRow& TWzorTable::Append()
{
    Rows.append(TWzorRow());
    // Blanked after it is in the container, so the row returned below is the stored one and not a
    // copy.
    Rows.last().Blank();
    return Rows.last();
}

// Reorders the rows in place: 1 sorts by DATA_WPROW, any other value by NR_DOWODU. Both sorts are
// stable, so rows with equal keys keep the order in which they were appended, and lines of one
// document stay in sequence.
void TWzorTable::Sort(int Kolejnosc)
{
    if (Kolejnosc == 1) {
        // Only the date is compared. Rows without a date come first, because an invalid QDate
        // compares as earlier than any valid one.
        std::stable_sort(Rows.begin(), Rows.end(),
                         [](const TWzorRow& a, const TWzorRow& b) { return a.DATA_WPROW < b.DATA_WPROW; });
        return;
    }
    // Blank padding must not decide the order: "1" sorts before "1-A".
    std::stable_sort(Rows.begin(), Rows.end(), [](const TWzorRow& a, const TWzorRow& b) {
        // The numbers are compared as text, so "10" comes before "2". Case is ignored and outer
        // blanks are dropped on both sides, which makes "fa/1" and a padded "FA/1" equal; the
        // stored values keep their blanks and capitals.
        return QString::compare(a.NR_DOWODU.trimmed(), b.NR_DOWODU.trimmed(), Qt::CaseInsensitive) < 0;
    });
}

// Unlike TWzorTable::Append(), this does not pad the texts, so an unset text column keeps its
// default value. The returned reference has the same limit: finish with it before appending
// another row.
TWzorPxRow& TWzorPxTable::Append()
{
    Rows.append(TWzorPxRow());
    return Rows.last();
}

// Turns one of the two layouts into a CREATE TABLE statement, one column per line in layout order.
// Rejestr chooses both the layout and the word used for numbers. The text is only returned, with
// no closing semicolon; nothing is executed here.
QString WzorCreateSql(bool Rejestr)
{
    QStringList cols;
    // Both branches return a reference to the same vector type, so the loop walks the static table
    // itself and copies nothing.
    for (const TWzorPole& p : Rejestr ? WzorPxPola() : WzorPola()) {
        QString type;
        switch (p.Type) {
        // Full fixed width, for example CHAR(3) for KOD_DEKRET. This agrees with Blank(), which
        // pads texts to fixed lengths.
        case 'C': type = QStringLiteral("CHAR(%1)").arg(p.Width); break;
        case 'D': type = QStringLiteral("DATE"); break;
        case 'L': type = QStringLiteral("BOOLEAN"); break;
        // Takes 'N' and also any type letter not listed above, so a new letter in a layout would
        // silently become a number column until it gets its own case.
        default:
            // The chained arg() calls fill the lowest marker left, so their order matters: type
            // word, width, decimals. KWOTA gives DECIMAL(12,2), room for amounts up to
            // 9999999999.99, STAWKA_D1 gives DECIMAL(4,1), and TYP_MAG in the other layout gives
            // NUMERIC(1,0).
            type = QStringLiteral("%1(%2,%3)")
                       .arg(Rejestr ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
                       .arg(p.Width)
                       .arg(p.Decimals);
        }
        // Collected in a list and joined afterwards, so commas stand only between columns and none
        // follows the last one, which SQL would reject.
        cols << QStringLiteral("  %1 %2").arg(QString::fromLatin1(p.Name), type);
    }
    // The table name needs its quotes because it contains a dot; unquoted, SQL would read WZOR as
    // a qualifier and DBF as the table.
    return QStringLiteral("CREATE TABLE \"WZOR.DBF\"\n(\n") + cols.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
}
