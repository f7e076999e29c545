// cp1250 short texts and day-number dates of the JPK records.
#include "declarations/jpk/JpkTeksty.h"

#include "app/CodePages.h"
#include "platform/sys/Dates.h"

#include <cstring>

void UstawTekstCp1250(std::uint8_t& Len, char* Data, int Max, const QString& Text)
{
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

QDateTime DataZJPK(double Wartosc)
{
    return sys::fromDateTimeValue(Wartosc);
}
