// The message boxes of the pattern windows, which move the focus to the control
// concerned once the box is closed, the XML file names the two lists ask for, and
// the format settings that the import of posted documents reads its files with.
#pragma once

#include <QString>

class QWidget;

// One confirm button; caption "Błąd" and the error icon.
void ShowPatternError(const QString& Msg, QWidget* FocusCtrl = nullptr);
// Caption "Błąd" and the warning icon.
void ShowPatternWarning(const QString& Msg, QWidget* FocusCtrl = nullptr);
// Caption "Informacja" and the information icon.
void ShowPatternInfo(const QString& Msg, QWidget* FocusCtrl = nullptr);
// Yes/No, caption "Potwierdzenie"; focuses YesCtrl or NoCtrl by the answer and
// returns it (mrYes or mrNo).
int AskPatternQuestion(const QString& Msg, QWidget* YesCtrl = nullptr, QWidget* NoCtrl = nullptr);
// Focuses the control when it is given and can take the focus.
void FocusPatternControl(QWidget* control);
// The name of an XML file to save to or to read from, asked with the caption; "" when cancelled.
QString AskPatternXmlFile(QWidget* parent, const QString& caption, bool save);

// The exchange files' formats: amounts with a decimal comma and a blank between
// thousands, "PLN" after the amount, dates "yyyy-mm-dd", times "hh:mm:ss"; open
// windows are repainted so that they show the new forms.
void SetStandardFormatSettings();
