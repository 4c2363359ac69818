// What every page does: keeps the session alive, reports a turned screen,
// takes the barcode scanner's answer, and the grid and picture helpers.
(function ($) {
    var orientation = 3; // 1 landscape, 2 portrait, 3 square at start

    // The date picker shortens day names to two letters, which gives two
    // "Pa" and two "Cu" in Turkish: its row of days gets names of its own.
    $.fn.Zebra_DatePicker.defaults.days_abbr = ['Pz', 'Pt', 'Sa', 'Ça', 'Pe', 'Cu', 'Ct'];

    // Keeps the page's session alive: it goes with the session's token.
    function ping() {
        $.ajax({ url: '/files/ping.html', cache: false, headers: { 'X-NkWeb-Token': window.nkWebToken() } });
    }

    function readFragment() {
        var values = {};
        $.each(window.location.hash.replace(/^#/, '').split('&'), function (i, pair) {
            var at = pair.indexOf('=');
            if (at < 0)
                return;
            values[decodeURIComponent(pair.substring(0, at).replace(/\+/g, ' '))] = decodeURIComponent(pair.substring(at + 1).replace(/\+/g, ' '));
        });
        return values;
    }

    $(function () {
        setInterval(ping, 30000);
        ping();
        $(window).on('resize', function () {
            var w = window.innerWidth, h = window.innerHeight;
            if ((w < h && orientation !== 2) || (w > h && orientation !== 1)) {
                orientation = w < h ? 2 : 1;
                $.ajax({ url: 'boyutlar.html', data: 'Width=' + w + '|' + 'Height=' + h, cache: false });
            }
        });
        $(window).on('hashchange', function () {
            var values = readFragment();
            if (values.element && values.value)
                executeAjaxEvent('&acnt=buttonclick&barcodescn=' + encodeURIComponent(values.value), null, values.element + '.DoAsyncCommand', false, null, false);
        });
        $(document).on('focus', 'input[type=text]', function () {
            $(this).data('selectOnClick', true);
        }).on('click', 'input[type=text]', function () {
            if ($(this).data('selectOnClick') && this.selectionStart === this.selectionEnd)
                this.select();
            $(this).data('selectOnClick', false);
        }).on('blur', 'input[type=text]', function () {
            $(this).data('selectOnClick', false);
        });
        $.each(['IWTABCONTROL1', 'IWTABCONTROLFATURA', 'IWTABCONTROLIRS', 'IWTABCONTROLSIPARIS'], function (i, id) {
            $('#' + id + ' li:not(.active) a').css('color', '#666');
        });
    });

    window.UnLock = function () {
        setTimeout(function () { ReleaseLock(); }, 100);
        return true;
    };

    window.gridSelectedList = function (grid) {
        var ids = '';
        $.each($(grid).jqGrid('getGridParam', 'selarrrow') || [], function (i, id) { ids += id + ','; });
        executeAjaxEvent('&list=' + ids, null, $(grid).attr('id') + '.DoCheckBoxSelectionList', false, null, false);
        return ids;
    };

    function selectQuietly(grid, select) {
        var saved = $(grid).jqGrid('getGridParam', 'onSelectRow');
        $(grid).jqGrid('setGridParam', { onSelectRow: null });
        try {
            select();
        } finally {
            $(grid).jqGrid('setGridParam', { onSelectRow: saved });
        }
        return window.gridSelectedList(grid);
    }

    window.gridSelectAll = function (grid) {
        return selectQuietly(grid, function () {
            $(grid).jqGrid('resetSelection');
            $.each($(grid).jqGrid('getDataIDs'), function (i, id) { $(grid).jqGrid('setSelection', id, false); });
        });
    };

    window.gridSetSelect = function (grid, ids) {
        return selectQuietly(grid, function () {
            $(grid).jqGrid('resetSelection');
            $.each(ids, function (i, id) { $(grid).jqGrid('setSelection', id, false); });
        });
    };

    window.popupimage = function (url) {
        var cover = $('<div class="nk-popupimage"></div>').css({
            position: 'fixed', left: 0, top: 0, width: '100%', height: '100%', 'background-color': 'rgba(255,255,255,0.7)',
            'z-index': 10001, padding: '10px', 'box-sizing': 'border-box', 'text-align': 'center', display: 'none'
        });
        var picture = $('<img>').css({ 'max-width': '100%', 'max-height': '100%' });
        picture.on('load', function () {
            picture.css('margin-top', Math.max(0, (cover.height() - picture.height()) / 2) + 'px');
        });
        picture.attr('src', url);
        cover.append(picture).appendTo(document.body).fadeIn(200);
        cover.on('click', function () {
            cover.fadeOut(50, function () { cover.remove(); });
        });
    };
}(jQuery));
