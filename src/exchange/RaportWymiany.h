// The log of an export or import run: lines in the numbered styles of the
// exchange report (0 title, 1 section heading, 2 ordinary and blank lines,
// 3 emphasised, 4 list item, 5 positive result, 6 error, 7 check-section
// heading, 8 nested list item). Engines write here headless; the report window
// (TfrmExpRaport) shows the lines as they come, saves them as RTF and prints them.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TRaportLinia
{
    QString Text;
    int Style = 2;
};

// How a style looks: Arial, size in points, bold and underline, colour, the
// first-line indent in points and a bullet.
struct TRaportStyl
{
    int Size = 8;
    bool Bold = false;
    bool Underline = false;
    QColor Color = Qt::black;
    int Indent = 10;
    bool Bullet = false;
};

class TRaportWymiany
{
public:
    // Defaults of the window that shows the log.
    QString Caption = QStringLiteral("Eksport danych");
    QString Title = QStringLiteral("Raport z eksportu danych");

    // Blank lines (a single space in style 2) before, the line, blank lines after.
    void AddLine(const QString& Text, int Style, int Before = 0, int After = 0);
    void Clear();
    void RemoveLastLine();
    const QList<TRaportLinia>& Lines() const { return lines_; }
    int LineCount() const { return int(lines_.size()); }
    // The texts alone, one per line.
    QStringList PlainLines() const;

    // The look of a style. A style above 8 keeps the look of the line before it
    // (Previous), only in Arial.
    static TRaportStyl Styl(int Style, const TRaportStyl& Previous = TRaportStyl());

    // Called after every line added (the window shows it and lets the loop run).
    std::function<void(const TRaportLinia&)> OnLine;

private:
    void add(const QString& text, int style);
    QList<TRaportLinia> lines_;
};
