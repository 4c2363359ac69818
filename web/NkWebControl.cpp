/*
 * Keeps the state of one control, draws it as HTML and takes back what the browser posts. Setters
 * store a value and report the change to the page through changed(), while ReadPosted stores
 * without reporting. Render picks the markup by kind and calls itself for the children of regions
 * and tabs, so a whole tree comes out of its top control. The HTML name ties the parts together:
 * it is the element's id, the name of posted values and the prefix of callback names.
 */
#include "web/NkWebControl.h"

#include "web/NkWebPage.h"

using namespace Qt::StringLiterals;

NkWebControl::NkWebControl(NkWebPage &page, Kind kind, const QString &name) : m_page(page), m_kind(kind), m_name(name)
{
}

// Leaves the old parent's list before joining the new one, so a control is drawn in one place;
// null only detaches it. Children are drawn in the order they joined. The parent must not be this
// control or one of its descendants, or Render would never end.
void NkWebControl::SetParent(NkWebControl *parent)
{
    if (m_parent)
        m_parent->m_children.removeAll(this);
    m_parent = parent;
    if (parent)
        parent->m_children.append(this);
    changed();
}

void NkWebControl::changed()
{
    m_page.ControlChanged(*this);
}

void NkWebControl::SetText(const QString &text)
{
    // An equal value is not reported, so setting the same text again causes no update.
    if (m_text != text) {
        m_text = text;
        changed();
    }
}

void NkWebControl::SetChecked(bool checked)
{
    if (m_checked != checked) {
        m_checked = checked;
        changed();
    }
}

void NkWebControl::SetVisible(bool visible)
{
    if (m_visible != visible) {
        m_visible = visible;
        changed();
    }
}

void NkWebControl::SetEnabled(bool enabled)
{
    if (m_enabled != enabled) {
        m_enabled = enabled;
        changed();
    }
}

void NkWebControl::SetBounds(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // One report for all four values; SetLeft and SetTop come through here too.
    changed();
}

void NkWebControl::SetLeft(int left)
{
    SetBounds(left, m_top, m_width, m_height);
}

void NkWebControl::SetTop(int top)
{
    SetBounds(m_left, top, m_width, m_height);
}

void NkWebControl::SetCss(const QString &css)
{
    m_css = css;
    changed();
}

void NkWebControl::SetTabs(const QStringList &tabs)
{
    m_tabs = tabs;
    changed();
}

void NkWebControl::SetActiveTab(int index)
{
    m_activeTab = index;
    changed();
}

void NkWebControl::SetInterval(int ms)
{
    m_interval = ms;
    changed();
}

// For left and top, -1 means "not set", and a control with neither stays in the page's normal
// flow. Bounds of (-5000, -1, 300, 400) give an absolute position with a left, a width and a
// height but no top.
QString NkWebControl::styleText() const
{
    QString style;
    if (m_left != -1 || m_top != -1)
        style += u"position:absolute;"_s;
    if (m_left != -1)
        style += u"left:%1px;"_s.arg(m_left);
    if (m_top != -1)
        style += u"top:%1px;"_s.arg(m_top);
    if (m_width >= 0)
        style += u"width:%1px;"_s.arg(m_width);
    if (m_height >= 0)
        style += u"height:%1px;"_s.arg(m_height);
    // A hidden control is still sent, so its element stays in the page and keeps its space.
    if (!m_visible)
        style += u"visibility:hidden;"_s;
    // Comes last, so a derived class can override the styles above.
    return style + StyleExtra();
}

QString NkWebControl::CommonAttributes() const
{
    // The values go in together, so percent signs in the style, as in a gradient, are not read as
    // placeholders.
    return u"id=\"%1\" style=\"%2\"%3"_s.arg(HTMLName(), styleText().toHtmlEscaped(),
                                            m_css.isEmpty() ? QString() : u" class=\""_s + m_css.toHtmlEscaped() + u'"');
}

QString NkWebControl::inner() const
{
    QString html;
    for (const NkWebControl *child : m_children)
        html += child->Render();
    return html;
}

