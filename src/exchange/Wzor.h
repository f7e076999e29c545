// The two row layouts of the exchange table WZOR: the posting layout (one row
// per posting, with the source document's dates, the contractor's data and the
// document's VAT turnover by rate) and the register layout (one row per purchase
// or sales document of the tax revenue and expense book, totals by VAT rate).
// A run keeps its rows in memory only; the field lists give the file form
// (dBASE types and widths) for the report window's preview.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// One field of a layout in its file form. Type: 'C' character, 'D' date,
// 'N' number, 'L' logical. MemWidth: the width in memory where it differs.
struct TWzorPole
{
    const char* Name;
    char Type;
    int Width;
    int Decimals;
    int MemWidth;
};

// One posting row. Character fields start blank-filled to their file width
// (TWzorTable::Append); readers trim them.
struct TWzorRow
{
    QString KOD_DEKRET;
    QString NR_DOWODU;
    QString NR_DOKUM;
    QString KONTO_WN; // up to 20 in memory, 12 in the file
    QString KONTO_MA;
    QDate DATA_WPROW;
    QDate DATA_TRANS;
    QString OPIS_TRANS;
    double KWOTA = 0;
    QDate DATA_DOW;
    std::optional<double> KWOTA_WAL; // empty in the payroll rows
    QString KOD_WAL;
    QString DZIENNIK;
    QDate DATA_PLATN;
    bool ROZL_WN = false;
    bool ROZL_MA = false;
    QString NR_PIERW;
    QDate DATA_PODAT;
    QString NR_NIP;
    QString TYP_TRANS;
    QString RODZ_TRANS;
    double OBROT_22 = 0;
    double PODATEK_22 = 0;
    double OBROT_7 = 0;
    double PODATEK_7 = 0;
    double OBROT0_EKS = 0;
    double OBROT0_KR = 0;
    double OBROT_ZW = 0;
    double OBROT_D1 = 0;
    double STAWKA_D1 = 0;
    double PODATEK_D1 = 0;
    double OBROT_D2 = 0;
    double STAWKA_D2 = 0;
    double PODATEK_D2 = 0;
    QString NAZWA_SKR;
    QString NAZWA_FULL;
    QString KOD_MIASTO;
    QString ULICA_DOM;
    QString REGON;
    QString BANK;
    QString NR_RACH;
    QString TEL_FAX;
    QString REPREZENT;
    QString UWAGI;

    // Every character field set to blanks of its file width.
    void Blank();
    // Field access by name (the layout's names); an unknown name reads null and
    // sets nothing (false).
    QVariant value(const QString& Name) const;
    bool setValue(const QString& Name, const QVariant& Value);
};

// The in-memory posting table of a run.
class TWzorTable
{
public:
    QVector<TWzorRow> Rows;

    // A new blank-filled row at the end; the reference holds until the next Append.
    TWzorRow& Append();
    int Count() const { return int(Rows.size()); }
    bool IsEmpty() const { return Rows.isEmpty(); }
    void Clear() { Rows.clear(); }
    // Stable sort: 0 by NR_DOWODU without regard to case, 1 by DATA_WPROW.
    void Sort(int Kolejnosc = 0);
};

// One register row of the tax revenue and expense book.
struct TWzorPxRow
{
    QDate DATAWYST;
    QDate DATAOTRZYM;
    QDate TER_PLAT;
    QString NR_DOWODU;
    QString OPIS_ZDARZ;
    bool FAKTURA = false;
    bool KOREKTA = false;
    double RAZEM_N = 0, RAZEM_V = 0, RAZEM_B = 0;
    QString KTO_NAZWA;
    QString KTO_NIP;
    QString KTO_ULCDOM;
    QString KTO_MIEJSC;
    QString KTO_KODP;
    QString KTO_KRAJ;
    QString UWAGI;
    double ST_22_N = 0, ST_22_V = 0, ST_22_B = 0;
    double ST_7_N = 0, ST_7_V = 0, ST_7_B = 0;
    double ST_6_N = 0, ST_6_V = 0, ST_6_B = 0;
    double ST_5_N = 0, ST_5_V = 0, ST_5_B = 0;
    double ST_3_N = 0, ST_3_V = 0, ST_3_B = 0;
    double ST_DEF_1_S = 0, ST_DEF_1_N = 0, ST_DEF_1_V = 0, ST_DEF_1_B = 0;
    double ST_DEF_2_S = 0, ST_DEF_2_N = 0, ST_DEF_2_V = 0, ST_DEF_2_B = 0;
    double ST_ZWOL = 0;
    double ST_ZERO = 0;
    double INNE_S = 0, INNE_N = 0, INNE_V = 0, INNE_B = 0;
    int TYP_MAG = 0; // 1 sales, 2 purchases
    double DO_ZAPLATY = 0;
    double ZAPLACONO = 0;

    QVariant value(const QString& Name) const;
    bool setValue(const QString& Name, const QVariant& Value);
    // Adds to a numeric field (false for an unknown or non-numeric name).
    bool addValue(const QString& Name, double Value);
};

class TWzorPxTable
{
public:
    QVector<TWzorPxRow> Rows;
    TWzorPxRow& Append();
    int Count() const { return int(Rows.size()); }
    bool IsEmpty() const { return Rows.isEmpty(); }
    void Clear() { Rows.clear(); }
};

// The fields of each layout in file order.
const QVector<TWzorPole>& WzorPola();
const QVector<TWzorPole>& WzorPxPola();
// The statement that creates a file of the layout ("WZOR.DBF").
QString WzorCreateSql(bool Rejestr);
