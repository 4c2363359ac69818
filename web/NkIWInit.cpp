/*
 * Publishes the program's embedded style sheets, scripts and pictures in a content store, pairing
 * a web address with a resource path. The constructor walks the fixed table of Files, and
 * IcerikDosyasiEkle derives both names from the file name and links the file when the entry and
 * the store both ask for it. Two static functions add further addresses to a store without
 * creating an object; they register files but link none. Each of these entry points initialises
 * the resources before it registers anything.
 */
#include "web/NkIWInit.h"

#include "web/NkWebContentStore.h"

using namespace Qt::StringLiterals;

namespace {

// The leading colon makes it a path in Qt's resource system rather than on disk.
QString resourcePath(const QString &name)
{
    return u":/nkweb/"_s + name;
}

} // namespace

// The generated resource file of the content files; a static library's
// resources are registered by hand.
static void initContentResources()
{
    // The macro declares a function of the global namespace, so it has to be used outside any
    // namespace.
    Q_INIT_RESOURCE(nkweb_content);
}

TNkIWContentFiles::TNkIWContentFiles(NkWebContentStore &store, bool linking) : m_store(store), m_linking(linking)
{
    initContentResources();
    DosyalariKaydet();
}

const QList<TNkIWContentFiles::Entry> &TNkIWContentFiles::Files()
{
    // Files are registered and linked in this order, so jquery_min.js has to stay ahead of the
    // plug-ins that need jQuery. Entries marked false, such as the pictures and the two keyup
    // scripts, are registered without a link.
    static const QList<Entry> files{
        {u"style.css"_s, true}, {u"glyphicons_halflings_regular_eot.eot"_s, true},
        {u"glyphicons_halflings_regular_svg.svg"_s, true}, {u"glyphicons_halflings_regular_ttf.ttf"_s, true},
        {u"glyphicons_halflings_regular_woff.woff"_s, true}, {u"glyphicons_halflings_regular_woff2.woff2"_s, true},
        {u"jquery_min.js"_s, true}, {u"jquery_ui_min.js"_s, true}, {u"jquery_selection.js"_s, true},
        {u"bootstrap_min.css"_s, true}, {u"bootstrap_theme.css"_s, true}, {u"bootstrap.js"_s, true},
        {u"wp_icons.png"_s, true}, {u"wp_icons_light.png"_s, true}, {u"mobiscroll_custom_css.css"_s, true},
        {u"mobiscroll_custom.js"_s, true}, {u"ui_jqgrid_bootstrap.css"_s, true}, {u"codetabs.js"_s, true},
        {u"grid_locale_tr.js"_s, true}, {u"jquery_jqGrid_min.js"_s, true}, {u"bootstrap_datepicker.css"_s, true},
        {u"calendar.png"_s, false}, {u"calendar_disabled.png"_s, false}, {u"zebra_datepicker_src.js"_s, true},
        {u"bootstrap_dialog_style.css"_s, true}, {u"bootstrap_dialog.js"_s, true}, {u"down.png"_s, false},
        {u"barcode.png"_s, false}, {u"buttonedit.js"_s, true}, {u"jquery_mask.js"_s, true},
        {u"jquery_smartmenus.js"_s, true}, {u"sm_blue.css"_s, true}, {u"sm_core_css.css"_s, true},
        {u"current_item_bg.png"_s, false}, {u"main_item_hover_bg.png"_s, false}, {u"sub_item_hover_bg.png"_s, false},
        {u"vertical_main_item_bg.png"_s, false}, {u"main_menu_bg.png"_s, false}, {u"combodialog.js"_s, true},
        {u"detectmobilebrowser.js"_s, true}, {u"keyupcontrol.js"_s, false}, {u"keyuphook.js"_s, false},
        {u"mousewheel.js"_s, true}, {u"showmodalregion.js"_s, true}, {u"startup.js"_s, true},
        {u"longclick.js"_s, true}, {u"autoNumeric.js"_s, true}, {u"notify.js"_s, true},
        {u"chosen_sprite.png"_s, false}, {u"chosen.css"_s, true}, {u"chosen_jquery.js"_s, true},
        {u"sprites_sfa68604977.png"_s, false}, {u"prettyCheckable.css"_s, true}, {u"prettyCheckable_min.js"_s, true},
        {u"headerleft.png"_s, false}, {u"logoyatay.png"_s, false}, {u"nklogo.png"_s, false},
        {u"nklogo_60.png"_s, false}, {u"edit.png"_s, false}, {u"next.ico"_s, false},
        {u"prior.ico"_s, false}, {u"first.ico"_s, false}, {u"last.ico"_s, false},
    };
    return files;
}

