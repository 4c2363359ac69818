#pragma once
#include "web/NkWebControl.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class NkWebSession;

// A page of the web application: its controls, hidden fields, style rules,
// the scripts queued for the browser and the callbacks it answers by name.
// Rendered whole for a page load; a callback's answer carries only the
// controls changed meanwhile and the scripts queued.
class NkWebPage
{
public:
    using Callback = std::function<void(const QMap<QString, QString> &)>;

    explicit NkWebPage(NkWebSession &session, const QString &className);
    virtual ~NkWebPage();
    NkWebPage(const NkWebPage &) = delete;
    NkWebPage &operator=(const NkWebPage &) = delete;

    NkWebSession &Session() const { return m_session; }
    QString ClassName() const { return m_className; }

    QString Title;
    // Extra header lines (meta tags) of the page.
    QString ExtraHeader;

    NkWebControl *AddControl(NkWebControl::Kind kind, const QString &name, NkWebControl *parent = nullptr);
    NkWebControl *Control(const QString &name) const;
    // Frees a control and the controls inside it.
    void RemoveControl(NkWebControl *control);
    // A control of a kind of its own, made with the page and `args`.
    template <class T, class... Args> T *Add(NkWebControl *parent, Args &&...args)
    {
        auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T *made = control.get();
        adopt(std::move(control), parent);
        return made;
    }

    void SetHiddenField(const QString &name, const QString &value);
    QString HiddenField(const QString &name) const { return m_hidden.value(name.toUpper()); }
    void AddStyleRule(const QString &rule) { m_styles.append(rule); }
    // Style rules a control makes at each rendering: they replace its earlier ones.
    void SetControlStyleRules(const QString &control, const QStringList &rules) { m_controlStyles.insert(control, rules); }
    // Script lines of the page itself (functions that answers call), given with every whole rendering.
    void AddJavaScript(const QString &line) { m_javaScript.append(line); }
    // Queued for the browser: run when the page loads, or with the answer of
    // the callback being served.
    void AddScript(const QString &script) { m_scripts.append(script); }
    QStringList QueuedScripts() const { return m_scripts; }
    void RegisterCallback(const QString &name, Callback callback) { m_callbacks.insert(name, std::move(callback)); }
    // A callback raised by a content request leaves its answer's text here.
    void SetCallbackReply(const QString &reply) { m_callbackReply = reply; }
    QString TakeCallbackReply() { return std::exchange(m_callbackReply, QString()); }

    // The page size the browser reported with its last call.
    int PageWidth() const { return m_pageWidth; }
    int PageHeight() const { return m_pageHeight; }

    // Called by the framework.
    void ControlChanged(const NkWebControl &control) { m_changed.insert(control.HTMLName()); }
    QByteArray RenderFull();
    QJsonObject RenderAsync();
    void TakePosted(const QMap<QString, QString> &params);
    // Runs the named callback: a registered one, or "<CONTROL>.<event>".
    void RunCallback(const QString &name, const QMap<QString, QString> &params);
    // Runs a callback only when registered by that name; false when none is.
    bool RunRegisteredCallback(const QString &name, const QMap<QString, QString> &params);

protected:
    // Before every rendering, whole or asynchronous.
    virtual void OnRender() {}

private:
    void adopt(std::unique_ptr<NkWebControl> control, NkWebControl *parent);
    // A control sent with an answer, and the children its element holds.
    void renderingAsync(NkWebControl &control);

    NkWebSession &m_session;
    QString m_className;
    std::vector<std::unique_ptr<NkWebControl>> m_controls;
    QMap<QString, QString> m_hidden;
    QStringList m_styles;
    QStringList m_scripts;
    QStringList m_javaScript;
    QMap<QString, Callback> m_callbacks;
    QMap<QString, QStringList> m_controlStyles;
    QString m_callbackReply;
    QSet<QString> m_changed;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
};
