// The JPK_V7 declaration-part lookup and the sending write-back.
#include "declarations/jpk/ZoJPKDeklaracje.h"

#include "declarations/RodzajeDeklaracji.h"
#include "declarations/jpk/JpkTeksty.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "services/MessageBoxes.h"

namespace {

// The JPK-V7M and JPK-V7K parts share one table.
const QString kTabela = GetDeklaracjaTableName(36);

// Looks the connection up on each call and throws when there is none, so callers need no null
// check.
db::Database& bazaFirmy()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirm"));
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    return *d;
}

// Answers for a single interface. The parameter type converts the object to that base before the
// address is stored as void, which keeps the pointer right under multiple inheritance. On a
// mismatch obj is left alone and the caller's || goes on to the base class.
template <class I> bool twarz(I* self, const QUuid& iid, void** obj)
{
    if (iid != I::IID) return false;
    *obj = self;
    return true;
}

} // namespace

// Index 0 has no text, like any other index outside 1 to 5; zapisz then stores NULL.
QString StanDeklaracjiJPK(int Indeks)
{
    switch (Indeks) {
    case 1:
        return QStringLiteral("niewysłana");
    case 2:
        return QStringLiteral("w trakcie przetwarzania");
    case 3:
        return QStringLiteral("odrzucona");
    case 4:
        return QStringLiteral("przyjęta");
    case 5:
        return QStringLiteral("przyjęta (środowisko testowe)");
    default:
        return QString();
    }
}

// Not a plain shift by one: statuses 0 to 2 give 1 to 3, but 3 gives 5, the acceptance in the test
// environment, and 4 gives 4, the real acceptance.
int StanZeStatusuJPK(int Status)
{
    switch (Status) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 4;
    default:
        return 0;
    }
}

bool TZoJPKDeklaracjaZalaczniki::GetOwnInterface(const QUuid& iid, void** obj)
{
    return twarz<IZxJPKDeklaracjaZalaczniki>(this, iid, obj) || TInterfacedObject::GetOwnInterface(iid, obj);
}

// ---- TZoJPKDeklaracja ---------------------------------------------------------

TZoJPKDeklaracja::TZoJPKDeklaracja(std::int32_t ID)
{
    // A table name cannot be a bound parameter, so it is put into the text; the ID is bound.
    db::Statement st(bazaFirmy().connection(), QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(kTabela));
    st.bind(1, ID);
    // The names are collected before the first step, so they are known even when the row does not
    // exist. GetWartosc relies on this to tell an unknown field from a missing row.
    for (int i = 0; i < st.columnCount(); ++i)
        pola_ << st.columnName(i).toUpper();
    if (st.step()) {
        istnieje_ = true;
        for (int i = 0; i < st.columnCount(); ++i)
            wiersz_.insert(pola_[i], st.value(i));
    }
}

bool TZoJPKDeklaracja::GetOwnInterface(const QUuid& iid, void** obj)
{
    return twarz<IZxJPKDeklaracja>(this, iid, obj) || TInterfacedObject::GetOwnInterface(iid, obj);
}

void TZoJPKDeklaracja::GetOpis(QString& Opis)
{
    // "M" gives "Deklaracja miesięczna dla JPK-V7M"; any other value takes the quarterly wording
    // and is appended as it stands.
    const QString okres = wiersz_.value(QStringLiteral("OKRES")).toString();
    Opis = QStringLiteral("Deklaracja ") +
           (okres == QLatin1String("M") ? QStringLiteral("miesięczna") : QStringLiteral("kwartalna")) +
           QStringLiteral(" dla JPK-V7") + okres;
}

// Three results are possible: an empty string for a field the table does not have, a null variant
// for a known field when the row is missing, and otherwise the stored value. The case of the name
// does not matter.
void TZoJPKDeklaracja::GetWartosc(const QString& Pole, QVariant& V)
{
    const QString nazwa = Pole.toUpper();
    if (!pola_.contains(nazwa))
        V = QString();
    else if (!istnieje_)
        V = QVariant();
    else
        V = wiersz_.value(nazwa);
}

void TZoJPKDeklaracja::GetZalaczniki(ZxPtr<IZxJPKDeklaracjaZalaczniki>& Z)
{
    Z = ZxPtr<IZxJPKDeklaracjaZalaczniki>(new TZoJPKDeklaracjaZalaczniki);
}

// ---- TZoJPKDeklaracje ---------------------------------------------------------

bool TZoJPKDeklaracje::GetOwnInterface(const QUuid& iid, void** obj)
{
    return twarz<IZxJPKDeklaracje>(this, iid, obj) || TInterfacedObject::GetOwnInterface(iid, obj);
}

