/*
 * Keeps the controls of one page and turns them into a whole HTML document or into a JSON answer
 * with the changes. A request first passes through TakePosted, which brings controls and hidden
 * fields up to date, then through a callback that may change controls and queue scripts, and last
 * through RenderFull or RenderAsync. Both renderings empty the script queue and the set of changed
 * names, so what they collected goes out once. The page owns its controls in a flat list; parents
 * only shape the tree.
 */
#include "web/NkWebPage.h"

#include "core/NkErrors.h"
#include "web/NkWebSession.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

NkWebPage::NkWebPage(NkWebSession &session, const QString &className) : m_session(session), m_className(className)
{
}

NkWebPage::~NkWebPage() = default;

NkWebControl *NkWebPage::AddControl(NkWebControl::Kind kind, const QString &name, NkWebControl *parent)
{
    auto control = std::make_unique<NkWebControl>(*this, kind, name);
    NkWebControl *made = control.get();
    adopt(std::move(control), parent);
    return made;
}

// The list owns the control whether or not it has a parent, and its order is the order in which
// controls without a parent are rendered.
void NkWebPage::adopt(std::unique_ptr<NkWebControl> control, NkWebControl *parent)
{
    m_controls.push_back(std::move(control));
    if (parent)
        m_controls.back()->SetParent(parent);
}

// Children go first, each through the same steps. Children() returns a copy, so the loop is not
// disturbed when a child leaves its parent.
void NkWebPage::RemoveControl(NkWebControl *control)
{
    for (NkWebControl *child : control->Children())
        RemoveControl(child);
    control->SetParent(nullptr);
    // A name left here would make RenderAsync send a later control of the same name as changed.
    m_changed.remove(control->HTMLName());
    // Taken out first: its destructor may look for the page's controls.
    std::unique_ptr<NkWebControl> owned;
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        if (it->get() == control) {
            owned = std::move(*it);
            m_controls.erase(it);
            break;
        }
}

// Ignores letter case; of two controls with the same name the first added is found, and null means
// there is none.
NkWebControl *NkWebPage::Control(const QString &name) const
{
    for (const auto &control : m_controls)
        if (control->HTMLName() == name.toUpper())
            return control.get();
    return nullptr;
}

// Upper case is also the name written into the form, so TakePosted finds the posted value under
// the same key.
void NkWebPage::SetHiddenField(const QString &name, const QString &value)
{
    m_hidden.insert(name.toUpper(), value);
}

QByteArray NkWebPage::RenderFull()
{
    OnRender();
    // By position: a control may add controls (a menu of its own) while it prepares.
    for (size_t i = 0; i < m_controls.size(); ++i)
        m_controls[i]->RenderScripts();
    // A second pass, so the start-up scripts queued above come before the scripts of the elements.
    // A control added during this pass has missed RenderScripts for this rendering.
    for (size_t i = 0; i < m_controls.size(); ++i)
        m_controls[i]->Rendering(false);
    QString links;
    for (const QString &path : m_session.LinkedContent()) {
        if (path.endsWith(u".css"_s))
            links += u"<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">\n"_s.arg(path);
        else if (path.endsWith(u".js"_s))
            links += u"<script type=\"text/javascript\" src=\"%1\"></script>\n"_s.arg(path);
        else
            links += u"<link rel=\"prefetch\" href=\"%1\">\n"_s.arg(path);
    }
    QString hidden;
    for (auto it = m_hidden.cbegin(); it != m_hidden.cend(); ++it)
        hidden += u"<input type=\"hidden\" id=\"HIDDEN_%1\" name=\"%1\" value=\"%2\">"_s.arg(it.key(), it.value().toHtmlEscaped());
    QString body;
    // Only the roots: children are written inside their parent's HTML.
    for (const auto &control : m_controls)
        if (!control->Parent())
            body += control->Render() + u'\n';
    QString scripts;
    for (const QString &script : std::as_const(m_scripts))
        scripts += script + u'\n';
    // The document already carries all of this; kept, it would be sent again with the next
    // callback's answer.
    m_scripts.clear();
    m_changed.clear();
    QStringList styles = m_styles;
    // Control rules follow the page's own, so they win where the selectors weigh the same.
    for (const QStringList &rules : std::as_const(m_controlStyles))
        styles += rules;
    const QString pageScript = m_javaScript.isEmpty() ? QString() : u"<script>\n"_s + m_javaScript.join(u'\n') + u"\n</script>\n"_s;
    // One arg call with all values replaces the markers in a single pass, so a %1 inside a body or
    // script stays as it is. Chained calls would fill it in.
    const QString html =
        // No icon: the browser asks the server for none.
        u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<link rel=\"icon\" href=\"data:,\">\n"
        "<meta name=\"nkweb-token\" content=\"%2\">\n%3\n%4<style>%5</style>\n%9</head>\n<body>\n"
        "<form id=\"NKWEB_FORM\" method=\"post\" action=\"/$/submit\">"
        "<input type=\"hidden\" name=\"nkweb_token\" value=\"%2\"><input type=\"hidden\" name=\"nkweb_action\" value=\"\">"
        "<input type=\"hidden\" name=\"nkweb_actionparam\" value=\"\"><input type=\"hidden\" name=\"NKWEB_POSTED\" value=\"1\">%6\n%7</form>\n"
        "<script>$(function(){\n%8});</script>\n</body>\n</html>\n"_s.arg(Title.toHtmlEscaped(), QString::fromLatin1(m_session.Token()),
                                                                          ExtraHeader, links, styles.join(u'\n'), hidden, body, scripts,
                                                                          pageScript);
    return html.toUtf8();
}