void TNkIWContentFiles::DosyalariKaydet()
{
    for (const Entry &entry : Files())
        IcerikDosyasiEkle(entry.FileName, entry.Linked);
}

void TNkIWContentFiles::IcerikDosyasiEkle(const QString &fileName, bool linked)
{
    m_store.Register(IcerikDosyasiYolu(fileName), resourcePath(KaynakAdi(fileName)));
    // Both conditions count: a store made with linking off still gets every file registered, but
    // no link.
    if (linked && m_linking)
        m_store.Link(IcerikDosyasiYolu(fileName));
}

// Builds the resource name: the extension is cut off, remaining dots and hyphens become
// underscores, and the result is upper case. "jquery_min.js" gives JQUERY_MIN. Names that differ
// only in their extension would collide, and the font files avoid this by repeating the type in
// the name, as in "..._woff.woff".
QString TNkIWContentFiles::KaynakAdi(const QString &fileName)
{
    QString name = fileName;
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype folder = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u':'));
    // A dot before the last separator belongs to a folder and is kept. With neither dot nor
    // separator both positions are -1, and the name stays whole.
    if (dot > folder)
        name.truncate(dot);
    name.replace(u'.', u'_').replace(u'-', u'_');
    return name.toUpper();
}

QString TNkIWContentFiles::IcerikDosyasiYolu(const QString &fileName)
{
    return u"/$/js/%1"_s.arg(fileName);
}

void TNkIWContentFiles::CerceveDosyalariniKaydet(NkWebContentStore &store)
{
    // This can run before any TNkIWContentFiles exists, so it cannot rely on the constructor for
    // the resources.
    initContentResources();
    store.Register(u"/$/gfx/loading.gif"_s, resourcePath(u"loading_gif"_s));
    // The resource names here are written out instead of going through KaynakAdi, which would turn
    // them into upper case.
    store.Register(IcerikDosyasiYolu(u"timeout.png"_s), resourcePath(u"timeout"_s));
    store.Register(u"/$/SessionTimeout.html"_s, resourcePath(u"SessionTimeout_html"_s));
    store.Register(u"/$/SessionInvalid.html"_s, resourcePath(u"SessionInvalid_html"_s));
    store.Register(IcerikDosyasiYolu(u"nkweb.js"_s), resourcePath(u"NKWEB_RUNTIME"_s));
}

void TNkIWContentFiles::KutuphaneAdresleriniKaydet(NkWebContentStore &store)
{
    initContentResources();
    // The one arg call fills both places: "woff" asks for the resource
    // GLYPHICONS_HALFLINGS_REGULAR_WOFF and serves it under the hyphenated address ending in
    // ".woff".
    for (const QString &type : {u"eot"_s, u"svg"_s, u"ttf"_s, u"woff"_s, u"woff2"_s})
        store.Register(u"/$/fonts/glyphicons-halflings-regular."_s + type,
                       resourcePath(KaynakAdi(u"glyphicons_halflings_regular_%1.%1"_s.arg(type))));
    // This is the resource that Files also serves as chosen_sprite.png, under a second address
    // with a hyphen.
    store.Register(IcerikDosyasiYolu(u"chosen-sprite.png"_s), resourcePath(KaynakAdi(u"chosen_sprite.png"_s)));
    store.Register(IcerikDosyasiYolu(u"chosen-sprite@2x.png"_s), resourcePath(u"CHOSEN_SPRITE_2X"_s));
    store.Register(IcerikDosyasiYolu(u"icons.png"_s), resourcePath(u"DATEPICKER_ICONS"_s));
}