QString NkWebControl::Render() const
{
    const QString id = HTMLName();
    const QString common = CommonAttributes();
    const QString disabled = m_enabled ? QString() : u" disabled"_s;
    // A click either submits the whole page or calls the control's DoOnAsyncClick without a
    // reload. Labels and pictures get it only when OnClick is set.
    const QString click = SubmitOnClick ? u"SubmitClickConfirm('%1', '', true, '')"_s.arg(id)
                                        : u"executeAjaxEvent('', this, '%1.DoOnAsyncClick', true, null, true)"_s.arg(id);
    switch (m_kind) {
    case Kind::Label:
        return u"<span %1%3>%2</span>"_s.arg(common, m_text.toHtmlEscaped(), OnClick ? u" onclick=\""_s + click + u'"' : QString());
    case Kind::Edit:
        return u"<input type=\"text\" name=\"%1\" value=\"%2\" %3%4>"_s.arg(id, m_text.toHtmlEscaped(), common, disabled);
    case Kind::Button:
        return u"<input type=\"button\" value=\"%1\" onclick=\"%2\" %3%4>"_s.arg(m_text.toHtmlEscaped(), click, common, disabled);
    case Kind::CheckBox:
        // The outer span carries the control's id, so the box itself is named with "_CHECK" for
        // its label. It posts under the plain id, where ReadPosted looks.
        return u"<span %1><input type=\"checkbox\" id=\"%2_CHECK\" name=\"%2\" value=\"on\"%3%4 onclick=\"%5\"><label for=\"%2_CHECK\">%6</label></span>"_s
            .arg(common, id, m_checked ? u" checked"_s : QString(), disabled, click, m_text.toHtmlEscaped());
    case Kind::Region:
        return u"<div %1>%2</div>"_s.arg(common, inner());
    case Kind::Picture:
        return u"<img src=\"%1\" alt=\"\" %2%3>"_s.arg(m_text.toHtmlEscaped(), common, OnClick ? u" onclick=\""_s + click + u'"' : QString());
    case Kind::Html:
        // The text is inserted as markup, so it must be complete HTML with its values already
        // escaped.
        return u"<div %1>%2</div>"_s.arg(common, m_text);
    case Kind::Tabs: {
        QString heads;
        for (int i = 0; i < m_tabs.size(); ++i)
            heads += u"<li%1><a href=\"#\" onclick=\"executeAjaxEvent('&tab=%2', this, '%3.DoAsyncCommand', true, null, true); return false;\">%4</a></li>"_s
                         .arg(i == m_activeTab ? u" class=\"active\""_s : QString())
                         .arg(i)
                         .arg(id, m_tabs[i].toHtmlEscaped());
        // All children are drawn whichever tab is active; the index only marks the head.
        return u"<div %1><ul class=\"nav nav-tabs\">%2</ul>%3</div>"_s.arg(common, heads, inner());
    }
    case Kind::Timer:
        // Ticks once per load of the control; the answer renders it again.
        if (m_interval <= 0 || !m_enabled)
            return u"<span id=\"%1\"></span>"_s.arg(id);
        return u"<span id=\"%1\"><script>setTimeout(function(){executeAjaxEvent('', null, '%1.DoOnTimer', false, null, true);}, %2);</script></span>"_s
            .arg(id)
            .arg(m_interval);
    }
    return {};
}

void NkWebControl::ReadPosted(const QMap<QString, QString> &params)
{
    // Browsers do not post disabled inputs, so reading one would clear a ticked box. For enabled
    // boxes the NKWEB_POSTED parameter is needed because an unticked box sends nothing: with it, a
    // missing value means unticked; without it, the state stays. An edit missing from the
    // parameters keeps its text.
    if (!m_enabled)
        return;
    // Values are taken quietly: the browser already shows them.
    if (m_kind == Kind::Edit && params.contains(HTMLName()))
        m_text = params.value(HTMLName());
    else if (m_kind == Kind::CheckBox && params.contains(u"NKWEB_POSTED"_s))
        m_checked = params.value(HTMLName()) == u"on"_s;
}
