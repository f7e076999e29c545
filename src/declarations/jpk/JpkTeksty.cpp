// cp1250 short texts and day-number dates of the JPK records.
#include "declarations/jpk/JpkTeksty.h"

#include "app/CodePages.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"

#include <algorithm>
#include <cstring>

void UstawTekstCp1250(std::uint8_t& Len, char* Data, int Max, const QString& Text)
{
    // Most texts are plain ASCII, the same bytes in cp1250: no encoder for them
    // (one is built per call, and the sources fill millions of fields).
    const int n = int(std::min<qsizetype>(Text.size(), Max));
    const auto* u = Text.utf16();
    int i = 0;
    while (i < Text.size() && u[i] < 0x80)
        ++i;
    if (i == Text.size()) {
        for (int j = 0; j < n; ++j)
            Data[j] = char(u[j]);
        Len = std::uint8_t(n);
        return;
    }
    const QByteArray bytes = EncodeCodePage(CodePage::Windows1250, Text).left(Max);
    std::memcpy(Data, bytes.constData(), std::size_t(bytes.size()));
    Len = std::uint8_t(bytes.size());
}

QString TekstCp1250(const std::uint8_t& Len, const char* Data, int Max)
{
    return DecodeCodePage(CodePage::Windows1250, QByteArray(Data, Len > Max ? Max : Len));
}

double DataJPK(const QDateTime& Data)
{
    return Data.isValid() ? sys::toDateTimeValue(Data) : 0.0;
}

double DataJPK(const QDate& Data)
{
    return Data.isValid() ? double(sys::dayNumber(Data)) : 0.0;
}

double DataJPKZBazy(const QString& Tekst)
{
    // A stored midnight ("yyyy-MM-dd" or "yyyy-MM-dd 00:00:00") is read without
    // the local-time conversion of the general path, which looks at the time
    // zone file on every call; anything else takes that path.
    const auto* t = Tekst.utf16();
    const auto cyfry = [t](int od, int ile) {
        int v = 0;
        for (int i = od; i < od + ile; ++i) {
            if (t[i] < u'0' || t[i] > u'9') return -1;
            v = v * 10 + (t[i] - u'0');
        }
        return v;
    };
    const qsizetype n = Tekst.size();
    if ((n == 10 || (n >= 19 && Tekst.mid(10, 9) == QLatin1String(" 00:00:00") &&
                     (n == 19 || Tekst.mid(19).startsWith(u'.')))) &&
        t[4] == u'-' && t[7] == u'-') {
        const QDate d(cyfry(0, 4), cyfry(5, 2), cyfry(8, 2));
        if (d.isValid()) return DataJPK(d);
    }
    return DataJPK(db::dateTimeFromStorage(Tekst));
}

QDateTime DataZJPK(double Wartosc)
{
    return sys::fromDateTimeValue(Wartosc);
}
