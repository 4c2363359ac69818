#pragma once
#include "controls/NKAlphaControl.h"
#include "controls/NkEdit.h"

class NkDataSource;
class NkFieldBinding;

// The side button of the database edits.
class TNkEditButton : public TsBitBtnNK
{
    Q_OBJECT
public:
    enum TGlyphKind { gkDefault, gkCustom };
    explicit TNkEditButton(QWidget *parent = nullptr);

    TGlyphKind GlyphKind() const { return m_kind; }
    // gkDefault gives the button the shared open-folder glyph.
    void SetGlyphKind(TGlyphKind kind);

private:
    TGlyphKind m_kind = gkCustom;
};

// Database edit with a side button; the text ends where the button begins.
class TNkDBCustomEdit : public NkSideButtonEdit
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About CONSTANT)
public:
    explicit TNkDBCustomEdit(QWidget *parent = nullptr);

    QString About() const { return QStringLiteral("s1.04"); }
    QString GetTanim() const;

    TNkEditButton *NkWinButton() const { return m_button; }
    int ButtonWidth() const { return m_buttonWidth; }
    // Widths of 1 and less hide the button.
    void SetButtonWidth(int width);

    QString DataField() const;
    void SetDataField(const QString &field);
    NkDataSource *DataSource() const;
    void SetDataSource(NkDataSource *source);
    // Pastes without line breaks, putting the dataset into edit state first.
    void Paste() override;

private:
    TNkEditButton *m_button;
    NkFieldBinding *m_binding;
    int m_buttonWidth = 21;
};

class TNkDBBtnEdit : public TNkDBCustomEdit
{
    Q_OBJECT
public:
    explicit TNkDBBtnEdit(QWidget *parent = nullptr);

Q_SIGNALS:
    // The side button was clicked; the edit is the sender.
    void OnBtnClick(QObject *sender);
};
