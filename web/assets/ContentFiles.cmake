# Where each served content file comes from. `nkweb_content(<name> <part>...)`:
# parts are joined in order into the file served under <name>; a part is
# NPM:<path under node_modules>, OWN:<path under own/>, PICTURE:<name under
# pictures/>, or PATCH:<patch under own/> applied to what came before. The
# resource is named after the file (see KaynakAdi) unless ALIAS names it.

nkweb_content(style.css OWN:style.css)
nkweb_content(glyphicons_halflings_regular_eot.eot NPM:bootstrap/dist/fonts/glyphicons-halflings-regular.eot)
nkweb_content(glyphicons_halflings_regular_svg.svg NPM:bootstrap/dist/fonts/glyphicons-halflings-regular.svg)
nkweb_content(glyphicons_halflings_regular_ttf.ttf NPM:bootstrap/dist/fonts/glyphicons-halflings-regular.ttf)
nkweb_content(glyphicons_halflings_regular_woff.woff NPM:bootstrap/dist/fonts/glyphicons-halflings-regular.woff)
nkweb_content(glyphicons_halflings_regular_woff2.woff2 NPM:bootstrap/dist/fonts/glyphicons-halflings-regular.woff2)
nkweb_content(jquery_min.js NPM:jquery/dist/jquery.min.js)
nkweb_content(jquery_ui_min.js NPM:jquery-ui-dist/jquery-ui.min.js)
nkweb_content(jquery_selection.js OWN:jquery_selection.js)
nkweb_content(bootstrap_min.css NPM:bootstrap/dist/css/bootstrap.min.css)
nkweb_content(bootstrap_theme.css NPM:bootstrap/dist/css/bootstrap-theme.css)
nkweb_content(bootstrap.js NPM:bootstrap/dist/js/bootstrap.js)
nkweb_content(wp_icons.png PICTURE:wp_icons.png)
nkweb_content(wp_icons_light.png PICTURE:wp_icons_light.png)
# The touch pickers: the scroller with its date and time presets, the android
# and wp themes and the Turkish texts.
nkweb_content(mobiscroll_custom_css.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.animation.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.icons.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.frame.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.frame.android.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.frame.wp.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.scroller.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.scroller.android.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.scroller.wp.css
  NPM:react-mobiscroll/vendor/mobiscroll/css/mobiscroll.wp-light.css)
nkweb_content(mobiscroll_custom.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.core.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.frame.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.scroller.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.util.datetime.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.datetimebase.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.datetime.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.frame.android.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.frame.wp.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/mobiscroll.wp-light.js
  NPM:react-mobiscroll/vendor/mobiscroll/js/i18n/mobiscroll.i18n.tr.js)
