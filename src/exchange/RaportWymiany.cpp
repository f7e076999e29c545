// The log of an exchange run; see RaportWymiany.h.
#include "exchange/RaportWymiany.h"

// Collects the lines of a run and hands each one on as it arrives. AddLine sends the text and its
// blank lines through add, which stores a line before calling OnLine, so the listener already
// finds it in Lines(). Clear and RemoveLastLine change the stored list without telling the
// listener.
void TRaportWymiany::add(const QString& text, int style)
{
    lines_.append({text, style});
    if (OnLine) OnLine(lines_.constLast());
}

void TRaportWymiany::AddLine(const QString& Text, int Style, int Before, int After)
{
    for (int i = 0; i < Before; ++i)
        add(QStringLiteral(" "), 2);
    add(Text, Style);
    for (int i = 0; i < After; ++i)
        add(QStringLiteral(" "), 2);
}

void TRaportWymiany::Clear()
{
    lines_.clear();
}

void TRaportWymiany::RemoveLastLine()
{
    if (!lines_.isEmpty()) lines_.removeLast();
}

QStringList TRaportWymiany::PlainLines() const
{
    QStringList out;
    for (const TRaportLinia& l : lines_)
        out << l.Text;
    return out;
}

// Each case sets only what differs from the default look, so style 2 is that default. Numbers
// outside 0 to 8, negative ones too, return Previous.
TRaportStyl TRaportWymiany::Styl(int Style, const TRaportStyl& Previous)
{
    TRaportStyl s;
    switch (Style) {
    case 0:
        s.Size = 12, s.Bold = true, s.Underline = true, s.Indent = 0;
        break;
    case 1:
        s.Size = 10, s.Bold = true, s.Underline = true, s.Color = QColor(0, 0, 128), s.Indent = 0;
        break;
    case 2:
        break;
    case 3:
    case 7:
        s.Bold = true;
        break;
    case 4:
        s.Bullet = true;
        break;
    case 5:
        s.Color = QColor(0, 128, 0);
        break;
    case 6:
        s.Color = QColor(255, 0, 0);
        break;
    case 8:
        s.Bullet = true, s.Indent = 20;
        break;
    default:
        return Previous;
    }
    return s;
}
