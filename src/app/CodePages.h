// The code pages of the files the program trades with older programs: Windows-1250
// (the system's own texts before Unicode), 852 (Latin 2 of DOS programs) and
// Mazovia (the older Polish DOS page). Texts are Unicode inside the program and
// meet these pages only at file boundaries; ConvertPolishLetters serves the
// exchange with sibling modules, which asks for the Polish letters in another page.
#pragma once

#include <QByteArray>
#include <QString>

enum class CodePage { Windows1250, Cp852, Mazovia };

// Every byte decodes to one character. Characters the page lacks encode as '?'.
QString DecodeCodePage(CodePage Page, const QByteArray& Bytes);
QByteArray EncodeCodePage(CodePage Page, const QString& Text);

// Replaces the 18 Polish letters of Text for Target 0 by plain Latin letters
// (Żółć → Zolc), for 1 by their Mazovia codes, for 2 by their 852 codes; 3 leaves
// them; any other target works as 0. Other characters are kept. The codes of
// targets 1 and 2 are given as the characters those bytes are in Windows-1250, so
// that writing the result in Windows-1250 puts exactly the target's bytes in the
// file, as the exchange expects.
QString ConvertPolishLetters(int Target, const QString& Text);

// The text as UTF-8 bytes (for web requests).
QByteArray AnsiToUtf8Text(const QString& Text);
