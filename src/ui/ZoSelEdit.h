// An edit that lets through only chosen classes of characters: lower-case letters,
// upper-case letters, digits, everything else, and a list of extra characters
// that follow their own switch. The letters are the Latin and Polish ones; typed
// letters may first be turned to upper or lower case. A refused character is
// reported through onWrongChar.
#pragma once

#include "ui/QTVEdit.h"

#include <functional>

class TZoSelEdit : public TQTVEdit
{
public:
    enum CharCase { ecNormal, ecUpperCase, ecLowerCase };

    static const QString LowerCaseLetters;
    static const QString UpperCaseLetters;
    static const QString Digits;

    explicit TZoSelEdit(QWidget* parent = nullptr);

    // Whether the characters of Chars are allowed.
    bool accept() const { return accept_; }
    void setAccept(bool on);
    bool acceptLowerCase() const { return acceptLowerCase_; }
    void setAcceptLowerCase(bool on);
    bool acceptUpperCase() const { return acceptUpperCase_; }
    void setAcceptUpperCase(bool on);
    bool acceptDigits() const { return acceptDigits_; }
    void setAcceptDigits(bool on);
    bool acceptOther() const { return acceptOther_; }
    void setAcceptOther(bool on);
    QString chars() const { return chars_; }
    void setChars(const QString& chars);
    CharCase charCase() const { return charCase_; }
    void setCharCase(CharCase charCase) { charCase_ = charCase; }

    virtual bool IsAccepted(QChar c) const;
    // Removes every refused character from the text.
    virtual void FilterText();

    std::function<void(TZoSelEdit*, char16_t)> onWrongChar;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool accept_ = true;
    bool acceptLowerCase_ = true;
    bool acceptUpperCase_ = true;
    bool acceptDigits_ = true;
    bool acceptOther_ = true;
    QString chars_;
    CharCase charCase_ = ecNormal;
};