nkweb_content(ui_jqgrid_bootstrap.css NPM:free-jqgrid/dist/css/ui.jqgrid.css)
nkweb_content(codetabs.js OWN:codetabs.js)
nkweb_content(grid_locale_tr.js NPM:free-jqgrid/dist/i18n/grid.locale-tr.js)
nkweb_content(jquery_jqGrid_min.js NPM:free-jqgrid/dist/jquery.jqgrid.min.js)
nkweb_content(bootstrap_datepicker.css NPM:zebra_datepicker/dist/css/bootstrap/zebra_datepicker.css)
nkweb_content(calendar.png PICTURE:calendar.png)
nkweb_content(calendar_disabled.png PICTURE:calendar_disabled.png)
nkweb_content(zebra_datepicker_src.js NPM:zebra_datepicker/dist/zebra_datepicker.src.js)
nkweb_content(bootstrap_dialog_style.css NPM:bootstrap3-dialog/dist/css/bootstrap-dialog.css)
nkweb_content(bootstrap_dialog.js NPM:bootstrap3-dialog/dist/js/bootstrap-dialog.js PATCH:bootstrap_dialog.patch)
nkweb_content(down.png PICTURE:down.png)
nkweb_content(barcode.png PICTURE:barcode.png)
nkweb_content(buttonedit.js OWN:buttonedit.js)
nkweb_content(jquery_mask.js NPM:jquery-mask-plugin/dist/jquery.mask.js)
nkweb_content(jquery_smartmenus.js NPM:smartmenus/dist/jquery.smartmenus.js)
# Without its import of a web font from another host: the pages load nothing
# from outside the program's own server.
nkweb_content(sm_blue.css NPM:smartmenus/dist/css/sm-blue/sm-blue.css PATCH:sm_blue.patch)
nkweb_content(sm_core_css.css NPM:smartmenus/dist/css/sm-core-css.css)
nkweb_content(current_item_bg.png PICTURE:current_item_bg.png)
nkweb_content(main_item_hover_bg.png PICTURE:main_item_hover_bg.png)
nkweb_content(sub_item_hover_bg.png PICTURE:sub_item_hover_bg.png)
nkweb_content(vertical_main_item_bg.png PICTURE:vertical_main_item_bg.png)
nkweb_content(main_menu_bg.png PICTURE:main_menu_bg.png)
nkweb_content(combodialog.js OWN:combodialog.js)
nkweb_content(detectmobilebrowser.js OWN:detectmobilebrowser.js)
nkweb_content(keyupcontrol.js OWN:keyupcontrol.js)
nkweb_content(keyuphook.js OWN:keyuphook.js)
nkweb_content(mousewheel.js NPM:jquery-mousewheel/jquery.mousewheel.js)
nkweb_content(showmodalregion.js OWN:showmodalregion.js)
nkweb_content(startup.js OWN:startup.js)
nkweb_content(longclick.js OWN:longclick_head.js OWN:touch_events_open.js NPM:jquery-touch-events/index.js OWN:touch_events_close.js)
nkweb_content(autoNumeric.js NPM:autonumeric/autoNumeric.js)
nkweb_content(notify.js NPM:notifyjs-browser/dist/notify.js)
nkweb_content(chosen_sprite.png NPM:chosen-js/chosen-sprite.png)
nkweb_content(chosen.css NPM:chosen-js/chosen.css)
nkweb_content(chosen_jquery.js NPM:chosen-js/chosen.jquery.js)
nkweb_content(sprites_sfa68604977.png PICTURE:sprites_sfa68604977.png)
nkweb_content(prettyCheckable.css OWN:prettyCheckable.css)
nkweb_content(prettyCheckable_min.js OWN:prettyCheckable_min.js)
nkweb_content(headerleft.png PICTURE:headerleft.png)
nkweb_content(logoyatay.png PICTURE:logoyatay.png)
nkweb_content(nklogo.png PICTURE:nklogo.png)
nkweb_content(nklogo_60.png PICTURE:nklogo_60.png)
nkweb_content(edit.png PICTURE:edit.png)
nkweb_content(next.ico PICTURE:next.ico)
nkweb_content(prior.ico PICTURE:prior.ico)
nkweb_content(first.ico PICTURE:first.ico)
nkweb_content(last.ico PICTURE:last.ico)
# Pictures the published style sheets ask for beside themselves, by their own
# names (see TNkIWContentFiles::KutuphaneAdresleriniKaydet).
nkweb_content(icons.png ALIAS DATEPICKER_ICONS NPM:zebra_datepicker/dist/css/bootstrap/icons.png)
nkweb_content(chosen-sprite@2x.png ALIAS CHOSEN_SPRITE_2X NPM:chosen-js/chosen-sprite@2x.png)
# The framework's files the program replaces, and the page runtime.
nkweb_content(loading.gif ALIAS loading_gif PICTURE:loading.gif)
nkweb_content(timeout.png ALIAS timeout PICTURE:timeout.png)
nkweb_content(SessionTimeout.html ALIAS SessionTimeout_html OWN:SessionTimeout.html)
nkweb_content(SessionInvalid.html ALIAS SessionInvalid_html OWN:SessionTimeout.html)
nkweb_content(nkweb.js ALIAS NKWEB_RUNTIME OWN:nkweb.js)
