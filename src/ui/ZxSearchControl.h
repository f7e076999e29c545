// The framework's search box: a one-line edit with a magnifier button at its
// left, which opens a menu of search fields and search options, and a "..."
// button at its right. While it is empty and not being typed into it shows the
// caption of the chosen field in grey. Enter (or "..." when the owner gives it
// no job of its own) raises OnSearch with the typed text and the chosen field.
// The control keeps its last search as a state string; leaving the box puts
// that search back, so text typed without searching is not kept.
//
// The owner sets Kind (the preset fields and options), ExtraFields,
// ExtraOptions, DefaultField and the events, then calls Loaded(), which builds
// the menu once and chooses a field.
//
// Also here: SplitString and AppendString, the string routines of the state.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>

class QMenu;
class QTimer;

using TZxArrayOfString = QList<QString>;

// Cuts Text at every occurrence of Separator (exact match): ";a" gives an empty
// first element, "a;" an empty last one, ";;" an empty one between. An empty
// Text gives no element; an empty Separator the whole Text.
TZxArrayOfString SplitString(const QString& Separator, const QString& Text);
void AppendString(TZxArrayOfString& Array, const QString& S);

// A menu item of the search control with its identifier.
class TZxSearchControlItem : public QAction
{
public:
    TZxSearchControlItem(const QString& caption, int id, QObject* parent);
    int Id() const { return id_; }
    // The caption as given (the menu shows "&" as it is).
    const QString& Caption() const { return caption_; }

private:
    int id_;
    QString caption_;
};

class TZxCustomSearchControl : public QLineEdit
{
public:
    // Identifiers of the preset items and the first ones of those the owner adds.
    static constexpr int idNazwaSkrocona = 0x2000, idNazwaPelna = 0x2001, idNip = 0x2002,
                         idKodKreskowy = 0x2003, idMiejscowosc = 0x2004;
    static constexpr int idIndeks = 0x2014, idIndeks2 = 0x2015, idNazwaArtykulu = 0x2016;
    static constexpr int idFirstExtraField = 0x3000;
    static constexpr int idIgnorujWielkosc = 0x4000, idFragment = 0x4001;
    static constexpr int idFirstExtraOption = 0x5000;
    // Only identifiers with one of these bits are options.
    static constexpr int OptionMask = 0x7000;
    // The edit's buttons, as ButtonClick numbers them.
    enum { EllipsisButton = 0, MagnifierButton = 1 };

    explicit TZxCustomSearchControl(QWidget* parent = nullptr);
    ~TZxCustomSearchControl() override;

    // ---- set by the owner before Loaded ------------------------------------------------------
    // 0 nothing preset, 2 contractor fields, 4 article fields, any other the two options only.
    uint8_t Kind = 1;
    // "Caption" (the next identifier from 0x3000) or "Caption:Id"; empty lines and
    // lines beginning with "#" are skipped. Options likewise from 0x5000, unchecked.
    QStringList ExtraFields;
    QStringList ExtraOptions;
    int DefaultField = 0;

    std::function<void(TZxCustomSearchControl* sender, const QString& text, TZxSearchControlItem* item)>
        OnSearch;
    // When unset, "..." searches.
    std::function<void(TZxCustomSearchControl* sender)> OnEllipsisClick;
    // The user changed the text.
    std::function<void(TZxCustomSearchControl* sender)> OnTextChange;
    std::function<void(TZxCustomSearchControl* sender, TZxSearchControlItem* item)> OnFieldChange;
    std::function<void(TZxCustomSearchControl* sender, TZxSearchControlItem* item)> OnOptionChange;

    // Builds the items and the menu and chooses a field; the end of the owner's set-up.
    void Loaded();

    // ---- operations --------------------------------------------------------------------------
    void AddField(const QString& Caption, int Id);
    void AddOption(const QString& Caption, int Id, bool Checked);
    // The typed text; empty while the hint shows.
    QString SearchText() const;
    bool IsOptionChecked(int Id) const;
    void SetOption(int Id, bool Checked);
    int SelectedFieldId() const;
    void SelectField(int Index);
    void SelectFieldById(int Id);
    // 0 hint (the field's caption in grey), 1 typing.
    void SetDisplayState(uint8_t State);
    uint8_t DisplayState() const { return displayState_; }
    int FieldCount() const { return int(fieldList_.size()); }
    void SetSearchText(const QString& Text);
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate() { updateLock_ = std::max(0, updateLock_ - 1); }
    bool ReadOnly() const { return readOnly_; }
    const QString& HintText() const { return hintText_; }
    const QString& SavedState() const { return savedState_; }

    QMenu* menu() const { return menu_; }
    QAction* ellipsisButton() const { return ellipsis_; }
    QAction* magnifierButton() const { return magnifier_; }
    QTimer* hintTimer() const { return timer_; }

    // ---- the overridable steps ---------------------------------------------------------------
    virtual void SetReadOnly(bool Value);
    // "F:" + the search text in Base64, ";O<id>:1|0" per option, ";T:<field id>".
    virtual QString GetState() const;
    // Malformed parts and numbers are skipped.
    virtual void SetState(const QString& Text);
    virtual void ButtonClick(int Index);
    virtual void EllipsisClick();
    virtual void EditChange();
    virtual void EditExit();
    virtual void EditEnter();
    // True when the key was Enter or a button's shortcut (the key still goes on to the edit).
    virtual bool EditKeyDown(int Key, Qt::KeyboardModifiers Shift);
    virtual void FieldItemClick(TZxSearchControlItem* Item);
    virtual void OptionItemClick(TZxSearchControlItem* Item);
    virtual void BuildItems();
    virtual void UpdateHint();
    virtual void SetHintText(const QString& Text);
    virtual void ApplyReadOnly();
    virtual void SaveState();
    virtual void RestoreState();
    virtual void DoSearch(const QString& Text, TZxSearchControlItem* Item, int Flag);
    virtual void Clear();
    // Flag 0 from Enter, 1 from "...".
    virtual void Search(int Flag);
    virtual void BuildMenu();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TZxSearchControlItem* fieldItem(int index) const;
    TZxSearchControlItem* optionItem(int id) const;
    void timerTick();
    bool locked() const { return updateLock_ > 0; }

    int updateLock_ = 0;
    int selectedField_ = -1;
    QMenu* menu_;
    QString hintText_;
    uint8_t displayState_ = 0;
    QTimer* timer_;
    bool readOnly_ = false;
    bool loaded_ = false;
    QStringList fieldList_;
    QStringList optionList_;
    QList<TZxSearchControlItem*> fieldItems_;
    QList<TZxSearchControlItem*> optionItems_;
    QAction* ellipsis_;
    QAction* magnifier_;
    QString savedState_;
};