QJsonObject NkWebPage::RenderAsync()
{
    OnRender();
    QJsonArray updates;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        // A changed child goes with its parent, which renders it.
        NkWebControl *const control = m_controls[i].get();
        const NkWebControl *top = control;
        if (!m_changed.contains(top->HTMLName()))
            continue;
        bool parentSent = false;
        // Looks at the whole chain of parents: if a region and a control two levels below it
        // changed, only the region is sent, even when the one between did not change.
        for (const NkWebControl *up = top->Parent(); up; up = up->Parent())
            parentSent = parentSent || m_changed.contains(up->HTMLName());
        if (!parentSent) {
            // Must come before the answer is put together, since Rendering may queue scripts that
            // belong in it.
            renderingAsync(*control);
            updates.append(QJsonObject{{u"id"_s, top->HTMLName()}, {u"html"_s, top->Render()}});
        }
    }
    // All hidden fields go with each answer, changed or not.
    QJsonObject hidden;
    for (auto it = m_hidden.cbegin(); it != m_hidden.cend(); ++it)
        hidden.insert(it.key(), it.value());
    QJsonObject answer{{u"updates"_s, updates}, {u"hidden"_s, hidden}, {u"scripts"_s, QJsonArray::fromStringList(m_scripts)}};
    m_scripts.clear();
    m_changed.clear();
    return answer;
}

void NkWebPage::renderingAsync(NkWebControl &control)
{
    control.Rendering(true);
    for (NkWebControl *child : control.Children())
        renderingAsync(*child);
}

void NkWebPage::TakePosted(const QMap<QString, QString> &params)
{
    for (const auto &control : m_controls)
        control->ReadPosted(params);
    // Only fields the page already has are taken; a posted name it does not know adds nothing, and
    // a field not posted keeps its value.
    for (auto it = m_hidden.begin(); it != m_hidden.end(); ++it)
        if (params.contains(it.key()))
            it.value() = params.value(it.key());
    // A missing or unreadable size leaves ok false and the last known size in place.
    bool ok = false;
    if (const int width = params.value(u"PAGEWIDTH"_s).toInt(&ok); ok)
        m_pageWidth = width;
    if (const int height = params.value(u"PAGEHEIGHT"_s).toInt(&ok); ok)
        m_pageHeight = height;
}

// A registered name wins, compared exactly, letter case included. Otherwise the name is split at
// its first dot: BTNSAVE.DoOnAsyncClick finds control BTNSAVE and event DoOnAsyncClick.
void NkWebPage::RunCallback(const QString &name, const QMap<QString, QString> &params)
{
    if (const auto callback = m_callbacks.constFind(name); callback != m_callbacks.cend()) {
        (*callback)(params);
        return;
    }
    const qsizetype dot = name.indexOf(u'.');
    NkWebControl *control = dot > 0 ? Control(name.left(dot)) : nullptr;
    // Reached for a name with no dot, with a leading dot or with an unknown control.
    if (!control)
        throw NkError(u"Bilinmeyen çağrı: "_s + name);
    const QString event = name.mid(dot + 1);
    // Any event other than DoAsyncCommand runs OnClick; a control without the handler does
    // nothing.
    const auto &handler = event == u"DoAsyncCommand"_s ? control->OnAsyncCommand : control->OnClick;
    if (handler)
        handler(params);
}

// Unlike RunCallback it neither tries the controls nor throws, so the caller can decide what an
// unknown name means.
bool NkWebPage::RunRegisteredCallback(const QString &name, const QMap<QString, QString> &params)
{
    const auto callback = m_callbacks.constFind(name);
    if (callback == m_callbacks.cend())
        return false;
    (*callback)(params);
    return true;
}