void TZoJPKDeklaracje::Znajdz(const TZxJPKOkres& O, TZxJPKDeklaracjaInfo& Info)
{
    const QDate dzien = DataZJPK(O.DataOd).date();
    const int rok = dzien.year();
    int miesiac = dzien.month();
    QString okres = QStringLiteral("M");
    if (O.Rodzaj != KategoriaJPK::V7M) {
        okres = QStringLiteral("K");
        // A quarterly row is stored under the first month of its quarter, while the file's period
        // must start in the last one: March gives 3 - 2 = 1. February gives 0, which is no month
        // number, so a file for the first two months of a quarter is not matched to a declaration.
        miesiac = miesiac % 3 == 0 ? miesiac - 2 : 0;
    }
    db::Statement st(
        bazaFirmy().connection(),
        QStringLiteral("SELECT ID, P5_2, ROK_ID, MIESIAC_ID, OKRES, P2 FROM %1 WHERE ROK_ID = ? AND "
                       "MIESIAC_ID = ? AND OKRES = ? LIMIT 1")
            .arg(kTabela));
    st.bindAll({rok, miesiac, okres});
    if (!st.step()) {
        // -1 is the mark of no match that ZnajdzZKomunikatem tests. The other fields are set too,
        // so nothing from an earlier search stays in the record.
        Info.ID = -1;
        Info.Korekta = 0;
        Info.DataOkresu = -1.0;
        Info.Opis.clear();
        return;
    }
    Info.ID = std::int32_t(st.int64(0));
    Info.Korekta = st.int64(1) != 0;
    const int rokId = int(st.int64(2)), miesiacId = int(st.int64(3));
    const QString okresRow = st.text(4);
    // Reverses the shift made for the search: a quarterly row with month 4 gives 1 June, the last
    // month of its quarter. A monthly row keeps its month.
    Info.DataOkresu = DataJPK(QDate(rokId, okresRow == QLatin1String("M") ? miesiacId : miesiacId + 2, 1));
    QString opis =
        Info.Korekta ? QStringLiteral("Korekta deklaracji JPK-V7") : QStringLiteral("Deklaracja JPK-V7");
    opis += okresRow + QStringLiteral(" za ");
    if (okresRow == QLatin1String("M"))
        opis += QString::number(miesiacId) + u'/' + QString::number(rokId);
    else {
        static const char* const rzymskie[] = {"I", "II", "III", "IV"};
        // The quarter's number comes from P2 and not from the month: 2 gives "II kwartał/" and the
        // year. A number outside 1 to 4 leaves the numeral out, which also keeps the index within
        // the array.
        const int kw = int(st.int64(5));
        opis += (kw >= 1 && kw <= 4 ? QLatin1String(rzymskie[kw - 1]) : QLatin1String("")) +
                QStringLiteral(" kwartał/") + QString::number(rokId);
    }
    UstawTekst(Info.Opis, opis);
}

// Info is filled before the message appears, in both cases; the return value is that of the
// message box and does not tell whether a declaration was found.
int TZoJPKDeklaracje::ZnajdzZKomunikatem(const TZxJPKOkres& O, TZxJPKDeklaracjaInfo& Info)
{
    Znajdz(O, Info);
    if (Info.ID != -1)
        return ShowInformation(
            QStringLiteral("Wybrano deklarację wystawioną za okres, za jaki sporządzany jest plik."));
    return ShowInformation(QStringLiteral(
        "Nie odnaleziono deklaracji wystawionej za okres, za jaki sporządzany jest plik.\n\n"
        "Deklarację można wystawić w menu: Zestawienia -> Część deklaracyjna JPK -> Deklaracje."));
}

void TZoJPKDeklaracje::GetDeklaracja(std::int32_t ID, ZxPtr<IZxJPKDeklaracja>& D)
{
    // For 0 or a negative ID, such as the -1 of an unsuccessful search, D stays as the caller
    // passed it. A positive ID gives an object even when no such row exists.
    if (ID > 0) D = ZxPtr<IZxJPKDeklaracja>(new TZoJPKDeklaracja(ID));
}

// ---- TZoJPKNarzedzia ----------------------------------------------------------

bool TZoJPKNarzedzia::GetOwnInterface(const QUuid& iid, void** obj)
{
    return twarz<IZxJPKNarzedzia>(this, iid, obj) || TInterfacedObject::GetOwnInterface(iid, obj);
}

void TZoJPKNarzedzia::zapisz(std::int32_t ID, std::int32_t Rodzaj, const QString& Ref, int Status)
{
    // Other kinds and unset IDs are ignored silently, so the caller gets no sign that nothing was
    // written.
    if (ID <= 0 || (Rodzaj != 15 && Rodzaj != 21)) return;
    // The reference number is bound, never pasted into the statement.
    db::Statement st(bazaFirmy().connection(),
                     QStringLiteral("UPDATE %1 SET REFID = ?, STAN = ? WHERE ID = ?").arg(kTabela));
    // Blank texts are stored as NULL, as everywhere outside keys.
    auto tekst = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // The status passes through two mappings: 1 becomes index 2 and then "w trakcie
    // przetwarzania". An unknown status ends as an empty text, so STAN becomes NULL.
    st.bindAll({tekst(Ref), tekst(StanDeklaracjiJPK(StanZeStatusuJPK(Status))), ID});
    st.exec();
}

void TZoJPKNarzedzia::ZapiszWysylke(std::int32_t ID, std::int32_t Rodzaj, const TZxJPKWysylka& W)
{
    zapisz(ID, Rodzaj, Tekst(W.NumerReferencyjny), W.Status);
}

// Clears the sending only while the row still holds the given reference number, so a late call for
// an earlier sending does not wipe the data of a newer one.
void TZoJPKNarzedzia::WyczyscWysylke(std::int32_t ID, std::int32_t Rodzaj, const QString& NumerRef)
{
    if (ID <= 0 || (Rodzaj != 15 && Rodzaj != 21)) return;
    db::Statement st(bazaFirmy().connection(),
                     QStringLiteral("SELECT 1 FROM %1 WHERE ID = ? AND REFID = ?").arg(kTabela));
    st.bindAll({ID, NumerRef});
    if (!st.step()) return;
    // Ends the read before the same table is updated through the same connection.
    st.reset();
    // The empty reference is stored as NULL, but status 0 maps to index 1, so STAN becomes
    // "niewysłana" and not NULL.
    zapisz(ID, Rodzaj, QString(), 0);
}
