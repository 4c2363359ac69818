#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class NkWebPage;

// A control of a page: it renders itself as HTML under its HTML name (the
// upper-case name) and reads back what the browser posted for it. A control
// changed while a callback runs is sent again with the callback's answer.
class NkWebControl
{
public:
    enum class Kind { Label, Edit, Button, CheckBox, Region, Picture, Html, Tabs, Timer };

    NkWebControl(NkWebPage &page, Kind kind, const QString &name);
    virtual ~NkWebControl() = default;
    NkWebControl(const NkWebControl &) = delete;
    NkWebControl &operator=(const NkWebControl &) = delete;

    Kind kind() const { return m_kind; }
    QString Name() const { return m_name; }
    QString HTMLName() const { return m_name.toUpper(); }
    NkWebPage &Page() const { return m_page; }
    NkWebControl *Parent() const { return m_parent; }
    void SetParent(NkWebControl *parent);
    QList<NkWebControl *> Children() const { return m_children; }

    // Text: a label's caption, an edit's text, a button's caption, a picture's
    // address, an HTML control's raw HTML (the page's own, never a database text).
    QString Text() const { return m_text; }
    void SetText(const QString &text);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left);
    void SetTop(int top);
    QString Css() const { return m_css; }
    void SetCss(const QString &css);
    // Tabs: their captions; a timer: its interval in ms and whether it runs.
    QStringList Tabs() const { return m_tabs; }
    void SetTabs(const QStringList &tabs);
    int ActiveTab() const { return m_activeTab; }
    void SetActiveTab(int index);
    int Interval() const { return m_interval; }
    void SetInterval(int ms);

    // Fires on a click (button, check box, picture), a timer's tick, or the
    // control's own asynchronous command; receives the call's parameters.
    std::function<void(const QMap<QString, QString> &)> OnClick;
    std::function<void(const QMap<QString, QString> &)> OnAsyncCommand;
    // A button's click posts the whole page (then rendered whole) instead of a callback.
    bool SubmitOnClick = false;

    virtual QString Render() const;
    // Takes the value the browser posted for the control.
    virtual void ReadPosted(const QMap<QString, QString> &params);
    // Before the page renders: once per whole page, its start-up scripts;
    // then, whole or when the control goes with a callback's answer, the
    // scripts that go with its element.
    virtual void RenderScripts() {}
    virtual void Rendering(bool async) { Q_UNUSED(async); }

protected:
    // id, style and class of the element.
    QString CommonAttributes() const;
    // Added to the element's style by kinds of their own.
    virtual QString StyleExtra() const { return {}; }
    QString inner() const;
    void changed();

private:
    QString styleText() const;

    NkWebPage &m_page;
    Kind m_kind;
    QString m_name;
    NkWebControl *m_parent = nullptr;
    QList<NkWebControl *> m_children;
    QString m_text;
    QString m_css;
    QStringList m_tabs;
    bool m_checked = false;
    bool m_visible = true;
    bool m_enabled = true;
    int m_left = -1;
    int m_top = -1;
    int m_width = -1;
    int m_height = -1;
    int m_activeTab = 0;
    int m_interval = 0;
};
